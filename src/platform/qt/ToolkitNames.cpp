/*
 * Converts file names with QFile's encoding, and takes a single local path out of a URI list by
 * checking scheme, host and decoded path in turn.
 */
#include "platform/qt/ToolkitNames.h"

#include <QFile>
#include <QList>

std::string SystemFileName(const QString& Name) {
  return QFile::encodeName(Name).toStdString();
}

QString ToolkitFileName(const std::string& Name) {
  return QFile::decodeName(QByteArray::fromStdString(Name));
}

std::optional<std::string> LocalFileOfUriList(const QByteArray& UriList) {
  QList<QByteArray> Addresses;
  for (const QByteArray& Line : UriList.split('\n')) {
    // Trimming also drops the carriage return of a CR LF line end; lines starting with '#' are
    // comments in this format.
    const QByteArray Address = Line.trimmed();
    if (!Address.isEmpty() && !Address.startsWith('#')) Addresses.append(Address);
  }
  if (Addresses.size() != 1) return std::nullopt;
  // file:///path or file://localhost/path, in any case; another host's file is not this machine's.
  const QByteArray Address = Addresses.front();
  if (!Address.toLower().startsWith("file://")) return std::nullopt;
  const qsizetype Slash = Address.indexOf('/', 7);
  const QByteArray Host = Address.mid(7, Slash - 7).toLower();
  if (Slash < 0 || (!Host.isEmpty() && Host != "localhost")) return std::nullopt;
  const QByteArray Path = QByteArray::fromPercentEncoding(Address.mid(Slash));
  // A decoded %00 would end the name early in a system call.
  if (Path.contains('\0')) return std::nullopt;
  return Path.toStdString();
}
