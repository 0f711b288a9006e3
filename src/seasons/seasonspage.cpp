// The season import panel: its controls, from resources/designs/seasons.tsv,
// and its show, the compiled-in seasons.
#include <QComboBox>

#include "app/errorreport.h"
#include "app/windowdesign.h"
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

}  // namespace tavrin::seasons
