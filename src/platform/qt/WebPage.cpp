#include "platform/qt/WebPage.h"

#include <QMimeDatabase>
#include <QProcess>
#include <QStringList>
#include <QUrl>
#include <optional>

#include "platform/DesktopEntries.h"

namespace {
// The desktop's associations are read afresh each time, so a new default browser counts at once.
std::optional<TMimeHandler> HandlerOf(const std::string& MimeType) {
  return FindMimeHandler(MimeType, XdgDirsFromEnvironment());
}

std::optional<TMimeHandler> ExtensionHandler(const std::string& Ext) {
  const QMimeType Type =
      QMimeDatabase().mimeTypeForFile(QString::fromStdString("page" + Ext), QMimeDatabase::MatchExtension);
  if (!Type.isValid() || Type.isDefault()) return std::nullopt;
  return HandlerOf(Type.name().toStdString());
}

// How Handler would open Url (Path too, for a local file), if it can: its program is there.
std::optional<TProgramStart> StartOf(const std::optional<TMimeHandler>& Handler, const std::string& Url,
                                     const std::string& Path = {}) {
  return Handler ? BuildCommandLine(*Handler, Url, Path) : std::nullopt;
}

bool Run(const std::optional<TProgramStart>& Start) {
  if (!Start) return false;
  QStringList Arguments;
  for (const std::string& Argument : Start->Arguments) Arguments << QString::fromStdString(Argument);
  return QProcess::startDetached(QString::fromStdString(Start->Program), Arguments);
}
}  // namespace

TExtensionInfo GetExtensionInfo(const std::string& Ext) {
  const auto Handler = ExtensionHandler(Ext);
  if (!Handler) return {};
  return {.Found = true,
          .Command = Handler->Entry.Exec,
          .IconFile = Handler->Entry.Icon,
          .Name = Handler->Entry.Name,
          .DesktopFile = Handler->Location};
}

bool OpenWebPage(const std::string& Url) {
  auto Start = StartOf(ExtensionHandler(".htm"), Url);
  // With no program for web pages that can start, the one the desktop names for the address's scheme:
  // its default browser for links. Never the parent type's (text/plain): a page must not open in an
  // editor.
  if (const QString Scheme = QUrl(QString::fromStdString(Url)).scheme(); !Start && !Scheme.isEmpty())
    Start = StartOf(HandlerOf("x-scheme-handler/" + Scheme.toStdString()), Url);
  return Run(Start);
}

bool OpenFolder(const std::string& Path) {
  // The address percent-encoded, as handlers that take one expect; the path as it is for those that
  // want a path.
  return Run(StartOf(HandlerOf("inode/directory"),
                     QUrl::fromLocalFile(QString::fromStdString(Path)).toEncoded().toStdString(), Path));
}
