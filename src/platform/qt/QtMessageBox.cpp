/*
 * Shows the program's message boxes as modal Qt dialogs; the installed sink returns once the user
 * has closed the box.
 */
#include <QMessageBox>
#include <QString>

#include "platform/MessageBox.h"

void InstallToolkitMessageBoxes() {
  SetMessageBoxSink([](const std::string& Text, const std::string& Caption, EBoxIcon Icon) {
    QMessageBox Box(Icon == EBoxIcon::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                    QString::fromStdString(Caption), QString::fromStdString(Text), QMessageBox::Ok);
    Box.exec();
  });
}
