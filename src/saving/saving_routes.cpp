#include "saving/saving_routes.h"

#include "app/mainwindowstate.h"
#include "catalogue/cataloguetable.h"
#include "routing/router.h"
#include "saving/groupwriters.h"
#include "saving/leaving.h"

namespace tavrin::saving {

using routing::Event;

void AddSavingRoutes(routing::Router& router, MainWindowState& w) {
  auto& press = router(w.cmd.name(), Event::Click);
  for (const catalogue::GroupRow& g : catalogue::Groups()) {
    const catalogue::Group group = g.group;
    press.On(g.save, [&w, group] { SaveGroup(w, group); });
  }
  // Leaving the AI pages (tab 0 of tabDrivers(0)) offers their unsaved groups;
  // the other pages add their own cases to the same tab control.
  router(w.tabDrivers.name(), Event::Click).OnShared(0, [&w](int, int previous) {
    if (previous == 0 && w.tabDrivers(0)->currentIndex() != 0) AskSaveAIChanges(w, false);
  });
}

}  // namespace tavrin::saving
