/*
 * Builds the help, products and options panels with their controls and the popup menu, and moves
 * the panels when the client area changes size. BuildSidePanels makes the widgets at fixed pixel
 * places and returns plain pointers; the widgets belong to their Qt parents, so the pointers last
 * no longer than Form. PlaceSidePanels works from the start rectangles and not from the current
 * positions, so repeated resizes add up no rounding. Apart from the cursor changes in the product
 * list no signal is connected here, and HelpLabel is left without text.
 */
#include "ui/SidePanels.h"

#include <QActionGroup>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>
#include <cmath>

#include "ui/AboutTexts.h"
#include "ui/BevelPanel.h"
#include "ui/ClickLabel.h"
#include "ui/Fonts.h"
#include "ui/Pictures.h"
#include "ui/WindowMeasures.h"

namespace {
// These places are for the start size of the client area. PlaceSidePanels derives the later
// positions from them too, so a change here moves both the first layout and the resized ones.
constexpr QRect HelpPlace(0, 60, 320, 540);
constexpr QRect AdvPlace(200, 200, 400, 200);
constexpr QRect OptionPlace(767, 5, 29, 28);

// Each entry is one line of the help text; an empty entry makes the blank line between two
// sections.
const char* const kHelpLines[] = {
    "Supported controls: Keyboard, Mouse and Joystick (optional).",
    "",
    "- KEYBOARD:",
    "Arrow keys < up / dw / lf / rg >: controls the horizontal movement.",
    "< C >: Switch between user and fixed camera.",
    "< L >: Turn ON/OFF camera light.",
    "< K >: Turn ON/OFF ambient light.",
    "< P >: Pause/Resume animations.",
    "< G >: Toggle gravity.",
    "< S >: Show firing sight.",
    "< R >: Reset position and direction of the user.",
    "< SPACE / ENTER >: Shoot.",
    "< F1 >: This help.",
    "< F4 >: Load camera route from file (route.txt).",
    "< F5 >: Play camera route.",
    "< F6 >: Pause/resume route animation.",
    "< F7 >: Show/hide route checkpoints.",
    "< F8 >: Add route checkpoint and save to file (route.txt).",
    "",
    "- MOUSE:",
    "Left click + mouse movement: changes the heading and tilt.",
    "Right click + mouse movement (vertical): changes the altitude.",
    "Mouse wheel: changes the altitude.",
    "",
    "- JOYSTICK (click Options to activate):",
    "Button 1: Shoot.",
    "Button 2: Switch between fixed and user's camera.",
    "Lever forward / backward: controls the frontal movement.",
    "Lever left / right: controls the lateral movement.",
    "Lever + Button 4: controls the heading and tilt.",
    "Lever forward / backward + Button 3: changes the altitude.",
    "Rotation (R): controls the heading.",
    "Throttle (Z): controls the forward speed.",
    "Point of vision (POV): controls the heading and tilt.",
};

// Parent owns the button. A picture name that is not built in gives a null pixmap, which leaves
// the button without an icon but otherwise working.
QToolButton* MakeGlyphButton(QWidget* Parent, QRect Place, const char* Picture, int GlyphSize,
                             const char* Hint) {
  auto* Button = new QToolButton(Parent);
  Button->setGeometry(Place);
  Button->setIcon(BuiltInPicture(Picture));
  Button->setIconSize(QSize(GlyphSize, GlyphSize));
  Button->setToolTip(Hint);
  Button->setCursor(Qt::PointingHandCursor);
  return Button;
}

// The row under the mouse is underlined, like a link.
class THotRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  // The base call comes first because it fills the option from the model's data, which may include
  // a font that would replace the underlined one.
  void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override {
    QStyledItemDelegate::initStyleOption(Option, Index);
    if (Option->state & QStyle::State_MouseOver) Option->font.setUnderline(true);
  }
};

