/*
 * Hands an error's text and caption to the installed sink, or opens a modal Qt box when none is
 * set; both functions share Sink().
 */
#include "platform/ErrorBox.h"

#include <QMessageBox>
#include <QString>

namespace {
ErrorBoxSink& Sink() {
  static ErrorBoxSink sink;
  return sink;
}
}  // namespace

void SetErrorBoxSink(ErrorBoxSink NewSink) { Sink() = std::move(NewSink); }

void ShowErrorBox(const std::string& Text, const std::string& Caption) {
  if (Sink()) {
    Sink()(Text, Caption);
    return;
  }
  QMessageBox box(QMessageBox::Critical, QString::fromStdString(Caption), QString::fromStdString(Text),
                  QMessageBox::Ok);
  box.exec();
}
