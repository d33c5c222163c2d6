// Camera routes through the real window: the keys F4 to F8, the file they write and what the view shows.
#include <sys/stat.h>

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <cstdlib>
#include <functional>

#include "app/ProgramObjects.h"
#include "app/RecordingDialog.h"
#include "app/TOpenGLPanel.h"
#include "camera/cCamera.h"
#include "platform/MessageBox.h"
#include "platform/ResourceStore.h"
#include "platform/TextLinesFile.h"
#include "render/NumberText.h"
#include "tests/app/FileDialogs.h"
#include "tests/app/FormFixture.h"
#include "tests/app/MessageBoxRecorder.h"
#include "tests/platform/TemporaryFolder.h"

namespace {

bool IsCurrentSphere(QColor C) {  // (0.4, 0.4, 1.0), unlit
  return C.blue() > 230 && C.red() > 80 && C.red() < 125 && C.green() > 80 && C.green() < 125;
}

// The bytes, each taken as a Latin-1 character, in UTF-16 (without a mark).
std::string Utf16(std::string_view Latin1, bool BigEndian) {
  std::string Out;
  for (const char C : Latin1) {
    Out += BigEndian ? std::string{'\0', C} : std::string{C, '\0'};
  }
  return Out;
}

// The window with the program's folder and the user's data folder in temporary folders of their own.
class Routes : public FormFixture {
 protected:
  void SetUp() override {
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);  // the dialogs are driven as widgets
    const char* Old = std::getenv("XDG_DATA_HOME");
    FOldDataHome = Old ? Old : "";
    ::setenv("XDG_DATA_HOME", DataHome.Path().c_str(), 1);
    FormFixture::SetUp();
    ProgramDir = Program.Path();
    RecordedMessageBoxes.clear();
  }
  void TearDown() override {
    FormFixture::TearDown();
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false);
    if (FOldDataHome.empty())
      ::unsetenv("XDG_DATA_HOME");
    else
      ::setenv("XDG_DATA_HOME", FOldDataHome.c_str(), 1);
  }
  void Key(Qt::Key K, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
    QTest::keyClick(Form.get(), K, Modifiers);
  }
  // Answers the next file dialog the window opens on the key with Answer; false when none opened.
  bool WithFileDialog(Qt::Key K, Qt::KeyboardModifiers Modifiers,
                      const std::function<void(QFileDialog&)>& Answer) {
    return AnswerFileDialog([&] { Key(K, Modifiers); }, Answer);
  }
  // The route file's text under the position, white, and the overlay's rows around it, from the top.
  int RouteNotePixels(const QImage& Shot) const {
    const auto White = [](QColor C) { return C.red() > 240 && C.green() > 240 && C.blue() > 240; };
    return CountPixels(Shot, White, QRect(150, 16, 250, 12));
  }
  std::string LastMessage() const {
    return RecordedMessageBoxes.empty() ? "" : RecordedMessageBoxes.back().first;
  }

  TemporaryFolder Program{1 << 20};  // its own file system, so it can be made read-only even for root
  TemporaryFolder DataHome;
  std::string RouteFile = Program.File("Route.txt");

 private:
  std::string FOldDataHome;
};

TEST_F(Routes, F4WritesTheDefaultRouteAndF7ShowsItsCheckpoints) {
  RemoveTargets();
  Tick(2);
  const QImage Hidden = Screenshot("route-hidden");
  Key(Qt::Key_F4);
  const TResource* Default = FindResource("BINARY", "RouteFile");
  ASSERT_NE(Default, nullptr);
  EXPECT_EQ(ReadBytes(RouteFile), std::string(reinterpret_cast<const char*>(Default->Bytes.data()), 931));
  ASSERT_EQ(Sim().Camera.Route.size(), 18u);
  EXPECT_TRUE(Sim().Camera.RouteLoaded);
  EXPECT_EQ(Sim().Camera.RoutePtr, 0);
  EXPECT_TRUE(RecordedMessageBoxes.empty());

  Key(Qt::Key_F7);
  Tick(2);
  const QImage Shown = Screenshot("route-checkpoints");
  EXPECT_EQ(CountPixels(Hidden, IsCurrentSphere), 0);
  EXPECT_GT(CountPixels(Shown, IsCurrentSphere), 20) << "the highlighted sphere of checkpoint 1 ahead";
  Key(Qt::Key_F7);
  Tick(2);
  EXPECT_EQ(CountPixels(Screenshot("route-hidden-again"), IsCurrentSphere), 0);
}

