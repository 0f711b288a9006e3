/*
 * Turns the four catalogue tables into typed rows and throws on a row that breaks a rule.
 * ReadCatalogueFiles reads each table against its column list and passes it to a Reader, which
 * appends to the one CatalogueFiles result. The rows hold bare pointers to texts kept in that same
 * result, so they must not be used once the texts are gone. Slider rows get a second pass that
 * checks their grouping and records where each group starts and how many rows it has.
 */
#include "catalogue/cataloguefiles.h"

#include <QStringList>

#include "platform/datatable.h"

namespace tavrin::catalogue {

namespace {

namespace dt = platform::datatable;
using dt::Column;
using dt::Type;

// The two columns marked true, reset and captionLabel, are the number columns that Sliders tests
// for an empty cell, storing kNoReset or kNoLabel instead.
constexpr Column kSliderColumns[] = {
    {"slider", Type::Int},
    {"group", Type::Text},
    {"key", Type::Text},
    {"section", Type::Text},
    {"caption", Type::Text},
    {"scale", Type::Int},
    {"loadDefault", Type::Int},
    {"reset", Type::Int, true},
    {"min", Type::Int},
    {"max", Type::Int},
    {"label", Type::Int},
    {"form", Type::Text},
    {"divisor", Type::Int},
    {"pattern", Type::Text},
    {"rangeAdvice", Type::Flag},
    {"registration", Type::Int},
    {"resetOrder", Type::Int},
    {"left", Type::Int},
    {"top", Type::Int},
    {"pageCaption", Type::Text},
    {"captionLabel", Type::Int, true},
    {"captionTooltip", Type::Text},
};
constexpr Column kGroupColumns[] = {
    {"group", Type::Text},       {"caption", Type::Text},     {"save", Type::Int},  {"reset", Type::Int},
    {"showDefaults", Type::Int}, {"showStandard", Type::Int}, {"frame", Type::Int},
};
constexpr Column kSwitchColumns[] = {
    {"box", Type::Int},          {"caption", Type::Text}, {"key", Type::Text}, {"tickedWhenZero", Type::Flag},
    {"resetTicked", Type::Flag}, {"left", Type::Int},     {"top", Type::Int},
};
constexpr Column kResetAllColumns[] = {
    {"button", Type::Int},
    {"tooltip", Type::Text},
    {"frame", Type::Int},
    {"groups", Type::Text},
};

// Made from the same list as the Group enum, so a name's position is its group's number: Tires is
// fourth in both, which is 3.
constexpr const char* kGroupNames[] = {
#define TAVRIN_X(G) #G,
    TAVRIN_CATALOGUE_GROUPS(TAVRIN_X)
#undef TAVRIN_X
};
// Must keep the order of the Form enum, because the position found here is cast straight to Form:
// "Percent" is at 2, and so is Form::Percent.
constexpr const char* kFormNames[] = {"Scaled", "Plain", "Percent", "UnscaledPattern"};

// Throws with the text file:line: reason. Since it never returns, callers use the checked value
// right after the test without a fallback.
[[noreturn]] void Refuse(const dt::Table& t, const dt::Row& r, const QString& why) {
  throw dt::BadTable(QStringLiteral("%1:%2: %3").arg(t.file).arg(r.line()).arg(why).toStdString());
}

template <size_t N>
int NameIndex(const char* const (&names)[N], const QString& name) {
  for (size_t i = 0; i < N; ++i)
    if (name == QLatin1String(names[i])) return int(i);
  // No name matched. Callers must test for this before casting the result to an enum.
  return -1;
}

int16_t Int16(const dt::Table& t, const dt::Row& r, const char* column) {
  const int v = r.integer(column);
  // Checked before narrowing: 40000 would otherwise become -25536 and pass as an ordinary number.
  if (v < INT16_MIN || v > INT16_MAX) Refuse(t, r, QStringLiteral("%1 out of range").arg(QLatin1String(column)));
  return int16_t(v);
}

struct Reader {
  CatalogueFiles& out;

  // The pointer is good while the stored bytes stay unchanged in out.texts. An empty text still
  // gives a valid empty string here, whereas KeepOrNull gives null, so a row can say that it has
  // no text of its own.
  const char* Keep(const QString& s) {
    out.texts.push_back(s.toUtf8());
    return out.texts.back().constData();
  }
  const char* KeepOrNull(const QString& s) { return s.isEmpty() ? nullptr : Keep(s); }
  Group GroupOf(const dt::Table& t, const dt::Row& r, const QString& name) {
    const int g = NameIndex(kGroupNames, name);
    if (g < 0) Refuse(t, r, QStringLiteral("unknown group \"%1\"").arg(name));
    return Group(g);
  }

  void Groups(const dt::Table& g) {
    if (g.size() != kGroupCount) throw dt::BadTable(g.file.toStdString() + ": expected one row per group");
    for (const auto& r : g) {
      const Group group = GroupOf(g, r, r.text("group"));
      // Together with the size check this makes a group's number its row index, with no group
      // missing or repeated. Info relies on that when it indexes the rows by group.
      if (int(group) != r.index()) Refuse(g, r, QStringLiteral("groups out of load order"));
      out.groups.push_back({group, Keep(r.text("group")), Keep(r.text("caption")), Int16(g, r, "save"),
                            Int16(g, r, "reset"), Int16(g, r, "showDefaults"), Int16(g, r, "showStandard"),
                            Int16(g, r, "frame")});
    }
  }

