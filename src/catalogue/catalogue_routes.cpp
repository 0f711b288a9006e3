/*
 * Connects the catalogue to the window's events by walking the catalogue tables: the slider,
 * switch and reset indexes in the rows decide which controls get a handler.
 */
#include "catalogue/catalogue_routes.h"

#include "app/mainwindowstate.h"
#include "routing/router.h"

namespace tavrin::catalogue {

using routing::Event;

void AddCatalogueRoutes(routing::Router& router, MainWindowState& w) {
  // The handlers below copy this pointer, so w.catalogue must be set before this call and must
  // outlive the routes.
  Catalogue* c = w.catalogue;
  // A value put on a slider by code raises the window's own change handling.
  c->SetChangeRoute([&router, &w](int i) { router.Raise(w.hsc.name(), Event::Change, i); });
  auto& change = router(w.hsc.name(), Event::Change);
  auto& scroll = router(w.hsc.name(), Event::Scroll);
  for (const SliderRow& row : Sliders()) {
    change.On(row.slider, [c](int i, int) { c->hsc_Change(i); });
    scroll.On(row.slider, [c](int i, int) { c->hsc_Scroll(i); });
  }
  auto& click = router(w.chk.name(), Event::Click);
  for (const SwitchRow& s : Switches()) click.On(s.box, [c](int i, int) { c->chk_Click(i); });
  auto& press = router(w.cmd.name(), Event::Click);
  // Group resets and Reset All share cmd_Click, which gets the button's index.
  for (const GroupRow& g : Groups()) press.On(g.reset, [c](int i, int) { c->cmd_Click(i); });
  for (const ResetAllRow& r : ResetAllButtons()) press.On(r.button, [c](int i, int) { c->cmd_Click(i); });
}

}  // namespace tavrin::catalogue
