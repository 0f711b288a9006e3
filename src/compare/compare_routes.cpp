/*
 * Registers the press and release cases of the compare buttons, with one release handler per group
 * shared by both kinds of button. HeldButton is set before the labels change and goes back to -1
 * before ShowCurrent runs.
 */
#include "compare/compare_routes.h"

#include "compare/compare.h"
#include "routing/router.h"
#include "routing/wiring.h"

namespace tavrin::compare {

void AddCompareRoutes(routing::Router& router, MainWindowState& w) {
  auto& down = router(w.cmd.name(), routing::Event::MouseDown);
  auto& up = router(w.cmd.name(), routing::Event::MouseUp);
  for (const CompareGroup& g : CompareGroups()) {
    // The stored handlers copy the key but hold w by reference, so w must outlive them.
    const QString group = g.group;
    auto release = [&w, group] {
      w.compare.HeldButton = -1;
      ShowCurrent(w, group);
    };
    if (g.showDefaults >= 0) {
      down.On(g.showDefaults, [&w, group, i = g.showDefaults] {
        w.compare.HeldButton = i;
        ShowDefaults(w, group);
      });
      up.On(g.showDefaults, release);
    }
    down.On(g.showStandard, [&w, group, i = g.showStandard] {
      w.compare.HeldButton = i;
      ShowStandard(w, group);
    });
    up.On(g.showStandard, release);
  }
  routing::WireButtonHolds(w.cmd, router, w.form);
}

}  // namespace tavrin::compare
