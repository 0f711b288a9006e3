// The viewer's text and tree of the default global AI file: texts, counts
// and order, and where they differ from a newly written file.
#include "defaults/aifileviews.h"

#include <gtest/gtest.h>

#include <QSet>

#include "defaults/defaultaifile.h"
#include "expectedaifile.h"

namespace {

using namespace tavrin::defaults;

// The list counts from 0 while the tests use line numbers from 1, so line n of the new file is
// element n - 1.
QStringList NewFileLines() {
  QStringList out;
  for (const QByteArray& l : NewAIFileLines()) out.append(QString::fromLatin1(l));
  return out;
}

// The cut starts at the ";" itself, so the result can be set straight after a respelled value and
// its blanks. A key's description is thus taken from the new file and not spelled a second time
// here.
QString CommentOf(const QString& line) { return line.mid(line.indexOf(QLatin1String("; "))); }

// The five lines whose value text the views spell with other decimals:
// line number, key, value text, blanks before ";", column of ";".
struct Respelled {
  int line;
  const char* key;
  const char* value;
  int blanks;
  int column;
};
// Lines are named by their number in the whole file, so adding or removing a line in the default
// file moves every later entry.
constexpr Respelled kRespelled[] = {
    {94, "improve_initial_increase", "0.0000000", 8, 45},
    {138, "suspension_mechanical_drag_coeff", "0.0025000", 4, 49},
    {147, "tire_failure_mechanical_drag_coeff", "0.00300", 1, 46},
    {153, "alt_accel_k2", "0.32000", 18, 41},
    {162, "max_lat_acc_from_speed", "0.0125000", 10, 45},
};

TEST(DefaultAIFileTextView, IsTheNewFileWithFiveValuesRespelled) {
  const TextViewModel view = BuildDefaultAIFileText();
  ASSERT_TRUE(view.text.endsWith(QLatin1String("-- 1.475 * ONE_G\r\n")));
  EXPECT_EQ(view.text.count(QLatin1String("\r\n")), 326);
  // Together with the CR LF count above, this shows that no line feed stands without its carriage
  // return.
  EXPECT_EQ(view.text.count(QLatin1Char('\n')), 326);
  // Text that ends in the separator splits into one extra, empty element; it has to come off
  // before the lines are counted or compared by index.
  QStringList lines = view.text.split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.takeLast(), QString()) << "the last line ends with CR LF too";
  ASSERT_EQ(lines.size(), 326);
  EXPECT_EQ(lines.first(), QStringLiteral("; *************************************"));
  EXPECT_EQ(lines.count(QString()), 23);

  const QStringList fileLines = NewFileLines();
  // Remembers which lines were held to the table, so that the loop over the whole text can leave
  // them out.
  QSet<int> respelled;
  for (const Respelled& r : kRespelled) {
    respelled.insert(r.line);
    // The line is rebuilt whole: key and value from the table, the description from the new file.
    // A change to the blanks or the description therefore fails just as a wrong value does.
    const QString expected = QLatin1String(r.key) + QStringLiteral(" = ") + QLatin1String(r.value) +
                             QString(r.blanks, QLatin1Char(' ')) + CommentOf(fileLines[r.line - 1]);
    EXPECT_EQ(lines[r.line - 1], expected) << "line " << r.line;
    // The expected line already fixes this position; the separate check holds the table's column
    // to its blank count.
    EXPECT_EQ(lines[r.line - 1].indexOf(QLatin1Char(';')) + 1, r.column) << "line " << r.line;
  }
  // Every line not in the table must match the written file character for character, so a sixth
  // respelled value would fail here.
  for (int n = 1; n <= 326; ++n)
    if (!respelled.contains(n)) {
      EXPECT_EQ(lines[n - 1], fileLines[n - 1]) << "line " << n;
    }
  EXPECT_TRUE(lines[155 - 1].startsWith(QLatin1String(";alt_accel_k2 = 0.488700 ")))
      << "the alternative keeps its value";
}

TEST(DefaultAIFileTextView, IsTheSameOnEveryCallAndCaptionedWhiteOnSilver) {
  const TextViewModel first = BuildDefaultAIFileText();
  const TextViewModel second = BuildDefaultAIFileText();
  EXPECT_EQ(first.text, second.text);
  EXPECT_EQ(first.caption.text, QStringLiteral(" ** default Orvo orvo_ai.ini file **"));
  EXPECT_EQ(first.caption.background, QColor(192, 192, 192));
  EXPECT_EQ(first.caption.foreground, QColor(255, 255, 255));

  const CaptionLook loading = LoadingCaption();
  EXPECT_EQ(loading.text, QStringLiteral(" LOADING DATA - PLEASE WAIT..."));
  EXPECT_EQ(loading.background, QColor(255, 255, 255));
  EXPECT_EQ(loading.foreground, QColor(255, 0, 0));
}

