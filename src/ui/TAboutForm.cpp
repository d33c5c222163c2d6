/*
 * Builds the about box, fills in its texts and opens its web links. The constructor makes the
 * widgets at fixed pixel places, connects the clicks and ends with FormCreate, which sets the
 * unscrambled texts. Each show event runs FormShow, which chooses the glass or the plain look by
 * the blur call's answer and paints the gradient behind the info text. The links' addresses are
 * made at the click and go through OpenLink.
 */
#include "ui/TAboutForm.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <cmath>
#include <numbers>

#include "platform/FileNames.h"
#include "platform/qt/WebPage.h"
#include "ui/AboutTexts.h"
#include "ui/BevelPanel.h"
#include "ui/ClickLabel.h"
#include "ui/Fonts.h"
#include "ui/Pictures.h"
#include "ui/StoredText.h"
#include "ui/StoredTextSettings.h"

namespace {
constexpr QColor GlassBackground(73, 50, 35);
constexpr QColor PlainBackground(240, 240, 240);
constexpr QColor NearBlack(1, 1, 1);

// Labels draw their text with WindowText and buttons with ButtonText; setting both lets one helper
// serve either.
void SetTextColour(QWidget* Widget, QColor Colour) {
  QPalette Colours = Widget->palette();
  Colours.setColor(QPalette::WindowText, Colour);
  Colours.setColor(QPalette::ButtonText, Colour);
  Widget->setPalette(Colours);
}

QLabel* MakeLabel(QWidget* Parent, QRect Place, QFont LabelFont, QColor Colour) {
  auto* Label = new QLabel(Parent);
  Label->setGeometry(Place);
  Label->setAlignment(Qt::AlignCenter);
  Label->setFont(LabelFont);
  SetTextColour(Label, Colour);
  return Label;
}

QToolButton* MakeButton(QWidget* Parent, QRect Place, const QString& Caption, const QIcon& Glyph) {
  auto* Button = new QToolButton(Parent);
  Button->setGeometry(Place);
  Button->setText(Caption);
  Button->setIcon(Glyph);
  Button->setIconSize(QSize(16, 16));
  Button->setToolButtonStyle(Caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
  Button->setFont(PixelFont("Arial", 10));
  SetTextColour(Button, QColor(75, 75, 75));
  return Button;
}
}  // namespace

// The answer -1 is the one that FormShow takes as "no glass", so it leads to the plain look.
int32_t EnableBlurBehind(QWidget*, bool, QRect, bool, uint32_t) {
  return -1;  // no desktop here blurs what lies behind a window on request
}

// Colour1 fills the top left corner and fades to Colour2 towards the right and bottom edges, by
// the product of two quarter cosines. For a width of 200 and reds 241 and 172, the pixel at x =
// 100, y = 0 gets 172 + 0.707 * 69, rounded to 221. Image needs at least one pixel, and is
// replaced by an RGB888 image of its size.
void PaintCornerGradient(QColor Colour1, QColor Colour2, QImage& Image) {
  const int W = Image.width(), H = Image.height();
  QImage Scratch(W, H, QImage::Format_RGB888);
  Scratch.fill(Colour2);
  // The base colour is read back from the filled image, so the fade starts from the value that the
  // format really stores.
  const QColor Base = Scratch.pixelColor(0, 0);
  const double Delta[3] = {double(Colour1.red() - Base.red()), double(Colour1.green() - Base.green()),
                           double(Colour1.blue() - Base.blue())};
  const double BaseRgb[3] = {double(Base.red()), double(Base.green()), double(Base.blue())};
  for (int y = 0; y < H; ++y) {
    const double cy = std::cos(y * (std::numbers::pi / 2) / H);
    // Qt pads image rows to a multiple of four bytes, so each row's start is asked for and not
    // counted on from the last.
    uchar* Row = Scratch.scanLine(y);
    for (int x = 0; x < W; ++x) {
      const double cx = std::cos(x * (std::numbers::pi / 2) / W);
      // Nearest integer, ties to even: the default rounding mode.
      for (int c = 0; c < 3; ++c) Row[3 * x + c] = uchar(std::nearbyint(BaseRgb[c] + cx * cy * Delta[c]));
    }
  }
  Image = Scratch;
}

TAboutForm::TAboutForm(QWidget* Owner) : QDialog(Owner) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle("About...");
  setFixedSize(400, 170);
  setFont(PixelFont("Tahoma", 11));
  setAutoFillBackground(true);
  QPalette Colours = palette();
  Colours.setColor(QPalette::Window, GlassBackground);
  setPalette(Colours);
  // The size is already fixed, so rect() has its final centre here. Without an owner the primary
  // screen is used.
  if (const QScreen* Screen = Owner ? Owner->screen() : QApplication::primaryScreen())
    move(Screen->geometry().center() - rect().center());

