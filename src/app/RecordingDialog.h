// Recording a flight from the window: a small dialog that runs the program itself with --record as a
// child process, with its own scene, while the window goes on drawing. Window thread.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QProcess>
#include <QSize>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// Tests: the program to run with --record, the built program, in place of this one (empty: this one).
inline QString RecordingProgramForTests;

class TRecordingDialog : public QDialog {
 public:
  // WindowSize: the drawing panel's, the first size offered.
  TRecordingDialog(QWidget* Parent, QSize WindowSize);
  ~TRecordingDialog() override;

  // "Virelune flight <date> <time>.mp4" in the user's videos folder, made if missing.
  static QString DefaultFileName();

  bool Recording() const { return FChild.state() != QProcess::NotRunning; }
  // The route F4 loads, offered when it is not the one offered last (another chosen here stays until
  // the route file changes).
  void OfferRoute(const std::string& RouteFile);
  // Stops the child as Ctrl+C does, and waits for it to keep what it recorded.
  void StopRecording();

  QLineEdit* FileEdit;
  QComboBox* SizeBox;
  QLineEdit* RouteEdit;
  QPushButton* StartButton;
  QPushButton* CancelButton;  // stops a recording; closes the dialog otherwise
  QProgressBar* Progress;     // checkpoints passed
  QLabel* Status;
  QPushButton* FolderButton;  // opens the finished video's folder

 protected:
  void reject() override;

 private:
  void Start();
  void ReadProgress();
  void Finished(int ExitCode, QProcess::ExitStatus Status);

  QString FOfferedRoute;
  QProcess FChild;
  QElapsedTimer FClock;
  QString FLastLine;  // the child's last line: its outcome or its error
  QString FSavedAs;
};
