/*
 * Cuts folders and base names out of path text without asking the file system.
 */
#include "platform/paths.h"

#include <algorithm>

namespace platform {

namespace {
qsizetype LastSeparator(const QString& path) {
  return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}
}  // namespace

QString GetFolderOfPath(const QString& path) {
  const qsizetype p = LastSeparator(path);
  return p < 0 ? QString() : path.left(p + 1);
}

QString GetBaseName(const QString& path) {
  // Without a separator, -1 + 1 makes this mid(0), the whole path.
  const QString name = path.mid(LastSeparator(path) + 1);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // Only the last extension goes: "a.tar.gz" gives "a.tar", ".ini" an empty name.
  return dot < 0 ? name : name.left(dot);
}

QString GetFirstChar(const QString& text) { return text.left(1); }

}  // namespace platform
