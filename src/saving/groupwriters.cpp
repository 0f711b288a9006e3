#include "saving/groupwriters.h"

#include <QPushButton>
#include <QScrollBar>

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

void SetSaveButton(MainWindowState& w, catalogue::Group g, bool enabled) {
  if (QPushButton* b = w.cmd.Find(catalogue::Info(g).save)) b->setEnabled(enabled);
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

bool SaveSwitches(MainWindowState& w) {
  SetSaveButton(w, catalogue::Group::MagicFlags, false);
  bool wrote = false;
  for (const catalogue::SwitchRow& row : catalogue::Switches()) {
    QCheckBox* box = w.chk.Find(row.box);
    if (!box) continue;
    const bool ticked = box->isChecked();
    const int value = (ticked != row.tickedWhenZero) ? 1 : 0;
    if (!WriteIniValue(QStringLiteral("magic"), QString::fromLatin1(row.key),
                       platform::vb::Format(value, SwitchPattern(row.key)), AIWorkingCopy)) {
      SetSaveButton(w, catalogue::Group::MagicFlags, true);
      return false;
    }
    wrote = true;
  }
  if (wrote) w.saving.AIFileChanged = true;
  return true;
}

}  // namespace

QString FileValueText(const QString& section, const QString& key, int position, int32_t scale) {
  const double value = scale == 0 ? double(position) : double(position) / double(scale);
  const int decimals = std::max(DefaultDecimals(section, key), ScaleZeros(scale));
  return platform::vb::Format(value, DecimalPattern(decimals));
}

std::optional<bool> WriteSliderValue(MainWindowState& w, int16_t index, const QString& section, const QString& key,
                                     const QString& value, const QString& file, bool flag) {
  // A slider whose page is not made yet is enabled as the loads left it.
  if (const auto held = w.catalogue ? w.catalogue->HeldState(index) : std::nullopt) {
    if (!held->enabled) return flag;
  } else if (const QScrollBar* slider = w.hsc.Find(index); !slider || !slider->isEnabled()) {
    return flag;
  }
  if (!WriteIniValue(section, key, value, file)) return std::nullopt;
  return true;
}

bool SaveGroup(MainWindowState& w, catalogue::Group g) {
  if (g == catalogue::Group::MagicFlags) return SaveSwitches(w);
  SetSaveButton(w, g, false);
  bool wrote = false;
  for (const catalogue::SliderRow& row : catalogue::SlidersOf(g)) {
    if (!row.key || !*row.key) continue;  // a slot without a key
    const QString section = QString::fromLatin1(row.section), key = QString::fromLatin1(row.key);
    // A page not made yet is written from what the loads gave it, without making it.
    const auto held = w.catalogue ? w.catalogue->HeldState(row.slider) : std::nullopt;
    const QScrollBar* slider = held ? nullptr : w.hsc.Find(row.slider);
    if (!held && !slider) continue;
    const int position = held ? held->position : slider->value();
    const auto result = WriteSliderValue(w, row.slider, section, key, FileValueText(section, key, position, row.scale),
                                         AIWorkingCopy, wrote);
    if (!result) {
      // One message is enough: the rest of the group stays pending.
      SetSaveButton(w, g, true);
      return false;
    }
    wrote = *result;
  }
  if (wrote) w.saving.AIFileChanged = true;
  return true;
}

}  // namespace tavrin::saving
