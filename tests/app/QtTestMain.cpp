// Runs the window tests inside one application object, with error boxes printed instead of shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSurfaceFormat>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/TOpenGLPanel.h"
#include "platform/MessageBox.h"
#include "tests/app/MessageBoxRecorder.h"
#include "tests/sanitizers/ResidentGlDriver.h"

std::vector<std::pair<std::string, std::string>> RecordedMessageBoxes;

void InstallMessageBoxRecorder() {
  SetMessageBoxSink([](const std::string& Text, const std::string& Caption, EBoxIcon) {
    RecordedMessageBoxes.emplace_back(Text, Caption);
    std::fprintf(stderr, "[error box] %s: %s\n", Caption.c_str(), Text.c_str());
  });
}

int main(int argc, char** argv) {
  // Tests named on the command line run whatever shard the environment names: a test that starts this
  // program again for one test of its own (under Weston, at another scale) passes on its variables.
  bool Named = false;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--gtest_filter=", 15) == 0) {
      Named = true;
      ::unsetenv("GTEST_TOTAL_SHARDS");
      ::unsetenv("GTEST_SHARD_INDEX");
    }
  testing::InitGoogleTest(&argc, argv);
  testing::GTEST_FLAG(death_test_style) = "threadsafe";
  if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

  KeepGlDriverResident();
  InstallMessageBoxRecorder();
  QSurfaceFormat::setDefaultFormat(TOpenGLPanel::PixelFormat());
  QApplication Application(argc, argv);
  const int Status = RUN_ALL_TESTS();
  // Tests named of which none passed (none matched, or all skipped) are a failure: the test that started
  // this run for one of its own would otherwise pass on a child that checked nothing.
  if (Named && Status == 0 && testing::UnitTest::GetInstance()->successful_test_count() == 0) {
    std::fprintf(stderr, "no test named by the filter passed\n");
    return 1;
  }
  return Status;
}