TEST_F(Routes, F5FliesTowardTheFirstCheckpointAndF8RecordsThePoseReached) {
  const cCamera& Camera = Sim().Camera;
  Key(Qt::Key_F4);
  const TRteInfo First = *Camera.Route[0];
  auto DistanceToFirst = [&] {
    return std::hypot(Camera.Src.X - First.Src.X, Camera.Src.Y - First.Src.Y, Camera.Src.Z - First.Src.Z);
  };
  const double Before = DistanceToFirst();
  Key(Qt::Key_F5);
  ASSERT_TRUE(Camera.RoutePlaying);
  Tick(40);
  EXPECT_LT(DistanceToFirst(), Before - 5);

  Key(Qt::Key_F8);
  const std::vector<std::string> Lines = ReadTextLines(RouteFile).Lines;
  ASSERT_EQ(Lines.size(), 19u);
  EXPECT_EQ(Lines.back(), "19;" + FormatNum(Camera.Src.X) + ";" + FormatNum(Camera.Src.Y) + ";" +
                              FormatNum(Camera.Src.Z) + ";" + FormatNum(Camera.Dst.X) + ";" +
                              FormatNum(Camera.Dst.Y) + ";" + FormatNum(Camera.Dst.Z) + ";" +
                              FormatNum(Camera.AngH) + ";" + FormatNum(Camera.AngV));
  EXPECT_TRUE(Camera.RoutePlaying) << "recording does not stop the flight";
  EXPECT_EQ(Camera.Route.size(), 18u) << "nor change the route in memory";
}

// F6 with no route loaded switches playback on: the route step has nothing to fly, so the user camera
// stands still, held arrow key or not, until F6 again.
TEST_F(Routes, F6WithoutARouteHoldsTheCameraUntilPressedAgain) {
  ASSERT_TRUE(Sim().Camera.Route.empty());
  Key(Qt::Key_F6);
  EXPECT_TRUE(Sim().Camera.RoutePlaying);
  const TVertex Start = Sim().Camera.Src;
  QTest::keyPress(Form.get(), Qt::Key_Up);
  Tick(6);
  EXPECT_EQ(Sim().Camera.Src.X, Start.X);
  EXPECT_EQ(Sim().Camera.Src.Y, Start.Y);
  EXPECT_EQ(Sim().Camera.Src.Z, Start.Z);
  Key(Qt::Key_F6);
  EXPECT_FALSE(Sim().Camera.RoutePlaying);
  Tick(6);
  QTest::keyRelease(Form.get(), Qt::Key_Up);
  EXPECT_GT(Sim().Camera.Src.Y, Start.Y) << "the held arrow moves it again";
  EXPECT_TRUE(RecordedMessageBoxes.empty());
}

TEST_F(Routes, FailuresAreShownAndTheProgramCarriesOn) {
  // A bad number: the lines before it are shown and flown by F6, but F5 does not start them.
  WriteBytes(RouteFile, "1;0;-1500;300;0;-1200;300;0;0\r\n2;0;0;x;0;0;0;0;0\r\n");
  Key(Qt::Key_F4);
  EXPECT_EQ(LastMessage(), "'x' is not a valid floating point value");
  EXPECT_EQ(RecordedMessageBoxes.back().second, QApplication::applicationName().toStdString());
  EXPECT_EQ(Sim().Camera.Route.size(), 1u);
  Key(Qt::Key_F5);
  EXPECT_FALSE(Sim().Camera.RoutePlaying);
  Key(Qt::Key_F6);
  const double Y = Sim().Camera.Src.Y;
  Tick(4);
  EXPECT_GT(Sim().Camera.Src.Y, Y);
  Key(Qt::Key_F6);

  // A file that cannot be read.
  std::remove(RouteFile.c_str());
  ASSERT_EQ(::mkdir(RouteFile.c_str(), 0700), 0);
  Key(Qt::Key_F4);
  EXPECT_EQ(LastMessage(), "Cannot open file \"" + RouteFile + "\". Is a directory");
  EXPECT_TRUE(Sim().Camera.Route.empty());
  ::rmdir(RouteFile.c_str());

  // F4 that cannot write the default route keeps the route it had: neither folder can be written.
  Key(Qt::Key_F4);
  ASSERT_EQ(Sim().Camera.Route.size(), 18u);
  ProgramDir = Program.File("missing/");
  WriteBytes(DataHome.File("blocked"), "");
  ::setenv("XDG_DATA_HOME", DataHome.File("blocked").c_str(), 1);  // a file, no folder
  Key(Qt::Key_F4);
  EXPECT_EQ(LastMessage(), "Cannot create file \"" + ProgramDir + "Route.txt\". No such file or directory");
  EXPECT_EQ(Sim().Camera.Route.size(), 18u);
  EXPECT_TRUE(Sim().Camera.RouteLoaded);
  Tick(2);
  EXPECT_TRUE(Form->HRTimer.Started);
}

