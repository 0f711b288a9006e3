#include "web/webpages.h"

namespace tavrin::web {

QString UserFilesPageURL(const QString& websiteURL) { return websiteURL + QStringLiteral("/UserFiles.htm"); }

}  // namespace tavrin::web
