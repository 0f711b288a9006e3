// The season import panel's cases in the main window's handlers.
#include <QComboBox>

#include "routing/router.h"
#include "routing/wiring.h"
#include "seasons/seasons.h"

namespace tavrin::seasons {

void AddSeasonsRoutes(routing::Router& router, MainWindowState& w) {
  using routing::Event;
  MainWindowState* s = &w;
  auto& combo = router(w.cbo.name(), Event::Click);
  combo.On(kYearList, [s] {
    s->cbo(kYearList)->hidePopup();
    ShowSeasonDrivers(*s);
  });
  combo.On(kDriverList, [s] {
    s->cbo(kDriverList)->hidePopup();
    ShowSeasonDriverProfile(*s);
  });
  // Choosing the year or driver already shown runs the panel again, as a new choice does.
  w.pages.WhenMade(kPage, [&router, s] { routing::RaiseClickOnReselect(s->cbo, {kYearList, kDriverList}, router, s->form); });
  router(w.cmd.name(), Event::Click).On(kImportButton, [s] { ImportSelectedSeasonDriver(*s); });
}

}  // namespace tavrin::seasons
