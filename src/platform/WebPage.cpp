/*
 * Starts a web browser through the desktop's associations: an extension leads to a MIME type, the
 * type to a desktop entry, and the entry's command line, with the address put in, to a detached
 * process. A step that finds nothing ends the attempt with an empty result or false, and no
 * process is started.
 */
#include "platform/WebPage.h"

#include <QMimeDatabase>
#include <QProcess>
#include <QStringList>
#include <vector>

#include "platform/DesktopEntries.h"

TExtensionInfo GetExtensionInfo(const std::string& Ext) {
  TExtensionInfo Info;
  const QMimeType Type =
      QMimeDatabase().mimeTypeForFile(QString::fromStdString("page" + Ext), QMimeDatabase::MatchExtension);
  // A type found by nothing but the fallback is the default one, which says nothing about the
  // extension, so it counts as no association.
  if (!Type.isValid() || Type.isDefault()) return Info;
  // The desktop's associations are read afresh each time, so a new default browser counts at once.
  const auto Handler = FindMimeHandler(Type.name().toStdString(), XdgDirsFromEnvironment());
  if (!Handler) return Info;
  Info.Found = true;
  Info.Command = Handler->Entry.Exec;
  Info.IconFile = Handler->Entry.Icon;
  Info.Name = Handler->Entry.Name;
  Info.DesktopFile = Handler->Location;
  return Info;
}

bool OpenWebPage(const std::string& Url) {
  const TExtensionInfo Info = GetExtensionInfo(".htm");
  if (!Info.Found || Info.Command.empty()) return false;
  std::string FileName;
  std::vector<std::string> Params;
  if (!BuildCommandLine(Info.Command, Url, FileName, Params, {Info.IconFile, Info.Name, Info.DesktopFile}))
    return false;
  QStringList Arguments;
  for (const std::string& Param : Params) Arguments << QString::fromStdString(Param);
  return QProcess::startDetached(QString::fromStdString(FileName), Arguments);
}
