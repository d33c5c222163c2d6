// The window's small pictures, built into the program. Window thread.
#pragma once

#include <QPixmap>

// The built-in PNG of that name ("Logo", "Program128", "Product3", ...); a null pixmap when there is none.
QPixmap BuiltInPicture(const char* Name);
