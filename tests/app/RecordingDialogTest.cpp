// Recording a flight from the window's menu: the dialog runs the built program as a child.
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/RecordingDialog.h"
#include "app/RouteFiles.h"
#include "tests/app/FormFixture.h"
#include "tests/app/MessageBoxRecorder.h"
#include "tests/app/TemporaryDesktop.h"
#include "tests/platform/TemporaryFolder.h"

namespace {

// Two checkpoints ahead of the start pose: a flight of a few seconds.
constexpr char kTwoCheckpoints[] =
    "1;0.0;-1700.0;500.0;0.0;-1400.0;480.0;0.0;-3.0\n"
    "2;200.0;-1500.0;420.0;300.0;-1200.0;400.0;20.0;-3.0\n";

// The dialog of the form's menu, set to record Route into Folder at the window's size, with the built
// program as the child. The child's leak check is off: Mesa unloads its driver before the exit, and what
// it keeps would be reported from an unknown module.
class RecordingDialog : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    RecordingProgramForTests = VIRELUNE_PROGRAM;
    if (const char* Asan = std::getenv("ASAN_OPTIONS")) {
      FAsan = Asan;
      ::setenv("ASAN_OPTIONS", (FAsan + ":detect_leaks=0").c_str(), 1);
    }
    std::ofstream(Folder.File("tour.txt"), std::ios::binary) << kTwoCheckpoints;
    Form->Panels.RecordBt->trigger();
    Dialog = Form->RecordingDialog;
    ASSERT_NE(Dialog, nullptr);
    ASSERT_TRUE(Dialog->isVisible());
    Dialog->FileEdit->setText(QString::fromStdString(Folder.File("clip.mp4")));
    Dialog->RouteEdit->setText(QString::fromStdString(Folder.File("tour.txt")));
    Dialog->SizeBox->setCurrentIndex(0);
  }
  void TearDown() override {
    if (Dialog) Dialog->StopRecording();
    if (!FAsan.empty()) ::setenv("ASAN_OPTIONS", FAsan.c_str(), 1);
    RecordingProgramForTests.clear();
    RecordedMessageBoxes.clear();  // the next test counts its own
    FormFixture::TearDown();
  }
  // A route whose last checkpoint is never reached (the flight would go on to the longest length),
  // recorded until its first progress line.
  bool StartAFlightThatNeverEnds() {
    std::ofstream(Folder.File("tour.txt"), std::ios::binary)
        << "1;0.0;-1700.0;500.0;0.0;-1400.0;480.0;0.0;-3.0\n"
           "2;1e9;-1500.0;420.0;300.0;-1200.0;400.0;20.0;-3.0\n";
    Dialog->StartButton->click();
    return QTest::qWaitFor([this] { return Dialog->Status->text().startsWith("Checkpoint"); }, 60000);
  }
  bool WaitUntilDone() {
    return QTest::qWaitFor([this] { return !Dialog->Recording() && Dialog->StartButton->isEnabled(); },
                           120000);
  }

  TemporaryFolder Folder;
  TRecordingDialog* Dialog = nullptr;

 private:
  std::string FAsan;
};

TEST_F(RecordingDialog, OffersTheWindowsSizeTheRouteFileAndAFreeNameInTheVideosFolder) {
  Form->RecordingDialog->close();
  Form->RecordingDialog = nullptr;  // a new one, as the form makes it
  Form->resize(801, 601);           // odd sides, as a window at a display scale of 2 may have
  QTest::qWait(50);
  QTest::keyClick(Form.get(), Qt::Key_R, Qt::ControlModifier);
  TRecordingDialog* Fresh = Form->RecordingDialog;
  ASSERT_NE(Fresh, nullptr) << "Ctrl+R opens it";
  const QSize Panel = Form->OpenGLPanel->Widget()->size();
  ASSERT_EQ(Panel, QSize(801, 601));
  EXPECT_EQ(Fresh->SizeBox->itemData(0).toSize(), QSize(800, 600)) << "a video's sides are even";
  EXPECT_EQ(Fresh->SizeBox->count(), 4);
  EXPECT_EQ(Fresh->RouteEdit->text().toStdString(), DefaultRouteFileName());
  const QFileInfo File(Fresh->FileEdit->text());
  EXPECT_TRUE(File.fileName().startsWith("Virelune flight ")) << File.fileName().toStdString();
  EXPECT_TRUE(File.fileName().endsWith(".mp4"));
  EXPECT_FALSE(File.exists());
  EXPECT_TRUE(File.dir().exists()) << "the videos folder is made";
  delete Fresh;
  Dialog = nullptr;
}

