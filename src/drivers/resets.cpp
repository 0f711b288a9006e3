// The game-default resets of the individual driver page: the shown driver's
// chances, character values, team and helmet colour set back to the
// simulation's own values, as pending edits (nothing is written).
#include <QComboBox>
#include <QScrollBar>

#include "app/globals.h"
#include "defaults/gamedefaults.h"
#include "drivers/drivereditor.h"
#include "drivers/drivertables.h"
#include "platform/dialogs.h"

namespace tavrin::drivers {

namespace {

// The chance sliders in the order of their keys in the driver file, and the
// character sliders aggression ... hype.
constexpr int kChanceSliders[13] = {11, 12, 10, 4, 5, 6, 7, 8, 9, 13, 14, 15, 16};
constexpr int kCharacterSliders[7] = {17, 18, 19, 20, 21, 22, 23};

std::optional<defaults::GameDefaultDriver> ShownDriverDefaults(MainWindowState& w) {
  auto row = defaults::FindGameDefaultDriver(ChosenDriverName(w));
  if (!row)
    platform::dialogs::Current().MessageBox(QStringLiteral("There are no default values recorded for this driver."),
                                            AppTitle, platform::dialogs::Icon::Information);
  return row;
}

}  // namespace

void ResetDriverChancesToGameDefault(MainWindowState& w) {
  const auto row = ShownDriverDefaults(w);
  if (!row) return;
  for (size_t i = 0; i < 13; ++i) w.hsc(kChanceSliders[i])->setValue(row->chances[i]);
}

void ResetDriverCharacterToGameDefault(MainWindowState& w) {
  const auto row = ShownDriverDefaults(w);
  if (!row) return;
  for (size_t i = 0; i < 7; ++i) w.hsc(kCharacterSliders[i])->setValue(row->character[i]);
}

void RestoreDriverTeamAndHelmet(MainWindowState& w) {
  const auto row = ShownDriverDefaults(w);
  if (!row) return;
  if (const TeamRow* team = FindTeam(row->team)) w.cbo(21)->setCurrentIndex(team->listPosition);
  if (const HelmetColorRow* helmet = FindHelmetColor(row->helmetColor)) w.cbo(1)->setCurrentIndex(helmet->listPosition);
}

}  // namespace tavrin::drivers