TEST_F(Routes, AReadOnlyProgramFolderKeepsTheRouteWithTheUser) {
  if (!Program.CanBeReadOnly()) GTEST_SKIP() << "a read-only folder needs the right to mount";
  Program.MakeReadOnly();
  Key(Qt::Key_F8);
  Key(Qt::Key_F4);
  EXPECT_TRUE(RecordedMessageBoxes.empty()) << LastMessage();
  const std::string UserFile =
      QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString() + "/Route.txt";
  EXPECT_EQ(UserFile.rfind(DataHome.Path(), 0), 0u) << UserFile;
  EXPECT_EQ(ReadBytes(UserFile).substr(0, 2), "1;");
  EXPECT_EQ(Sim().Camera.Route.size(), 1u);
  EXPECT_TRUE(Program.Names().empty());
}

// With the real frame clock and the real message box: frames keep coming while the box is open.
TEST(RouteErrorBox, FramesKeepComingWhileItIsOpen) {
  TemporaryFolder Program;
  TMainForm Form;
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  ProgramDir = Program.Path();
  WriteBytes(Program.File("Route.txt"), "1;bad;0;0;0;0;0;0;0\r\n");
  InstallToolkitMessageBoxes();
  uint64_t AtOpen = 0, WhileOpen = 0;
  bool Seen = false;
  QTimer Watch;
  QObject::connect(&Watch, &QTimer::timeout, [&] {
    QWidget* Box = QApplication::activeModalWidget();
    if (!Box) return;
    if (!Seen) {
      Seen = true;
      AtOpen = Form.FrameStats().FrameEvents;
    } else if (Form.FrameStats().FrameEvents >= AtOpen + 10) {
      WhileOpen = Form.FrameStats().FrameEvents - AtOpen;
      Box->close();
    }
  });
  Watch.start(20);
  // Never hang the run; a timer of this test's own, so that it cannot close a later test's box.
  QTimer Limit;
  Limit.setSingleShot(true);
  QObject::connect(&Limit, &QTimer::timeout, [] {
    if (QWidget* Box = QApplication::activeModalWidget()) Box->close();
  });
  Limit.start(10000);
  QTest::keyClick(&Form, Qt::Key_F4);
  InstallMessageBoxRecorder();
  EXPECT_TRUE(Seen) << "the box was shown";
  EXPECT_GE(WhileOpen, 10u);
  EXPECT_TRUE(Form.HRTimer.Started);
  Form.close();
}

