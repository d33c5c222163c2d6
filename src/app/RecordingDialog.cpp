#include "app/RecordingDialog.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <filesystem>
#include <functional>

#include "app/CommandLine.h"
#include "app/RouteFiles.h"
#include "demo/DemoFile.h"
#include "platform/FileNames.h"
#include "platform/MessageBox.h"
#include "platform/TextLinesFile.h"
#include "platform/qt/TerminationSignals.h"
#include "platform/qt/ToolkitNames.h"
#include "platform/qt/WebPage.h"

namespace {
// A line edit with a "Browse..." button beside it.
QLineEdit* FileRow(QWidget* Parent, QFormLayout* Form, const QString& Label, const QString& Text,
                   const std::function<QString(const QString&)>& Choose,
                   QPushButton** BrowseButton = nullptr) {
  auto* Row = new QHBoxLayout;
  auto* Edit = new QLineEdit(Text, Parent);
  auto* Browse = new QPushButton("Browse...", Parent);
  Edit->setMinimumWidth(360);
  Row->addWidget(Edit);
  Row->addWidget(Browse);
  Form->addRow(Label, Row);
  if (BrowseButton) *BrowseButton = Browse;
  QObject::connect(Browse, &QPushButton::clicked, Parent, [Edit, Choose] {
    if (const QString Chosen = Choose(Edit->text()); !Chosen.isEmpty()) Edit->setText(Chosen);
  });
  return Edit;
}

// The sizes offered beside the window's, the largest last: the largest a video can have.
const QSize OfferedSizes[] = {QSize(1280, 720), QSize(1920, 1080), QSize(3840, 2160)};
const QSize LargestSize = OfferedSizes[std::size(OfferedSizes) - 1];

// The child's outcome: the file it wrote, or the partial video it kept when stopped.
const QRegularExpression RecordedLine(R"(^Recorded (.+): \S+ of video$)");
const QRegularExpression KeptAsLine(R"(^Stopped.* of video kept as (.+)$)");

// The program as it runs now, not whatever file holds its name: an upgrade may have replaced or removed
// that file, but the system keeps the running image, reachable through the process's own link while the
// process lives (and the child is started by it). Outside Linux's /proc, the file.

QString OwnProgram() {
  const QString Link = QString("/proc/%1/exe").arg(::getpid());
  return ::access(SystemFileName(Link).c_str(), X_OK) == 0 ? Link : QCoreApplication::applicationFilePath();
}
}  // namespace

