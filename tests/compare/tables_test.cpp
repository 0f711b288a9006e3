// The compare tables against the catalogue, and the conversions of every rule.
#include <gtest/gtest.h>

#include <QSet>
#include <vector>

#include "catalogue/cataloguetable.h"
#include "catalogue/parameters.h"
#include "compare/compare.h"
#include "compare/comparetable.h"
#include "platform/vb.h"

namespace {

using namespace tavrin;
using namespace tavrin::compare;

// Checks the compare tables as plain data, without opening a window. The first three tests pin row
// counts, the order of labels in each group, and agreement with the slider, group and switch
// tables of the catalogue, so a change on one side alone fails here. The parameterised test then
// feeds texts, as an ini read would return them, through the conversion of the row found by label,
// and the last test covers the suffix added for a moved slider. The tests share no state and can
// run in any order.
TEST(CompareTables, CountsAndOrder) {
  int groupRows = 0, average = 0, driverRows = 0;
  bool driversStarted = false;
  for (const CompareRow& r : Rows()) {
    const bool driver = r.group == kDriverCharacter || r.group == kDriverMechanical;
    if (driver) driversStarted = true;
    // Once the first driver row has set the flag, a later non-driver row compares false with true
    // and fails.
    EXPECT_EQ(driver, driversStarted) << "driver rows come last: lbl " << r.label;
    if (driver)
      ++driverRows;
    else if (r.current == CurrentRule::Average)
      ++average;
    else
      ++groupRows;
  }
  EXPECT_EQ(groupRows, 250);
  EXPECT_EQ(average, 1);
  EXPECT_EQ(driverRows, 20);
  EXPECT_EQ(SwitchCompares().size(), 8u);
  EXPECT_EQ(CompareGroups().size(), 33u);  // 31 catalogue groups and the 2 driver pages

  // Every group's value labels in the order Show Defaults and the release write them,
  // and where it differs, the order Show Standard reads and writes them.
  struct Order {
    // An entry that gives no second list leaves it empty, which stands for "same order as the
    // first".
    const char* group;
    std::vector<int> labels, standard;
  };
  // Both ends are included: range(87, 99) gives 13 labels, and joining {171} makes the 14 of
  // ProblemsFailures.
  const auto range = [](int first, int last) {
    std::vector<int> out;
    for (int l = first; l <= last; ++l) out.push_back(l);
    return out;
  };
  // Takes the first list by value, so appending changes only the copy.
  const auto join = [](std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Order orders[] = {
      {"Competence", {6, 10, 11, 12}, {6, 10, 12, 11}},
      {"Consumables", {0, 2, 4, 294, 295}},
      {"ProblemsFailures", join(range(87, 99), {171})},
      {"Suspension", range(272, 281)},
      {"Tires", range(282, 291)},
      {"Forces", range(172, 186)},
      {"EnginePhysics", range(202, 205)},
      {"GlobalPhysics", range(498, 500)},
      {"GlobalScaling", range(264, 269)},
      {"ParameterScaling", range(210, 224)},
      {"DrivingLineStraight", range(299, 305)},
      {"DrivingLineCornering", range(326, 333)},
      {"BasicTransitionStraight", range(317, 324)},
      {"BasicTransitionCornering", range(334, 342)},
      {"AbruptTransitionStraight", range(368, 375)},
      {"AbruptTransitionCornering", range(385, 393)},
      {"LineImprovementStraight", range(520, 526)},
      {"LineImprovementCornering", range(541, 548)},
      {"EnteringPitsStraight", range(402, 409)},
      {"EnteringPitsCornering", range(419, 426)},
      // The right column first, then the transition times of the two neighbouring sections.
      {"ApproachPitStallStraight", join(range(427, 430), join(range(432, 435), {431, 436}))},
      {"ApproachPitStallCornering", range(443, 450)},
      {"LeavingPitsStraight", range(466, 472)},
      {"LeavingPitsCornering", range(486, 493)},
      {"Random", range(550, 558)},
      {"MagicNumbers", range(568, 579)},
      {"DrivingStyle", range(592, 601)},
      {"DrivingStyle2", range(613, 621)},
      {"LossOfControl", range(643, 648)},
      {"PracticeMisc", range(700, 705)},
      {"DriverCharacter", join(range(66, 71), {50})},
      {"DriverMechanical", join({14}, range(28, 39))},
  };
  // Keeps the order of the rows, so the vector comparisons below fail on a swapped pair as well as
  // on a missing label.
  const auto labelsOf = [](const std::vector<const CompareRow*>& rows) {
    std::vector<int> out;
    for (const CompareRow* r : rows) out.push_back(r->label);
    return out;
  };
  size_t rows = 0;
  for (const Order& o : orders) {
    const QString group = QString::fromLatin1(o.group);
    // Stops at an unknown group name, so that a misspelt entry is reported as such and not as a
    // list of wrong labels.
    ASSERT_NE(FindGroup(group), nullptr) << o.group;
    EXPECT_EQ(labelsOf(RowsOf(group)), o.labels) << o.group;
    EXPECT_EQ(labelsOf(StandardRowsOf(group)), o.standard.empty() ? o.labels : o.standard) << o.group;
    rows += o.labels.size();
  }
  // Catches rows whose group is not listed above: the lists add up to 271 labels, the same as 250
  // + 1 + 20 in the counts.
  EXPECT_EQ(rows, Rows().size());
}

TEST(CompareTables, RowsMatchTheCatalogue) {
  QSet<int> labels;
  for (const CompareRow& r : Rows()) {
    EXPECT_FALSE(labels.contains(r.label)) << "lbl " << r.label << " twice";
    labels.insert(r.label);
    // Driver rows and rows without a slider have no slider entry to be matched here. The skip
    // comes after the duplicate check, so their labels must still be unique.
    if (r.group == kDriverCharacter || r.group == kDriverMechanical || r.slider < 0) continue;
    const catalogue::SliderRow* s = catalogue::FindSlider(r.slider);
    ASSERT_NE(s, nullptr) << "hsc " << r.slider;
    EXPECT_EQ(QString::fromLatin1(catalogue::Info(s->group).key), r.group) << "hsc " << r.slider;
    EXPECT_EQ(s->label, r.label) << "hsc " << r.slider;
    EXPECT_EQ(QString::fromLatin1(s->key), r.key) << "hsc " << r.slider;
    const CompareGroup* g = FindGroup(r.group);
    ASSERT_NE(g, nullptr);
    // A row's own section wins, and an empty one falls back to its group's. The catalogue's text
    // is trimmed first because spaces around the name are not part of the comparison.
    const QString section = r.section.isEmpty() ? g->section : r.section;
    EXPECT_EQ(section, QString::fromLatin1(s->section).trimmed()) << "hsc " << r.slider;
    // Show Current equals the value display, except the two loss-of-control rows' six decimals.
    for (int p : {s->min, s->loadDefault, s->max}) {
      // The two ends and the load default are tried, so a wrong scale or number of decimals shows
      // at more than one position.
      const QString display = catalogue::DisplayText(*s, p);
      // Adding one "0" makes up the missing decimal: a current text of "0.349000" has to match a
      // display of "0.3490000".
      if (r.slider == 302 || r.slider == 303)
        EXPECT_EQ(CurrentText(r, p) + QStringLiteral("0"), display);
      else
        EXPECT_EQ(CurrentText(r, p), display) << "hsc " << r.slider << " at " << p;
    }
  }
}

TEST(CompareTables, GroupsMatchTheCatalogueButtons) {
  // Goes from the catalogue to the compare groups only. The driver pages have no catalogue entry,
  // and the group count in the first test covers them.
  for (const catalogue::GroupRow& c : catalogue::Groups()) {
    const CompareGroup* g = FindGroup(QString::fromLatin1(c.key));
    ASSERT_NE(g, nullptr) << c.key;
    EXPECT_EQ(g->showDefaults, c.showDefaults) << c.key;
    EXPECT_EQ(g->showStandard, c.showStandard) << c.key;
  }
  const auto switches = catalogue::Switches();
  // Has to stop the test on a mismatch, because the loop uses one index for both tables. Switches
  // are paired by position, so their order matters too.
  ASSERT_EQ(switches.size(), SwitchCompares().size());
  for (size_t i = 0; i < switches.size(); ++i) {
    EXPECT_EQ(SwitchCompares()[i].box, switches[i].box);
    EXPECT_EQ(SwitchCompares()[i].key, QString::fromLatin1(switches[i].key));
    EXPECT_EQ(SwitchCompares()[i].tickedWhenZero, switches[i].tickedWhenZero);
    EXPECT_EQ(SwitchCompares()[i].defaultsTicked, switches[i].resetTicked);
  }
}

// Returns the first match, which is enough because labels are unique. An unknown label throws,
// which fails the test that asked for it.
const CompareRow& RowOf(int label) {
  for (const CompareRow& r : Rows())
    if (r.label == label) return r;
  throw std::logic_error("no row");
}

struct Conversion {
  int label;
  const char* read;
  const char* shown;  // nullptr: error
  // Compared only when the expected text is null; successful cases leave it at 0.
  int error = 0;
};

class StandardConversion : public ::testing::TestWithParam<Conversion> {};

TEST_P(StandardConversion, ShowsTheRowsForm) {
  const Conversion& c = GetParam();
  const CompareRow& row = RowOf(c.label);
  if (c.shown) {
    EXPECT_EQ(StandardText(row, QString::fromLatin1(c.read)), QString::fromUtf8(c.shown));
  } else {
    // The failure line is reached only if the conversion returns normally. An exception of another
    // type is not caught here and fails the test through the framework.
    try {
      StandardText(row, QString::fromLatin1(c.read));
      ADD_FAILURE() << "no error for " << c.read;
    } catch (const platform::vb::Error& e) {
      EXPECT_EQ(e.number(), c.error);
    }
  }
}

// "Not Found!" is what the ini read gives for a missing key, so each kind of rule has to settle
// it: pass it on, raise 13 (type mismatch), or count it as 0. The halves come as a pair because
// one alone proves little: cutting off would give 400 and 401, rounding up 401 and 402, and only
// halves to even gives 400 and 402. For 0.07, the product with 100 in doubles is
// 7.000000000000001, yet the text must be "7".
INSTANTIATE_TEST_SUITE_P(
    Rules, StandardConversion,
    ::testing::Values(Conversion{87, "10.000000", "10.000000%"},                     // as read then "%"
                      Conversion{87, "Not Found!", "Not Found!%"},                   // no conversion, no error
                      Conversion{568, "3.000000", "3.000000"},                       // as read
                      Conversion{272, "0.6", "0.600000"},                            // value, pattern
                      Conversion{272, "Not Found!", "Not Found!"},                   // not a number: unchanged
                      Conversion{550, "0.550000", "5.5"},                            // value x 10, plain form
                      Conversion{550, "0.07", "0.7"}, Conversion{593, "0.07", "7"},  // x 100: plain, no binary noise
                      Conversion{550, "Not Found!", nullptr, 13},                    // strict
                      Conversion{550, "1e308", nullptr, 6},                          // beyond a double
                      Conversion{615, "0.925", "92.5"},                              // x 100 with "0.0"
                      Conversion{616, "1.000000", "0.010000"},                       // value / 100
                      Conversion{595, "400.5", "400"}, Conversion{595, "401.5", "402"},  // rounded, halves to even
                      Conversion{595, "40000", nullptr, 6},                              // outside 16 bits
                      Conversion{6, "12.5", "12%"},                                      // rounded then "%"
                      Conversion{6, "x", nullptr, 13}, Conversion{645, "0.349", "349"},  // leading number x 1000
                      Conversion{645, "Not Found!", "0"}, Conversion{645, " 0.2 abc", "200"}));

// The difference is position minus default, so 13 against "10%" gives +3 and 7 gives -3. Equal
// values add nothing, not even the two spaces.
TEST(CompareTables, RelativeDifference) {
  EXPECT_EQ(WithRelativeDifference(QStringLiteral("10%"), 10), QStringLiteral("10%"));
  EXPECT_EQ(WithRelativeDifference(QStringLiteral("10%"), 13), QStringLiteral("10%  (+3%)"));
  EXPECT_EQ(WithRelativeDifference(QStringLiteral("10%"), 7), QStringLiteral("10%  (-3%)"));
}

}  // namespace