  void Sliders(const dt::Table& s) {
    std::vector<bool> listed(32768);  // positions are 16-bit, indexes too
    for (const auto& r : s) {
      const int form = NameIndex(kFormNames, r.text("form"));
      if (form < 0) Refuse(s, r, QStringLiteral("unknown form \"%1\"").arg(r.text("form")));
      const int16_t slider = Int16(s, r, "slider");
      // Must come before listed is indexed below, since a negative number cast to size_t would
      // land far outside it.
      if (slider < 0) Refuse(s, r, QStringLiteral("negative slider index"));
      out.sliders.push_back({slider,
                             GroupOf(s, r, r.text("group")),
                             Keep(r.text("key")),
                             Keep(r.text("section")),
                             Keep(r.text("caption")),
                             r.integer("scale"),
                             Int16(s, r, "loadDefault"),
                             r.empty("reset") ? kNoReset : Int16(s, r, "reset"),
                             Int16(s, r, "min"),
                             Int16(s, r, "max"),
                             Int16(s, r, "label"),
                             Form(form),
                             r.integer("divisor"),
                             Keep(r.text("pattern")),
                             r.flag("rangeAdvice"),
                             Int16(s, r, "registration"),
                             Int16(s, r, "resetOrder"),
                             Int16(s, r, "left"),
                             Int16(s, r, "top"),
                             KeepOrNull(r.text("pageCaption")),
                             r.empty("captionLabel") ? kNoLabel : Int16(s, r, "captionLabel"),
                             KeepOrNull(r.text("captionTooltip"))});
      if (listed[size_t(slider)]) Refuse(s, r, QStringLiteral("slider %1 listed twice").arg(slider));
      listed[size_t(slider)] = true;
    }
    // Each group's rows stand together, groups in load order.
    const std::vector<SliderRow>& all = out.sliders;
    std::array<bool, kGroupCount> seen{};
    // From each run's first row i, j moves on to the row after the run. Rows of groups 0, 0, 2
    // give the runs 0 to 2 and 2 to 3, so group 0 gets start 0 and count 2, and group 2 gets start
    // 2 and count 1. Group 1 keeps count 0, an empty range.
    for (size_t i = 0, j = 0; i < all.size(); i = j) {
      while (j < all.size() && all[j].group == all[i].group) ++j;
      const size_t g = size_t(all[i].group);
      // A group that comes back after another one, as in 0, 2, 0, is refused: a single start and
      // count could not describe its two runs.
      if (seen[g] || (i > 0 && all[i].group < all[i - 1].group))
        Refuse(s, s[int(i)], QStringLiteral("group rows not together in load order"));
      seen[g] = true;
      out.firstSlider[g] = int16_t(i);
      out.sliderCount[g] = int16_t(j - i);
    }
  }

  void Switches(const dt::Table& w) {
    for (const auto& r : w)
      out.switches.push_back({Int16(w, r, "box"), Keep(r.text("caption")), Keep(r.text("key")),
                              r.flag("tickedWhenZero"), r.flag("resetTicked"), Int16(w, r, "left"),
                              Int16(w, r, "top")});
  }

  void ResetAll(const dt::Table& a) {
    for (const auto& r : a) {
      ResetAllRow row{Int16(a, r, "button"), Keep(r.text("tooltip")), Int16(a, r, "frame"), {}, 0};
      const QStringList names = r.text("groups").split(QLatin1Char('|'));
      // Tested before the copy because groups has a fixed size. "Tires|Forces" fills two places
      // and leaves count at 2. The unused places hold zero, which is also a real group, so readers
      // must stop at count. An empty cell splits into one empty name, which GroupOf refuses.
      if (names.size() > int(std::size(row.groups))) Refuse(a, r, QStringLiteral("more than four groups"));
      for (const QString& n : names) row.groups[size_t(row.count++)] = GroupOf(a, r, n);
      out.resetAll.push_back(row);
    }
  }
};

}  // namespace

CatalogueFiles ReadCatalogueFiles(const QString& folder) {
  CatalogueFiles files;
  Reader read{files};
  const auto table = [&](const char* name, std::span<const Column> columns) {
    return dt::Read(folder + QLatin1Char('/') + QLatin1String(name), columns);
  };
  read.Groups(table("groups.tsv", kGroupColumns));
  read.Sliders(table("sliders.tsv", kSliderColumns));
  read.Switches(table("switches.tsv", kSwitchColumns));
  read.ResetAll(table("resetall.tsv", kResetAllColumns));
  return files;
}

// Neither lookup checks its range, so the argument must be a real enumerator.
const char* GroupName(Group g) { return kGroupNames[size_t(g)]; }
const char* FormName(Form f) { return kFormNames[size_t(f)]; }

}  // namespace tavrin::catalogue
