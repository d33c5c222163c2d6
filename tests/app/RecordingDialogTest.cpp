// Recording a flight from the window's menu: the dialog runs the built program as a child.
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/RecordingDialog.h"
#include "app/RouteFiles.h"
#include "demo/DemoRecorder.h"
#include "tests/app/FileDialogs.h"
#include "tests/app/FormFixture.h"
#include "tests/app/MessageBoxRecorder.h"
#include "tests/app/TemporaryDesktop.h"
#include "tests/app/XdoTool.h"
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
  void EndTheSessionWhileRecording(QWidget& ClosedLast);
  bool WaitUntilDone() {
    return QTest::qWaitFor([this] { return !Dialog->Recording() && Dialog->StartButton->isEnabled(); },
                           120000);
  }

  TemporaryFolder Folder;
  TRecordingDialog* Dialog = nullptr;

 private:
  std::string FAsan;
};

// In the videos folder the desktop names, the names of this second and the next few are taken already:
// a new second alone does not make one free.
TEST_F(RecordingDialog, OffersTheWindowsSizeTheRouteFileAndAFreeNameInTheVideosFolder) {
  TemporaryDesktop Desktop;
  const std::string Videos = Desktop.File("my videos");
  std::ofstream(Desktop.File("config/user-dirs.dirs")) << "XDG_VIDEOS_DIR=\"" << Videos << "\"\n";
  std::filesystem::create_directory(Videos);
  const QDateTime Now = QDateTime::currentDateTime();
  for (int Second = 0; Second < 5; ++Second)
    std::ofstream(
        TRecordingDialog::FreeFileName(QString::fromStdString(Videos), Now.addSecs(Second)).toStdString())
        << "a video";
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
  EXPECT_EQ(File.absolutePath().toStdString(), Videos);
  // A videos folder not there yet is made.
  const std::string Missing = Desktop.File("new videos");
  std::ofstream(Desktop.File("config/user-dirs.dirs")) << "XDG_VIDEOS_DIR=\"" << Missing << "\"\n";
  QTest::keyClick(Form.get(), Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(QFileInfo(Fresh->FileEdit->text()).absolutePath().toStdString(), Missing);
  EXPECT_TRUE(std::filesystem::is_directory(Missing)) << "the videos folder is made";
  delete Fresh;
  Form->RecordingDialog = Dialog = nullptr;  // the form makes another one when asked
}

// A demo named where the route goes is played into the video, its seconds as the progress.
TEST_F(RecordingDialog, ADemoIsMadeIntoAVideoWithItsSecondsAsTheProgress) {
  ::setenv("XDG_DATA_HOME", Folder.Path().c_str(), 1);
  QTest::keyClick(Form.get(), Qt::Key_F9);
  ASSERT_TRUE(Form->DemoRecording());
  const std::string Demo = Form->DemoRecorder()->FileName();
  Tick(250);  // two and a half seconds
  QTest::keyClick(Form.get(), Qt::Key_F9);
  ASSERT_FALSE(Form->DemoRecording());
  Dialog->RouteEdit->setText(QString::fromStdString(Demo));
  Dialog->StartButton->click();
  ASSERT_TRUE(WaitUntilDone());
  EXPECT_EQ(Dialog->Status->text().toStdString(), "Recorded " + Folder.File("clip.mp4"));
  EXPECT_EQ(Dialog->Progress->maximum(), 2) << "the demo's whole seconds";
  EXPECT_EQ(Dialog->Progress->format().toStdString(), "%v of %m seconds");
  EXPECT_TRUE(std::filesystem::exists(Folder.File("clip.mp4")));
  // A part of it: the child renders from and to the times given, its seconds the progress.
  Dialog->FileEdit->setText(QString::fromStdString(Folder.File("part.mp4")));
  Dialog->FromEdit->setText("0:00.5");
  Dialog->ToEdit->setText("2");
  Dialog->StartButton->click();
  ASSERT_TRUE(WaitUntilDone());
  EXPECT_EQ(Dialog->Status->text().toStdString(), "Recorded " + Folder.File("part.mp4"));
  EXPECT_EQ(Dialog->Progress->maximum(), 1) << "the part's whole seconds";
  // The part filmed from a camera route: the child is given it, and one that cannot be read says why.
  std::ofstream(Folder.File("bad camera.txt")) << "1;900.0;-900.0;3x00.0;700.0;-700.0;280.0;315.0;-3.0\n";
  Dialog->FileEdit->setText(QString::fromStdString(Folder.File("bad.mp4")));
  Dialog->CameraEdit->setText(QString::fromStdString(Folder.File("bad camera.txt")));
  RecordedMessageBoxes.clear();
  Dialog->StartButton->click();
  ASSERT_TRUE(WaitUntilDone());
  EXPECT_FALSE(std::filesystem::exists(Folder.File("bad.mp4")));
  ASSERT_FALSE(RecordedMessageBoxes.empty());
  EXPECT_NE(RecordedMessageBoxes.back().first.find("'3x00.0' is not a valid"), std::string::npos)
      << RecordedMessageBoxes.back().first;
}

// The folder's name has what an address must encode: a blank, a "%", a "#" and a letter beyond ASCII.
TEST_F(RecordingDialog, StartShowsTheProgressAndTheFolderButtonOpensTheFolder) {
  const std::string Videos = Folder.File("videos 100% #ü");
  std::filesystem::create_directory(Videos);
  Dialog->FileEdit->setText(QString::fromStdString(Videos + "/clip.mp4"));
  Dialog->StartButton->click();
  EXPECT_TRUE(Dialog->Recording());
  EXPECT_TRUE(QTest::qWaitFor([this] { return Dialog->Status->text().startsWith("Checkpoint"); }, 60000))
      << Dialog->Status->text().toStdString();
  EXPECT_EQ(Dialog->Progress->maximum(), 2);
  // What is being recorded cannot be changed meanwhile, and the outcome names what the child wrote.
  for (QWidget* Field : std::initializer_list<QWidget*>{Dialog->FileEdit, Dialog->SizeBox, Dialog->RouteEdit})
    EXPECT_FALSE(Field->isEnabled());
  for (QPushButton* Browse : Dialog->findChildren<QPushButton*>())
    if (Browse->text() == "Browse...") {
      EXPECT_FALSE(Browse->isEnabled());
    }
  Dialog->FileEdit->setText(QString::fromStdString(Folder.File("another.mp4")));
  Tick(4);  // the window goes on drawing meanwhile
  ASSERT_TRUE(WaitUntilDone());
  EXPECT_EQ(Dialog->Status->text().toStdString(), "Recorded " + Videos + "/clip.mp4");
  EXPECT_EQ(Dialog->Progress->value(), 2) << "the child's last progress line";
  EXPECT_GT(std::filesystem::file_size(Videos + "/clip.mp4"), 1000u);
  EXPECT_TRUE(Dialog->FileEdit->isEnabled());
  ASSERT_TRUE(Dialog->FolderButton->isVisible());

  // A handler that takes an address gets it encoded; one that takes a file gets the path.
  const std::string Address = QUrl::fromLocalFile(QString::fromStdString(Videos)).toEncoded().toStdString();
  ASSERT_EQ(Address.find_first_of(" #"), std::string::npos) << Address;
  const struct {
    const char* FieldCode;
    std::string Expected;
  } kHandlers[] = {{"%u", Address}, {"%U", Address}, {"%f", Videos}, {"%F", Videos}};
  for (const auto& Handler : kHandlers) {
    TemporaryDesktop Desktop;
    std::ofstream(Desktop.File("share/applications/files.desktop"))
        << "[Desktop Entry]\nType=Application\nName=Files\nExec=recorder " << Handler.FieldCode
        << "\nMimeType=inode/directory;\n";
    Desktop.SetUserList("[Default Applications]\ninode/directory=files.desktop\n");
    Dialog->FolderButton->click();
    const auto Arguments = Desktop.TakeArguments();
    ASSERT_TRUE(Arguments) << Handler.FieldCode;
    EXPECT_EQ(*Arguments, std::vector<std::string>{Handler.Expected}) << Handler.FieldCode;
  }
  // With no program for folders, the user is told.
  TemporaryDesktop Empty;
  RecordedMessageBoxes.clear();
  Dialog->FolderButton->click();
  ASSERT_EQ(RecordedMessageBoxes.size(), 1u);
  EXPECT_NE(RecordedMessageBoxes[0].first.find(Videos), std::string::npos) << RecordedMessageBoxes[0].first;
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

// Cancel before the child can have drawn anything: it stops cleanly, keeps nothing, and says so.
TEST_F(RecordingDialog, CancelAtOnceKeepsNothingAndSaysSo) {
  RecordedMessageBoxes.clear();
  Dialog->StartButton->click();
  Dialog->CancelButton->click();
  ASSERT_TRUE(WaitUntilDone());
  EXPECT_TRUE(RecordedMessageBoxes.empty()) << RecordedMessageBoxes[0].first;
  EXPECT_TRUE(Dialog->Status->text().startsWith("Cancelled")) << Dialog->Status->text().toStdString();
  EXPECT_FALSE(Dialog->FolderButton->isVisible());
  std::vector<std::string> Files;
  for (const auto& Entry : std::filesystem::directory_iterator(Folder.Path()))
    Files.push_back(Entry.path().filename().string());
  EXPECT_EQ(Files, std::vector<std::string>{"tour.txt"}) << "no video, partial or temporary";
}

// A program that cannot be run (its file gone): the user is told, and the dialog can start again.
TEST_F(RecordingDialog, AChildThatCannotStartIsReportedAndStartWorksAgain) {
  RecordingProgramForTests = QString::fromStdString(Folder.File("removed-program"));
  RecordedMessageBoxes.clear();
  Dialog->StartButton->click();
  ASSERT_TRUE(WaitUntilDone());
  ASSERT_EQ(RecordedMessageBoxes.size(), 1u);
  EXPECT_NE(RecordedMessageBoxes[0].first.find("could not be started"), std::string::npos)
      << RecordedMessageBoxes[0].first;
  EXPECT_EQ(Dialog->Status->text(), "Not recorded.");
  EXPECT_TRUE(Dialog->FileEdit->isEnabled());
  RecordingProgramForTests = VIRELUNE_PROGRAM;
  ASSERT_TRUE(StartAFlightThatNeverEnds());
  Dialog->CancelButton->click();
  ASSERT_TRUE(WaitUntilDone());
  EXPECT_TRUE(std::filesystem::exists(Folder.File("clip-partial.mp4")));
}

// Each time the dialog opens it offers the window's size then, and a name no video has yet: the names
// of this second and the next few are taken, so a new second alone does not make one free.
TEST_F(RecordingDialog, EachOpeningOffersTheWindowsSizeNowAndAFreeName) {
  TemporaryDesktop Desktop;
  const QString Videos = QString::fromStdString(Folder.File("videos"));
  std::ofstream(Desktop.File("config/user-dirs.dirs"))
      << "XDG_VIDEOS_DIR=\"" << Videos.toStdString() << "\"\n";
  Dialog->hide();
  Dialog->FileEdit->clear();
  QTest::keyClick(Form.get(), Qt::Key_R, Qt::ControlModifier);
  const QString First = Dialog->FileEdit->text();
  ASSERT_EQ(QFileInfo(First).absolutePath(), Videos);
  Dialog->hide();
  const QDateTime Now = QDateTime::currentDateTime();
  for (int Second = -1; Second < 5; ++Second)
    std::ofstream(TRecordingDialog::FreeFileName(Videos, Now.addSecs(Second)).toStdString()) << "a video";
  Form->resize(901, 701);
  QTest::qWait(50);
  QTest::keyClick(Form.get(), Qt::Key_R, Qt::ControlModifier);
  ASSERT_EQ(Form->RecordingDialog, Dialog) << "the same dialog";
  EXPECT_EQ(Dialog->SizeBox->itemData(0).toSize(), QSize(900, 700));
  EXPECT_NE(Dialog->FileEdit->text(), First);
  EXPECT_FALSE(QFileInfo::exists(Dialog->FileEdit->text())) << Dialog->FileEdit->text().toStdString();
}

TEST(RecordingDialogNames, TheDefaultNameIsFreeWhateverTheClockSays) {
  TemporaryFolder Folder;
  const QDateTime When(QDate(2026, 5, 4), QTime(3, 2, 1));
  const std::string Taken = Folder.File("Virelune flight 2026-05-04 03.02.01.mp4");
  EXPECT_EQ(TRecordingDialog::FreeFileName(QString::fromStdString(Folder.Path()), When).toStdString(), Taken);
  std::ofstream(Taken) << "x";
  const std::string Second = Folder.File("Virelune flight 2026-05-04 03.02.01-2.mp4");
  EXPECT_EQ(TRecordingDialog::FreeFileName(QString::fromStdString(Folder.Path()), When).toStdString(),
            Second);
  std::ofstream(Second) << "x";
  EXPECT_EQ(TRecordingDialog::FreeFileName(QString::fromStdString(Folder.Path()), When).toStdString(),
            Folder.File("Virelune flight 2026-05-04 03.02.01-3.mp4"));
}

TEST(RecordingDialogNames, TheWindowsSizeAsAVideoHasEvenSidesAndFitsTheLargest) {
  const struct {
    QSize Window, Video;
  } kSizes[] = {{{801, 601}, {800, 600}},     {{3840, 2160}, {3840, 2160}}, {{5120, 2880}, {3840, 2160}},
                {{7680, 2160}, {3840, 1080}}, {{4000, 3000}, {2880, 2160}}, {{3841, 2161}, {3838, 2160}},
                {{2160, 3840}, {1214, 2160}}};
  for (const auto& Size : kSizes)
    EXPECT_EQ(TRecordingDialog::VideoSizeOf(Size.Window), Size.Video)
        << Size.Window.width() << "x" << Size.Window.height();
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

// A route file whose name is in another encoding than the system's (Latin-1 "café" here), as a drop opens
// it: the field shows what it can, and the child is given the name's own bytes. A file chosen again with
// Browse... is flown by the name chosen, though it shows as the offer does.
TEST_F(RecordingDialog, TheRouteOfferedIsFlownWhateverTheEncodingOfItsName) {
  const std::string Route = Folder.File("caf\xE9.txt");
  std::ofstream(Route, std::ios::binary) << kTwoCheckpoints;
  Dialog->Offer(QSize(320, 240), Route);
  QTest::keyClick(Dialog->RouteEdit, Qt::Key_X);  // typed and taken back: the field holds the offer
  QTest::keyClick(Dialog->RouteEdit, Qt::Key_Backspace);
  RecordedMessageBoxes.clear();
  Dialog->StartButton->click();
  ASSERT_TRUE(WaitUntilDone());
  EXPECT_TRUE(RecordedMessageBoxes.empty()) << RecordedMessageBoxes[0].first;
  EXPECT_EQ(Dialog->Status->text().toStdString(), "Recorded " + Folder.File("clip.mp4"));
  EXPECT_EQ(Dialog->Progress->maximum(), 2);

  const std::string Shown = Folder.File("caf\xEF\xBF\xBD.txt");  // what the field shows, in UTF-8
  ASSERT_EQ(Dialog->RouteEdit->text().toStdString(), Shown);
  std::ofstream(Shown, std::ios::binary) << "1;0.0;-1700.0;500.0;0.0;-1400.0;480.0;0.0;-3.0\n";
  const QList<QPushButton*> Browse =
      Dialog->findChildren<QPushButton*>(QString(), Qt::FindChildrenRecursively);
  QPushButton* RouteBrowse = nullptr;  // the second "Browse...", the route's row
  int Rows = 0;
  for (QPushButton* Button : Browse)
    if (Button->text() == "Browse..." && ++Rows == 2) RouteBrowse = Button;
  ASSERT_NE(RouteBrowse, nullptr);
  ASSERT_TRUE(
      AnswerFileDialog([&] { RouteBrowse->click(); }, [&](QFileDialog& Files) { ChooseFile(Files, Shown); }));
  Dialog->FileEdit->setText(QString::fromStdString(Folder.File("again.mp4")));
  Dialog->StartButton->click();
  ASSERT_TRUE(WaitUntilDone());
  EXPECT_TRUE(RecordedMessageBoxes.empty()) << RecordedMessageBoxes[0].first;
  EXPECT_EQ(Dialog->Progress->maximum(), 1) << "the file chosen, not the offer";
}

// The desktop's session ends: its manager's last word is the application's quit, which closes every
// window, in an order of the toolkit's. The recording stops and keeps its video, and nothing asks, whichever
// closes first: the other one is hidden from the quit, then closed after it.
void RecordingDialog::EndTheSessionWhileRecording(QWidget& ClosedLast) {
  ASSERT_TRUE(StartAFlightThatNeverEnds());
  QString Asked;
  QTimer Answer;  // a question would hold the quit up: it is answered No, after noting it
  Answer.setSingleShot(true);
  QObject::connect(&Answer, &QTimer::timeout, [&] {
    if (auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      Asked = Box->text();
      Box->button(QMessageBox::No)->click();
    }
  });
  Answer.start(2000);
  RecordedMessageBoxes.clear();
  ClosedLast.hide();
  QEvent Quit(QEvent::Quit);
  QCoreApplication::sendEvent(qApp, &Quit);
  // The quit also ends every event loop the tests after this one start (a box's), until the application's
  // own loop has run: it runs for a moment.
  QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
  ClosedLast.close();
  EXPECT_TRUE(Asked.isEmpty()) << Asked.toStdString();
  EXPECT_TRUE(RecordedMessageBoxes.empty()) << RecordedMessageBoxes[0].first;
  EXPECT_FALSE(Dialog->Recording());
  EXPECT_FALSE(Dialog->isVisible());
  EXPECT_FALSE(Form->isVisible());
  EXPECT_TRUE(std::filesystem::exists(Folder.File("clip-partial.mp4")));
}

TEST_F(RecordingDialog, TheSessionsEndStopsTheRecordingWithoutAskingTheDialogClosedFirst) {
  EndTheSessionWhileRecording(*Form);
}

TEST_F(RecordingDialog, TheSessionsEndStopsTheRecordingWithoutAskingTheWindowClosedFirst) {
  EndTheSessionWhileRecording(*Dialog);
}

// Closing the main window while a flight records asks first: No keeps both running, Yes stops the child,
// which keeps its partial video, and the window closes.
TEST_F(RecordingDialog, ClosingTheWindowWhileRecordingAsksFirst) {
  ASSERT_TRUE(StartAFlightThatNeverEnds());
  for (const auto Answer : {QMessageBox::No, QMessageBox::Yes}) {
    QString Question;
    QTimer Answering;  // the box is answered once it shows, by this question's own timer
    QObject::connect(&Answering, &QTimer::timeout, [&] {
      auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!Box || !Question.isEmpty()) return;
      Question = Box->text();
      Box->button(Answer)->click();
    });
    Answering.start(20);
    // A box gone before it was answered (seen once, in a loaded run under the address sanitizer) is
    // asked again: what is checked is the question and what its answers do.
    for (int Try = 0; Try < 3 && Question.isEmpty() && Form->isVisible(); ++Try) {
      if (Try > 0) std::fprintf(stderr, "the closing question went before it was answered: asked again\n");
      Form->close();
    }
    EXPECT_TRUE(Question.contains("being recorded")) << Question.toStdString();
    EXPECT_EQ(Form->isVisible(), Answer == QMessageBox::No);
    EXPECT_EQ(Dialog->Recording(), Answer == QMessageBox::No);
  }
  EXPECT_TRUE(std::filesystem::exists(Folder.File("clip-partial.mp4")));
}

// A child that dies without a word (killed, or crashed) while it records: the user is told so, not
// shown its last progress line as the reason, and its temporary file does not stay in the folder.
TEST_F(RecordingDialog, AChildThatDiesLeavesNoTemporaryFile) {
  ASSERT_TRUE(StartAFlightThatNeverEnds());
  // The child's temporary file, named with the child's number.
  const auto Temporary = [this] {
    std::vector<std::string> Names;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder.Path()))
      if (const std::string Name = Entry.path().filename().string(); Name.find(".tmp-") != std::string::npos)
        Names.push_back(Name);
    return Names;
  };
  const std::vector<std::string> Written = Temporary();
  ASSERT_EQ(Written.size(), 1u) << "the child writes its video under a temporary name";
  const size_t Number = Written[0].find(".tmp-") + 5;
  const pid_t Child = std::stoi(Written[0].substr(Number, Written[0].find('-', Number) - Number));
  RecordedMessageBoxes.clear();
  ASSERT_EQ(::kill(Child, SIGKILL), 0);
  ASSERT_TRUE(WaitUntilDone());
  ASSERT_EQ(RecordedMessageBoxes.size(), 1u);
  EXPECT_EQ(RecordedMessageBoxes[0].first, "The recording stopped without a word.");
  EXPECT_EQ(Dialog->Status->text(), "Not recorded.");
  EXPECT_EQ(Temporary(), std::vector<std::string>{});
}