TRecordingDialog::TRecordingDialog(QWidget* Parent) : QDialog(Parent) {
  setWindowTitle("Record flight to video");
  auto* Layout = new QVBoxLayout(this);
  FFields = new QWidget(this);
  auto* Form = new QFormLayout(FFields);
  Form->setContentsMargins(0, 0, 0, 0);
  Layout->addWidget(FFields);
  FileEdit = FileRow(FFields, Form, "Video file:", QString(), [this](const QString& Now) {
    return QFileDialog::getSaveFileName(this, "Video file", Now, "MP4 videos (*.mp4);;All files (*)");
  });
  SizeBox = new QComboBox(FFields);
  SizeBox->addItem(QString());  // the window's, filled in by Offer
  for (const QSize Size : OfferedSizes)
    SizeBox->addItem(QString("%1 × %2").arg(Size.width()).arg(Size.height()), Size);
  Form->addRow("Size:", SizeBox);
  // A route to fly, or a demo to play: its video.
  RouteEdit = OfferedFileRow(FFields, Form, "Route or demo:", "Route file or demo",
                             "Route files (*.txt);;Demos (*.vdemo);;All files (*)", FRoute);
  // A demo's part: from and to, as 1:05; empty, from its start and to its end; and the route of the
  // camera that films it. Only a demo has them.
  FromEdit = new QLineEdit(FFields);
  ToEdit = new QLineEdit(FFields);
  FromEdit->setPlaceholderText("the start");
  ToEdit->setPlaceholderText("the end");
  Form->addRow("From:", FromEdit);
  Form->addRow("To:", ToEdit);
  QPushButton* CameraBrowse = nullptr;
  CameraEdit = OfferedFileRow(FFields, Form, "Camera route:", "Camera route",
                              "Route files (*.txt);;All files (*)", FCamera, &CameraBrowse);
  CameraEdit->setPlaceholderText("the demo's eyes");
  const auto DemoChosen = [this, CameraBrowse] {
    const bool Demo = IsDemoFileName(SystemFileName(RouteEdit->text()));
    for (QWidget* Field : std::initializer_list<QWidget*>{FromEdit, ToEdit, CameraEdit, CameraBrowse})
      Field->setEnabled(Demo);
  };
  connect(RouteEdit, &QLineEdit::textChanged, this, DemoChosen);
  DemoChosen();

  Progress = new QProgressBar(this);
  Progress->setFormat("%v of %m checkpoints");
  Progress->hide();
  Status = new QLabel(this);
  Status->setWordWrap(true);
  FolderButton = new QPushButton("Open folder", this);
  FolderButton->hide();
  Layout->addWidget(Progress);
  Layout->addWidget(Status);
  Layout->addWidget(FolderButton);

  auto* Buttons = new QDialogButtonBox(this);
  StartButton = Buttons->addButton("Start", QDialogButtonBox::AcceptRole);
  StartButton->setDefault(true);  // Enter starts, from any field
  CancelButton = Buttons->addButton(QDialogButtonBox::Cancel);
  Layout->addWidget(Buttons);
  connect(StartButton, &QPushButton::clicked, this, &TRecordingDialog::Start);
  connect(CancelButton, &QPushButton::clicked, this, &TRecordingDialog::reject);
  connect(FolderButton, &QPushButton::clicked, this, [this] {
    const QString Folder = QFileInfo(FSavedAs).absolutePath();
    if (!OpenFolder(SystemFileName(Folder)))
      ShowErrorBox(
          QString("No program could be started to open the folder \"%1\".").arg(Folder).toStdString(),
          windowTitle().toStdString());
  });
  // The desktop asks to save the session, which it may be ending: closing then stops the recording
  // without asking. A save alone (a checkpoint, a logout cancelled) leaves the recording running.
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { FSessionEnding = true; });
  // The session manager's "die" reaches the program as the application's quit, which closes every window
  // and is given up when one refuses: the recording must not.
  qApp->installEventFilter(this);

  FChild.setProcessChannelMode(QProcess::MergedChannels);
  const pid_t Window = ::getpid();
  // Not instrumented by a sanitizer: the toolkit forks with vfork, so until the exec this runs on the
  // window's own memory, where a sanitizer's marks of its stack would stay and misreport the window's. (The
  // toolkit's call into it, a function wrapper made here, still is: under the thread sanitizer it leaves
  // one frame of the window thread's recorded stack unpopped at each start.)
  FChild.setChildProcessModifier([ this, Window ]() __attribute__((no_sanitize("address", "thread"))) {
    // Between fork and exec: only calls that are safe there. The recording stops, keeping its video, when
    // the window's process ends however it ends.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The stop signals are held here (Start holds them around the fork): they wait, pending across exec,
    // until the recorder has its handlers.
    if (::getppid() != Window) ::raise(SIGTERM);  // gone before the line above: the signal waits too
    // The arguments as the system's bytes: the toolkit would pass its strings through the file-name
    // encoding, which cannot hold a name in another one. Should this fail, the toolkit's own exec reports
    // why. Whatever the toolkit would set up after this call (an environment, a working folder) is not
    // set: the dialog sets neither.
    if (!FChildArgv.empty()) ::execv(FChildArgv[0], FChildArgv.data());
  });
  connect(&FChild, &QProcess::readyRead, this, &TRecordingDialog::ReadProgress);
  connect(&FChild, &QProcess::finished, this, &TRecordingDialog::Finished);
  connect(&FChild, &QProcess::errorOccurred, this, &TRecordingDialog::FailedToStart);
}

void TRecordingDialog::Offer(QSize WindowSize, const std::string& RouteFile) {
  const QSize Own = VideoSizeOf(WindowSize);
  SizeBox->setItemText(0, QString("%1 × %2 (the window)").arg(Own.width()).arg(Own.height()));
  SizeBox->setItemData(0, Own);
  const QString File = FileEdit->text();
  if (File.isEmpty() || File == FOfferedFile || QFileInfo::exists(File)) {
    FOfferedFile = DefaultFileName();
    FileEdit->setText(FOfferedFile);
  }
  // A part and its camera are offered with their demo (OfferPart), not kept from an earlier opening.
  FromEdit->clear();
  ToEdit->clear();
  Offer(FCamera, CameraEdit, {});
  if (ToolkitFileName(RouteFile) == FRoute.Shown && RouteFile == FRoute.Name) return;
  Offer(FRoute, RouteEdit, RouteFile);
}

void TRecordingDialog::OfferPart(const std::string& DemoFile, const QString& From, const QString& To,
                                 const std::string& CameraRoute) {
  Offer(FRoute, RouteEdit, DemoFile);
  FromEdit->setText(From);
  ToEdit->setText(To);
  Offer(FCamera, CameraEdit, CameraRoute);
}

