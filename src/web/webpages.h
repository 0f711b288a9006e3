#pragma once
// The web pages of the main window: the internet notice, the help buttons,
// the website link, the page "Find Add-Ons" with its add-on categories and
// embedded browser web(0), and the user-files page web(1) in place of the
// file management frame. Nothing goes online before the notice has been
// shown, except the "Update URL" reaction.
#include <QList>
#include <QString>
#include <QStringList>

#include "app/mainwindowstate.h"

namespace tavrin::web {

class frmBrowser;

// One row of resources/data/web/addoncategories.tsv, in list order.
struct AddOnCategory {
  QString text;
  QString page;  // joined to WebsiteURL as it stands
  bool shortList = false;
};
const QList<AddOnCategory>& AddOnCategories();

// Addresses under the website address: a path is joined as it stands, no
// separator added or removed; the online help is joined with "\".
QString UserFilesPageURL(const QString& websiteURL);
QString OnlineHelpURL(const QString& websiteURL);
// WebsiteURL followed by the page of the category with exactly this text;
// empty for any other text.
QString GetAddOnPageURL(const QString& category);

// The three lines the assistant may say before the help opens.
inline const QStringList kHelpLines = {QStringLiteral("There you go."),
                                       QStringLiteral("Here's the Help you asked for."),
                                       QStringLiteral("Always pleased to help.")};

// The first online action of a run: the notice, the run counts as online and
// the caption carries the banner. Later calls do nothing.
void ShowInternetNotice(MainWindowState& w);
// Refills cbo(23) with the short or the full list and selects the first entry.
void FillAddOnCategories(MainWindowState& w);
// cbo(23)'s reaction: while online, web(0) goes to the chosen category's page.
void ShowChosenAddOnPage(MainWindowState& w);
// "Update URL" cmd(195): the address dialog; web(0) reloads when the address changed.
void UpdateWebsiteURL(MainWindowState& w);
// The link lbl(707): a browser window or the user-files frame.
void OpenUserFilesPage(MainWindowState& w);
// True: the user-files frame fra(98) (web(1) on the user-files page while
// online); false: the file management frame fra(64). Never both.
void ShowUserFilesPage(MainWindowState& w, bool show);
// The website link lbl(706): the notice, then a maximised browser window.
void OpenWebsite(MainWindowState& w);
// A help button pic(1), (3), (4) or (5).
void HelpButtonClick(MainWindowState& w);
// A browser window maximised, or over the main window at its size.
frmBrowser* OpenBrowserFromMainWindow(MainWindowState& w, const QString& url, bool maximise);
// Which hosts the window's panes, and the browser windows it opens from now on, may contact.
void SetHostFilter(MainWindowState& w, std::function<bool(const QString& host)> allowed);

// The embedded browser web(index): web(0) on "Find Add-Ons", web(1) in the
// user-files frame (made with the file management page, which holds that frame).
void BuildWebPane(MainWindowState& w, int index);
// The user-files pane, once made, on its page when the program is online.
void ShowUserFilesPane(MainWindowState& w);

}  // namespace tavrin::web
