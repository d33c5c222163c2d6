#include "platform/qt/WebPage.h"

#include <QMimeDatabase>
#include <QProcess>
#include <QStringList>
#include <QUrl>
#include <vector>

#include "platform/DesktopEntries.h"

namespace {
// The desktop's associations are read afresh each time, so a new default browser counts at once.
TExtensionInfo HandlerInfo(const std::string& MimeType) {
  TExtensionInfo Info;
  const auto Handler = FindMimeHandler(MimeType, XdgDirsFromEnvironment());
  if (!Handler) return Info;
  Info.Found = true;
  Info.Command = Handler->Entry.Exec;
  Info.IconFile = Handler->Entry.Icon;
  Info.Name = Handler->Entry.Name;
  Info.DesktopFile = Handler->Location;
  return Info;
}

}  // namespace

TExtensionInfo GetExtensionInfo(const std::string& Ext) {
  const QMimeType Type =
      QMimeDatabase().mimeTypeForFile(QString::fromStdString("page" + Ext), QMimeDatabase::MatchExtension);
  if (!Type.isValid() || Type.isDefault()) return {};
  return HandlerInfo(Type.name().toStdString());
}

bool OpenWebPage(const std::string& Url) {
  TExtensionInfo Info = GetExtensionInfo(".htm");
  // With no program for web pages, the one the desktop names for the address's scheme: its default
  // browser for links. Never the parent type's (text/plain): a page must not open in an editor.
  if (const QString Scheme = QUrl(QString::fromStdString(Url)).scheme(); !Info.Found && !Scheme.isEmpty())
    Info = HandlerInfo("x-scheme-handler/" + Scheme.toStdString());
  if (!Info.Found || Info.Command.empty()) return false;
  std::string FileName;
  std::vector<std::string> Params;
  if (!BuildCommandLine(Info.Command, Url, FileName, Params, {Info.IconFile, Info.Name, Info.DesktopFile}))
    return false;
  QStringList Arguments;
  for (const std::string& Param : Params) Arguments << QString::fromStdString(Param);
  return QProcess::startDetached(QString::fromStdString(FileName), Arguments);
}