void TRecordingDialog::Offer(TOfferedName& Offered, QLineEdit* Edit, const std::string& FileName) {
  Offered = {ToolkitFileName(FileName), FileName, true};
  Edit->setText(Offered.Shown);
}

std::string TRecordingDialog::NameIn(const TOfferedName& Offered, const QLineEdit* Edit) {
  const QString Text = Edit->text();
  std::string Name = Offered.AsOffered && Text == Offered.Shown ? Offered.Name : SystemFileName(Text);
  // The child runs in this program's folder of the moment: it gets whole paths, in the folder's own bytes.
  std::error_code NoFolder;  // the working folder removed: the child, which shares it, finds no file
  if (const auto Here = std::filesystem::current_path(NoFolder); !Name.empty() && Name[0] != '/' && !NoFolder)
    Name = Here.native() + "/" + Name;
  return Name;
}

QLineEdit* TRecordingDialog::OfferedFileRow(QWidget* Parent, QFormLayout* Form, const QString& Label,
                                            const QString& Title, const QString& Filter,
                                            TOfferedName& Offered, QPushButton** Browse) {
  QLineEdit* Edit = FileRow(
      Parent, Form, Label, QString(),
      [this, Title, Filter, &Offered](const QString& Now) {
        const QString Chosen = QFileDialog::getOpenFileName(this, Title, Now, Filter);
        // A file chosen here is not the offer, though its name may show alike (both in another encoding).
        if (!Chosen.isEmpty()) Offered.AsOffered = false;
        return Chosen;
      },
      Browse);
  // Typed over, the field holds the offer only while its text is the offer's (an edit undone).
  connect(Edit, &QLineEdit::textEdited, this,
          [&Offered](const QString& Text) { Offered.AsOffered = Text == Offered.Shown; });
  return Edit;
}

TRecordingDialog::~TRecordingDialog() {
  StopRecording();
  // Whatever the process object still reports at its own end, nothing of the dialog's hears of it.
  FChild.disconnect(this);
}

QSize TRecordingDialog::VideoSizeOf(QSize WindowSize) {
  int Width = std::max(WindowSize.width(), 2), Height = std::max(WindowSize.height(), 2);
  // In whole numbers, rounded down: the scaled size never passes the largest.
  if (int64_t(Width) * LargestSize.height() > int64_t(Height) * LargestSize.width()) {
    if (Width > LargestSize.width()) {
      Height = int(int64_t(Height) * LargestSize.width() / Width);
      Width = LargestSize.width();
    }
  } else if (Height > LargestSize.height()) {
    Width = int(int64_t(Width) * LargestSize.height() / Height);
    Height = LargestSize.height();
  }
  // A video's sides are even (its colour planes are half size): an odd side loses a pixel.
  return QSize(Width & ~1, Height & ~1);
}

QString TRecordingDialog::DefaultFileName() {
  QString Folder = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
  if (Folder.isEmpty()) Folder = QDir::homePath();
  QDir().mkpath(Folder);
  return FreeFileName(Folder, QDateTime::currentDateTime());
}

QString TRecordingDialog::FreeFileName(const QString& Folder, const QDateTime& When) {
  const QString Name = QDir(Folder).filePath(When.toString("'Virelune flight' yyyy-MM-dd HH.mm.ss'.mp4'"));
  QString Free = Name;
  for (int Number = 2; QFileInfo::exists(Free); ++Number)
    Free = ToolkitFileName(WithSuffix(SystemFileName(Name), "-" + std::to_string(Number)));
  return Free;
}

void TRecordingDialog::SetRecording(bool Recording) {
  FFields->setEnabled(!Recording);
  StartButton->setEnabled(!Recording);
}

