#include "platform/qt/WebPage.h"

#include <QMimeDatabase>
#include <QProcess>
#include <QStringList>
#include <cctype>
#include <optional>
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

// The address's scheme in lower case ("https"), or empty when it has none.
std::string UrlScheme(const std::string& Url) {
  const size_t Colon = Url.find(':');
  if (Colon == std::string::npos || Colon == 0 || !std::isalpha(static_cast<unsigned char>(Url[0])))
    return {};
  std::string Scheme;
  for (const char C : Url.substr(0, Colon)) {
    const unsigned char U = static_cast<unsigned char>(C);
    if (!std::isalnum(U) && C != '+' && C != '-' && C != '.') return {};
    Scheme.push_back(char(std::tolower(U)));
  }
  return Scheme;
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
  if (const std::string Scheme = UrlScheme(Url); !Info.Found && !Scheme.empty())
    Info = HandlerInfo("x-scheme-handler/" + Scheme);
  if (!Info.Found || Info.Command.empty()) return false;
  std::string FileName;
  std::vector<std::string> Params;
  if (!BuildCommandLine(Info.Command, Url, FileName, Params, {Info.IconFile, Info.Name, Info.DesktopFile}))
    return false;
  QStringList Arguments;
  for (const std::string& Param : Params) Arguments << QString::fromStdString(Param);
  return QProcess::startDetached(QString::fromStdString(FileName), Arguments);
}
