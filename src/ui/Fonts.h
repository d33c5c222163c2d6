// The fonts of the window's controls, sized in pixels so that they keep their size whatever the
// screen's dots per inch. Window thread.
#pragma once

#include <QFont>

inline QFont PixelFont(const char* Family, int PixelSize, bool Bold = false, bool Italic = false) {
  QFont Result(Family);
  Result.setPixelSize(PixelSize);
  Result.setBold(Bold);
  Result.setItalic(Italic);
  return Result;
}
