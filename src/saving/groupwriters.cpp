#include "saving/groupwriters.h"

#include "app/globals.h"
#include "app/inifile.h"
#include "app/mainwindowstate.h"
#include "catalogue/catalogue.h"
#include "defaults/defaultaifile.h"
#include "platform/vb.h"

namespace tavrin::saving {

namespace {

int DecimalsOf(std::string_view text) {
  const auto dot = text.find('.');
  return dot == std::string_view::npos ? 0 : static_cast<int>(text.size() - dot - 1);
}

// The decimals of the key's value text in the default AI file; one key name
// can have different texts in different sections.
int DefaultDecimals(const QString& section, const QString& key) {
  const QByteArray s = section.toLatin1(), k = key.toLatin1();
  bool inSection = false;
  for (const defaults::AILine& line : defaults::DefaultAIFileText()) {
    if (line.kind == defaults::AILineKind::Header)
      inSection = QByteArray(line.name.data(), qsizetype(line.name.size())).compare(s, Qt::CaseInsensitive) == 0;
    else if (inSection && line.kind == defaults::AILineKind::Key &&
             QByteArray(line.name.data(), qsizetype(line.name.size())).compare(k, Qt::CaseInsensitive) == 0)
      return DecimalsOf(line.value);
  }
  return 0;
}

int ScaleZeros(int32_t scale) {
  int zeros = 0;
  for (int32_t s = scale; s >= 10; s /= 10) ++zeros;
  return zeros;
}

QString DecimalPattern(int decimals) {
  return decimals <= 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, QLatin1Char('0'));
}

// The group's pending mark, which its Save button shows when its page stands.
void SetSaveButton(MainWindowState& w, catalogue::Group g, bool enabled) {
  if (w.catalogue) w.catalogue->SetSavePending(g, enabled);
}

struct SwitchFormat {
  const char* key;
  const char* pattern;
};
// The switches' number patterns, as the default AI file writes them.
constexpr SwitchFormat kSwitchFormats[] = {{"npt_override", "0.00"}, {"override_difficulty_hype", "0.0"}};

QString SwitchPattern(const char* key) {
  for (const auto& f : kSwitchFormats)
    if (qstrcmp(f.key, key) == 0) return QString::fromLatin1(f.pattern);
  return QStringLiteral("0.000000");
}

// The [magic] switches' values: the boxes as 1 and 0, two of them inverted.
void AddSwitchValues(const catalogue::Catalogue& c, QList<IniValue>& values) {
  for (const catalogue::SwitchRow& row : catalogue::Switches()) {
    const int value = (c.Ticked(row.box) != row.tickedWhenZero) ? 1 : 0;
    values.append({QStringLiteral("magic"), QString::fromLatin1(row.key),
                   platform::vb::Format(value, SwitchPattern(row.key))});
  }
}

// The group's enabled sliders as their pages show them (made or not).
void AddSliderValues(const catalogue::Catalogue& c, catalogue::Group g, QList<IniValue>& values) {
  for (const catalogue::SliderRow& row : catalogue::SlidersOf(g)) {
    if (!row.key || !*row.key) continue;  // a slot without a key
    const catalogue::Catalogue::SliderState* slider = c.Slider(row.slider);
    if (!slider || !slider->enabled) continue;
    const QString section = QString::fromLatin1(row.section), key = QString::fromLatin1(row.key);
    values.append({section, key, FileValueText(section, key, slider->position, row.scale)});
  }
}

}  // namespace

QString FileValueText(const QString& section, const QString& key, int position, int32_t scale) {
  const double value = scale == 0 ? double(position) : double(position) / double(scale);
  const int decimals = std::max(DefaultDecimals(section, key), ScaleZeros(scale));
  return platform::vb::Format(value, DecimalPattern(decimals));
}

QList<IniValue> GroupValues(MainWindowState& w, catalogue::Group g) {
  QList<IniValue> values;
  if (!w.catalogue) return values;
  if (g == catalogue::Group::MagicFlags)
    AddSwitchValues(*w.catalogue, values);
  else
    AddSliderValues(*w.catalogue, g, values);
  return values;
}

bool SaveGroups(MainWindowState& w, const QList<catalogue::Group>& groups) {
  QList<IniValue> values;
  for (catalogue::Group g : groups) {
    SetSaveButton(w, g, false);
    values.append(GroupValues(w, g));
  }
  if (values.isEmpty()) return true;
  if (!WriteIniValues(values, AIWorkingCopy)) {
    // WriteIniValues has said why; every group stays pending.
    for (catalogue::Group g : groups) SetSaveButton(w, g, true);
    return false;
  }
  w.saving.AIFileChanged = true;
  return true;
}

bool SaveGroup(MainWindowState& w, catalogue::Group g) { return SaveGroups(w, {g}); }

}  // namespace tavrin::saving