TEST_F(Routes, CtrlOOpensTheRouteFileThatTheRouteKeysAndTheRecordingDialogUse) {
  TemporaryFolder Other;
  const std::string Tour = Other.File("tour.txt");
  const std::string TourText =
      "1;0;-1500;300;0;-1200;300;0;0\r\n2;0;0;300;0;300;300;0;0\r\n3;500;0;300;500;300;300;0;0\r\n";
  WriteBytes(Tour, TourText);
  RemoveTargets();
  Tick(2);
  const QImage Before = Screenshot("route-note-before");

  // Cancelled: nothing changes. The dialog starts in the route file's folder, text files first.
  ASSERT_TRUE(WithFileDialog(Qt::Key_O, Qt::ControlModifier, [&](QFileDialog& Dialog) {
    EXPECT_EQ(Dialog.directory().absolutePath().toStdString() + "/", Program.Path());
    EXPECT_EQ(Dialog.nameFilters().front(), "Route files (*.txt)");
    EXPECT_EQ(Dialog.acceptMode(), QFileDialog::AcceptOpen);
  }));
  EXPECT_EQ(Form->Routes.FileName(), RouteFile);
  EXPECT_EQ(Form->RouteNote.At(), "");
  EXPECT_FALSE(Sim().Camera.Route.size());

  ASSERT_TRUE(
      WithFileDialog(Qt::Key_O, Qt::ControlModifier, [&](QFileDialog& Dialog) { ChooseFile(Dialog, Tour); }));
  EXPECT_EQ(Form->Routes.FileName(), Tour);
  EXPECT_TRUE(Sim().Camera.Route.empty()) << "opening does not load";
  const auto Now = std::chrono::steady_clock::now();
  EXPECT_EQ(Form->RouteNote.At(Now), "Route: tour.txt, 3 checkpoints");
  EXPECT_EQ(Form->RouteNote.At(Now + std::chrono::milliseconds(2900)), "Route: tour.txt, 3 checkpoints");
  EXPECT_EQ(Form->RouteNote.At(Now + std::chrono::milliseconds(3001)), "");
  Tick(2);
  const QImage After = Screenshot("route-note");
  EXPECT_GT(RouteNotePixels(After), RouteNotePixels(Before) + 40) << "the note under the position";

  // F4 loads it, F8 extends it, the recording dialog offers it; the default file is not made.
  Key(Qt::Key_F4);
  EXPECT_EQ(Sim().Camera.Route.size(), 3u);
  Key(Qt::Key_F8);
  EXPECT_EQ(ReadTextLines(Tour).Lines.size(), 4u);
  EXPECT_EQ(ReadTextLines(Tour).Lines[3].substr(0, 2), "4;");
  Key(Qt::Key_R, Qt::ControlModifier);
  ASSERT_NE(Form->RecordingDialog, nullptr);
  EXPECT_EQ(Form->RecordingDialog->RouteEdit->text().toStdString(), Tour);
  Form->RecordingDialog->close();
  EXPECT_FALSE(FileExists(RouteFile));

  // A file that does not read as a route: F4's message, and the route file stays.
  struct TCase {
    const char* Name;
    std::string Bytes, Message;
  };
  const std::string Bad = Other.File("bad.txt");
  for (const TCase& Case :
       {TCase{"a bad number", "1;0;0;x;0;0;0;0;0\r\n", "'x' is not a valid floating point value"},
        TCase{"not text", std::string("1;0\0;0", 6),
              "\"" + Bad + "\" is not a text file: it holds a NUL character."}}) {
    WriteBytes(Bad, Case.Bytes);
    RecordedMessageBoxes.clear();
    ASSERT_TRUE(WithFileDialog(Qt::Key_O, Qt::ControlModifier,
                               [&](QFileDialog& Dialog) { ChooseFile(Dialog, Bad); }));
    EXPECT_EQ(LastMessage(), Case.Message) << Case.Name;
    EXPECT_EQ(Form->Routes.FileName(), Tour) << Case.Name;
    EXPECT_EQ(ReadBytes(Bad), Case.Bytes) << Case.Name;
  }
  RecordedMessageBoxes.clear();
}

