#include "saving/saving_routes.h"

#include "app/mainwindowstate.h"
#include "catalogue/cataloguetable.h"
#include "routing/router.h"
#include "saving/groupwriters.h"

namespace tavrin::saving {

using routing::Event;

void AddSavingRoutes(routing::Router& router, MainWindowState& w) {
  auto& press = router(w.cmd.name(), Event::Click);
  for (const catalogue::GroupRow& g : catalogue::Groups()) {
    const catalogue::Group group = g.group;
    press.On(g.save, [&w, group] { SaveGroup(w, group); });
  }
  // Ticking "Overwrite orvo_ai.ini" / "Overwrite driver.ini" makes the next leaving commit.
  auto& chkClick = router(w.chk.name(), Event::Click);
  chkClick.On(11, [&w] {
    if (w.chk(11)->isChecked()) w.saving.AIFileChanged = true;
  });
  chkClick.On(12, [&w] {
    if (w.chk(12)->isChecked()) w.saving.DriverFileChanged = true;
  });
}

}  // namespace tavrin::saving
