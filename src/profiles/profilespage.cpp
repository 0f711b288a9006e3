// The Comparison Graphs page: the chart's controls, from
// resources/designs/profiles.tsv, and its show from the names the load read.
#include "app/errorreport.h"
#include "app/windowdesign.h"
#include "profiles/profiles.h"

namespace tavrin::profiles {

void BuildProfilesPage(MainWindowState& w) {
  BuildPage(w, QStringLiteral("profiles"));
  w.opt(0)->setChecked(true);
  w.chk(1)->setChecked(true);
  for (int i = 0; i < kBars; ++i) w.pgb(i)->setFillColor(QColor(255, 0, 0));
}

void ShowProfilesPage(MainWindowState& w) {
  RunReporting(ErrorBoxForm::Plain, [&] { FillChartPropertyList(w); });
  if (!w.profiles.NamesLoaded) return;
  ToggleChartImages(w);
  ShowComparisonChart(w);
}

}  // namespace tavrin::profiles