// A process that still runs: it exists and is not a zombie waiting for its parent to read its end.
bool Running(const std::string& Pid) {
  std::ifstream Stat("/proc/" + Pid + "/stat");
  std::string Line;
  if (!std::getline(Stat, Line)) return false;
  const size_t Close = Line.rfind(')');
  return Close != std::string::npos && Close + 2 < Line.size() && Line[Close + 2] != 'Z';
}

// The real program, its file removed once it runs (as a package upgrade does), records from its dialog
// until a signal ends it, or the program dies under it (SIGKILL). Whichever: the child keeps the partial
// video, leaves no temporary file and does not outlive the program; the end signal and a hang-up end the
// program without asking.
TEST(RecordingDialogProgram, EndingTheProgramWhileRecordingKeepsThePartialVideo) {
  for (const int Signal : {SIGTERM, SIGHUP, SIGKILL}) {
    SCOPED_TRACE(::strsignal(Signal));
    TemporaryFolder Root;
    const std::string Program = Root.File("virelune"), Videos = Root.File("home/Videos");
    std::filesystem::copy_file(VIRELUNE_PROGRAM, Program);
    // The route file in the program's folder, whose last checkpoint is never reached.
    std::ofstream(Root.File("Route.txt"), std::ios::binary)
        << "1;0.0;-1700.0;500.0;0.0;-1400.0;480.0;0.0;-3.0\n"
           "2;1e9;-1500.0;420.0;300.0;-1200.0;400.0;20.0;-3.0\n";
    std::filesystem::create_directories(Root.File("home/.config"));
    QProcess Window;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert("HOME", QString::fromStdString(Root.File("home")));
    Environment.insert("XDG_CONFIG_HOME", QString::fromStdString(Root.File("home/.config")));
    StartProgram(Window, QString::fromStdString(Program), Environment);
    ASSERT_TRUE(Window.waitForStarted());
    std::filesystem::remove(Program);

    const std::string Main = FindWindow(Window.processId(), "Virelune");
    ASSERT_FALSE(Main.empty());
    XdoTool({"windowfocus", "--sync", QString::fromStdString(Main)});
    XdoTool({"key", "ctrl+r"});
    const std::string Dialog = FindWindow(Window.processId(), "Record flight to video");
    ASSERT_FALSE(Dialog.empty());
    XdoTool({"windowfocus", "--sync", QString::fromStdString(Dialog)});
    XdoTool({"key", "Return"});

    // Frames recorded: the child's temporary file in the videos folder, named with the child's number,
    // has grown past its header.
    std::string Child;
    const auto Recording = [&] {
      std::error_code Missing;
      for (const auto& Entry : std::filesystem::directory_iterator(Videos, Missing))
        if (const std::string Name = Entry.path().filename().string();
            Name.find(".tmp-") != std::string::npos) {
          const size_t Number = Name.find(".tmp-") + 5;
          Child = Name.substr(Number, Name.find('-', Number) - Number);
          return std::filesystem::file_size(Entry.path(), Missing) > 1000;
        }
      return false;
    };
    ASSERT_TRUE(QTest::qWaitFor(Recording, 60000));
    ASSERT_EQ(::kill(pid_t(Window.processId()), Signal), 0);
    ASSERT_TRUE(Window.waitForFinished(30000)) << "the program asked instead of ending";
    if (Signal == SIGKILL)
      EXPECT_EQ(Window.exitStatus(), QProcess::CrashExit);
    else
      EXPECT_TRUE(Window.exitStatus() == QProcess::NormalExit && Window.exitCode() == 0) << Window.exitCode();

    EXPECT_TRUE(QTest::qWaitFor([&] { return !Running(Child); }, 60000)) << "the child outlives the program";
    if (Running(Child)) ::kill(pid_t(std::stoi(Child)), SIGKILL);
    std::vector<std::string> Files;
    for (const auto& Entry : std::filesystem::directory_iterator(Videos))
      Files.push_back(Entry.path().filename().string());
    ASSERT_EQ(Files.size(), 1u) << "one partial video, no temporary file: "
                                << (Files.empty() ? "" : Files[0]);
    EXPECT_TRUE(Files[0].ends_with("-partial.mp4")) << Files[0];
    EXPECT_GT(std::filesystem::file_size(Videos + "/" + Files[0]), 1000u);
  }
}

}  // namespace
