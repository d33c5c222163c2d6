// The about box: the product, its version and four links. Made anew, modal, for each showing.
#pragma once

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <cstdint>
#include <string>

class QLabel;
class QToolButton;
class QWidget;
class TClickLabel;

// The desktop's blurred glass behind Window's Region; -1 where the desktop has none, as on Linux.
int32_t EnableBlurBehind(QWidget* Window, bool Enable, QRect Region, bool TransitionOnMaximized,
                         uint32_t Flags);

// Fills Image (kept at its size, made 24-bit) with Colour1 at the top left fading to Colour2 towards the
// right and bottom edges along cosines.
void PaintCornerGradient(QColor Colour1, QColor Colour2, QImage& Image);

class TAboutForm : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutForm(QWidget* Owner);

  // Stands in for EnableBlurBehind, so that both looks can be seen. Null: the real one.
  static inline int32_t (*BlurBehindForTests)(QWidget*, bool, QRect, bool, uint32_t) = nullptr;

  bool GlassFrame() const { return FGlassFrame; }

  QLabel* IconImage;
  QLabel* ZelImage;
  TClickLabel* ZelLabel;
  QLabel* ProdNameLabel;
  QWidget* BakPanel;
  QLabel* BakImage;
  QLabel* InfoLabel;
  QToolButton* HomeBt;
  QToolButton* DonateBt;
  QToolButton* ContactBt;
  QWidget* GoldPanel;

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  void FormCreate();
  void FormShow();
  void OpenLink(const std::string& Url);
  bool FGlassFrame = false;
};

// The box last shown; owned by the main window.
inline QPointer<TAboutForm> AboutForm;
