/*
 * Handles the internet side of the main window: it fills the add-on category box, turns a category
 * into an address, swaps the user-files frame with the file frame, and opens pages in the embedded
 * panes or a browser window. InternetConnected is the state that ties these together:
 * ShowInternetNotice sets it, nothing here clears it, and most pane navigation does nothing until
 * it is set, so the notice has to come first. Addresses are built from the global WebsiteURL at
 * each use, so a changed one counts from the next navigation.
 */
#include "web/webpages.h"

#include <algorithm>

#include "app/errorreport.h"
#include "app/globals.h"
#include "app/resources.h"
#include "platform/datatable.h"
#include "platform/dialogs.h"
#include "platform/eventyield.h"
#include "platform/vb.h"
#include "routing/wiring.h"
#include "web/frmbrowser.h"
#include "web/frmurl.h"
#include "web/helpwindow.h"
#include "web/webpane.h"

namespace tavrin::web {

namespace {

using platform::datatable::Column;
using platform::datatable::Type;

constexpr int kNoticeFirstLine = 218;
constexpr int kConnectedBanner = 219;
constexpr int kNoticeSecondLine = 220;
constexpr platform::dialogs::SizeTwips kNoticeSize{7000, 2000};

// Indexes into w.web.web. The Back button's route in web_routes.cpp keeps its own copy of the
// user-files number, so the two must change together.
constexpr int kAddOnPane = 0;
constexpr int kUserFilesPane = 1;

QList<AddOnCategory> ReadCategories() {
  static constexpr Column kColumns[] = {{"text", Type::Text}, {"page", Type::Text}, {"short", Type::Flag}};
  QList<AddOnCategory> out;
  for (const auto& row : platform::datatable::Read(QStringLiteral(":/data/web/addoncategories.tsv"), kColumns))
    out.append({row.text("text"), row.text("page"), row.flag("short")});
  return out;
}

}  // namespace

// The table is read on the first call and kept, so the reference stays valid afterwards.
const QList<AddOnCategory>& AddOnCategories() {
  static const QList<AddOnCategory> table = ReadCategories();
  return table;
}

QString UserFilesPageURL(const QString& websiteURL) { return websiteURL + QStringLiteral("/UserFiles.htm"); }
QString OnlineHelpURL(const QString& websiteURL) { return websiteURL + QStringLiteral("\\tavrinhelpcontents.htm"); }

// The text must match exactly, and the first match wins; an unknown or empty category gives an
// empty string. No separator is added, so the page column must bring its own.
QString GetAddOnPageURL(const QString& category) {
  for (const AddOnCategory& c : AddOnCategories())
    if (c.text == category) return WebsiteURL + c.page;
  return {};
}

void ShowInternetNotice(MainWindowState& w) {
  RunReporting([&] {
    if (w.web.InternetConnected) return;
    // Set before the message, so that a call arriving while it is up returns at once and the
    // banner joins the title only once.
    w.web.InternetConnected = true;
    platform::dialogs::Current().SkinnedMessage(
        LoadResString(kNoticeFirstLine) + QStringLiteral("\r\n\r\n") + LoadResString(kNoticeSecondLine), kNoticeSize);
    if (w.form) w.form->setWindowTitle(w.form->windowTitle() + LoadResString(kConnectedBanner));
  });
}

void FillAddOnCategories(MainWindowState& w) {
  RunReporting([&] {
    const bool onlyShort = w.Ticked(22);
    QStringList texts;
    for (const AddOnCategory& c : AddOnCategories())
      if (!onlyShort || c.shortList) texts.append(c.text);
    AddItemsQuietly(w.cbo(23), texts, true);
    // That click is routed to ShowChosenAddOnPage, so refilling the box can also navigate the
    // add-on pane.
    w.cbo(23)->setCurrentIndex(0);  // raises the box's click, as the user's choice does
  });
}

void ShowChosenAddOnPage(MainWindowState& w) {
  if (w.web.InternetConnected) w.web.web(kAddOnPane)->Navigate(GetAddOnPageURL(w.cbo(23)->currentText()));
}

void ShowUserFilesPane(MainWindowState& w) {
  if (w.web.InternetConnected)
    RunReporting(ErrorBoxForm::Information, [&] { w.web.web(kUserFilesPane)->Navigate(UserFilesPageURL(WebsiteURL)); });
}

void UpdateWebsiteURL(MainWindowState& w) {
  const QString before = WebsiteURL;
  ShowURLForm(w);
  if (WebsiteURL != before) w.web.web(kAddOnPane)->Navigate(GetAddOnPageURL(w.cbo(23)->currentText()));
}

void OpenUserFilesPage(MainWindowState& w) {
  RunReporting([&] {
    // Must precede ShowUserFilesPage, which navigates only once connected; a repeated call returns
    // at once.
    ShowInternetNotice(w);
    if (w.Ticked(20))
      OpenBrowserFromMainWindow(w, UserFilesPageURL(WebsiteURL), false);
    else
      ShowUserFilesPage(w, true);
  });
}

void ShowUserFilesPage(MainWindowState& w, bool show) {
  // The pane comes with the Programs page, which is made showing its file
  // frame: until then there is nothing to put back.
  const std::vector<int> made = w.web.web.MadeIndexes();
  if (!show && std::find(made.begin(), made.end(), kUserFilesPane) == made.end()) return;
  RunReporting([&] {
    QGroupBox* files = w.fra(64);
    QGroupBox* userFiles = w.fra(98);
    if (show) {
      if (w.web.InternetConnected) w.web.web(kUserFilesPane)->Navigate(UserFilesPageURL(WebsiteURL));
      files->lower();
      files->hide();
      userFiles->raise();
      userFiles->show();
    } else {
      userFiles->lower();
      userFiles->hide();
      files->raise();
      files->show();
    }
  });
}

void OpenWebsite(MainWindowState& w) {
  RunReporting([&] {
    ShowInternetNotice(w);
    OpenBrowserFromMainWindow(w, WebsiteURL, true);
  });
}

frmBrowser* OpenBrowserFromMainWindow(MainWindowState& w, const QString& url, bool maximise) {
  const QRect r = w.form ? w.form->frameGeometry() : QRect();
  constexpr qint64 k = 15;  // twips per pixel
  // A window 800 pixels wide is passed as 12000; without a form all four numbers are 0.
  return OpenBrowser(url, r.x() * k, r.y() * k, r.width() * k, r.height() * k, maximise, w.web.AllowedHosts);
}

// Taken by value because BuildWebPane passes AllowedHosts itself, to reach a pane just built.
void SetHostFilter(MainWindowState& w, std::function<bool(const QString& host)> allowed) {
  w.web.AllowedHosts = std::move(allowed);
  for (int i : w.web.web.MadeIndexes()) w.web.web(i)->setHostFilter(w.web.AllowedHosts);
}

void HelpButtonClick(MainWindowState& w) {
  RunReporting([&] {
    if (w.web.InternetHelp) {
      ShowInternetNotice(w);
      if (w.AssistantVisible()) {
        w.assistant.AssistantCharacter->Play(QStringLiteral("DoMagic1"));
        w.assistant.AssistantCharacter->Play(QStringLiteral("DoMagic2"));
      }
      OpenBrowserFromMainWindow(w, OnlineHelpURL(WebsiteURL), false);
    } else if (w.AssistantVisible()) {
      // The help opens when the assistant has said its line (HelpRequest).
      Assistant& a = *w.assistant.AssistantCharacter;
      // Rnd is below 1, so this gives 1 to 3: 0.5 makes 2.5, cut to 2, the line at index 1.
      // kHelpLines needs at least three entries.
      const int line = static_cast<int>(platform::vb::Int(3 * platform::vb::Rnd() + 1));
      const int request = a.Speak(kHelpLines.at(line - 1));
      a.Play(QStringLiteral("DoMagic1"));
      a.Play(QStringLiteral("DoMagic2"));
      w.assistant.HelpRequested = true;
      platform::eventyield::YieldToEventLoop();
      w.assistant.HelpRequest = request;
    } else {
      w.assistant.HelpRequested = true;
      ShowHelpFile();
    }
  });
}

}  // namespace tavrin::web
