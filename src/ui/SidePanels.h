// The panels over the drawing panel: quick help, more products and the options button with its menu.
// The main window owns them and answers their clicks. Window thread.
#pragma once

#include <QString>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QToolButton;
class QTreeWidget;
class QWidget;
class TClickLabel;

// The quick help: its lines joined by CR LF.
std::string HelpText();

// One row of the more-products list: what it is, its home page and its icon's picture name.
struct TProductRow {
  const char* Name;
  const char* Url;
  const char* Picture;
};
const std::vector<TProductRow>& ProductRows();

struct TSidePanels {
  QWidget* HelpPanel = nullptr;
  QLabel* HelpLabel = nullptr;
  QToolButton* CloseHelpBt = nullptr;
  QWidget* AdvPanel = nullptr;
  QToolButton* AdvCloseBt = nullptr;
  TClickLabel* HomeLabel = nullptr;
  QTreeWidget* ProdList = nullptr;
  QWidget* OptionPanel = nullptr;
  QToolButton* OptionBt = nullptr;
  QMenu* OptionPopup = nullptr;
  QAction* UseJoystickBt = nullptr;
  QAction* HelpBt = nullptr;
  QAction* AboutBt = nullptr;
  QAction* MoreproductsBt = nullptr;
  QAction* RecordBt = nullptr;
  QAction* PlayDemoBt = nullptr;
  // While a demo plays: the view from its user's eyes or from the watcher's own camera.
  QAction* DemoEyesBt = nullptr;
  QAction* OwnCameraBt = nullptr;
};

// Makes the three panels as children of Form, stacked in this order over what it already holds, at their
// places for an 800 x 600 client area.
TSidePanels BuildSidePanels(QWidget* Form);

// Moves the panels for a client area of Width x Height: the help panel keeps its distance to the bottom,
// the products panel its centre's relative place, the options panel its distance to the top right.
void PlaceSidePanels(const TSidePanels& Panels, int Width, int Height);
