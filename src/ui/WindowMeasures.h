// The main window's measures in pixels: its client area at start, which the side panels' places are
// laid out for, and the least outer size (frame included) the user can shrink it to.
#pragma once

#include <QMargins>
#include <QRect>
#include <algorithm>

inline constexpr int StartClientWidth = 800, StartClientHeight = 600;
inline constexpr int MinimumOuterWidth = 400, MinimumOuterHeight = 300;

// Where the window's client area opens on a screen whose available area is Available, with the window
// manager's Frame around it: StartClientWidth x StartClientHeight, or, where that and the frame do not
// fit, the largest client of the same shape that does, never below the minimum. The client area is
// centred in the area (the picture, not the frame, is what the user looks at), then moved as little as
// keeps the frame wholly on the area wherever the area holds it.
inline QRect StartClientPlace(const QRect& Available, const QMargins& Frame) {
  const QSize FrameSize(Frame.left() + Frame.right(), Frame.top() + Frame.bottom());
  QSize Client(StartClientWidth, StartClientHeight);
  const QSize Room = Available.size() - FrameSize;
  if (Client.width() > Room.width() || Client.height() > Room.height())
    Client = Client.scaled(Room.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio);
  Client = Client.expandedTo(QSize(MinimumOuterWidth, MinimumOuterHeight) - FrameSize);
  QRect Place(QPoint(0, 0), Client);
  Place.moveCenter(Available.center());
  QRect Outer = Place.marginsAdded(Frame);
  Outer.moveTopLeft(QPoint(std::min(Outer.left(), Available.right() + 1 - Outer.width()),
                           std::min(Outer.top(), Available.bottom() + 1 - Outer.height())));
  // Never off the area's top or left, where the title bar and the overlay's first rows are.
  Outer.moveTopLeft(QPoint(std::max(Outer.left(), Available.left()), std::max(Outer.top(), Available.top())));
  return Outer.marginsRemoved(Frame);
}
