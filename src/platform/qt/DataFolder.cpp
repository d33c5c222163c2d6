#include "platform/qt/DataFolder.h"

#include <unistd.h>

#include <QDir>
#include <QStandardPaths>

#include "platform/qt/ToolkitNames.h"

std::string WritableDataFolder(const std::string& ProgramDir) {
  if (::access(ProgramDir.c_str(), W_OK) == 0) return ProgramDir;
  // A program installed into a system folder keeps its files with the user instead.
  const QString UserFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (UserFolder.isEmpty() || !QDir().mkpath(UserFolder)) return ProgramDir;  // the write will say why
  return SystemFileName(UserFolder) + "/";
}
