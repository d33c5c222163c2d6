// The route keys and the route as a document: the file they work on, opened, loaded, extended, taken
// back, saved under another name or dropped on the window.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QMimeData>
#include <QMimeDatabase>
#include <chrono>
#include <optional>

#include "app/ProgramObjects.h"
#include "app/TMainForm.h"
#include "demo/DemoFile.h"
#include "platform/FileNames.h"
#include "platform/MessageBox.h"
#include "platform/qt/ToolkitNames.h"
#include "sim/TSimulation.h"

namespace {
constexpr auto RouteNoteTime = std::chrono::seconds(3);

// A failed route command shows why in the program's error box, and the program carries on. True when it
// did not fail. What it did to the flown route reaches a demo being recorded as the route itself, so that
// its replay reads no file; before any box opens, since frames go on under a box.
template <typename Command>
bool RunRouteCommand(TMainForm& Form, Command&& Run) {
  std::optional<TRouteState> Before;
  if (Form.DemoRecording()) Before = Form.Sim().Route();
  std::string Error;
  try {
    // The flown route is this thread's alone (the digests are taken at frames, here), so no frame comes
    // between the change and its record.
    Run();
  } catch (const std::exception& Failure) {
    Error = Failure.what();
  }
  if (Before) {
    const TDemoEvent After{.Kind = TDemoEvent::EKind::Route,
                           .Route = std::make_shared<const TRouteState>(Form.Sim().Route())};
    const std::string Record = DemoEventText(After);
    if (Record != DemoEventText({.Kind = TDemoEvent::EKind::Route,
                                 .Route = std::make_shared<const TRouteState>(*Before)})) {
      if (Form.DemoRecorder()->TakesRoute(Record.size())) {
        Form.Sim().Input(After);
      } else {
        // The demo ends before the route it cannot hold, on the state it had: its last digest is taken
        // with the route as it was. The box that says so opens once the route is back.
        Form.Sim().SetRoute(*Before);
        Form.StopDemoRecording(TMainForm::EDemoEnd::Full);
        Form.Sim().SetRoute(*After.Route);
      }
    }
  }
  if (Error.empty()) return true;
  ShowErrorBox(Error, QApplication::applicationName().toStdString());
  return false;
}

// The one local file a drop carries that may be a route or a demo: a regular file of text, not an image (a
// drawing in XML is text too). Its type by its name and its first bytes, read by the name's own bytes.
std::optional<std::string> DroppedRouteFile(const QMimeData* Data) {
  if (!Data || !Data->hasUrls()) return std::nullopt;
  const std::optional<std::string> Name = LocalFileOfUriList(Data->data("text/uri-list"));
  struct stat Info;
  if (!Name || ::stat(Name->c_str(), &Info) != 0 || !S_ISREG(Info.st_mode)) return std::nullopt;
  const int Fd = ::open(Name->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  QFile File;
  if (Fd < 0 || !File.open(Fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    if (Fd >= 0) ::close(Fd);
    return std::nullopt;
  }
  const QMimeType Type = QMimeDatabase().mimeTypeForFileNameAndData(ToolkitFileName(*Name), &File);
  if (!Type.inherits("text/plain") || Type.name().startsWith("image/")) return std::nullopt;
  return Name;
}
}  // namespace

void TMainForm::LoadRoute() {
  // A demo's own route is its user's (a command queued from the watcher's view comes too late).
  if (DemoPlaying() && !WatchingOwnCamera()) return;
  const bool Watcher = WatchingOwnCamera();
  const bool Loaded = RunRouteCommand(*this, [this] { Routes.Load(RouteCamera()); });
  if (!Watcher) return;
  FWatcher.NewRoute();
  // A file that failed, or none at all, leaves no route to offer.
  FWatcherRouteFile = Loaded && FWatcher.Camera.RouteLoaded ? Routes.FileName() : std::string();
}

void TMainForm::AddRoutePt() {
  if (DemoPlaying() && !WatchingOwnCamera()) return;
  if (RunRouteCommand(*this, [this] { Routes.AddCheckpoint(RouteCamera()); }) && WatchingOwnCamera())
    FWatcherRouteFile = Routes.FileName();
}

void TMainForm::TakeBackRoutePt() {
  if (DemoPlaying() && !WatchingOwnCamera()) return;
  if (RunRouteCommand(*this, [this] { Routes.TakeBackCheckpoint(RouteCamera()); })) ShowRouteSummary();
}

void TMainForm::OpenRouteFile() {
  const std::string Name = AskRouteFileName(false);
  if (!Name.empty() && RunRouteCommand(*this, [&] { Routes.Open(Name); })) ShowRouteSummary();
}

void TMainForm::SaveRouteAs() {
  if (!RunRouteCommand(*this, [this] { Routes.RequireRouteFile(); })) return;
  const std::string Name = AskRouteFileName(true);
  if (!Name.empty() && RunRouteCommand(*this, [&] { Routes.SaveAs(Name); })) ShowRouteSummary();
}

void TMainForm::RouteDropEvent(QDropEvent* Event) {
  const std::optional<std::string> Name = DroppedRouteFile(Event->mimeData());
  if (!Name) {
    Event->ignore();
    return;
  }
  // While a demo plays, only another demo may change the scene; a route goes to the watcher's camera.
  const bool Demo = IsDemoFileName(*Name);
  if (DemoPlaying() && !Demo && !WatchingOwnCamera()) {
    Event->ignore();
    return;
  }
  Event->acceptProposedAction();
  if (Event->type() != QEvent::Drop) return;
  // After the drop has ended: the dragging program waits for its answer, and a box may open.
  if (Demo) {
    QMetaObject::invokeMethod(
        this, [this, File = *Name] { PlayDemoFile(File); }, Qt::QueuedConnection);
    return;
  }
  QMetaObject::invokeMethod(
      this,
      [this, File = *Name] {
        // The view went back to the demo's eyes meanwhile: the demo's route is its user's.
        if (DemoPlaying() && !WatchingOwnCamera()) return;
        if (!RunRouteCommand(*this, [&] { Routes.Open(File); })) return;
        LoadRoute();
        ShowRouteSummary();
      },
      Qt::QueuedConnection);
}

void TMainForm::dragEnterEvent(QDragEnterEvent* Event) {
  RouteDropEvent(Event);
}

void TMainForm::dragMoveEvent(QDragMoveEvent* Event) {
  RouteDropEvent(Event);
}

void TMainForm::dropEvent(QDropEvent* Event) {
  RouteDropEvent(Event);
}

std::string TMainForm::AskRouteFileName(bool ToSave) {
  QFileDialog Dialog(this, ToSave ? "Save route as" : "Open route",
                     ToolkitFileName(FolderOf(Routes.FileName())), "Route files (*.txt);;All files (*)");
  Dialog.setAcceptMode(ToSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  Dialog.setFileMode(ToSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (ToSave) Dialog.setDefaultSuffix("txt");
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return {};
  return SystemFileName(Dialog.selectedFiles().front());
}

void TMainForm::ShowRouteSummary() {
  RouteNote.Show(Routes.Summary(), RouteNoteTime);
}
