#pragma once
// Addresses of the web pages. The program never goes online by itself: the
// embedded browsers come with the help and web pages, behind the window's web door.
#include <QString>

namespace tavrin::web {

// The user-files page under the website address.
QString UserFilesPageURL(const QString& websiteURL);

}  // namespace tavrin::web
