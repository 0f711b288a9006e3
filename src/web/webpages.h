#pragma once
// The embedded browsers web(0) (add-on pages) and web(1) (user files) and the
// web actions of the main window that come with the help-and-web-pages issue.
// The defaults show nothing and never touch the network: the program counts
// as online only when the AutoLogon option is "1".
#include <QString>

#include "app/mainwindowstate.h"

namespace tavrin {

class WebService {
 public:
  virtual ~WebService() = default;
  // web(index) goes to the address.
  virtual void Navigate(MainWindowState&, int webIndex, const QString& url) {}
  // Clears and fills the add-on category combo cbo(23).
  virtual void FillAddOnCategories(MainWindowState&) {}
  // cbo(23)'s chosen category while online: its page in web(0).
  virtual void ShowAddOnCategoryPage(MainWindowState&, const QString& category) {}
  // The website link lbl(706) and the user-files link lbl(707).
  virtual void OpenWebsite(MainWindowState&) {}
  virtual void OpenUserFilesPage(MainWindowState&) {}
  // A help picture button (pic 1, 3, 4 or 5).
  virtual void ShowHelp(MainWindowState&, int picIndex) {}
};

// The user-files page under the website address.
QString UserFilesPageURL(const QString& websiteURL);

}  // namespace tavrin