TEST_F(RecordingDialog, StartShowsTheProgressAndTheFolderButtonOpensTheFolder) {
  TemporaryDesktop Desktop;
  std::ofstream(Desktop.File("share/applications/files.desktop"))
      << "[Desktop Entry]\nType=Application\nName=Files\nExec=recorder %u\nMimeType=inode/directory;\n";
  Desktop.SetUserList("[Default Applications]\ninode/directory=files.desktop\n");
  Dialog->StartButton->click();
  EXPECT_TRUE(Dialog->Recording());
  EXPECT_TRUE(QTest::qWaitFor([this] { return Dialog->Status->text().startsWith("Checkpoint"); }, 60000))
      << Dialog->Status->text().toStdString();
  EXPECT_EQ(Dialog->Progress->maximum(), 2);
  Tick(4);  // the window goes on drawing meanwhile
  ASSERT_TRUE(WaitUntilDone());
  EXPECT_EQ(Dialog->Status->text().toStdString(), "Recorded " + Folder.File("clip.mp4"));
  EXPECT_EQ(Dialog->Progress->value(), 2);
  EXPECT_GT(std::filesystem::file_size(Folder.File("clip.mp4")), 1000u);
  ASSERT_TRUE(Dialog->FolderButton->isVisible());
  Dialog->FolderButton->click();
  const auto Arguments = Desktop.TakeArguments();
  ASSERT_TRUE(Arguments);
  const std::string Path = Folder.Path();
  EXPECT_EQ(*Arguments, std::vector<std::string>{"file://" + Path.substr(0, Path.size() - 1)});
}

TEST_F(RecordingDialog, CancelStopsTheChildAndKeepsThePartialVideo) {
  ASSERT_TRUE(StartAFlightThatNeverEnds());
  Dialog->CancelButton->click();
  ASSERT_TRUE(WaitUntilDone());
  EXPECT_TRUE(Dialog->isVisible()) << "Cancel stops the recording, not the dialog";
  EXPECT_TRUE(Dialog->Status->text().contains("kept as")) << Dialog->Status->text().toStdString();
  EXPECT_TRUE(std::filesystem::exists(Folder.File("clip-partial.mp4")));
  EXPECT_FALSE(std::filesystem::exists(Folder.File("clip.mp4")));
  EXPECT_TRUE(Dialog->FolderButton->isVisible());
  Dialog->CancelButton->click();
  EXPECT_FALSE(Dialog->isVisible()) << "Cancel closes the dialog when nothing is recorded";
}

TEST_F(RecordingDialog, TheChildsFailureShowsItsMessage) {
  Dialog->RouteEdit->setText(QString::fromStdString(Folder.File("missing.txt")));
  RecordedMessageBoxes.clear();
  Dialog->StartButton->click();
  ASSERT_TRUE(WaitUntilDone());
  ASSERT_EQ(RecordedMessageBoxes.size(), 1u);
  EXPECT_NE(RecordedMessageBoxes[0].first.find("missing.txt"), std::string::npos)
      << RecordedMessageBoxes[0].first;
  EXPECT_FALSE(Dialog->FolderButton->isVisible());
  EXPECT_FALSE(std::filesystem::exists(Folder.File("clip.mp4")));
}

// Closing the main window while a flight records asks first: No keeps both running, Yes stops the child,
// which keeps its partial video, and the window closes.
TEST_F(RecordingDialog, ClosingTheWindowWhileRecordingAsksFirst) {
  ASSERT_TRUE(StartAFlightThatNeverEnds());
  for (const auto Answer : {QMessageBox::No, QMessageBox::Yes}) {
    QString Question;
    QTimer::singleShot(200, [&] {
      auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!Box) return;
      Question = Box->text();
      Box->button(Answer)->click();
    });
    Form->close();
    EXPECT_TRUE(Question.contains("being recorded")) << Question.toStdString();
    EXPECT_EQ(Form->isVisible(), Answer == QMessageBox::No);
    EXPECT_EQ(Dialog->Recording(), Answer == QMessageBox::No);
  }
  EXPECT_TRUE(std::filesystem::exists(Folder.File("clip-partial.mp4")));
}

}  // namespace
