/*
 * Maps 27 file types, one level each of speed, caution and reliability, to template files and
 * display texts. The codes pick a value for ten keys; these go as changes over the default AI
 * table to RenderAIFile, and WriteTextLines puts the result on disk. Codes are checked before a
 * template is rendered, while the functions for names and display texts take them unchecked. The
 * tables share one level order, which ties a code to its word and its values.
 */
#include "filetypes.h"

#include <array>
#include <optional>

#include "defaultaifile.h"
#include "platform/files.h"

namespace tavrin::defaults {

namespace {

enum class Component { Speed, Caution, Reliability };

struct Level {
  const char* code;
  const char* word;
};

// Each component's three levels in test order: the order of the codes, their
// words in the display text, and the index into a value row below.
constexpr std::array<Level, 3> kSpeed{{{"f", "Fast"}, {"a", "Average Speed"}, {"s", "Slow"}}};
// The code "a" occurs in all three tables, so a code means something only together with its
// component.
constexpr std::array<Level, 3> kCaution{{{"ag", "Aggressive"}, {"a", "Average Caution"}, {"c", "Cautious"}}};
constexpr std::array<Level, 3> kReliability{{{"h", "High"}, {"a", "Average"}, {"l", "Low"}}};

// The ten keys a type sets, with their value text per level (in the level
// order above). The blanks before ";" stay those of the default line.
struct TypedKey {
  const char* section;
  const char* key;
  Component component;
  std::array<const char*, 3> values;
};

// Values follow the level order, not their size: aggressive is index 0 and gives 0.400000 for
// aggression_trans_time_scaling but 1.600000 for aggression_yaw_k1_scaling.
constexpr TypedKey kTypedKeys[] = {
    {"behavior", "base_race_start_hiatus", Component::Speed, {"12.0000", "18.0000", "25.0000"}},
    {"driver_modeling", "aggression_desired_sep_scaling", Component::Caution, {"0.400000", "1.000000", "2.000000"}},
    {"driver_modeling", "aggression_trans_time_scaling", Component::Caution, {"0.400000", "1.000000", "2.000000"}},
    {"driver_modeling", "aggression_yaw_k1_scaling", Component::Caution, {"1.600000", "1.000000", "0.400000"}},
    {"driver_modeling", "quickness_adj_traction_scaling", Component::Speed, {"2.000000", "1.000000", "0.400000"}},
    {"driver_modeling", "quickness_dlong_accel_scaling", Component::Speed, {"2.000000", "1.000000", "0.400000"}},
    {"driver_modeling", "quickness_gearshift_scaling", Component::Speed, {"1.000000", "2.000000", "3.000000"}},
    {"driver_modeling", "base_brake_lock_chance", Component::Reliability, {"4.000000", "10.000000", "20.000000"}},
    {"driver_modeling", "base_missed_gear_chance", Component::Reliability, {"4.000000", "10.000000", "20.000000"}},
    {"mechanical", "mechanical_failure_chance", Component::Reliability, {"2.000000", "5.000000", "15.000000"}},
};

const std::array<Level, 3>& Levels(Component c) {
  switch (c) {
    case Component::Speed:
      return kSpeed;
    case Component::Caution:
      return kCaution;
    case Component::Reliability:
      return kReliability;
  }
  return kSpeed;
}

// Compares exactly and with case, so "F" or an empty code gives no index. Index 0 is a valid
// result: test the optional, not the number.
std::optional<int> LevelIndex(Component c, const QString& code) {
  const auto& levels = Levels(c);
  for (int i = 0; i < 3; ++i)
    if (code == QLatin1String(levels[size_t(i)].code)) return i;
  return std::nullopt;
}

const QString& CodeOf(const FileTypeCodes& codes, Component c) {
  switch (c) {
    case Component::Speed:
      return codes.speed;
    case Component::Caution:
      return codes.caution;
    case Component::Reliability:
      return codes.reliability;
  }
  return codes.speed;
}

// Fails before anything is written when a code is unknown.
void RequireValid(const FileTypeCodes& codes) {
  if (!IsValidFileType(codes)) throw platform::vb::Error(platform::vb::ErrInvalidCall);
}

void WriteTemplate(const QString& folder, const FileTypeCodes& codes) {
  if (folder.isEmpty()) throw platform::vb::Error(platform::vb::ErrPathNotFound);
  // Rendering comes first because it raises on an unknown code, before a path is built or a file
  // written.
  const QList<QByteArray> lines = FileTypeTemplateLines(codes);
  WriteTextLines(FileTypeTemplatePath(folder, codes), lines);
}

}  // namespace

// Reliability changes fastest: the list starts with f, ag, h, then f, ag, a, and ends with s, c,
// l.
QList<FileTypeCodes> AllFileTypes() {
  QList<FileTypeCodes> all;
  for (const Level& s : kSpeed)
    for (const Level& c : kCaution)
      for (const Level& r : kReliability)
        all.append({QLatin1String(s.code), QLatin1String(c.code), QLatin1String(r.code)});
  return all;
}

bool IsValidFileType(const FileTypeCodes& codes) {
  return LevelIndex(Component::Speed, codes.speed) && LevelIndex(Component::Caution, codes.caution) &&
         LevelIndex(Component::Reliability, codes.reliability);
}

QString FileTypeTemplateName(const FileTypeCodes& codes) {
  return QStringLiteral("veskft_") + codes.speed + QLatin1Char('_') + codes.caution + QLatin1Char('_') +
         codes.reliability + QStringLiteral(".ini");
}

// The name is joined on directly, so the folder has to end with its separator.
QString FileTypeTemplatePath(const QString& folder, const FileTypeCodes& codes) {
  return platform::files::ResolveCaseInsensitive(folder + FileTypeTemplateName(codes));
}

// For f, ag, h the text is " Fast, Aggressive, High Reliability"; the leading blank is part of it.
// An unknown code leaves its word empty.
QString FileTypeDisplayText(const FileTypeCodes& codes) {
  const auto word = [&](Component c) -> QString {
    const auto i = LevelIndex(c, CodeOf(codes, c));
    return i ? QLatin1String(Levels(c)[size_t(*i)].word) : QString();
  };
  return QLatin1Char(' ') + word(Component::Speed) + QStringLiteral(", ") + word(Component::Caution) +
         QStringLiteral(", ") + word(Component::Reliability) + QStringLiteral(" Reliability");
}

// Reverses FileTypeDisplayText by trying the 27 types in turn, so the wording lives in one place;
// the text must match exactly, leading blank included.
std::optional<FileTypeCodes> FileTypeFromDisplayText(const QString& text) {
  for (const FileTypeCodes& codes : AllFileTypes())
    if (FileTypeDisplayText(codes) == text) return codes;
  return std::nullopt;
}

QList<QByteArray> FileTypeTemplateLines(const FileTypeCodes& codes) {
  RequireValid(codes);
  QList<ValueChange> changes(ViewValueTexts().begin(), ViewValueTexts().end());
  for (const TypedKey& k : kTypedKeys) {
    // RequireValid has passed, so the optional holds a value here; without that check the
    // dereference would be undefined.
    const int level = *LevelIndex(k.component, CodeOf(codes, k.component));
    changes.append({k.section, k.key, k.values[size_t(level)], 0});
  }
  return RenderAIFile(HeaderForm::Compact, changes);
}

// Writes without looking for an existing template, unlike CreateFileTypeTemplates, which skips
// those.
void WriteFileTypeTemplate(const QString& folder, const FileTypeCodes& codes) { WriteTemplate(folder, codes); }

TemplateSetResult CreateFileTypeTemplates(const QString& folder) {
  // A folder that refuses one template refuses them all: the caller reports
  // the first failure once for the set.
  TemplateSetResult result;
  for (const FileTypeCodes& codes : AllFileTypes()) {
    try {
      // A template already there is kept as it is, so calling again only fills gaps.
      if (platform::files::FileExists(FileTypeTemplatePath(folder, codes))) continue;
      WriteTemplate(folder, codes);
    } catch (const platform::vb::Error& e) {
      // The loop goes on after a failure; later errors also clear allThere but do not replace the
      // first.
      if (!result.firstFailure) result.firstFailure = e;
      result.allThere = false;
    }
  }
  return result;
}

}  // namespace tavrin::defaults