// GoogleTest makes a new fixture object for each test, so each one starts from its own freshly
// built tree.
class DefaultAIFileTree : public ::testing::Test {
 protected:
  // Searches from the front and returns a pointer into tree_, valid only while the fixture's node
  // list stays unchanged. A key that is not there gives null, which callers test before reading
  // the node.
  const TreeNode* Find(const QString& key) const {
    for (const TreeNode& n : tree_.nodes)
      if (n.key == key) return &n;
    return nullptr;
  }
  TreeViewModel tree_ = BuildDefaultAIFileTree();
};

TEST_F(DefaultAIFileTree, HasOneNodePerSectionAndKeyLineInFileOrder) {
  // 15 section nodes and 266 key nodes make 281. The assertion stops the test on any other size,
  // because the walk below indexes the nodes without a check of its own.
  ASSERT_EQ(tree_.nodes.size(), 281);
  struct Count {
    const char* section;
    int keys;
  };
  // The order matters as much as the numbers: the sections are expected in just this sequence, and
  // the key counts add up to 266.
  const Count counts[] = {{"behavior", 31},
                          {"driver_modeling", 40},
                          {"magic", 22},
                          {"mechanical", 38},
                          {"physics", 19},
                          {"follow_line", 15},
                          {"basic_line_transition", 17},
                          {"abrupt_line_transition", 17},
                          {"entering_pits", 16},
                          {"approaching_pit_stall", 16},
                          {"leaving_pits", 15},
                          {"line_improvement", 15},
                          {"entering_pit_stall", 1},
                          {"leaving_pit_stall", 1},
                          {"GP", 3}};
  // One index runs through sections and keys alike: "behavior" is node 0, its 31 keys are nodes 1
  // to 31, and "driver_modeling" must then be node 32.
  int i = 0;
  for (const Count& c : counts) {
    const TreeNode& section = tree_.nodes[i++];
    // An empty parent key marks a top-level node; the other tests tell sections from keys by it.
    EXPECT_EQ(section.parentKey, QString());
    EXPECT_EQ(section.key, QLatin1String(c.section));
    EXPECT_EQ(section.text, QStringLiteral("[ ") + QLatin1String(c.section) + QStringLiteral(" ]"));
    for (int k = 0; k < c.keys; ++k)
      EXPECT_EQ(tree_.nodes[i++].parentKey, QLatin1String(c.section)) << c.section << " " << k;
  }
  EXPECT_EQ(i, 281);
  EXPECT_EQ(tree_.nodes.last().key, QStringLiteral("nominal_traction_circle"));
}

TEST_F(DefaultAIFileTree, KeyNodesReadKeyDashValueOfEveryKeyLine) {
  // Keyed by line number and not by key name, because a name can stand in several sections with
  // different values.
  QHash<int, QString> respelledValue;
  for (const Respelled& r : kRespelled) respelledValue.insert(r.line, QLatin1String(r.value));
  QStringList expectedTexts;
  for (const auto& row : expected::kKeyLines) {
    // Rows whose key begins with ";" are commented-out alternatives, which get no node in the
    // tree.
    if (row.key[0] == ';') continue;
    const QString value = respelledValue.value(row.line, QLatin1String(row.value));
    expectedTexts.append(QLatin1String(row.key) + QStringLiteral("  -  ") +
                         (row.line == 15 ? QStringLiteral(" ") : QString()) + value);
  }
  QStringList texts;
  for (const TreeNode& n : tree_.nodes)
    if (!n.parentKey.isEmpty()) texts.append(n.text);
  // Comparing whole lists checks the order and the number of key nodes along with their texts.
  EXPECT_EQ(texts, expectedTexts);
}