  GoldPanel = new QWidget(this);
  GoldPanel->setGeometry(0, 0, 12, 170);
  GoldPanel->setAutoFillBackground(true);
  QPalette Gold = GoldPanel->palette();
  Gold.setColor(QPalette::Window, QColor(45, 22, 0));
  GoldPanel->setPalette(Gold);
  IconImage = new QLabel(this);
  IconImage->setGeometry(13, 15, 128, 128);
  IconImage->setPixmap(BuiltInPicture("Program128"));
  ZelImage = new QLabel(this);
  ZelImage->setGeometry(354, 6, 48, 30);
  ZelImage->setPixmap(BuiltInPicture("Logo"));
  ZelLabel = new TClickLabel(this);
  ZelLabel->setGeometry(14, 151, 130, 20);
  ZelLabel->setAlignment(Qt::AlignCenter);
  ZelLabel->setFont(PixelFont("Tahoma", 11));
  SetTextColour(ZelLabel, NearBlack);
  ZelLabel->setCursor(Qt::PointingHandCursor);
  ProdNameLabel = MakeLabel(this, QRect(131, 6, 225, 45), PixelFont("Arial", 17, true, true), NearBlack);

  BakPanel = new TBevelPanel(this, QRect(150, 60, 250, 110), QColor(172, 167, 162), true);
  // The picture starts at (2, 2), inside the panel's two one-pixel bevels. It is made before the
  // info label and the buttons so that they lie on top of it.
  BakImage = new QLabel(BakPanel);
  BakImage->setGeometry(2, 2, 200, 100);
  InfoLabel = new QLabel(BakPanel);
  InfoLabel->setGeometry(15, 13, 220, 60);
  InfoLabel->setWordWrap(true);
  InfoLabel->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  InfoLabel->setFont(PixelFont("Tahoma", 11));
  SetTextColour(InfoLabel, Qt::black);
  HomeBt = MakeButton(BakPanel, QRect(9, 79, 90, 25), "Home", BuiltInPicture("Home"));
  const QPixmap Donate = BuiltInPicture("Donate");
  // The picture holds two 16 x 16 glyphs side by side: the left one for the normal state, the
  // right one for the disabled button.
  QIcon DonateGlyph(Donate.copy(0, 0, 16, 16));
  DonateGlyph.addPixmap(Donate.copy(16, 0, 16, 16), QIcon::Disabled);
  DonateBt = MakeButton(BakPanel, QRect(105, 79, 90, 25), "Donate", DonateGlyph);
  ContactBt = MakeButton(BakPanel, QRect(201, 79, 40, 25), "", BuiltInPicture("Contact"));

  connect(ZelLabel, &TClickLabel::Clicked, this, [this] { OpenLink(UnscrambleText(StoredHomePage)); });
  connect(HomeBt, &QToolButton::clicked, this, [this] { OpenLink(UnscrambleText(StoredSecondHomePage)); });
  connect(DonateBt, &QToolButton::clicked, this, [this] { OpenLink(UnscrambleText(StoredDonatePage)); });
  connect(ContactBt, &QToolButton::clicked, this,
          [this] { OpenLink(ContactAddress(RunningProgramFolder())); });
  // This comes last, as it writes to labels and buttons that must exist by then.
  FormCreate();
}

void TAboutForm::FormCreate() {
  // Stored texts are single-byte text.
  ProdNameLabel->setText(QString::fromLatin1("  " + UnscrambleText(StoredProductName) + "  "));
  ZelLabel->setText(QString::fromLatin1(HomePageCaption()));
  // InfoText separates its lines with CR LF; the label breaks at the LF alone, so the CR is taken
  // out.
  InfoLabel->setText(QString::fromLatin1(InfoText()).remove('\r'));
  HomeBt->setToolTip("Visit our home page");
  DonateBt->setToolTip(QString::fromLatin1("Support " + UnscrambleText(StoredShortName) + " today!"));
  ContactBt->setToolTip("Send us your comments or suggestions");
}

void TAboutForm::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  FormShow();
}

void TAboutForm::FormShow() {
  // The band along the top between the side margins.
  const QRect Region(QPoint(50, 0), QPoint(width() - 50, 50));
  // A function set in BlurBehindForTests takes the place of the real call, so that both looks can
  // be reached whatever the desktop answers.
  const auto BlurBehind = BlurBehindForTests ? BlurBehindForTests : EnableBlurBehind;
  if (BlurBehind(this, true, Region, false, 3) == -1) {
    QPalette Colours = palette();
    Colours.setColor(QPalette::Window, PlainBackground);
    setPalette(Colours);
    FGlassFrame = false;
    GoldPanel->hide();
  } else {
    // Any answer from a desktop that has the glass, failure codes included, keeps it on.
    FGlassFrame = true;
  }
  QImage Gradient(BakImage->size(), QImage::Format_RGB888);
  PaintCornerGradient(QColor(241, 240, 239), QColor(172, 167, 162), Gradient);
  BakImage->setPixmap(QPixmap::fromImage(Gradient));
}

void TAboutForm::OpenLink(const std::string& Url) {
  // The button repaints before the browser's start holds up the window.
  QCoreApplication::processEvents();
  OpenWebPage(Url);
}