// Shift+F8 in each encoding the route file is read in: the last checkpoint's line goes with its line end,
// every other byte stays, and the loaded route and its flight follow at once.
TEST_F(Routes, ShiftF8TakesBackTheLastCheckpointKeepingEveryOtherByte) {
  const std::string A = "1;0;-1500;300;0;-1200;300;0;0", B = "2;0;-800;300;0;-500;300;0;0",
                    C = "3;500;0;300;500;300;300;0;0";
  struct TCase {
    const char* Name;
    std::string Head, Last, Tail;  // the file is all three; the last checkpoint's line is Last
    size_t Left;
  };
  const auto U16 = [](std::string_view Text, bool BigEndian) { return Utf16(Text, BigEndian); };
  const TCase Cases[] = {
      {"UTF-8, LF, empty lines after", "Caf\xC3\xA9;0;-1500;300;0;-1200;300;0;0\n\n", B + "\n", "\n\n", 1},
      {"UTF-8 with its mark, CR LF, the last line unended", "\xEF\xBB\xBF" + A + "\r\n" + B + "\r\n", C, "",
       2},
      {"UTF-16 LE with its mark, CR", "\xFF\xFE" + U16(A + "\r" + B + "\r", false), U16(C + "\r", false), "",
       2},
      {"UTF-16 BE with its mark, mixed ends", "\xFE\xFF" + U16(A + "\r\n\r\n" + B + "\n", true),
       U16(C + "\r\n", true), U16("\r\n", true), 2},
      {"Windows-1252, decimal commas", "Caf\xE9;0;-1500;300;0;-1200;300;0;0\r\n",
       "2;0,5;-800;300;0;-500;300;0;0\r\n", "", 1},
  };
  for (const TCase& Case : Cases) {
    WriteBytes(RouteFile, Case.Head + Case.Last + Case.Tail);
    Key(Qt::Key_F4);
    ASSERT_EQ(Sim().Camera.Route.size(), Case.Left + 1) << Case.Name;
    Key(Qt::Key_F5);
    Tick(4);
    Key(Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(ReadBytes(RouteFile), Case.Head + Case.Tail) << Case.Name;
    EXPECT_EQ(Sim().Camera.Route.size(), Case.Left) << Case.Name;
    EXPECT_TRUE(Sim().Camera.RoutePlaying) << Case.Name;
    EXPECT_EQ(Form->RouteNote.At(), "Route: Route.txt, " + std::to_string(Case.Left) +
                                        (Case.Left == 1 ? " checkpoint" : " checkpoints"))
        << Case.Name;
    Key(Qt::Key_F5);
  }
  EXPECT_EQ(Sim().Camera.Route[0]->Name, "Café");
  EXPECT_TRUE(RecordedMessageBoxes.empty()) << LastMessage();
}

// Restores the process's effective user at the end of a scope in which it acts as an ordinary user.
class TOrdinaryUser {
 public:
  TOrdinaryUser() : FWasRoot(::geteuid() == 0) {
    if (FWasRoot) FActing = ::seteuid(65534) == 0;  // "nobody"
  }
  ~TOrdinaryUser() {
    if (FWasRoot && FActing) {
      EXPECT_EQ(::seteuid(0), 0);
    }
  }
  bool Acting() const { return !FWasRoot || FActing; }

 private:
  bool FWasRoot, FActing = false;
};

TEST_F(Routes, ShiftF8RefusesWhatItCannotTakeBackAndChangesNothing) {
  const std::string Route = "1;0;-1500;300;0;-1200;300;0;0\r\n2;0;-800;300;0;-500;300;0;0\n";
  struct TCase {
    const char* Name;
    std::string Bytes, Message;
  };
  for (const TCase& Case : {
           TCase{"no checkpoints", "\r\n\n", "The route file \"" + RouteFile + "\" has no checkpoints."},
           TCase{"a bad number", "1;0;0;0;0;0;0;0;0\r\n2;0;0;x;0;0;0;0;0\r\n",
                 "'x' is not a valid floating point value"},
           TCase{"Windows-1252 that would read as UTF-8 without its last line",
                 "\xC3\xA9;0;0;0;0;0;0;0;0\r\n\xFC;1;1;1;1;1;1;1;1\r\n",
                 "Without its last checkpoint the route file \"" + RouteFile +
                     "\" would read as other characters; it is left as it was."},
       }) {
    WriteBytes(RouteFile, Case.Bytes);
    Key(Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(LastMessage(), Case.Message) << Case.Name;
    EXPECT_EQ(ReadBytes(RouteFile), Case.Bytes) << Case.Name;
    EXPECT_EQ(Form->RouteNote.At(), "") << Case.Name;
  }
  std::remove(RouteFile.c_str());
  Key(Qt::Key_F8, Qt::ShiftModifier);
  EXPECT_EQ(LastMessage(), "Cannot open file \"" + RouteFile + "\". No such file or directory");
  EXPECT_FALSE(FileExists(RouteFile));

  // A file the user may not write, in a folder the user may: F8's message; file and route as they were.
  WriteBytes(RouteFile, Route);
  Key(Qt::Key_F4);
  ASSERT_EQ(::chmod(RouteFile.c_str(), 0444), 0);
  ASSERT_EQ(::chmod(Program.Path().c_str(), 0777), 0);
  {
    const TOrdinaryUser User;
    ASSERT_TRUE(User.Acting());
    Key(Qt::Key_F8, Qt::ShiftModifier);
  }
  EXPECT_EQ(LastMessage(), "Cannot create file \"" + RouteFile + "\". Permission denied");
  EXPECT_EQ(ReadBytes(RouteFile), Route);
  EXPECT_EQ(Sim().Camera.Route.size(), 2u);
  EXPECT_EQ(Program.Names(), std::vector<std::string>{"Route.txt"});
  RecordedMessageBoxes.clear();
}

// Ctrl+Shift+S: the route file as it stands now, byte for byte, under a new name that becomes the route
// file; the flight is what F4 loaded, and a take-back changes it only when it takes back its last one.
TEST_F(Routes, CtrlShiftSSavesTheRouteFileAsItStandsUnderAnotherName) {
  TemporaryFolder Other;
  ASSERT_FALSE(WithFileDialog(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, [](QFileDialog&) {}));
  EXPECT_EQ(LastMessage(), "There is no route file yet: F8 starts one.");
  RecordedMessageBoxes.clear();

  const std::string Loaded =
      "1;0;-1500;300;0;-1200;300;0;0\n2;0;-800;300;0;-500;300;0;0\n\n3;500;0;300;500;300;300;0;0";
  WriteBytes(RouteFile, "\xFF\xFE" + Utf16(Loaded, false));
  Key(Qt::Key_F4);
  Key(Qt::Key_F8);  // after the load: in the file, not in the flight
  const std::string Now = ReadBytes(RouteFile);
  ASSERT_TRUE(WithFileDialog(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, [&](QFileDialog& Dialog) {
    EXPECT_EQ(Dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(Dialog.directory().absolutePath().toStdString() + "/", Program.Path());
    ChooseFile(Dialog, Other.File("copy"));
  }));
  const std::string Copy = Other.File("copy.txt");
  EXPECT_EQ(ReadBytes(Copy), Now);
  EXPECT_EQ(ReadTextLines(Copy).Lines.back().substr(0, 2), "5;") << "the checkpoint F8 added";
  EXPECT_EQ(Form->Routes.FileName(), Copy);
  EXPECT_EQ(Form->RouteNote.At(), "Route: copy.txt, 4 checkpoints");
  EXPECT_EQ(ReadBytes(RouteFile), Now) << "the old file as it was";

  // Saved onto itself, reached through a link: nothing changes.
  const std::string Alias = Other.File("alias.txt");
  ASSERT_EQ(::symlink(Copy.c_str(), Alias.c_str()), 0);
  struct stat Before, After;
  ASSERT_EQ(::stat(Copy.c_str(), &Before), 0);
  ASSERT_TRUE(WithFileDialog(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, [&](QFileDialog& Dialog) {
    Dialog.setOption(QFileDialog::DontConfirmOverwrite);  // the user said yes to replacing it
    ChooseFile(Dialog, Alias);
  }));
  EXPECT_EQ(Form->Routes.FileName(), Alias);
  ASSERT_EQ(::stat(Copy.c_str(), &After), 0);
  EXPECT_EQ(After.st_ino, Before.st_ino);
  EXPECT_EQ(ReadBytes(Copy), Now);

  // The first take-back is the checkpoint F8 added: the flight stays; the next is the flight's last.
  Key(Qt::Key_F8, Qt::ShiftModifier);
  EXPECT_EQ(Sim().Camera.Route.size(), 3u);
  EXPECT_EQ(ReadTextLines(Copy).Lines.size(), 4u);
  Key(Qt::Key_F8, Qt::ShiftModifier);
  EXPECT_EQ(Sim().Camera.Route.size(), 2u);
  EXPECT_EQ(ReadTextLines(Copy).Lines.size(), 3u);
  EXPECT_TRUE(RecordedMessageBoxes.empty()) << LastMessage();
}

// A drop on the drawing panel, as the window system delivers it.
class RouteDrops : public Routes {
 protected:
  // Whether the window took the drag and then the drop of Data.
  bool Drop(QMimeData* Data) {
    // The window system offers a drag to the native window under it: the panel's own, or the form's.
    QObject* Panel = Form->OpenGLPanel->InputReceiver();
    if (Panel->isWidgetType()) Panel = Form->windowHandle();
    const QPointF Point(200, 200);
    QDragEnterEvent Enter(Point.toPoint(), Qt::CopyAction, Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Panel, &Enter);
    QDropEvent Dropped(Point, Qt::CopyAction, Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Panel, &Dropped);
    QCoreApplication::processEvents();
    delete Data;
    return Enter.isAccepted() && Dropped.isAccepted();
  }
  static QMimeData* Files(const std::vector<std::string>& Names) {
    auto* Data = new QMimeData;
    QList<QUrl> Urls;
    for (const std::string& Name : Names) Urls << QUrl::fromLocalFile(QString::fromStdString(Name));
    Data->setUrls(Urls);
    return Data;
  }
};

TEST_F(RouteDrops, ARouteFileIsOpenedAndLoadedAndAnythingElseRefused) {
  TemporaryFolder Other;
  const std::string Tour = Other.File("tour.txt"), Plain = Other.File("route without a name");
  WriteBytes(Tour, "1;0;-1500;300;0;-1200;300;0;0\r\n2;0;0;300;0;300;300;0;0\r\n");
  WriteBytes(Plain, "1;0;-1500;300;0;-1200;300;0;0\r\n");
  const std::string Picture = Other.File("picture.png"), Drawing = Other.File("drawing.svg");
  ASSERT_TRUE(QImage(8, 8, QImage::Format_RGB32).save(QString::fromStdString(Picture)));
  WriteBytes(Drawing, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"/>\n");

  struct TRefused {
    const char* Name;
    std::function<QMimeData*()> Data;
  };
  const TRefused Refused[] = {
      {"a folder", [&] { return Files({Other.Path()}); }},
      {"an image", [&] { return Files({Picture}); }},
      {"a drawing", [&] { return Files({Drawing}); }},
      {"several files",
       [&] {
         return Files({Tour, Plain});
       }},
      {"a web address",
       [] {
         auto* Data = new QMimeData;
         Data->setUrls({QUrl("https://example.org/tour.txt")});
         return Data;
       }},
      {"text alone",
       [] {
         auto* Data = new QMimeData;
         Data->setText("1;0;-1500;300;0;-1200;300;0;0");
         return Data;
       }},
  };
  for (const TRefused& Case : Refused) {
    EXPECT_FALSE(Drop(Case.Data())) << Case.Name;
    EXPECT_EQ(Form->Routes.FileName(), RouteFile) << Case.Name;
    EXPECT_TRUE(Sim().Camera.Route.empty()) << Case.Name;
    EXPECT_EQ(Form->RouteNote.At(), "") << Case.Name;
  }
  EXPECT_TRUE(RecordedMessageBoxes.empty()) << LastMessage();

  ASSERT_TRUE(Drop(Files({Tour})));
  EXPECT_EQ(Form->Routes.FileName(), Tour);
  EXPECT_EQ(Sim().Camera.Route.size(), 2u);
  EXPECT_TRUE(Sim().Camera.RouteLoaded);
  EXPECT_EQ(Form->RouteNote.At(), "Route: tour.txt, 2 checkpoints");
  ASSERT_TRUE(Drop(Files({Plain})));
  EXPECT_EQ(Sim().Camera.Route.size(), 1u) << "text without an extension is a route too";

  // A name from an old file system, in Windows-1252: no string of the toolkit holds it, the drop's own
  // address does.
  const std::string Old = Other.File("caf\xE9.txt");
  WriteBytes(Old, "1;0;-1500;300;0;-1200;300;0;0\r\n2;0;0;300;0;300;300;0;0\r\n3;0;0;300;0;300;300;0;0\r\n");
  auto* Data = new QMimeData;
  Data->setData("text/uri-list", "# a comment\r\nFILE://localhost" + QByteArray::fromStdString(Other.Path()) +
                                     "caf%E9.txt\r\n");
  ASSERT_TRUE(Drop(Data));
  EXPECT_EQ(Form->Routes.FileName(), Old);
  EXPECT_EQ(Sim().Camera.Route.size(), 3u);
  Key(Qt::Key_F8);
  EXPECT_EQ(ReadTextLines(Old).Lines.size(), 4u);
  EXPECT_TRUE(RecordedMessageBoxes.empty()) << LastMessage();
}

}  // namespace