QTreeWidget* MakeProductList(QWidget* Parent) {
  auto* List = new QTreeWidget(Parent);
  List->setGeometry(5, 25, 389, 169);
  List->setColumnCount(1);
  List->setHeaderLabel("More free products");
  List->setHeaderHidden(true);
  List->header()->setSectionsClickable(false);
  // The hidden header still rules the column widths: as the last section, the only column would
  // otherwise stretch over the list's width instead of keeping its 330 pixels.
  List->header()->setStretchLastSection(false);
  List->setColumnWidth(0, 330);
  List->setRootIsDecorated(false);
  List->setSelectionMode(QAbstractItemView::SingleSelection);
  List->setSelectionBehavior(QAbstractItemView::SelectRows);
  List->setEditTriggers(QAbstractItemView::NoEditTriggers);
  List->setFrameShape(QFrame::NoFrame);
  List->setIconSize(QSize(16, 16));
  // Without tracking, Qt reports mouse moves only while a button is held, and the two entered
  // signals below would not come on a plain hover.
  List->setMouseTracking(true);
  // setItemDelegate takes no ownership; List as the delegate's parent deletes it together with the
  // list.
  List->setItemDelegate(new THotRowDelegate(List));
  List->setToolTip("Double-click on the desired product to enter the web page");
  QPalette Colours = List->palette();
  Colours.setColor(QPalette::Base, QColor(245, 245, 250));
  List->setPalette(Colours);
  // The hand shows over the rows only.
  QObject::connect(List, &QTreeWidget::itemEntered, List,
                   [List](QTreeWidgetItem*, int) { List->viewport()->setCursor(Qt::PointingHandCursor); });
  // This signal comes when the mouse moves from a row to the empty part of the list, where the
  // hand has to be undone.
  QObject::connect(List, &QTreeWidget::viewportEntered, List,
                   [List] { List->viewport()->setCursor(Qt::ArrowCursor); });
  for (const TProductRow& Row : ProductRows()) {
    // Making the item with List as its parent appends it, so the rows keep the table's order and
    // the list owns them.
    auto* Item = new QTreeWidgetItem(List, QStringList{Row.Name});
    Item->setIcon(0, BuiltInPicture(Row.Picture));
    Item->setText(1, Row.Url);  // the row's second text: not in a column, opened on a double-click
  }
  return List;
}

// The menu's look: Tahoma, an icon column on grey, the selected item light blue in a blue frame.
constexpr char OptionPopupStyle[] = R"(
QMenu { font-family: Tahoma; font-size: 11px; color: palette(window-text); background: palette(button);
        border: 1px solid rgb(128, 128, 128); padding: 1px; }
QMenu::item { padding: 3px 24px 3px 6px; border: 1px solid transparent; border-left: 24px solid rgb(214, 214, 214); }
QMenu::item:selected { background: rgb(232, 243, 255); border: 1px solid rgb(183, 219, 255);
                       border-left: 24px solid rgb(232, 243, 255); }
QMenu::item:disabled { color: silver; }
QMenu::icon { padding-left: 4px; }
QMenu::indicator { left: 4px; width: 16px; height: 16px; }
QMenu::indicator:checked { background: palette(highlight); border: 4px solid rgb(214, 214, 214); }
QMenu::separator { height: 1px; margin: 2px 0 2px 24px; background: palette(button); }
)";
}  // namespace

std::string HelpText() {
  std::string Text;
  // The break goes before each line but the first, so the text does not end with one: "a" and "b"
  // give "a\r\nb".
  for (size_t i = 0; i < std::size(kHelpLines); ++i)
    Text += (i > 0 ? "\r\n" : "") + std::string(kHelpLines[i]);
  return Text;
}

