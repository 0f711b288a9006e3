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
  // Ticking "Overwrite orvo_ai.ini" / "Overwrite driver.ini" makes the next leaving commit.
  auto& chkClick = router(w.chk.name(), Event::Click);
  chkClick.On(11, [&w] {
    w.fileManagement.OverwriteAI = w.chk(11)->isChecked();
    if (w.fileManagement.OverwriteAI) w.saving.AIFileChanged = true;
  });
  chkClick.On(12, [&w] {
    w.fileManagement.OverwriteDriver = w.chk(12)->isChecked();
    if (w.fileManagement.OverwriteDriver) w.saving.DriverFileChanged = true;
  });
}

}  // namespace tavrin::saving
