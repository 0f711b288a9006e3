#pragma once
// Driver profiles: the game-default hold displays of the individual driver
// page, the driver comparison chart on the Comparison Graphs page, and the
// door through which the driver pages (which sit below) reach them. Every
// procedure takes the window's state and reports its own errors; none throws.
#include <QPixmap>
#include <QString>
#include <vector>

#include "app/mainwindowstate.h"

namespace tavrin {
namespace routing {
class Router;
}
}  // namespace tavrin

namespace tavrin::profiles {

// ---- the page
// Builds the chart's controls into fra(38) (resources/designs/profiles.tsv):
// "Char" selected, "Show Image" ticked, "Show Values" not. Made on first need.
inline const QString kPage = QStringLiteral("profiles");
void BuildProfilesPage(MainWindowState& w);
// Fills the page once made: the chart's property list.
void ShowProfilesPage(MainWindowState& w);
// The holds of cmd(17) and cmd(18), the chart's cases, the bars' double
// clicks, and the chart's steps after files were opened.
void AddProfilesRoutes(routing::Router& router, MainWindowState& w);
// What the driver pages call through the window's door to the profiles.
ProfileDoor& Door();

// ---- the game-default hold displays (press of cmd(17) and cmd(18)); the
// releases are the hold-to-compare restores.
void ShowGameDefaultDriverCharacter(MainWindowState& w);
void ShowGameDefaultDriverChances(MainWindowState& w);
inline const QString kNoDefaultValues = QStringLiteral("There are no default values recorded for this driver.");

// ---- portraits in the run's tint (PortraitScheme: 1 sepia, 2 blue, 3
// green, any other value sepia): img(1) for a name, img(11) for cbo(12)'s text
void ShowDriverPortrait(MainWindowState& w, const QString& name);
void ShowTemplatePortrait(MainWindowState& w);
void ShowDriverPortraitSepia(MainWindowState& w, const QString& name);
void ShowDriverPortraitBlue(MainWindowState& w, const QString& name);
void ShowDriverPortraitGreen(MainWindowState& w, const QString& name);
void ShowTemplatePortraitSepia(MainWindowState& w);
void ShowTemplatePortraitBlue(MainWindowState& w);
void ShowTemplatePortraitGreen(MainWindowState& w);

// ---- the comparison chart
// Its bars pgb(0) to pgb(18), one a driver of the working copy.
inline constexpr int kBars = 19;
struct ChartProperty {
  bool character = true;  // "Char"; else "Mech"
  QString caption;
  QString key;
  int scale = 1;
  int minimum = 0, maximum = 0;
};
// The 20 rows of resources/data/profiles/chartproperties.tsv, in the list's
// adding order (character first). A bad file raises BadTable on first use.
const std::vector<ChartProperty>& ChartProperties();
const ChartProperty* FindChartProperty(const QString& caption);

void FillChartPropertyList(MainWindowState& w);
void ShowComparisonChart(MainWindowState& w);
void SetChartCaptionMode(MainWindowState& w);
void ToggleChartImages(MainWindowState& w);

// One bar's value from the working copy's text: the bar's position (within
// the range) and the caption's value text (the value read, scaled, halves
// to even; a text that is no number: the range's minimum).
struct ChartValue {
  int bar = 0;
  QString caption;
};
ChartValue ChartValueOf(const ChartProperty& p, const QString& text);

// Bar picture 101 + slot (0 to 18): a vertical gradient, one hue per slot,
// 30 x 262, drawn once and kept.
QPixmap BarPicture(int slot);

}  // namespace tavrin::profiles
