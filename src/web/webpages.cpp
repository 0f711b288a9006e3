#include "web/webpages.h"

namespace tavrin {

QString UserFilesPageURL(const QString& websiteURL) { return websiteURL + QStringLiteral("/UserFiles.htm"); }

}  // namespace tavrin
