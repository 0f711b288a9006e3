/*
 * Loads the compare tables from the embedded TSV resources and serves them through lookups by
 * group key. Each table is parsed on first use into a function-local static and kept for the rest
 * of the run, so the spans and row pointers handed out stay valid. Optional cells become fixed
 * defaults while a row is read, and the row is then checked as a whole. A bad rule name or an
 * inconsistent row throws BadTable with its line, out of whichever accessor was called first.
 */
#include "compare/comparetable.h"

#include <QHash>
#include <algorithm>

#include "platform/datatable.h"
#include "platform/vb.h"

namespace tavrin::compare {
namespace {

using platform::datatable::BadTable;
using platform::datatable::Column;
using platform::datatable::Row;
using Type = platform::datatable::Type;

// Matches the cell exactly, case included. An empty cell is an unknown rule too, so a row without
// a standard value has to say None.
StandardRule ParseStandard(const Row& r) {
  static const QHash<QString, StandardRule> kNames{
      {"None", StandardRule::None},      {"AsRead", StandardRule::AsRead}, {"Pattern", StandardRule::Pattern},
      {"Times", StandardRule::Times},    {"Divide", StandardRule::Divide}, {"Rounded", StandardRule::Rounded},
      {"Leading", StandardRule::Leading}};
  const auto it = kNames.find(r.text("standard"));
  if (it == kNames.end())
    throw BadTable(QStringLiteral("rows.tsv:%1: unknown standard rule").arg(r.line()).toStdString());
  return *it;
}

CurrentRule ParseCurrent(const Row& r) {
  static const QHash<QString, CurrentRule> kNames{{"Position", CurrentRule::Position},
                                                  {"Scaled", CurrentRule::Scaled},
                                                  {"Pattern", CurrentRule::Pattern},
                                                  {"Average", CurrentRule::Average}};
  const auto it = kNames.find(r.text("current"));
  if (it == kNames.end())
    throw BadTable(QStringLiteral("rows.tsv:%1: unknown current rule").arg(r.line()).toStdString());
  return *it;
}

std::vector<CompareRow> ReadRows() {
  static constexpr Column kColumns[] = {{"group", Type::Text},
                                        {"label", Type::Int},
                                        {"slider", Type::Int, true},
                                        {"section", Type::Text, true},
                                        {"key", Type::Text, true},
                                        {"defaults", Type::Text},
                                        {"relative", Type::Flag},
                                        {"standard", Type::Text},
                                        {"factor", Type::Int, true},
                                        {"standardPattern", Type::Text, true},
                                        {"standardSuffix", Type::Text, true},
                                        {"current", Type::Text},
                                        {"divisor", Type::Int, true},
                                        {"currentPattern", Type::Text, true},
                                        {"currentSuffix", Type::Text, true},
                                        {"ratio", Type::Int, true},
                                        {"standardOrder", Type::Int}};
  const auto table = platform::datatable::Read(QStringLiteral(":/data/compare/rows.tsv"), kColumns);
  std::vector<CompareRow> rows;
  for (const Row& r : table) {
    CompareRow c;
    c.group = r.text("group");
    c.label = r.integer("label");
    // -1 stands for no slider. The consistency check below relies on it, so a real index must not
    // be negative.
    c.slider = r.empty("slider") ? -1 : r.integer("slider");
    c.section = r.text("section");
    c.key = r.text("key");
    // A lone "-" means that Show Defaults leaves the label alone. The text then stays empty and
    // showsDefaults carries the distinction.
    c.showsDefaults = r.text("defaults") != QLatin1String("-");
    if (c.showsDefaults) c.defaults = r.text("defaults");
    c.relative = r.flag("relative");
    c.standard = ParseStandard(r);
    c.factor = r.empty("factor") ? 1 : r.integer("factor");
    c.standardPattern = r.text("standardPattern");
    c.standardSuffix = r.text("standardSuffix");
    c.current = ParseCurrent(r);
    c.divisor = r.empty("divisor") ? 1 : r.integer("divisor");
    c.currentPattern = r.text("currentPattern");
    c.currentSuffix = r.text("currentSuffix");
    c.ratio = r.empty("ratio") ? -1 : r.integer("ratio");
    c.standardOrder = r.integer("standardOrder");
    // Three rules hold for every stored row. The slider is absent exactly when the current rule is
    // Average: slider 12 with Average fails, and so does an empty slider with Position. A standard
    // rule other than None needs a key to look up. Scaled needs a positive divisor; an empty cell
    // has already become 1 and passes, while a written 0 is refused.
    if ((c.slider < 0) != (c.current == CurrentRule::Average) ||
        (c.standard != StandardRule::None && c.key.isEmpty()) || (c.current == CurrentRule::Scaled && c.divisor <= 0))
      throw BadTable(QStringLiteral("rows.tsv:%1: inconsistent row").arg(r.line()).toStdString());
    rows.push_back(std::move(c));
  }
  return rows;
}

std::vector<CompareGroup> ReadGroups() {
  static constexpr Column kColumns[] = {
      {"group", Type::Text}, {"section", Type::Text}, {"showDefaults", Type::Int, true}, {"showStandard", Type::Int}};
  std::vector<CompareGroup> groups;
  // An empty showDefaults cell becomes -1, which AddCompareRoutes tests before it binds that
  // button.
  for (const Row& r : platform::datatable::Read(QStringLiteral(":/data/compare/groups.tsv"), kColumns))
    groups.push_back({r.text("group"), r.text("section"), r.empty("showDefaults") ? -1 : r.integer("showDefaults"),
                      r.integer("showStandard")});
  return groups;
}

std::vector<SwitchCompare> ReadSwitches() {
  static constexpr Column kColumns[] = {
      {"box", Type::Int}, {"key", Type::Text}, {"defaultsTicked", Type::Flag}, {"tickedWhenZero", Type::Flag}};
  std::vector<SwitchCompare> switches;
  for (const Row& r : platform::datatable::Read(QStringLiteral(":/data/compare/switches.tsv"), kColumns))
    switches.push_back({r.integer("box"), r.text("key"), r.flag("defaultsTicked"), r.flag("tickedWhenZero")});
  return switches;
}

// The static is initialised once, on the first call, even with several threads calling. If
// ReadRows throws, nothing is kept and the next call reads the table again. RowsOf returns
// pointers into this vector, so it must stay const and must not be rebuilt.
const std::vector<CompareRow>& AllRows() {
  static const std::vector<CompareRow> rows = ReadRows();
  return rows;
}
const std::vector<CompareGroup>& AllGroups() {
  static const std::vector<CompareGroup> groups = ReadGroups();
  return groups;
}

}  // namespace

std::span<const CompareRow> Rows() { return AllRows(); }

// Keeps table order; an unknown group gives an empty list rather than an error.
std::vector<const CompareRow*> RowsOf(const QString& group) {
  std::vector<const CompareRow*> out;
  for (const CompareRow& r : AllRows())
    if (r.group == group) out.push_back(&r);
  return out;
}

// Sorts only the pointers, so the table keeps its own order for RowsOf. The sort must be stable
// because rows with equal standardOrder keep their table order: orders 2, 1, 1 come out as second,
// third, first row.
std::vector<const CompareRow*> StandardRowsOf(const QString& group) {
  auto rows = RowsOf(group);
  std::stable_sort(rows.begin(), rows.end(),
                   [](const CompareRow* a, const CompareRow* b) { return a->standardOrder < b->standardOrder; });
  return rows;
}

std::span<const CompareGroup> CompareGroups() { return AllGroups(); }

// The result is null for a key without a group, so callers have to test it.
const CompareGroup* FindGroup(const QString& group) {
  for (const CompareGroup& g : AllGroups())
    if (g.group == group) return &g;
  return nullptr;
}

std::span<const SwitchCompare> SwitchCompares() {
  static const std::vector<SwitchCompare> switches = ReadSwitches();
  return switches;
}

}  // namespace tavrin::compare
