#include "app/RecordingDialog.h"

#include <signal.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <functional>

#include "app/RouteFiles.h"
#include "platform/MessageBox.h"
#include "platform/qt/WebPage.h"

namespace {
// A line edit with a "Browse..." button beside it.
QLineEdit* FileRow(QWidget* Parent, QFormLayout* Form, const QString& Label, const QString& Text,
                   const std::function<QString(const QString&)>& Choose) {
  auto* Row = new QHBoxLayout;
  auto* Edit = new QLineEdit(Text, Parent);
  auto* Browse = new QPushButton("Browse...", Parent);
  Edit->setMinimumWidth(360);
  Row->addWidget(Edit);
  Row->addWidget(Browse);
  Form->addRow(Label, Row);
  QObject::connect(Browse, &QPushButton::clicked, Parent, [Edit, Choose] {
    if (const QString Chosen = Choose(Edit->text()); !Chosen.isEmpty()) Edit->setText(Chosen);
  });
  return Edit;
}
}  // namespace

TRecordingDialog::TRecordingDialog(QWidget* Parent, QSize WindowSize) : QDialog(Parent) {
  setWindowTitle("Record flight to video");
  auto* Layout = new QVBoxLayout(this);
  auto* Form = new QFormLayout;
  Layout->addLayout(Form);
  FileEdit = FileRow(this, Form, "Video file:", DefaultFileName(), [this](const QString& Now) {
    return QFileDialog::getSaveFileName(this, "Video file", Now, "MP4 videos (*.mp4);;All files (*)");
  });
  SizeBox = new QComboBox(this);
  // A video's sides are even (its colour planes are half size): an odd side of the window loses a pixel.
  const QSize Own(WindowSize.width() & ~1, WindowSize.height() & ~1);
  SizeBox->addItem(QString("%1 × %2 (the window)").arg(Own.width()).arg(Own.height()), Own);
  for (const QSize Size : {QSize(1280, 720), QSize(1920, 1080), QSize(3840, 2160)})
    SizeBox->addItem(QString("%1 × %2").arg(Size.width()).arg(Size.height()), Size);
  Form->addRow("Size:", SizeBox);
  RouteEdit = FileRow(this, Form, "Route:", QString(), [this](const QString& Now) {
    return QFileDialog::getOpenFileName(this, "Route file", Now, "Route files (*.txt);;All files (*)");
  });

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
  CancelButton = Buttons->addButton(QDialogButtonBox::Cancel);
  Layout->addWidget(Buttons);
  connect(StartButton, &QPushButton::clicked, this, &TRecordingDialog::Start);
  connect(CancelButton, &QPushButton::clicked, this, &TRecordingDialog::reject);
  connect(FolderButton, &QPushButton::clicked, this,
          [this] { OpenFolder(QFileInfo(FSavedAs).absolutePath().toStdString()); });

  FChild.setProcessChannelMode(QProcess::MergedChannels);
  connect(&FChild, &QProcess::readyRead, this, &TRecordingDialog::ReadProgress);
  connect(&FChild, &QProcess::finished, this, &TRecordingDialog::Finished);
}

void TRecordingDialog::OfferRoute(const std::string& RouteFile) {
  const QString Route = QString::fromStdString(RouteFile);
  if (Route == FOfferedRoute) return;
  FOfferedRoute = Route;
  RouteEdit->setText(Route);
}

TRecordingDialog::~TRecordingDialog() {
  StopRecording();
}

QString TRecordingDialog::DefaultFileName() {
  QString Folder = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
  if (Folder.isEmpty()) Folder = QDir::homePath();
  QDir().mkpath(Folder);
  return QDir(Folder).filePath(
      QDateTime::currentDateTime().toString("'Virelune flight' yyyy-MM-dd HH.mm.ss'.mp4'"));
}

void TRecordingDialog::Start() {
  const QString File = FileEdit->text();
  QStringList Arguments{"--record", File};
  // The child finds the default route file as F4 does, built-in when missing; any other is named.
  if (RouteEdit->text().toStdString() != DefaultRouteFileName()) Arguments << "--route" << RouteEdit->text();
  const QSize Size = SizeBox->currentData().toSize();
  Arguments << "--size" << QString("%1x%2").arg(Size.width()).arg(Size.height());
  if (QFileInfo::exists(File)) {
    if (QMessageBox::question(this, windowTitle(),
                              QString("The file \"%1\" already exists. Replace it?").arg(File)) !=
        QMessageBox::Yes)
      return;
    Arguments << "--overwrite";
  }
  FSavedAs.clear();
  FLastLine.clear();
  Progress->setRange(0, 1);
  Progress->setValue(0);
  Progress->show();
  FolderButton->hide();
  Status->setText("Starting...");
  StartButton->setEnabled(false);
  FClock.start();
  FChild.start(
      RecordingProgramForTests.isEmpty() ? QCoreApplication::applicationFilePath() : RecordingProgramForTests,
      Arguments);
}

void TRecordingDialog::ReadProgress() {
  static const QRegularExpression ProgressLine(R"(checkpoint (\d+) of (\d+))");
  while (FChild.canReadLine()) {
    const QString Line = QString::fromUtf8(FChild.readLine()).trimmed();
    if (Line.isEmpty()) continue;
    FLastLine = Line;
    const QRegularExpressionMatch Match = ProgressLine.match(Line);
    if (!Match.hasMatch()) continue;
    const int Passed = Match.captured(1).toInt(), Checkpoints = Match.captured(2).toInt();
    Progress->setRange(0, Checkpoints);
    Progress->setValue(Passed);
    QString Text = QString("Checkpoint %1 of %2").arg(Passed).arg(Checkpoints);
    if (Passed > 0 && Passed < Checkpoints) {
      const qint64 Left = FClock.elapsed() / 1000 * (Checkpoints - Passed) / Passed;
      Text += QString(", about %1:%2 left").arg(Left / 60).arg(Left % 60, 2, 10, QChar('0'));
    }
    Status->setText(Text);
  }
}

void TRecordingDialog::Finished(int ExitCode, QProcess::ExitStatus ExitStatus) {
  ReadProgress();
  if (!FChild.atEnd()) FLastLine = QString::fromUtf8(FChild.readAll()).trimmed().section('\n', -1);
  StartButton->setEnabled(true);
  static const QRegularExpression KeptAs(R"(kept as (.+)$)");
  if (ExitStatus == QProcess::NormalExit && ExitCode == 0) {
    FSavedAs = FileEdit->text();
    Status->setText("Recorded " + FSavedAs);
    Progress->setValue(Progress->maximum());
  } else if (const auto Match = KeptAs.match(FLastLine); Match.hasMatch()) {
    FSavedAs = Match.captured(1);  // stopped, by Cancel or at the longest length: the partial video
    Status->setText(FLastLine);
  } else {
    Progress->hide();
    Status->setText("Not recorded.");
    ShowErrorBox(FLastLine.isEmpty() ? "The recording stopped without a word." : FLastLine.toStdString(),
                 windowTitle().toStdString());
  }
  FolderButton->setVisible(!FSavedAs.isEmpty());
}

void TRecordingDialog::StopRecording() {
  if (!Recording()) return;
  ::kill(pid_t(FChild.processId()), SIGINT);
  if (!FChild.waitForFinished(30000)) FChild.kill();
}

void TRecordingDialog::reject() {
  if (Recording()) {
    Status->setText("Stopping...");
    ::kill(pid_t(FChild.processId()), SIGINT);  // the child keeps what it recorded, and finishes
    return;
  }
  QDialog::reject();
}
