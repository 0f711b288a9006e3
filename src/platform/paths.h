#pragma once
// Path procedures: they split at "/" and also at "\", so Windows-style paths
// typed or stored by users still work.
#include <QString>

namespace platform {

QString GetFolderOfPath(const QString& path);  // up to and including the last separator
QString GetBaseName(const QString& path);      // last component without its extension
QString GetFirstChar(const QString& text);

}  // namespace platform