// The table is made at the first call and lives until the program ends, so callers may keep the
// reference and the rows' pointers.
const std::vector<TProductRow>& ProductRows() {
  // The free software Virelune is built with and runs on.
  static const std::vector<TProductRow> Rows{
      {"Qt - the window toolkit", "https://www.qt.io/", "Product1"},
      {"Mesa 3D - the OpenGL implementation", "https://www.mesa3d.org/", "Product2"},
      {"SDL - the joystick library", "https://www.libsdl.org/", "Product3"},
      {"libjpeg-turbo - the JPEG library", "https://libjpeg-turbo.org/", "Product4"},
      {"GoogleTest - the test framework", "https://google.github.io/googletest/", "Product5"},
      {"CMake - the build system", "https://cmake.org/", "Product6"},
      {"Ninja - the build tool", "https://ninja-build.org/", "Product7"},
      {"GCC - the compiler", "https://gcc.gnu.org/", "Product8"},
      {"Clang and LLVM - sanitizers and fuzzing", "https://clang.llvm.org/", "Product9"},
      {"Liberation fonts", "https://github.com/liberationfonts/liberation-fonts", "Product10"},
      {"DejaVu fonts", "https://dejavu-fonts.github.io/", "Product11"},
      {"Debian - the operating system", "https://www.debian.org/", "Product12"},
      {"X.Org - the display server", "https://www.x.org/", "Product13"},
      {"Openbox - the window manager of the tests", "http://openbox.org/", "Product14"},
      {"ccache - the compiler cache", "https://ccache.dev/", "Product15"},
  };
  return Rows;
}

// The order of creation sets the stacking, as Qt puts a new child above its older siblings: the
// products panel covers the help panel where they overlap, from x = 200 to 320 at the start size.
// Call this before Form is shown, since children added to a visible widget stay hidden until they
// are shown themselves.
TSidePanels BuildSidePanels(QWidget* Form) {
  TSidePanels P;
  // The colour is read once; a later palette change on Form does not reach the panels, which set
  // their own window colour.
  const QColor Face = Form->palette().color(QPalette::Button);

  P.HelpPanel = new TBevelPanel(Form, HelpPlace, Face);
  // An explicit hide keeps this panel closed when the form is shown, while the other two appear
  // with the form unless the caller hides them.
  P.HelpPanel->hide();
  auto* Label1 = new QLabel("Quick help", P.HelpPanel);
  Label1->setGeometry(10, 5, 53, 12);
  QFont CaptionFont = PixelFont("Arial", 10);
  CaptionFont.setBold(true);
  Label1->setFont(CaptionFont);
  Label1->setStyleSheet("color: navy");
  auto* Bevel1 = new QFrame(P.HelpPanel);
  Bevel1->setGeometry(8, 21, 175, 2);
  Bevel1->setFrameStyle(QFrame::HLine | QFrame::Raised);
  P.HelpLabel = new QLabel(P.HelpPanel);
  P.HelpLabel->setGeometry(10, 31, 300, 500);
  P.HelpLabel->setWordWrap(true);
  // The help lines hold angle brackets, as in "< C >"; plain text keeps the label from trying to
  // read them as markup.
  P.HelpLabel->setTextFormat(Qt::PlainText);
  P.HelpLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  P.CloseHelpBt = MakeGlyphButton(P.HelpPanel, QRect(294, 5, 20, 20), "CloseHelp", 16, "Close");
  P.CloseHelpBt->setAutoRaise(true);

  P.AdvPanel = new TBevelPanel(Form, AdvPlace, Face);
  P.AdvCloseBt = MakeGlyphButton(P.AdvPanel, QRect(377, 4, 18, 18), "AdvClose", 12, "Close advertisement");
  auto* Label2 = new QLabel("More free products...", P.AdvPanel);
  Label2->setGeometry(13, 7, 102, 14);
  // The caption comes with two blanks on each side; they are trimmed so that the text starts at
  // the label's left edge.
  P.HomeLabel = new TClickLabel(QString::fromLatin1(HomePageCaption()).trimmed(), P.AdvPanel);
  P.HomeLabel->setGeometry(179, 7, 106, 13);
  QFont LinkFont = PixelFont("Tahoma", 11);
  LinkFont.setUnderline(true);
  P.HomeLabel->setFont(LinkFont);
  P.HomeLabel->setStyleSheet("color: rgb(0, 64, 128)");
  P.HomeLabel->setToolTip("Visit our home page");
  P.HomeLabel->setCursor(Qt::PointingHandCursor);
  P.ProdList = MakeProductList(P.AdvPanel);

  P.OptionPanel = new TBevelPanel(Form, OptionPlace, QColor(192, 192, 192));
  P.OptionPanel->setFont(PixelFont("MS Sans Serif", 11));
  P.OptionBt = MakeGlyphButton(P.OptionPanel, QRect(3, 3, 23, 22), "Option", 16, "Options...");

  // The menu is a child of Form and is not attached to OptionBt, so the button's click must be
  // connected to something that pops it up.
  P.OptionPopup = new QMenu(Form);
  P.OptionPopup->setStyleSheet(OptionPopupStyle);
  P.UseJoystickBt = P.OptionPopup->addAction("Use Joystick");
  // A checkable action flips its mark before it emits triggered, so a handler already sees the new
  // state.
  P.UseJoystickBt->setCheckable(true);
  P.OptionPopup->addSeparator();
  P.HelpBt = P.OptionPopup->addAction(BuiltInPicture("MenuHelp"), "Help (F1)");
  P.AboutBt = P.OptionPopup->addAction(BuiltInPicture("MenuAbout"), "About...");
  P.MoreproductsBt = P.OptionPopup->addAction(BuiltInPicture("MenuMore"), "More products");
  P.RecordBt = P.OptionPopup->addAction("Record flight to video...");
  P.RecordBt->setShortcut(QKeySequence("Ctrl+R"));
  P.RecordBt->setShortcutContext(Qt::WidgetShortcut);  // shown in the menu; the form's keys handle it
  P.PlayDemoBt = P.OptionPopup->addAction("Play demo...");
  P.OptionPopup->addSeparator();
  // An action group is exclusive by default: checking one view unchecks the other. Neither is
  // checked or enabled at the start.
  auto* Views = new QActionGroup(P.OptionPopup);
  // The loop runs over the addresses of the two members, so that each new action is stored through
  // Item and the address also picks its caption.
  for (QAction** Item : {&P.DemoEyesBt, &P.OwnCameraBt}) {
    *Item = Views->addAction(Item == &P.DemoEyesBt ? "Watch from the demo's eyes" : "Own camera");
    (*Item)->setCheckable(true);
    (*Item)->setEnabled(false);
    // The group's addAction only makes the action and groups it; this call puts it into the menu.
    P.OptionPopup->addAction(*Item);
  }
  return P;
}

