// File names between the toolkit's strings and the system's bytes. The program keeps a name as the
// system's bytes; the toolkit's strings hold it in the system's file-name encoding. Any thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>

std::string SystemFileName(const QString& Name);
QString ToolkitFileName(const std::string& Name);

// The one local file an address list ("text/uri-list", as a drop carries it) names, decoded from the
// list's own bytes: a name in another encoding than the system's, which no toolkit string holds, is kept.
// None for several addresses, or one that is not a local file.
std::optional<std::string> LocalFileOfUriList(const QByteArray& UriList);
