// The panel's controls, from resources/designs/seasons.tsv, and its cases in
// the main window's handlers.
#include <QComboBox>

#include "app/errorreport.h"
#include "app/windowdesign.h"
#include "routing/router.h"
#include "routing/wiring.h"
#include "seasons/seasons.h"

namespace tavrin::seasons {

void BuildSeasonsPage(MainWindowState& w) {
  BuildPage(w, QStringLiteral("seasons"));
  // Both lists keep an edit field, but what is typed there never becomes an entry.
  for (int i : {kYearList, kDriverList}) {
    w.cbo(i)->setEditable(true);
    w.cbo(i)->setInsertPolicy(QComboBox::NoInsert);
  }
}

void ShowSeasonsPage(MainWindowState& w) {
  RunReporting(ErrorBoxForm::Information, [&] {
    FillSeasonYears(w);
    ShowSeasonDrivers(w);
  });
}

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
