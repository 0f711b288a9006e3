// The viewer's trees as nodes, without widgets: the tables they are built
// from, and each loader on small files that show its rules.
#include <gtest/gtest.h>

#include <QSet>

#include "defaults/defaultaifile.h"
#include "defaults/defaultdriverfile.h"
#include "defaults/driverfileviews.h"
#include "drivers/drivertables.h"
#include "platform/files.h"
#include "support/fixtures.h"
#include "viewer/viewertrees.h"

namespace {

using namespace tavrin;
using namespace tavrin::viewer;
using defaults::TreeNode;

QString NodeText(const QList<TreeNode>& nodes, const QString& key) {
  for (const TreeNode& n : nodes)
    if (n.key == key) return n.text;
  return QStringLiteral("<none>");
}

QSet<QString> Keys(const QList<TreeNode>& nodes) {
  QSet<QString> keys;
  for (const TreeNode& n : nodes) keys.insert(n.key);
  return keys;
}

TEST(ViewerTables, TheAITreeIsTheDefaultFilesActiveKeysInOrder) {
  EXPECT_EQ(AITreeEntries().size(), 266);
  const QStringList sections = AITreeSections();
  ASSERT_EQ(sections.size(), 15);
  const int counts[] = {31, 40, 22, 38, 19, 15, 17, 17, 16, 16, 15, 15, 1, 1, 3};
  for (int i = 0; i < 15; ++i) {
    int n = 0;
    for (const AITreeEntry& e : AITreeEntries()) n += e.section == sections[i];
    EXPECT_EQ(n, counts[i]) << sections[i].toStdString();
  }
  EXPECT_EQ(sections.first(), QStringLiteral("behavior"));
  EXPECT_EQ(sections.last(), QStringLiteral("GP"));
}

TEST(ViewerTables, DriverKeysAreTheRecordLessTwo) {
  const QStringList& keys = DriverTreeKeys();
  EXPECT_EQ(keys.size(), 31);
  EXPECT_FALSE(keys.contains(QStringLiteral("magic_grip")));
  EXPECT_FALSE(keys.contains(QStringLiteral("starting_grid_seed")));
  EXPECT_EQ(keys.first(), QStringLiteral("team_number"));
  EXPECT_EQ(keys.last(), QStringLiteral("photo"));
}

// resources/data/viewer/workingtree.tsv: seven character rows, then thirteen mechanical ones.
TEST(ViewerTables, TheWorkingTreeFileHoldsTheTwentyRatings) {
  const QList<WorkingTreeLeaf>& leaves = WorkingTreeLeaves();
  ASSERT_EQ(leaves.size(), 20);
  QSet<QString> keys, suffixes;
  for (int i = 0; i < leaves.size(); ++i) {
    EXPECT_EQ(leaves[i].group, i < 7 ? QStringLiteral("Char") : QStringLiteral("Mech")) << i;
    EXPECT_TRUE(leaves[i].label.endsWith(QStringLiteral("  -  "))) << i;
    EXPECT_TRUE(leaves[i].suffix.startsWith(QLatin1Char('_'))) << i;
    keys.insert(leaves[i].key);
    suffixes.insert(leaves[i].suffix);
  }
  QSet<QString> ratings;
  for (const char* k : drivers::kDriverRatings) ratings.insert(QString::fromLatin1(k));
  EXPECT_EQ(keys, ratings);
  EXPECT_EQ(suffixes.size(), 20);
  EXPECT_EQ(leaves[4].label, QStringLiteral("Quickness  -  "));
  EXPECT_EQ(leaves[6].suffix, QStringLiteral("_ghs"));
}

class TreeFileTest : public testsupport::TempFolderTest {};

TEST_F(TreeFileTest, AnAIFileShowsItsKnownKeysEachFromItsOwnSection) {
  const QString path = Write(QStringLiteral("ai.ini"),
                             "; a comment the tree never shows\r\n[ behavior ]\r\n"
                             "attempt_outbrake_dlong_sep = 12.410400     ; a note\r\n"
                             "auto_blocker_line_speed_pct =\r\nunknown_key = 4\r\n"
                             "[ follow_line ]\r\ncornering_dlat_accel_k2 = 3.5\r\navoid_time_coeff = 1.1\r\n"
                             "[ basic_line_transition ]\r\ncornering_dlat_accel_k2 = 3.5\r\n");
  NodeList list;
  ASSERT_TRUE(AddAIFileNodes(path, list));
  ASSERT_EQ(list.nodes.size(), 281);
  EXPECT_EQ(Keys(list.nodes).size(), 281);
  EXPECT_EQ(list.nodes.first().text, QStringLiteral("[ behavior ]"));
  EXPECT_EQ(NodeText(list.nodes, "attempt_outbrake_dlong_sep"),
            QStringLiteral("attempt_outbrake_dlong_sep  -  12.410400"));
  EXPECT_EQ(NodeText(list.nodes, "auto_blocker_line_speed_pct"), QStringLiteral("auto_blocker_line_speed_pct  -  "));
  EXPECT_EQ(NodeText(list.nodes, "cornering_dlat_accel_k2"), QStringLiteral("cornering_dlat_accel_k2 -  3.5"));
  EXPECT_EQ(NodeText(list.nodes, "cornering_dlat_accel_k22"), QStringLiteral("cornering_dlat_accel_k2  -  3.5"));
  EXPECT_EQ(NodeText(list.nodes, "avoid_time_coeff"), QStringLiteral("avoid_time_coeff  -  1.1"));
  // Only in follow_line in the file: the other sections' nodes read "Not Found!".
  EXPECT_EQ(NodeText(list.nodes, "avoid_time_coeff7"), QStringLiteral("avoid_time_coeff  -  Not Found!"));
  EXPECT_EQ(NodeText(list.nodes, "dlat_trans_time9"), QStringLiteral("dlat_trans_time  -  Not Found!"));
  for (const char* k : {"dlat_trans_time2", "dlat_trans_time5", "dlat_trans_time8", "dlat_accel_k12"})
    EXPECT_TRUE(Keys(list.nodes).contains(QString::fromLatin1(k))) << k;
  for (const char* k : {"dlat_trans_time", "dlat_trans_time6", "dlat_trans_time7"})
    EXPECT_FALSE(Keys(list.nodes).contains(QString::fromLatin1(k))) << k;
  for (const TreeNode& n : list.nodes) EXPECT_FALSE(n.text.contains(QStringLiteral("unknown_key")));
  // Each key node hangs under its section node.
  for (const TreeNode& n : list.nodes)
    if (!n.parentKey.isEmpty()) EXPECT_TRUE(AITreeSections().contains(n.parentKey)) << n.key.toStdString();
}

TEST_F(TreeFileTest, AMissingFileShowsNotFoundForEveryKey) {
  NodeList list;
  ASSERT_TRUE(AddAIFileNodes(Path(QStringLiteral("gone.ini")), list));
  int notFound = 0;
  for (const TreeNode& n : list.nodes) notFound += n.text.endsWith(QStringLiteral("Not Found!"));
  EXPECT_EQ(notFound, 266);
}

TEST_F(TreeFileTest, ADriverFileShowsThirtyOneKeysOfNineteenDrivers) {
  QList<QByteArray> lines = defaults::NewDriverFileLines();
  const QString whole = Write(QStringLiteral("driver.ini"), platform::files::JoinLinesCrLf(lines));
  NodeList list;
  ASSERT_TRUE(AddDriverFileNodes(whole, list));
  ASSERT_EQ(list.nodes.size(), 608);
  EXPECT_EQ(Keys(list.nodes).size(), 608);
  EXPECT_EQ(list.nodes[0].key, QStringLiteral("driver_1"));
  EXPECT_EQ(list.nodes[1].key, QStringLiteral("team_number1"));
  EXPECT_EQ(list.nodes.last().key, QStringLiteral("photo19"));
  EXPECT_TRUE(NodeText(list.nodes, "quickness1").startsWith(QStringLiteral("quickness -  ")));
  EXPECT_TRUE(NodeText(list.nodes, "smoothness1").startsWith(QStringLiteral("smoothness  -  ")));
  EXPECT_FALSE(Keys(list.nodes).contains(QStringLiteral("magic_grip1")));
  EXPECT_EQ(NodeText(list.nodes, "driver_1"),
            defaults::DriverTreeRootText(NodeText(list.nodes, "last_name1").mid(14),
                                         NodeText(list.nodes, "first_name1").mid(15)));

  // A file that ends after driver_9.
  const qsizetype cut = lines.indexOf(QByteArray("[ driver_10 ]"));
  ASSERT_GT(cut, 0);
  const QString short9 = Write(QStringLiteral("nine.ini"), platform::files::JoinLinesCrLf(lines.mid(0, cut)));
  NodeList nine;
  ASSERT_TRUE(AddDriverFileNodes(short9, nine));
  EXPECT_EQ(NodeText(nine.nodes, "driver_10"), QStringLiteral("Not Found!, Not Found!"));
  EXPECT_EQ(NodeText(nine.nodes, "photo19"), QStringLiteral("photo  -  Not Found!"));
  EXPECT_NE(NodeText(nine.nodes, "driver_9"), QStringLiteral("Not Found!, Not Found!"));
}

// Keyed by number: equal names and missing sections no longer collide.
TEST_F(TreeFileTest, TheWorkingTreeKeysDriversByNumber) {
  const QString path = Write(QStringLiteral("w.vesk"),
                             "[driver_1]\r\naggression=0.5\r\nchance_tire_problem=0.01 ; note\r\nhype=\r\n"
                             "[driver_2]\r\naggression=0.7\r\n");
  QStringList names(19, QStringLiteral("Not Found! Not Found!"));
  names[0] = names[1] = QStringLiteral("Ann Same");
  NodeList list;
  ASSERT_TRUE(AddWorkingDriverNodes(names, path, list));
  ASSERT_EQ(list.nodes.size(), 437);
  EXPECT_EQ(Keys(list.nodes).size(), 437);
  EXPECT_EQ(NodeText(list.nodes, "driver_1"), QStringLiteral("Ann Same"));
  EXPECT_EQ(NodeText(list.nodes, "driver_2"), QStringLiteral("Ann Same"));
  EXPECT_EQ(NodeText(list.nodes, "driver_1_Char"), QStringLiteral("Character / Abilities"));
  EXPECT_EQ(NodeText(list.nodes, "driver_19_Mech"), QStringLiteral("Mechanical"));
  EXPECT_EQ(NodeText(list.nodes, "driver_1_aggression"), QStringLiteral("Aggression  -  0.5"));
  EXPECT_EQ(NodeText(list.nodes, "driver_1_tirep"), QStringLiteral("Tire Problem  -  0.01"));
  EXPECT_EQ(NodeText(list.nodes, "driver_1_hype"), QStringLiteral("Hype  -  "));
  EXPECT_EQ(NodeText(list.nodes, "driver_1_alertness"), QStringLiteral("Alertness  -  Not Found!"));
  EXPECT_EQ(NodeText(list.nodes, "driver_18_ghs"), QStringLiteral("Global Hype Scaling  -  Not Found!"));
  // Order under a driver: the group, its seven leaves, the other group, its thirteen.
  EXPECT_EQ(list.nodes[2].key, QStringLiteral("driver_1_aggression"));
  EXPECT_EQ(list.nodes[9].key, QStringLiteral("driver_1_Mech"));
  EXPECT_EQ(list.nodes[9].parentKey, QStringLiteral("driver_1"));
  EXPECT_EQ(list.nodes[10].parentKey, QStringLiteral("driver_1_Mech"));
}

struct TrackCase {
  const char* name;
  QByteArray bytes;
  QStringList nodes;  // "parent|key|text"; parent empty at the top level
};

class TrackTreeTest : public ::testing::TestWithParam<TrackCase> {};

TEST_P(TrackTreeTest, EveryLineShowsUnderItsSection) {
  NodeList list;
  AddTrackFileNodes(GetParam().bytes, list);
  QStringList got;
  for (const TreeNode& n : list.nodes) got << n.parentKey + QLatin1Char('|') + n.key + QLatin1Char('|') + n.text;
  EXPECT_EQ(got, GetParam().nodes);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TrackTreeTest,
    ::testing::Values(
        TrackCase{"SevenLines",
                  "[ track ]\r\ntrack_num_turns = 8\r\n\r\n[ configuration_0 ]\r\n  ; 3 checkpoint minimum\r\n"
                  "[ statistics ]\r\nreference_value = 65.8\r\n",
                  {"|1|[ track ]", "1|2|track_num_turns = 8", "|4|[ configuration_0 ]", "4|5|; 3 checkpoint minimum",
                   "|6|[ statistics ]", "6|7|reference_value = 65.8"}},
        TrackCase{"LeadingCommentAndBlankLines",
                  "; made by hand\n\n\n[ GP ]\nx = 1",
                  {"|1|; made by hand", "|4|[ GP ]", "4|5|x = 1"}},
        // Headers ending in digits and a repeated header: the old keys "[ x ]12" collided.
        TrackCase{
            "RepeatedAndNumberedHeaders",
            "[ x ]\nk = 1\n[ x ]\nk = 1\n[ x1 ]\n[ x ]\n\n\n\n\n\n[ x ]\nk = 2\n",
            {"|1|[ x ]", "1|2|k = 1", "|3|[ x ]", "3|4|k = 1", "|5|[ x1 ]", "|6|[ x ]", "|12|[ x ]", "12|13|k = 2"}},
        TrackCase{"IndentsAndComments",
                  "  [ GP ] \r\n\t[ not a header ]\r[ a ] ; note\r\n   \r\nlast",
                  {"|1|[ GP ]", "1|2|\t[ not a header ]", "|3|[ a ] ; note", "3|5|last"}},
        TrackCase{"EmptyFile", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A sink that stops after its first node: the loader reads on no further.
TEST_F(TreeFileTest, AStoppedLoadAddsNothingMore) {
  struct StopAfterOne : NodeList {
    bool Wanted() const override { return nodes.size() < 2; }
  } sink;
  EXPECT_FALSE(AddAIFileNodes(Path(QStringLiteral("gone.ini")), sink));
  EXPECT_EQ(sink.nodes.size(), 2);  // the section node and one key
}

}  // namespace
