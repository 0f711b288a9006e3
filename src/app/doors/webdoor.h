#pragma once
// The door to the help and web pages, which come with their own issue: the
// embedded browsers web(0) (add-on pages) and web(1) (user files) and the web
// actions of the main window. The defaults show nothing and never touch the
// network: the program counts as online only when the AutoLogon option is "1".
#include <QString>

namespace tavrin {

struct MainWindowState;

class WebDoor {
 public:
  virtual ~WebDoor() = default;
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

}  // namespace tavrin
