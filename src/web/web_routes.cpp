// The main window's cases of the main menu page and the web pages.
#include "web/web_routes.h"

#include "app/mainwindowstate.h"
#include "routing/router.h"
#include "web/mainmenu.h"
#include "web/webpages.h"
#include "web/webpane.h"

namespace tavrin::web {

namespace {
constexpr int kUserFilesPane = 1;
}  // namespace

void AddWebRoutes(routing::Router& router, MainWindowState& w) {
  using routing::Event;
  MainWindowState* s = &w;
  auto& click = router(w.cmd.name(), Event::Click);
  // The main menu page.
  click.On(190, [s] { SelectMainPage(*s, true); });
  click.On(191, [s] { SelectMainPage(*s, false); });
  click.On(201, [s] { ShowCarsetManagement(*s); });
  click.On(192, [s] { ShowStartPanel(*s); });
  // "Find Add-Ons" and the user-files frame.
  click.On(195, [s] { UpdateWebsiteURL(*s); });
  click.On(196, [s] { ShowUserFilesPage(*s, false); });
  click.On(197, [s] {
    try {
      s->web.web(kUserFilesPane)->Back();
    } catch (const platform::vb::Error&) {
    }
  });
  auto& check = router(w.chk.name(), Event::Click);
  check.On(22, [s] { FillAddOnCategories(*s); });
  // "Internet Help" on the main menu; the driver page shows the same value.
  check.OnShared(23, [s] { s->web.InternetHelp = s->chk(23)->isChecked(); });
  router(w.cbo.name(), Event::Click).On(23, [s] { ShowChosenAddOnPage(*s); });
  auto& label = router(w.lbl.name(), Event::Click);
  label.On(706, [s] { OpenWebsite(*s); });
  label.On(707, [s] {
    ShowInternetNotice(*s);
    OpenUserFilesPage(*s);
  });
  auto& picture = router(w.pic.name(), Event::Click);
  for (int i : {1, 3, 4, 5}) picture.On(i, [s] { HelpButtonClick(*s); });

  // The tab controls are shared: saving and the car manager add their own cases.
  auto& tabs = router(w.tabDrivers.name(), Event::Click);
  tabs.OnShared(0, [s] {
    if (s->tabDrivers(0)->currentIndex() == 2 && s->tabDrivers(4)->currentIndex() == 0) ShowUserFilesPage(*s, false);
  });
  tabs.OnShared(4, [s] {
    if (s->tabDrivers(4)->currentIndex() == 0) ShowUserFilesPage(*s, false);
  });
  tabs.OnShared(19, [s] {
    if (s->tabDrivers(19)->currentIndex() != 3) return;
    ShowInternetNotice(*s);
    ShowChosenAddOnPage(*s);
  });
}

}  // namespace tavrin::web
