// File dialogs answered as a user would, for the window tests.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <functional>
#include <string>

// Answers the next file dialog that Open opens with Answer; false when none opened.
inline bool AnswerFileDialog(const std::function<void()>& Open,
                             const std::function<void(QFileDialog&)>& Answer) {
  bool Opened = false;
  QTimer Watch;
  QObject::connect(&Watch, &QTimer::timeout, [&] {
    auto* Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!Dialog || Opened) return;
    Opened = true;
    Answer(*Dialog);
    if (Dialog->isVisible()) Dialog->close();
  });
  Watch.start(20);
  Open();
  return Opened;
}

// Types the file's name into the dialog's name field and accepts it, as a user would.
inline void ChooseFile(QFileDialog& Dialog, const std::string& Name) {
  auto* Field = Dialog.findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(Field, nullptr);
  Field->setText(QString::fromStdString(Name));
  static_cast<QDialog&>(Dialog).accept();  // the dialog's own, as its button calls it
}
