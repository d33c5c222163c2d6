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
    const QByteArray Address = Line.trimmed();
    if (!Address.isEmpty() && !Address.startsWith('#')) Addresses.append(Address);
  }
  if (Addresses.size() != 1) return std::nullopt;
  // file:///path or file://localhost/path; another host's file is not this machine's.
  QByteArray Path = Addresses.front();
  for (const QByteArray Prefix : {QByteArray("file://localhost/"), QByteArray("file:///")}) {
    if (Path.startsWith(Prefix)) {
      Path = QByteArray::fromPercentEncoding(Path.mid(Prefix.size() - 1));
      if (Path.contains('\0')) return std::nullopt;
      return Path.toStdString();
    }
  }
  return std::nullopt;
}