TEST_F(DefaultAIFileTree, NodeKeysAreDistinctWithTheSectionDigitOnRepeatedFuzzyKeys) {
  QSet<QString> keys;
  int withDigit = 0;
  for (const TreeNode& n : tree_.nodes) {
    keys.insert(n.key);
    // The text begins with the plain key name, so a node key that differs from the first word of
    // its text has had something appended. Sections are left out, as their text begins with "[".
    if (!n.parentKey.isEmpty() && n.key != n.text.section(QLatin1Char(' '), 0, 0)) ++withDigit;
  }
  // The set drops duplicates, so two nodes sharing a key would make it smaller than the 281 nodes.
  EXPECT_EQ(keys.size(), 281);
  // The key counts of the eight sections from "basic_line_transition" to "leaving_pit_stall" add
  // up to this: 17 + 17 + 16 + 16 + 15 + 15 + 1 + 1 = 98. "follow_line" comes first among the
  // fuzzy sections and adds no digit.
  EXPECT_EQ(withDigit, 98);
  EXPECT_FALSE(keys.contains(QStringLiteral("dlat_trans_time")));
  EXPECT_FALSE(keys.contains(QStringLiteral("cornering_dlat_trans_time")));

  struct Case {
    const char* key;
    const char* parent;
    const char* text;
  };
  // The last digit of a key can be the section's and not the name's: "dlat_accel_k12" is
  // "dlat_accel_k1" in the second fuzzy section, and "cornering_dlat_accel_k27" is
  // "cornering_dlat_accel_k2" in the seventh. The text keeps the plain name in each case.
  const Case cases[] = {
      {"dlong_speed_dropoff_coeff", "behavior", "dlong_speed_dropoff_coeff  -   0.000000"},
      {"n_ai_cars", "magic", "n_ai_cars  -  -1.000000"},
      {"tire_failure_chance", "mechanical", "tire_failure_chance  -  3.000000"},
      {"tire_failure_mechanical_drag_coeff", "mechanical", "tire_failure_mechanical_drag_coeff  -  0.00300"},
      {"alt_accel_k1", "physics", "alt_accel_k1  -  0.070000"},
      {"alt_accel_k2", "physics", "alt_accel_k2  -  0.32000"},
      {"max_lat_acc_from_speed", "physics", "max_lat_acc_from_speed  -  0.0125000"},
      {"avoid_time_coeff", "follow_line", "avoid_time_coeff  -  0.100"},
      {"avoid_time_coeff3", "abrupt_line_transition", "avoid_time_coeff  -  0.06"},
      {"dlat_trans_time2", "basic_line_transition", "dlat_trans_time  -  4.000000"},
      {"dlat_trans_time4", "entering_pits", "dlat_trans_time  -  0.000000"},
      {"dlat_trans_time8", "entering_pit_stall", "dlat_trans_time  -  108.000000"},
      {"dlat_trans_time9", "leaving_pit_stall", "dlat_trans_time  -  108.000000"},
      {"cornering_dlat_trans_time2", "basic_line_transition", "cornering_dlat_trans_time  -  3.000000"},
      {"cornering_dlat_trans_time3", "abrupt_line_transition", "cornering_dlat_trans_time  -  2.000000"},
      {"dlat_accel_k12", "basic_line_transition", "dlat_accel_k1  -  0.0056"},
      {"dlat_accel_k17", "line_improvement", "dlat_accel_k1  -  0.00500"},
      {"cornering_dlat_accel_k27", "line_improvement", "cornering_dlat_accel_k2  -  0.200000"},
      {"nominal_traction_circle", "GP", "nominal_traction_circle  -  0.0111540"},
  };
  for (const Case& c : cases) {
    const TreeNode* n = Find(QLatin1String(c.key));
    // Stops the test on a missing node, since the next lines read through the pointer.
    ASSERT_TRUE(n) << c.key;
    EXPECT_EQ(n->parentKey, QLatin1String(c.parent)) << c.key;
    EXPECT_EQ(n->text, QLatin1String(c.text)) << c.key;
  }
  // A digit is the section's fixed ordinal and not a running count of the name's appearances, so
  // "dlat_trans_time" goes from 4 to 8 with no 6 or 7 between.
  for (const char* k : {"dlat_trans_time", "dlat_trans_time6", "dlat_trans_time7", "cornering_dlat_trans_time4"})
    EXPECT_FALSE(Find(QLatin1String(k))) << k;
}

TEST_F(DefaultAIFileTree, IsRebuiltWholeAndCaptionedAsDefaultValues) {
  const TreeViewModel again = BuildDefaultAIFileTree();
  // Must hold before the loop, which uses one index for both lists.
  ASSERT_EQ(again.nodes.size(), tree_.nodes.size());
  for (qsizetype i = 0; i < again.nodes.size(); ++i) {
    EXPECT_EQ(again.nodes[i].key, tree_.nodes[i].key);
    EXPECT_EQ(again.nodes[i].text, tree_.nodes[i].text);
  }
  EXPECT_EQ(tree_.caption.text, QStringLiteral(" ** default Orvo values **"));
  EXPECT_EQ(tree_.caption.background, QColor(192, 192, 192));
  EXPECT_EQ(tree_.caption.foreground, QColor(255, 255, 255));
}

TEST(AITreeNodeKey, AppendsTheFuzzySectionOrdinalFromTheSecondOn) {
  EXPECT_EQ(AITreeNodeKey(QStringLiteral("follow_line"), QStringLiteral("avoid_time_coeff")),
            QStringLiteral("avoid_time_coeff"));
  // "leaving_pit_stall" is the ninth fuzzy section, hence the 9; "behavior" below is not one of
  // them, so its key stays as it is.
  EXPECT_EQ(AITreeNodeKey(QStringLiteral("leaving_pit_stall"), QStringLiteral("dlat_trans_time")),
            QStringLiteral("dlat_trans_time9"));
  EXPECT_EQ(AITreeNodeKey(QStringLiteral("behavior"), QStringLiteral("n_ai_cars")), QStringLiteral("n_ai_cars"));
}

}  // namespace
