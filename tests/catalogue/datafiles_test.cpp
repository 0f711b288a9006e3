// The catalogue's data files (resources/data/catalogue/): their columns and
// row counts, and the references between them, through the tables the
// catalogue reads from them.
#include <gtest/gtest.h>

#include <QFile>
#include <map>
#include <set>

#include "catalogue/cataloguetable.h"

namespace tavrin::catalogue {
namespace {

// The header line and the number of rows of a data file.
std::pair<QString, int> HeaderAndRows(const char* name) {
  QFile f(QStringLiteral(":/data/catalogue/%1").arg(QLatin1String(name)));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
  QString header;
  int rows = 0;
  for (const QByteArray& line : f.readAll().split('\n')) {
    if (line.isEmpty() || line.startsWith('#')) continue;
    if (header.isEmpty())
      header = QString::fromUtf8(line);
    else
      ++rows;
  }
  return {header, rows};
}

TEST(CatalogueFiles, ColumnsAndCounts) {
  const struct {
    const char* file;
    const char* header;
    int rows;
  } files[] = {
      {"sliders.tsv",
       "slider\tgroup\tkey\tsection\tcaption\tscale\tloadDefault\treset\tmin\tmax\tlabel\tform\tdivisor\tpattern\t"
       "rangeAdvice\tregistration\tresetOrder\tleft\ttop\tpageCaption\tcaptionLabel\tcaptionTooltip",
       250},
      {"groups.tsv", "group\tcaption\tsave\treset\tshowDefaults\tshowStandard\tframe", 31},
      {"switches.tsv", "box\tcaption\tkey\ttickedWhenZero\tresetTicked\tleft\ttop", 8},
      {"resetall.tsv", "button\ttooltip\tframe\tgroups", 13},
  };
  for (const auto& f : files) {
    const auto [header, rows] = HeaderAndRows(f.file);
    EXPECT_EQ(header, QString::fromLatin1(f.header)) << f.file;
    EXPECT_EQ(rows, f.rows) << f.file;
  }
  // Read into the catalogue's tables: every row arrived.
  EXPECT_EQ(Sliders().size(), 250u);
  EXPECT_EQ(Groups().size(), size_t(kGroupCount));
  EXPECT_EQ(Switches().size(), 8u);
  EXPECT_EQ(ResetAllButtons().size(), 13u);
}

TEST(CatalogueFiles, ReferencesBetweenTheTablesHold) {
  // Groups in load order, one row each; sliders grouped in that order and,
  // within a group, numbered 0.. in registration order, reset orders distinct.
  for (size_t i = 0; i < Groups().size(); ++i) EXPECT_EQ(size_t(Groups()[i].group), i);
  std::map<Group, std::set<int>> resetOrders;
  for (size_t i = 0; i < Sliders().size(); ++i) {
    const SliderRow& r = Sliders()[i];
    if (i > 0) {
      EXPECT_LE(Sliders()[i - 1].group, r.group) << r.slider;
    }
    const auto own = SlidersOf(r.group);
    EXPECT_EQ(&own[size_t(r.registration)], &r) << r.slider;
    if (r.reset != kNoReset) {
      EXPECT_TRUE(resetOrders[r.group].insert(r.resetOrder).second) << r.slider;
    }
    if (r.form == Form::Scaled) {
      EXPECT_GT(r.divisor, 0) << r.slider;
    }
  }
  for (const auto& [g, orders] : resetOrders) EXPECT_LT(*orders.rbegin(), int(SlidersOf(g).size())) << Info(g).key;
  EXPECT_TRUE(SlidersOf(Group::MagicFlags).empty()) << "the switches' group holds no slider";

  // Each Reset All Defaults button stands on the page of one of its groups
  // and names each group once.
  for (const ResetAllRow& r : ResetAllButtons()) {
    std::set<Group> groups(r.groups, r.groups + r.count);
    EXPECT_EQ(groups.size(), size_t(r.count)) << r.button;
    EXPECT_TRUE(std::any_of(groups.begin(), groups.end(), [&](Group g) { return Info(g).frame == r.frame; }))
        << r.button;
  }
  // Switch boxes are distinct and the keys are the [magic] section's own.
  std::set<int> boxes;
  std::set<std::string> keys;
  for (const SwitchRow& s : Switches()) {
    EXPECT_TRUE(boxes.insert(s.box).second) << s.box;
    EXPECT_TRUE(keys.insert(s.key).second) << s.key;
  }
}

}  // namespace
}  // namespace tavrin::catalogue