void PlaceSidePanels(const TSidePanels& Panels, int Width, int Height) {
  // At a height of 768 the top is 768 - (600 - 60) = 228, and the panel's 540 pixels end at the
  // bottom edge as they do at the start.
  Panels.HelpPanel->move(HelpPlace.left(), Height - (StartClientHeight - HelpPlace.top()));
  // QRectF gives the true centre (400, 300), while QRect's whole-number centre would be (399,
  // 299). In an area of 1024 x 768 it moves to (512, 384), which puts the panel's corner at (312,
  // 284).
  const QPointF AdvCentre(QRectF(AdvPlace).center().x() * Width / StartClientWidth,
                          QRectF(AdvPlace).center().y() * Height / StartClientHeight);
  // Halves round away from zero: a width of 801 gives 400.5 - 200 = 200.5, so the panel goes to
  // 201.
  Panels.AdvPanel->move(int(std::lround(AdvCentre.x() - AdvPlace.width() / 2.0)),
                        int(std::lround(AdvCentre.y() - AdvPlace.height() / 2.0)));
  // At a width of 1024 the left edge is 1024 - (800 - 767) = 991, which keeps the 4 pixels between
  // the panel and the right edge; the top does not change.
  Panels.OptionPanel->move(Width - (StartClientWidth - OptionPlace.left()), OptionPlace.top());
}
