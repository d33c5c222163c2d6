// Runs the window tests inside one application object, with error boxes printed instead of shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSurfaceFormat>
#include <cstdio>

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
  testing::InitGoogleTest(&argc, argv);
  testing::GTEST_FLAG(death_test_style) = "threadsafe";
  if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

  KeepGlDriverResident();
  InstallMessageBoxRecorder();
  QSurfaceFormat::setDefaultFormat(TOpenGLPanel::PixelFormat());
  QApplication Application(argc, argv);
  return RUN_ALL_TESTS();
}
