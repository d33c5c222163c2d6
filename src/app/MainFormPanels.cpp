// The side panels' and the options menu's commands.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>

#include "app/CommandLine.h"
#include "app/FlightRecorder.h"
#include "app/ProgramObjects.h"
#include "app/RecordingDialog.h"
#include "app/TMainForm.h"
#include "camera/cCamera.h"
#include "demo/DemoPlayer.h"
#include "platform/qt/WebPage.h"
#include "sim/TSimulation.h"
#include "ui/ClickLabel.h"
#include "ui/StoredText.h"
#include "ui/StoredTextSettings.h"
#include "ui/TAboutForm.h"

void TMainForm::ConnectSidePanels() {
  connect(Panels.OptionBt, &QToolButton::clicked, this, &TMainForm::OptionBtClick);
  connect(Panels.UseJoystickBt, &QAction::triggered, this, &TMainForm::UseJoystickBtClick);
  connect(Panels.HelpBt, &QAction::triggered, this, &TMainForm::HelpBtClick);
  connect(Panels.AboutBt, &QAction::triggered, this, &TMainForm::AboutBtClick);
  connect(Panels.MoreproductsBt, &QAction::triggered, this, &TMainForm::MoreproductsBtClick);
  connect(Panels.RecordBt, &QAction::triggered, this, &TMainForm::RecordBtClick);
  connect(Panels.PlayDemoBt, &QAction::triggered, this, &TMainForm::PlayDemoBtClick);
  connect(Panels.DemoEyesBt, &QAction::triggered, this, [this] { WatchOwnCamera(false); });
  connect(Panels.OwnCameraBt, &QAction::triggered, this, [this] { WatchOwnCamera(true); });
  connect(Panels.AdvCloseBt, &QToolButton::clicked, this, &TMainForm::AdvCloseBtClick);
  connect(Panels.CloseHelpBt, &QToolButton::clicked, this, &TMainForm::CloseHelpBtClick);
  connect(Panels.HomeLabel, &TClickLabel::Clicked, this, &TMainForm::HomeLabelClick);
  connect(Panels.ProdList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection&, const QItemSelection& Deselected) {
            if (!Deselected.isEmpty()) ProdListSelectItem(false);
          });
}

void TMainForm::OptionBtClick() {
  const QPoint Centre(Panels.OptionPanel->x() + Panels.OptionBt->x() + Panels.OptionBt->width() / 2,
                      Panels.OptionPanel->y() + Panels.OptionBt->y() + Panels.OptionBt->height() / 2);
  Panels.OptionPopup->popup(mapToGlobal(Centre));
}

void TMainForm::UseJoystickBtClick() {
  // The item has already toggled its mark; "J" may have left the two apart.
  // While a demo plays, its own switch steers the replay; the user's is given back when it stops.
  if (DemoPlaying()) {
    FJoystickBeforeDemo = Panels.UseJoystickBt->isChecked();
    // Switched off, the stick lets go of the watcher's camera, which its readings no longer reach.
    if (!FJoystickBeforeDemo) FWatcher.LetGoOfTheStick();
  } else if (FSim->Camera.Joy.Enabled != Panels.UseJoystickBt->isChecked())
    FSim->Input(TDemoEvent{.Kind = TDemoEvent::EKind::KeyDown, .A = 'J'});
}

void TMainForm::HelpBtClick() {
  Panels.HelpPanel->setVisible(!Panels.HelpPanel->isVisible());
  // The hint ends, through the simulation's door: a demo being recorded keeps it; one being played keeps
  // its own.
  if (!DemoPlaying()) FSim->Input(TDemoEvent{.Kind = TDemoEvent::EKind::KeyDown, .A = VK::F1});
}

void TMainForm::AboutBtClick() {
  // A new box each time, kept until the main window goes.
  AboutForm = new TAboutForm(this);
  AboutForm->exec();
}

void TMainForm::MoreproductsBtClick() {
  Panels.AdvPanel->setVisible(true);
}

void TMainForm::RecordBtClick() {
  if (!RecordingDialog) RecordingDialog = new TRecordingDialog(this);
  if (!RecordingDialog->Recording()) RecordingDialog->Offer(OpenGLPanel->Widget()->size(), Routes.FileName());
  // Opened on a paused demo from a file: its part, as I and O marked it, and the watcher's route. The picture
  // shown at a mark is the frame a video shows a frame's time before it (video frame K is the picture after K
  // + 1 frames' time of play), and the part begins with that picture.
  if (!RecordingDialog->Recording() && FDemoPlayer && FDemoPlayer->Paused() && !FDemoFile.empty()) {
    const uint32_t TickMs = FDemoPlayer->Demo().TickMs;
    const auto Mark = [TickMs](const std::optional<int64_t>& Ticks, int64_t Before) {
      return Ticks ? QString::fromStdString(PlayTimeText(*Ticks * TickMs - Before)) : QString();
    };
    // Filmed from the route the watcher's camera used, if it used one.
    RecordingDialog->OfferPart(FDemoFile, Mark(FMarkIn, 1000 / VideoFramesPerSecond), Mark(FMarkOut, 0),
                               FWatcherRouteFile);
  }
  RecordingDialog->show();
  RecordingDialog->raise();
  RecordingDialog->activateWindow();
}

void TMainForm::AdvCloseBtClick() {
  Panels.AdvPanel->setVisible(false);
}

void TMainForm::CloseHelpBtClick() {
  Panels.HelpPanel->setVisible(false);
}

void TMainForm::HomeLabelClick() {
  OpenWebPage(UnscrambleText(StoredHomePage));
}

void TMainForm::ProdListDblClick() {
  // The list repaints before the browser's start holds up the window.
  QCoreApplication::processEvents();
  const QList<QTreeWidgetItem*> Selected = Panels.ProdList->selectedItems();
  if (!Selected.isEmpty()) OpenWebPage(Selected.front()->text(1).toStdString());
}

void TMainForm::ProdListSelectItem(bool Selected) {
  // No focus rectangle is left behind on a row that is no longer selected.
  if (!Selected) Panels.ProdList->setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
}
