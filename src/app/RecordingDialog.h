// Recording a flight from the window: a small dialog that runs the program itself with --record as a
// child process, with its own scene, while the window goes on drawing. Window thread.
#pragma once

#include <QDateTime>
#include <QDialog>
#include <QElapsedTimer>
#include <QProcess>
#include <QSize>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// Tests: the program to run with --record, the built program, in place of this one (empty: this one).
inline QString RecordingProgramForTests;

class TRecordingDialog : public QDialog {
 public:
  explicit TRecordingDialog(QWidget* Parent);
  ~TRecordingDialog() override;

  // "Virelune flight <date> <time>.mp4" in the user's videos folder, made if missing, with "-2", "-3" ...
  // before the extension when that name is taken.
  static QString DefaultFileName();
  static QString FreeFileName(const QString& Folder, const QDateTime& When);
  // The video size offered as the window's: even sides, scaled down keeping its shape when it is larger
  // than the largest size a video can have.
  static QSize VideoSizeOf(QSize WindowSize);

  bool Recording() const { return FChild.state() != QProcess::NotRunning; }
  // The desktop asked to save the session since the program started, or the application is quitting
  // (the session manager's last word): closing may be the session's end.
  bool SessionEnding() const { return FSessionEnding; }
  // What the dialog offers each time it opens, while nothing records: the window's size now, a free file
  // name (unless one of the user's own is still free), and the route F4 loads when it is not the one
  // offered last (another chosen here stays until the route file changes).
  void Offer(QSize WindowSize, const std::string& RouteFile);
  // Offers a part of a demo as the timeline marked it: the demo, and the marks' times ("1:05"; empty: from
  // its start, to its end), filmed from the camera route the watcher used (empty: the demo's eyes).
  void OfferPart(const std::string& DemoFile, const QString& From, const QString& To,
                 const std::string& CameraRoute = {});
  // Stops the child as Ctrl+C does, and waits for it to keep what it recorded. No box asks or tells
  // anything then: the program may be ending.
  void StopRecording();

  QLineEdit* FileEdit;
  QComboBox* SizeBox;
  QLineEdit* RouteEdit;
  QLineEdit* FromEdit;  // with a demo: the part rendered, as --from and --to take it; empty, its ends
  QLineEdit* ToEdit;
  QLineEdit* CameraEdit;  // with a demo: the route its camera flies; empty, the demo's eyes
  QPushButton* StartButton;
  QPushButton* CancelButton;  // stops a recording; closes the dialog otherwise
  QProgressBar* Progress;     // checkpoints passed
  QLabel* Status;
  QPushButton* FolderButton;  // opens the finished video's folder

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void Start();
  void ReadProgress();
  void Finished(int ExitCode, QProcess::ExitStatus Status);
  void FailedToStart(QProcess::ProcessError Error);
  void SetRecording(bool Recording);
  void Stop();
  void RemoveLeftover();

  // A file the dialog offered in a field, by its name as the system's bytes, which the field's text may not
  // hold (a name in another encoding).
  struct TOfferedName {
    QString Shown;
    std::string Name;
    bool AsOffered = false;  // the field holds the offer, neither typed over nor chosen again
  };
  // Shows FileName in Edit as the offer.
  static void Offer(TOfferedName& Offered, QLineEdit* Edit, const std::string& FileName);
  // The file Edit names, as a whole path: the offer's bytes while it holds the offer.
  static std::string NameIn(const TOfferedName& Offered, const QLineEdit* Edit);
  // A row with a "Browse..." button for a file to open, offered by the dialog.
  QLineEdit* OfferedFileRow(QWidget* Parent, class QFormLayout* Form, const QString& Label,
                            const QString& Title, const QString& Filter, TOfferedName& Offered,
                            QPushButton** Browse = nullptr);

  QWidget* FFields;  // what a recording is made of: not edited while it records
  TOfferedName FRoute, FCamera;
  QString FOfferedFile;
  QElapsedTimer FClock;
  QString FAsked;       // the video asked for, as the child was told
  qint64 FChildId = 0;  // the child's process number, which names its temporary file
  QString FLastLine;    // the child's last line: its error when it fails
  QString FOutcome;     // the child's line naming the file it wrote or kept
  QString FSavedAs;
  bool FCancelled = false;      // Cancel was pressed while recording
  bool FQuiet = false;          // no box: the program or the dialog is ending
  bool FStartFailed = false;    // the child never ran: its "finished" says nothing new
  bool FSessionEnding = false;  // the desktop asked to save the session
  // The child's program and arguments as the system's bytes, for the exec between fork and exec.
  std::vector<std::string> FChildArguments;
  std::vector<char*> FChildArgv;
  // Last, so that it goes first: a child it still waits for then finds the rest of the dialog whole.
  QProcess FChild;
};