void TRecordingDialog::Start() {
  // The child runs in this program's folder of the moment: it gets whole paths.
  const QString File = QFileInfo(FileEdit->text()).absoluteFilePath();
  QStringList Arguments{"--record", File};
  // The child finds the default route file as F4 does, built-in when missing; any other is named, and so
  // is the default one when it exists (the child's own folder may read otherwise after an upgrade). An
  // offered file goes by its own bytes while its field holds it unchanged.
  const QString Route = RouteEdit->text();
  const std::string RouteName = NameIn(FRoute, RouteEdit);
  const bool Demo = IsDemoFileName(RouteName);
  const bool Named =
      Demo || (!Route.isEmpty() && (!SameName(RouteName, DefaultRouteFileName()) || FileExists(RouteName)));
  std::vector<std::pair<qsizetype, std::string>> Names;  // the arguments that are files, by their bytes
  const auto AddFile = [&](const char* Option, const std::string& Name) {
    Arguments << Option;
    Names.emplace_back(Arguments.size(), Name);
    Arguments << ToolkitFileName(Name);
  };
  if (Named) AddFile(Demo ? "--demo" : "--route", RouteName);
  if (Demo) {
    // The part, checked here as the child would: a bad time is said at once.
    const QString From = FromEdit->text().trimmed(), To = ToEdit->text().trimmed();
    const std::optional<int64_t> FromMs = ReadPlayTime(From.toStdString()),
                                 ToMs = ReadPlayTime(To.toStdString());
    for (const auto& [Text, Ms] : {std::pair{From, FromMs}, std::pair{To, ToMs}})
      if (!Text.isEmpty() && !Ms) {
        ShowErrorBox(QString("The time \"%1\" is not a time such as 1:05 or 65.").arg(Text).toStdString(),
                     windowTitle().toStdString());
        return;
      }
    if (!To.isEmpty() && *ToMs <= FromMs.value_or(0)) {
      ShowErrorBox("The part must end after it starts.", windowTitle().toStdString());
      return;
    }
    if (!From.isEmpty()) Arguments << "--from" << From;
    if (!To.isEmpty()) Arguments << "--to" << To;
    if (!CameraEdit->text().isEmpty()) AddFile("--route", NameIn(FCamera, CameraEdit));
  }
  const QSize Size = SizeBox->currentData().toSize();
  Arguments << "--size" << QString("%1x%2").arg(Size.width()).arg(Size.height());
  if (QFileInfo::exists(File)) {
    if (QMessageBox::question(this, windowTitle(),
                              QString("The file \"%1\" already exists. Replace it?").arg(File)) !=
        QMessageBox::Yes)
      return;
    Arguments << "--overwrite";
  }
  const QString Program = RecordingProgramForTests.isEmpty() ? OwnProgram() : RecordingProgramForTests;
  FChildArguments = {SystemFileName(Program)};
  for (qsizetype At = 0; At < Arguments.size(); ++At)
    FChildArguments.push_back(SystemFileName(Arguments[At]));
  for (const auto& [At, Name] : Names) FChildArguments[size_t(At) + 1] = Name;
  FChildArgv.clear();
  for (std::string& Argument : FChildArguments) FChildArgv.push_back(Argument.data());
  FChildArgv.push_back(nullptr);
  FAsked = File;
  FSavedAs.clear();
  FLastLine.clear();
  FOutcome.clear();
  FCancelled = false;
  FQuiet = false;
  Progress->setRange(0, 1);
  Progress->setValue(0);
  Progress->show();
  FolderButton->hide();
  Status->setText("Starting...");
  SetRecording(true);
  FClock.start();
  FStartFailed = false;
  // The stop signals are held from the fork on: a Cancel at once then waits, pending across the exec,
  // for the recorder's handlers, instead of reaching the window's own handlers in the forked child.
  sigset_t Stops, Before;
  sigemptyset(&Stops);
  for (const int Signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&Stops, Signal);
  ::pthread_sigmask(SIG_BLOCK, &Stops, &Before);
  FChild.start(Program, Arguments);
  ::pthread_sigmask(SIG_SETMASK, &Before, nullptr);
  FChildId = FChild.processId();
}

void TRecordingDialog::ReadProgress() {
  static const QRegularExpression ProgressLine(R"((checkpoint|second) (\d+) of (\d+))");
  while (FChild.canReadLine()) {
    const QString Line = QString::fromUtf8(FChild.readLine()).trimmed();
    if (Line.isEmpty()) continue;
    FLastLine = Line;
    if (RecordedLine.match(Line).hasMatch() || KeptAsLine.match(Line).hasMatch()) FOutcome = Line;
    const QRegularExpressionMatch Match = ProgressLine.match(Line);
    if (!Match.hasMatch()) continue;
    const bool Seconds = Match.captured(1) == "second";
    const int Passed = Match.captured(2).toInt(), Checkpoints = Match.captured(3).toInt();
    Progress->setFormat(Seconds ? "%v of %m seconds" : "%v of %m checkpoints");
    Progress->setRange(0, Checkpoints);
    Progress->setValue(Passed);
    QString Text = QString(Seconds ? "Second %1 of %2" : "Checkpoint %1 of %2").arg(Passed).arg(Checkpoints);
    if (Passed > 0 && Passed < Checkpoints) {
      const qint64 Left = FClock.elapsed() / 1000 * (Checkpoints - Passed) / Passed;
      Text += QString(", about %1:%2 left").arg(Left / 60).arg(Left % 60, 2, 10, QChar('0'));
    }
    Status->setText(Text);
  }
}

