#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "platform/Cp1252.h"
#include "platform/GlyphRasterizer.h"

std::vector<TGlyphBitmap> RasterizeGlyphs(const std::string& FaceName, int PixelHeight, int Weight, int First,
                                          int Count) {
  QFont Font(QString::fromStdString(FaceName));
  Font.setPixelSize(PixelHeight);
  Font.setWeight(QFont::Weight(Weight));
  Font.setStyleStrategy(QFont::PreferAntialias);
  const QFontMetrics Metrics(Font);
  const int Ascent = Metrics.ascent(), Descent = Metrics.descent();

  std::vector<TGlyphBitmap> Glyphs(size_t(std::max(Count, 0)));
  for (int I = 0; I < Count; ++I) {
    const char32_t Code = Cp1252ToUnicode(static_cast<unsigned char>(First + I));
    // An unassigned code keeps its entry, so the glyphs after it stay at their index.
    if (Code == 0) continue;
    const QString Text = QString::fromUcs4(&Code, 1);
    const int Advance = Metrics.horizontalAdvance(Text);
    const QRect Bounds = Metrics.boundingRect(Text);
    // Room for overhang on either side of the advance.
    const int Left = std::min(0, Bounds.left());
    // QRect::right() is the last column inside the rectangle, hence the + 1. With Left = -2,
    // Advance = 8 and right() = 8 the image is 11 wide, and the text is drawn 2 pixels in.
    const int Width = std::max(Advance, Bounds.right() + 1) - Left;
    const int Height = Ascent + Descent;
    if (Width <= 0 || Height <= 0) {
      Glyphs[size_t(I)].Advance = float(Advance);
      continue;
    }
    QImage Image(Width, Height, QImage::Format_Grayscale8);
    Image.fill(0);
    QPainter Painter(&Image);
    Painter.setFont(Font);
    Painter.setPen(Qt::white);
    Painter.drawText(-Left, Ascent, Text);
    Painter.end();

    TGlyphBitmap& G = Glyphs[size_t(I)];
    G.Width = Width;
    G.Height = Height;
    G.OriginX = float(-Left);
    G.OriginY = float(Descent);
    G.Advance = float(Advance);
    // Rows are whole 32-bit units: a width of 10 takes 4 bytes, 33 takes 8.
    const size_t RowBytes = (size_t(Width) + 31) / 32 * 4;
    G.Bits.assign(RowBytes * size_t(Height), 0);
    for (int Y = 0; Y < Height; ++Y) {
      const uchar* Line = Image.constScanLine(Height - 1 - Y);  // bottom row first
      // The highest bit is the leftmost pixel: X = 10 sets 0x20 in the row's second byte.
      for (int X = 0; X < Width; ++X)
        if (Line[X] >= 128) G.Bits[size_t(Y) * RowBytes + size_t(X) / 8] |= uint8_t(0x80 >> (X % 8));
    }
  }
  return Glyphs;
}
