// A panel that paints its own background and a one-pixel raised outer bevel, and optionally a lowered
// inner one inside it.
#pragma once

#include <qdrawutil.h>
#include <QPainter>
#include <QWidget>

class TBevelPanel : public QWidget {
 public:
  TBevelPanel(QWidget* Parent, QRect Place, QColor Background, bool InnerLowered = false)
      : QWidget(Parent), FInnerLowered(InnerLowered) {
    setGeometry(Place);
    setAutoFillBackground(true);
    QPalette Colours = palette();
    Colours.setColor(QPalette::Window, Background);
    setPalette(Colours);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter Painter(this);
    qDrawShadePanel(&Painter, rect(), palette(), false, 1);
    if (FInnerLowered) qDrawShadePanel(&Painter, rect().adjusted(1, 1, -1, -1), palette(), true, 1);
  }

 private:
  bool FInnerLowered;
};
