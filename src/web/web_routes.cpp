#include "web/web_routes.h"

#include "app/mainwindowstate.h"
#include "routing/router.h"
#include "web/mainmenu.h"

namespace tavrin::web {

using routing::Event;

void AddWebRoutes(routing::Router& router, MainWindowState& w) {
  auto& cmdClick = router(w.cmd.name(), Event::Click);
  cmdClick.On(190, [&w] { SelectMainPage(w, true); });
  cmdClick.On(191, [&w] { SelectMainPage(w, false); });
  cmdClick.On(201, [&w] { ShowCarsetManagement(w); });
  cmdClick.On(192, [&w] { ShowStartPanel(w); });

  auto& chkClick = router(w.chk.name(), Event::Click);
  chkClick.On(22, [&w] { w.doors.web->FillAddOnCategories(w); });
  // The two "Internet Help" boxes follow each other; an unchanged tick raises nothing.
  chkClick.On(23, [&w] { w.chk(24)->setChecked(w.chk(23)->isChecked()); });
  chkClick.On(24, [&w] { w.chk(23)->setChecked(w.chk(24)->isChecked()); });

  router(w.cbo.name(), Event::Click).On(23, [&w] {
    if (w.web.InternetConnected) w.doors.web->ShowAddOnCategoryPage(w, w.cbo(23)->currentText());
  });

  auto& lblClick = router(w.lbl.name(), Event::Click);
  lblClick.On(706, [&w] { w.doors.web->OpenWebsite(w); });
  lblClick.On(707, [&w] { w.doors.web->OpenUserFilesPage(w); });

  auto& picClick = router(w.pic.name(), Event::Click);
  for (int i : {1, 3, 4, 5}) picClick.On(i, [&w](int index, int) { w.doors.web->ShowHelp(w, index); });
}

}  // namespace tavrin::web
