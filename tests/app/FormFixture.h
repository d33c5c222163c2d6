// A shown main window whose frame clock the test drives by hand, and ways to look at what it shows.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QScreen>
#include <QTest>
#include <functional>
#include <memory>

#include "app/ProgramObjects.h"
#include "app/TMainForm.h"
#include "render/SceneLock.h"
#include "scene/cWork.h"
#include "sim/TSimulation.h"

// Pixels of the picture that match, in a rectangle (the whole picture by default).
inline int CountPixels(const QImage& Image, const std::function<bool(QColor)>& Match, QRect Area = {}) {
  if (Area.isNull()) Area = Image.rect();
  int Count = 0;
  for (int y = Area.top(); y <= Area.bottom(); ++y)
    for (int x = Area.left(); x <= Area.right(); ++x) Count += Match(Image.pixelColor(x, y)) ? 1 : 0;
  return Count;
}

// Pixels that differ between two pictures, in a rectangle.
inline int ChangedPixels(const QImage& A, const QImage& B, QRect Area) {
  int Count = 0;
  for (int y = Area.top(); y <= Area.bottom(); ++y)
    for (int x = Area.left(); x <= Area.right(); ++x) Count += A.pixel(x, y) != B.pixel(x, y) ? 1 : 0;
  return Count;
}

// Answers the frames owed, one frame event after another, as the window's event loop would: each event
// drawn posts the next while frames are owed.
inline void AnswerFrameEvents(TMainForm& Form) {
  for (int i = 0; i < 100 && Form.FramesOwed() > 0; ++i) QCoreApplication::sendPostedEvents(&Form, WM_FRAME);
}

// A shown main window whose ticks the test drives by hand.
class FormFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TMainForm>(TFormOptions{.StartFrameTimer = false});
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    ASSERT_TRUE(Form->HRTimer.Started);
    if (!KeepProductsPanel) {
      // Closed as a user would, so that the pictures show the scene behind it.
      Form->Panels.AdvPanel->hide();
      QTest::qWait(20);
    }
  }
  void TearDown() override { Form.reset(); }

  // The simulation the window shows.
  TSimulation& Sim() { return Form->Sim(); }

  // Ticks as the timer thread would, the window answering each frame event before the next tick.
  void Tick(int Count) {
    for (int i = 0; i < Count; ++i) {
      Form->TimerCallback();
      QCoreApplication::sendPostedEvents(Form.get(), WM_FRAME);
    }
  }

  // Empties the target list, for pictures that must show only the rest of the scene.
  void RemoveTargets() {
    SceneGuard Lock(Sim().Lock);
    for (auto& T : Sim().Work.ObjList) T.reset();
  }

  // What the screen shows of the window's client area, read from the root window where composition has
  // decided what is seen (a panel or a box over the scene included), saved in the build tree for a person
  // to look at.
  QImage Screenshot(const char* Name) {
    const QRect Client = Form->geometry();
    QImage Image = Form->screen()
                       ->grabWindow(0, Client.x(), Client.y(), Client.width(), Client.height())
                       .toImage()
                       .convertToFormat(QImage::Format_RGB32);
    Image.save(QString(TEST_OUTPUT_DIR "/%1.png").arg(Name));
    return Image;
  }

  std::unique_ptr<TMainForm> Form;
  bool KeepProductsPanel = false;  // the products panel stays as the program shows it at start
};
