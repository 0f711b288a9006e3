// The game-default hold displays of the individual driver page: while
// "Show Defaults" of the character or the Mechanical frame is held, the value
// labels show the simulation's own values of the driver named in cbo(0).
#include <cmath>

#include "app/errorreport.h"
#include "app/globals.h"
#include "compare/compare.h"
#include "defaults/defaultdriverfile.h"
#include "defaults/gamedefaults.h"
#include "drivers/drivertables.h"
#include "platform/dialogs.h"
#include "platform/vb.h"
#include "profiles/profiles.h"
#include "routing/wiring.h"

namespace tavrin::profiles {

namespace vb = platform::vb;

namespace {

constexpr int kCharacterButton = 17;
constexpr int kChancesButton = 18;

// A box during a press takes the mouse: the button comes up and its release is ignored.
void EndHoldAfterBox(MainWindowState& w, int button) {
  routing::EndHold(w.cmd.Find(button));
  w.compare.HeldButton = -1;
}

// The row of the driver named in cbo(0), or the message and none.
std::optional<defaults::GameDefaultDriver> HeldDriverDefaults(MainWindowState& w, int button) {
  w.compare.HeldButton = button;
  auto row = defaults::FindGameDefaultDriver(w.cbo(0)->currentText());
  if (!row) {
    platform::dialogs::Current().MessageBox(kNoDefaultValues, AppTitle, platform::dialogs::Icon::Information);
    EndHoldAfterBox(w, button);
  }
  return row;
}

template <class F>
void Reported(MainWindowState& w, int button, F body) {
  if (!RunReporting(ErrorBoxForm::Information, body)) EndHoldAfterBox(w, button);
}

int ChanceColumn(const QString& key) {
  for (size_t c = 0; c < defaults::kDriverChanceKeys.size(); ++c)
    if (key == QLatin1String(defaults::kDriverChanceKeys[c].data(), qsizetype(defaults::kDriverChanceKeys[c].size())))
      return int(c);
  throw vb::Error(vb::ErrInvalidCall);
}

}  // namespace

void ShowGameDefaultDriverCharacter(MainWindowState& w) {
  const auto row = HeldDriverDefaults(w, kCharacterButton);
  if (!row) return;
  Reported(w, kCharacterButton, [&] {
    // The character sliders come in the order of the row's columns, aggression ... hype.
    std::vector<const drivers::DriverSliderRow*> sliders;
    for (const drivers::DriverSliderRow& s : drivers::DriverSliders())
      if (s.group == drivers::SliderGroup::Character) sliders.push_back(&s);
    for (size_t k = 0; k < sliders.size() && k < row->character.size(); ++k)
      compare::ShowHeldText(w.lbl(sliders[k]->valueLabel),
                            vb::Format(row->character[k] / sliders[k]->scale, QStringLiteral("0.000000")));
    for (size_t k = 0; k < sliders.size() && k < row->character.size(); ++k) {
      // Positions share the scale, so their ratio is the values' ratio.
      const double ratio = w.hsc(sliders[k]->slider)->value() * 100.0 / row->character[k];
      QLabel* percent = w.lbl(sliders[k]->percentLabel);
      compare::ShowHeldText(percent, vb::Format(ratio, QStringLiteral("00")) + QLatin1Char('%'));
      percent->setVisible(true);
    }
  });
}

void ShowGameDefaultDriverChances(MainWindowState& w) {
  const auto row = HeldDriverDefaults(w, kChancesButton);
  if (!row) return;
  Reported(w, kChancesButton, [&] {
    int sum = 0;
    int currentSum = 0;
    for (const drivers::DriverSliderRow& s : drivers::DriverSliders()) {
      if (s.group != drivers::SliderGroup::Chances) continue;
      const int d = row->chances[size_t(ChanceColumn(s.key))];
      const int v = w.hsc(s.slider)->value();
      sum += d;
      currentSum += v;
      compare::ShowHeldText(w.lbl(s.valueLabel),
                            compare::WithRelativeDifference(QString::number(d) + QLatin1Char('%'), v));
    }
    // The averages as the page computes its own (no default's mean falls on a half).
    const int average = int(std::lround(sum / 13.0));
    const int current = int(std::lround(currentSum / 13.0));
    compare::ShowHeldText(w.lbl(41),
                          compare::WithRelativeDifference(QString::number(average) + QLatin1Char('%'), current));
  });
}

}  // namespace tavrin::profiles