void TRecordingDialog::Finished(int ExitCode, QProcess::ExitStatus ExitStatus) {
  if (FStartFailed) return;  // said already
  ReadProgress();
  if (!FChild.atEnd()) FLastLine = QString::fromUtf8(FChild.readAll()).trimmed().section('\n', -1);
  // Killed or crashed, the child could not remove its temporary file.
  if (ExitStatus == QProcess::CrashExit) RemoveLeftover();
  SetRecording(false);
  // The child names the file it wrote once the file is complete, named and on the disk: whatever ends the
  // child after that line, the video is there.
  if (const auto Recorded = RecordedLine.match(FOutcome); Recorded.hasMatch()) {
    FSavedAs = Recorded.captured(1);
    Status->setText("Recorded " + FSavedAs);
  } else if (const auto Kept = KeptAsLine.match(FOutcome); Kept.hasMatch()) {
    FSavedAs = Kept.captured(1);  // stopped, by Cancel or at the longest length: the partial video
    Status->setText(FOutcome);
  } else if ((FCancelled || FQuiet) && ExitStatus == QProcess::NormalExit && ExitCode == 128 + SIGINT) {
    Progress->hide();
    Status->setText("Cancelled before the first frame: nothing was recorded.");
  } else {
    Progress->hide();
    Status->setText("Not recorded.");
    // A child that ends with a failure says why on its last line; one killed or crashed said nothing of
    // it, whatever it printed last.
    if (!FQuiet)
      ShowErrorBox(FLastLine.isEmpty() || ExitStatus == QProcess::CrashExit
                       ? "The recording stopped without a word."
                       : FLastLine.toStdString(),
                   windowTitle().toStdString());
  }
  FolderButton->setVisible(!FSavedAs.isEmpty());
}

// A child that never ran sends no "finished": the dialog is made ready for another Start here.
void TRecordingDialog::FailedToStart(QProcess::ProcessError Error) {
  if (Error != QProcess::FailedToStart) return;
  FStartFailed = true;
  SetRecording(false);
  Progress->hide();
  Status->setText("Not recorded.");
  if (!FQuiet)
    ShowErrorBox(QString("The recording could not be started: %1").arg(FChild.errorString()).toStdString(),
                 windowTitle().toStdString());
}

// Ctrl+C's signal: the child keeps what it recorded, and finishes.
void TRecordingDialog::Stop() {
  if (const qint64 Child = FChild.processId(); Recording() && Child > 0) ::kill(pid_t(Child), SIGINT);
}

void TRecordingDialog::StopRecording() {
  if (!Recording()) return;
  FQuiet = true;
  Stop();
  if (FChild.waitForFinished(30000)) return;
  // Hung: killed, it cannot remove its temporary file.
  FChild.kill();
  FChild.waitForFinished(5000);
  RemoveLeftover();
}

// The temporary file of a child that did not end on its own, found by the child's number.
void TRecordingDialog::RemoveLeftover() {
  if (FChildId <= 0) return;
  const QFileInfo Asked(FAsked);
  const QString Leftover = ToolkitFileName(TemporaryNamePrefix(
      SystemFileName(Asked.absolutePath()), SystemFileName(Asked.absoluteFilePath()), long(FChildId)));
  for (const QFileInfo& File : QDir(Asked.absolutePath()).entryInfoList(QDir::Files | QDir::Hidden))
    if (File.absoluteFilePath().startsWith(Leftover)) QFile::remove(File.absoluteFilePath());
}

// Closed with every window as the session ends: the recording stops without a word, and the dialog goes.
void TRecordingDialog::closeEvent(QCloseEvent* Event) {
  if (FSessionEnding) StopRecording();
  QDialog::closeEvent(Event);
}

bool TRecordingDialog::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == qApp && Event->type() == QEvent::Quit) FSessionEnding = true;
  return QDialog::eventFilter(Watched, Event);
}

void TRecordingDialog::reject() {
  if (Recording()) {
    // The program is ending on the session's word: the recording stops, and the dialog goes with it.
    if (TerminationRequested()) {
      StopRecording();
      QDialog::reject();
      return;
    }
    FCancelled = true;
    Status->setText("Stopping...");
    Stop();
    return;
  }
  QDialog::reject();
}
