// The viewer's trees as nodes, without widgets: the tables they are built
// from, and each loader on small files that show its rules.
#include <gtest/gtest.h>

#include <QSet>
#include <algorithm>
#include <utility>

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

// A set drops repeats, so the tests compare its size with the list's: equal sizes prove that no
// two nodes share a key.
QSet<QString> Keys(const QList<TreeNode>& nodes) {
  QSet<QString> keys;
  for (const TreeNode& n : nodes) keys.insert(n.key);
  return keys;
}

// The table is spelled out by hand and compared entry by entry. Adding, dropping or moving a key
// in the AI tree therefore means changing `expected` here too, and the totals 266 and 281 in this
// test and the loader tests below.
TEST(ViewerTables, TheAITreeIsTheDefaultFilesActiveKeysInOrder) {
  // The fuzzy-line sections take their keys from one list of 17 names, in its order,
  // each section leaving some out (by their place in the list, from 1).
  const QStringList line = {"avoid_time_coeff", "desired_dlong_sep", "dlat_accel_k1", "dlat_accel_k2",
                            "dlat_lookahead", "dlat_trans_time", "long_term_lookahead", "short_term_lookahead",
                            "cornering_avoid_time_coeff", "cornering_desired_dlong_sep", "cornering_dlat_accel_k1",
                            "cornering_dlat_accel_k2", "cornering_dlat_lookahead", "cornering_dlat_trans_time",
                            "cornering_long_term_lookahead", "cornering_short_term_lookahead",
                            "switch_to_cornering_dlat_velocity"};
  // `without` holds places counted from 1, hence `line[i - 1]`. Leaving out {6, 14} drops
  // dlat_trans_time and cornering_dlat_trans_time and gives 15 keys, {14} gives 16 and {} all 17.
  const auto lineKeys = [&](std::initializer_list<int> without) {
    QStringList out;
    for (int i = 1; i <= line.size(); ++i)
      if (std::find(without.begin(), without.end(), i) == without.end()) out << line[i - 1];
    return out;
  };
  // A list of pairs and not a map, as the order of the sections is itself under test and a map
  // would sort them.
  const QList<std::pair<QString, QStringList>> expected = {
      {"behavior",
       {"attempt_outbrake_dlong_sep", "auto_blocker_line_speed_pct", "base_gearshift_hiatus", "base_race_start_hiatus",
        "being_squeezed_speed_coeff", "crashing_recovery_alt", "crashing_recovery_pitch_roll",
        "crashing_recovery_slip_angle", "crashing_recovery_yaw_velocity", "dlong_speed_dropoff_coeff",
        "long_term_avoid_time_coeff", "long_term_check_min_speed", "loss_of_control_coeff",
        "loss_of_control_speed_adj_scaling", "low_speed_override_threshold", "max_practice_pit_wait",
        "min_cornering_outside_pass_radius", "min_dlat_sep_back", "min_dlat_sep_front", "min_dlong_sep_back",
        "min_practice_pit_wait", "min_speed_dropoff_coeff", "no_pass_zone_speed_pct_override",
        "passee_dlong_sep_coeff", "slow_lap_speed_adj_coeff", "start_practice_dlong_sep", "start_practice_pit_wait",
        "straightaway_pass_closing_velocity", "straightaway_pass_dlong_sep", "straightaway_pass_max_accel_pct",
        "straightaway_pass_speed_coeff"}},
      {"driver_modeling",
       {"global_driver_mod_scaling", "fast_global_hype_scaling", "slow_global_hype_scaling",
        "novice_behavior_scaling", "intermediate_behavior_scaling", "pro_behavior_scaling",
        "aggression_desired_sep_scaling", "aggression_trans_time_scaling", "aggression_yaw_k1_scaling",
        "alertness_desired_sep_scaling", "alertness_lookahead_scaling", "experience_lookahead_scaling",
        "experience_nom_traction_scaling", "hype_dlong_accel_scaling", "hype_nom_traction_scaling",
        "quickness_adj_traction_scaling", "quickness_dlong_accel_scaling", "quickness_gearshift_scaling",
        "smoothness_adj_traction_scaling", "smoothness_trans_time_scaling", "smoothness_yaw_k1_scaling",
        "base_brake_lock_chance", "base_missed_gear_chance", "check_driver_mistake_interval", "n_mods_per_interval",
        "in_session_chance_aggression_mod", "in_session_chance_alertness_mod", "in_session_chance_experience_mod",
        "in_session_chance_hype_mod", "in_session_chance_qualifying_mod", "in_session_chance_quickness_mod",
        "in_session_chance_smoothness_mod", "in_session_driver_mod_interval", "start_session_chance_aggression_mod",
        "start_session_chance_alertness_mod", "start_session_chance_experience_mod",
        "start_session_chance_hype_mod", "start_session_chance_qualifying_mod",
        "start_session_chance_quickness_mod", "start_session_chance_smoothness_mod"}},
      {"magic",
       {"disable_random_modifiers", "dump_turn_map", "global_speed_override", "improve_base_index_ahead",
        "improve_down_amt", "improve_down_threshold", "improve_initial_increase", "improve_initial_lookahead",
        "improve_lookahead_increment", "improve_max_waypoint_hype", "improve_n_index_to_adjust", "improve_up_amt",
        "improve_up_threshold", "line_to_improve", "log_spreadsheet_tcircle", "log_spreadsheet_telemetry",
        "n_ai_cars", "npt_override", "override_difficulty_hype", "parameter_table_magic_number",
        "signal_induced_problems", "startup_npt"}},
      {"mechanical",
       {"base_brake_wear", "base_fuel_consumption", "base_fuel_drag", "base_suspension_failure_coeff",
        "base_suspension_problem_coeff", "base_tire_failure_coeff", "base_tire_wear", "brake_failure_chance",
        "brake_problem_chance", "coolant_leak_chance", "driver_fuel_consumption_scaling",
        "driver_tire_break_wear_scaling", "engine_failure_chance", "engine_problem_chance",
        "front_tire_failure_yaw_k1_scale", "fuel_leak_chance", "fuel_system_failure_chance",
        "fuel_system_problem_chance", "mechanical_failure_chance", "mechanical_failure_interval", "oil_leak_chance",
        "rear_tire_failure_yaw_k1_scale", "suspension_cond_accel_scaling", "suspension_cond_decel_scaling",
        "suspension_failure_chance", "suspension_failure_yaw_k1_scale", "suspension_mechanical_drag_coeff",
        "suspension_problem_chance", "suspension_problem_pitch_adj_coeff", "suspension_problem_roll_adj_coeff",
        "suspension_problem_slip_angle_adj", "suspension_problem_yaw_k1_scale", "tire_cond_accel_scaling",
        "tire_cond_decel_scaling", "tire_failure_chance", "tire_failure_mechanical_drag_coeff",
        "tire_problem_chance", "tire_problem_slip_angle_adj"}},
      {"physics",
       {"alt_accel_k1", "alt_accel_k2", "drive_train_friction_adj", "gear_shift_rpm_decrement", "idle_scaled_power",
        "inertial_factor", "inverse_slipcurve_k", "max_lat_acc_from_speed", "minimum_rpm",
        "nominal_downforce_coeff", "nominal_drag_coeff", "pitch_accel_coeff", "roll_accel_coeff",
        "rolling_drag_amt", "yaw_accel_k1", "yaw_accel_k2", "max_ws_interval", "min_ws_interval",
        "wheelspin_min_adj_coeff"}},
      {"follow_line", lineKeys({6, 14})},
      {"basic_line_transition", lineKeys({})},
      {"abrupt_line_transition", lineKeys({})},
      {"entering_pits", lineKeys({14})},
      {"approaching_pit_stall", lineKeys({14})},
      {"leaving_pits", lineKeys({6, 14})},
      {"line_improvement", lineKeys({6, 14})},
      {"entering_pit_stall", {"dlat_trans_time"}},
      {"leaving_pit_stall", {"dlat_trans_time"}},
      {"GP", {"braking_efficiency_coeff", "nominal_max_accel", "nominal_traction_circle"}},
  };
  QStringList sections;
  // Both sides are flattened to (section, key) pairs. The fuzzy-line sections share key names, so
  // comparing keys alone would not notice one listed under the wrong section.
  QList<std::pair<QString, QString>> want, got;
  for (const auto& [section, keys] : expected) {
    sections << section;
    for (const QString& key : keys) want.append({section, key});
  }
  for (const AITreeEntry& e : AITreeEntries()) got.append({e.section, e.key});
  EXPECT_EQ(AITreeSections(), sections);
  // Checks the hand-written table itself: 150 keys in the first five sections, 111 in the seven
  // fuzzy-line sections (15 + 17 + 17 + 16 + 16 + 15 + 15), 1 + 1 for the pit stall sections and 3
  // for GP.
  EXPECT_EQ(want.size(), 266);
  // Must stop the test on a difference: the loop below indexes `got` by the places of `want` and
  // would run past its end if it were shorter.
  ASSERT_EQ(got.size(), want.size());
  for (int i = 0; i < want.size(); ++i)
    EXPECT_EQ(got[i], want[i]) << i << ": " << want[i].first.toStdString() << " " << want[i].second.toStdString();
}

TEST(ViewerTables, DriverKeysAreTheRecordLessTwo) {
  const QStringList& keys = DriverTreeKeys();
  // The driver file test relies on this count: 19 drivers of one root and 31 keys make its 608
  // nodes.
  EXPECT_EQ(keys.size(), 31);
  EXPECT_FALSE(keys.contains(QStringLiteral("magic_grip")));
  EXPECT_FALSE(keys.contains(QStringLiteral("starting_grid_seed")));
  // The first and last keys fix where a driver's block begins and ends. The driver file test finds
  // them again as team_number1, right after the first root, and photo19, the last node of all.
  EXPECT_EQ(keys.first(), QStringLiteral("team_number"));
  EXPECT_EQ(keys.last(), QStringLiteral("photo"));
}

// The twenty leaves under each driver: the seven character ratings, then the thirteen chances.
TEST(ViewerTables, TheWorkingTreeFileHoldsTheTwentyRatings) {
  struct Leaf {
    const char* group;
    const char* key;
    const char* label;
    const char* suffix;
  };
  // A label ends in its separator because the value is put straight after it: "Aggression  -  "
  // and 0.5 read "Aggression  -  0.5". The suffix follows the driver's own key to make the node's
  // key, as in driver_1_tirep, and is often shorter than the key looked up in the file, here
  // chance_tire_problem.
  const Leaf expected[] = {
      {"Char", "aggression", "Aggression  -  ", "_aggression"},
      {"Char", "alertness", "Alertness  -  ", "_alertness"},
      {"Char", "experience", "Experience  -  ", "_experience"},
      {"Char", "qualifying", "Qualifying  -  ", "_qualifying"},
      {"Char", "quickness", "Quickness  -  ", "_quickness"},
      {"Char", "hype", "Hype  -  ", "_hype"},
      {"Char", "global_hype_scaling", "Global Hype Scaling  -  ", "_ghs"},
      {"Mech", "chance_brake_failure", "Brake Failure  -  ", "_brakef"},
      {"Mech", "chance_brake_problem", "Brake Problem  -  ", "_brakep"},
      {"Mech", "chance_coolant_leak", "Coolant Leak  -  ", "_coolantl"},
      {"Mech", "chance_engine_failure", "Engine Failure  -  ", "_enginef"},
      {"Mech", "chance_engine_problem", "Engine Problem  -  ", "_enginep"},
      {"Mech", "chance_fuel_leak", "Fuel Leak  -  ", "_fuell"},
      {"Mech", "chance_fuel_system_failure", "Fuel System Failure  -  ", "_fuelsysf"},
      {"Mech", "chance_fuel_system_problem", "Fuel System Problem  -  ", "_fuelsysp"},
      {"Mech", "chance_oil_leak", "Oil Leak  -  ", "_oill"},
      {"Mech", "chance_suspension_failure", "Suspension Failure  -  ", "_suspf"},
      {"Mech", "chance_suspension_problem", "Suspension Problem  -  ", "_suspp"},
      {"Mech", "chance_tire_failure", "Tire Failure  -  ", "_tiref"},
      {"Mech", "chance_tire_problem", "Tire Problem  -  ", "_tirep"},
  };
  const QList<WorkingTreeLeaf>& leaves = WorkingTreeLeaves();
  // Stops here on a difference, since `expected` is a plain array and the loop below would read
  // past its end if there were more leaves than entries.
  ASSERT_EQ(leaves.size(), int(std::size(expected)));
  QSet<QString> keys;
  for (int i = 0; i < leaves.size(); ++i) {
    EXPECT_EQ(leaves[i].group, QLatin1String(expected[i].group)) << i;
    EXPECT_EQ(leaves[i].key, QLatin1String(expected[i].key)) << i;
    EXPECT_EQ(leaves[i].label, QLatin1String(expected[i].label)) << i;
    EXPECT_EQ(leaves[i].suffix, QLatin1String(expected[i].suffix)) << i;
    keys.insert(leaves[i].key);
  }
  // The same twenty keys as the ratings the driver pages edit.
  QSet<QString> ratings;
  for (const char* k : drivers::kDriverRatings) ratings.insert(QString::fromLatin1(k));
  // Compared as sets, so the ratings may stand in another order than the leaves. A rating added to
  // one table and not to the other fails here.
  EXPECT_EQ(keys, ratings);
}

class TreeFileTest : public testsupport::TempFolderTest {};

// A node's key is the file's key plus a number for the section when the name repeats: nothing for
// follow_line, 2 for basic_line_transition, and so on in section order up to 9 for
// leaving_pit_stall. The number is the section's place, not a count of uses, so a section that
// leaves a key out leaves a gap in the numbers.
TEST_F(TreeFileTest, AnAIFileShowsItsKnownKeysEachFromItsOwnSection) {
  // One small file with several rules in it: a comment line, a note after a value, a key with an
  // empty value, a key the tree does not know, and the same key in two sections. Most sections are
  // missing altogether.
  const QString path = Write(QStringLiteral("ai.ini"),
                             "; a comment the tree never shows\r\n[ behavior ]\r\n"
                             "attempt_outbrake_dlong_sep = 12.410400     ; a note\r\n"
                             "auto_blocker_line_speed_pct =\r\nunknown_key = 4\r\n"
                             "[ follow_line ]\r\ncornering_dlat_accel_k2 = 3.5\r\navoid_time_coeff = 1.1\r\n"
                             "[ basic_line_transition ]\r\ncornering_dlat_accel_k2 = 3.5\r\n");
  NodeList list;
  ASSERT_TRUE(AddAIFileNodes(path, list));
  // 15 section nodes and 266 key nodes. The number does not depend on what the file holds, because
  // a key that is not there still gets its node.
  ASSERT_EQ(list.nodes.size(), 281);
  EXPECT_EQ(Keys(list.nodes).size(), 281);
  EXPECT_EQ(list.nodes.first().text, QStringLiteral("[ behavior ]"));
  EXPECT_EQ(NodeText(list.nodes, "attempt_outbrake_dlong_sep"),
            QStringLiteral("attempt_outbrake_dlong_sep  -  12.410400"));
  // A key that is present with nothing after the "=" shows an empty value; "Not Found!" is kept
  // for a key that is absent.
  EXPECT_EQ(NodeText(list.nodes, "auto_blocker_line_speed_pct"), QStringLiteral("auto_blocker_line_speed_pct  -  "));
  // The follow_line node has one blank before the dash where its namesake in
  // basic_line_transition, on the next line, has two. The text is compared exactly, so changing
  // the label's spacing fails here.
  EXPECT_EQ(NodeText(list.nodes, "cornering_dlat_accel_k2"), QStringLiteral("cornering_dlat_accel_k2 -  3.5"));
  EXPECT_EQ(NodeText(list.nodes, "cornering_dlat_accel_k22"), QStringLiteral("cornering_dlat_accel_k2  -  3.5"));
  EXPECT_EQ(NodeText(list.nodes, "avoid_time_coeff"), QStringLiteral("avoid_time_coeff  -  1.1"));
  // Only in follow_line in the file: the other sections' nodes read "Not Found!".
  EXPECT_EQ(NodeText(list.nodes, "avoid_time_coeff7"), QStringLiteral("avoid_time_coeff  -  Not Found!"));
  EXPECT_EQ(NodeText(list.nodes, "dlat_trans_time9"), QStringLiteral("dlat_trans_time  -  Not Found!"));
  // dlat_accel_k12 is dlat_accel_k1 with the 2 of basic_line_transition, not a key of its own. The
  // dlat_trans_time numbers 2, 5 and 8 stand for basic_line_transition, approaching_pit_stall and
  // entering_pit_stall.
  for (const char* k : {"dlat_trans_time2", "dlat_trans_time5", "dlat_trans_time8", "dlat_accel_k12"})
    EXPECT_TRUE(Keys(list.nodes).contains(QString::fromLatin1(k))) << k;
  // The gaps in the numbering: follow_line (no number), leaving_pits (6) and line_improvement (7)
  // are the sections that leave out dlat_trans_time, the sixth name of the list.
  for (const char* k : {"dlat_trans_time", "dlat_trans_time6", "dlat_trans_time7"})
    EXPECT_FALSE(Keys(list.nodes).contains(QString::fromLatin1(k))) << k;
  for (const TreeNode& n : list.nodes) EXPECT_FALSE(n.text.contains(QStringLiteral("unknown_key")));
  // Each key node hangs under its section node.
  for (const TreeNode& n : list.nodes)
    if (!n.parentKey.isEmpty()) EXPECT_TRUE(AITreeSections().contains(n.parentKey)) << n.key.toStdString();
}

TEST_F(TreeFileTest, AMissingFileShowsNotFoundForEveryKey) {
  NodeList list;
  // The loader returns true even though there is no such file. Its result says whether the load
  // ran to its end, not whether anything was read; compare the stopped load at the end of this
  // file.
  ASSERT_TRUE(AddAIFileNodes(Path(QStringLiteral("gone.ini")), list));
  int notFound = 0;
  for (const TreeNode& n : list.nodes) notFound += n.text.endsWith(QStringLiteral("Not Found!"));
  // Equals the number of keys, so the 15 section nodes keep their usual text and are not marked as
  // missing.
  EXPECT_EQ(notFound, 266);
}

TEST_F(TreeFileTest, ADriverFileShowsThirtyOneKeysOfNineteenDrivers) {
  QList<QByteArray> lines = defaults::NewDriverFileLines();
  const QString whole = Write(QStringLiteral("driver.ini"), platform::files::JoinLinesCrLf(lines));
  NodeList list;
  ASSERT_TRUE(AddDriverFileNodes(whole, list));
  // 19 drivers, each a root node and its 31 keys: 19 x 32 = 608.
  ASSERT_EQ(list.nodes.size(), 608);
  EXPECT_EQ(Keys(list.nodes).size(), 608);
  EXPECT_EQ(list.nodes[0].key, QStringLiteral("driver_1"));
  EXPECT_EQ(list.nodes[1].key, QStringLiteral("team_number1"));
  EXPECT_EQ(list.nodes.last().key, QStringLiteral("photo19"));
  // As with one AI key above, quickness has a single blank before its dash while smoothness has
  // two, and both are compared exactly.
  EXPECT_TRUE(NodeText(list.nodes, "quickness1").startsWith(QStringLiteral("quickness -  ")));
  EXPECT_TRUE(NodeText(list.nodes, "smoothness1").startsWith(QStringLiteral("smoothness  -  ")));
  EXPECT_FALSE(Keys(list.nodes).contains(QStringLiteral("magic_grip1")));
  // The root's text is built from the driver's names, the last name given first. `mid` cuts the
  // labels off the two name nodes: "last_name  -  " is 9 + 5 = 14 characters, "first_name  -  " is
  // 10 + 5 = 15. A changed label or separator changes these numbers.
  EXPECT_EQ(NodeText(list.nodes, "driver_1"),
            defaults::DriverTreeRootText(NodeText(list.nodes, "last_name1").mid(14),
                                         NodeText(list.nodes, "first_name1").mid(15)));

  // A file that ends after driver_9.
  const qsizetype cut = lines.indexOf(QByteArray("[ driver_10 ]"));
  // `indexOf` gives -1 when the header is not in the default lines, and `mid(0, -1)` would then
  // return the whole file, so the test has to stop rather than go on with a file that was never
  // cut.
  ASSERT_GT(cut, 0);
  const QString short9 = Write(QStringLiteral("nine.ini"), platform::files::JoinLinesCrLf(lines.mid(0, cut)));
  NodeList nine;
  ASSERT_TRUE(AddDriverFileNodes(short9, nine));
  // Missing drivers keep their nodes. The root shows "Not Found!" twice, once for each name,
  // joined as a last and a first name would be.
  EXPECT_EQ(NodeText(nine.nodes, "driver_10"), QStringLiteral("Not Found!, Not Found!"));
  EXPECT_EQ(NodeText(nine.nodes, "photo19"), QStringLiteral("photo  -  Not Found!"));
  // The last driver before the cut must still be read; this catches a loader that loses the final
  // section of a file.
  EXPECT_NE(NodeText(nine.nodes, "driver_9"), QStringLiteral("Not Found!, Not Found!"));
}

// Keyed by number: equal names and missing sections no longer collide.
TEST_F(TreeFileTest, TheWorkingTreeKeysDriversByNumber) {
  const QString path = Write(QStringLiteral("w.vesk"),
                             "[driver_1]\r\naggression=0.5\r\nchance_tire_problem=0.01 ; note\r\nhype=\r\n"
                             "[driver_2]\r\naggression=0.7\r\n");
  // The names come from the caller and not from the file, one for each of the 19 drivers. The
  // first two are made equal so that nodes keyed by name would clash.
  QStringList names(19, QStringLiteral("Not Found! Not Found!"));
  names[0] = names[1] = QStringLiteral("Ann Same");
  NodeList list;
  ASSERT_TRUE(AddWorkingDriverNodes(names, path, list));
  // 19 drivers, each a root, two groups and twenty leaves: 19 x 23 = 437. The file has sections
  // for two of them, and the rest are shown all the same.
  ASSERT_EQ(list.nodes.size(), 437);
  EXPECT_EQ(Keys(list.nodes).size(), 437);
  EXPECT_EQ(NodeText(list.nodes, "driver_1"), QStringLiteral("Ann Same"));
  EXPECT_EQ(NodeText(list.nodes, "driver_2"), QStringLiteral("Ann Same"));
  EXPECT_EQ(NodeText(list.nodes, "driver_1_Char"), QStringLiteral("Character / Abilities"));
  EXPECT_EQ(NodeText(list.nodes, "driver_19_Mech"), QStringLiteral("Mechanical"));
  EXPECT_EQ(NodeText(list.nodes, "driver_1_aggression"), QStringLiteral("Aggression  -  0.5"));
  // Looked up in the file as chance_tire_problem but keyed by the short suffix. The note after the
  // value and the blank before it are dropped.
  EXPECT_EQ(NodeText(list.nodes, "driver_1_tirep"), QStringLiteral("Tire Problem  -  0.01"));
  EXPECT_EQ(NodeText(list.nodes, "driver_1_hype"), QStringLiteral("Hype  -  "));
  EXPECT_EQ(NodeText(list.nodes, "driver_1_alertness"), QStringLiteral("Alertness  -  Not Found!"));
  EXPECT_EQ(NodeText(list.nodes, "driver_18_ghs"), QStringLiteral("Global Hype Scaling  -  Not Found!"));
  // Order under a driver: the group, its seven leaves, the other group, its thirteen.
  EXPECT_EQ(list.nodes[2].key, QStringLiteral("driver_1_aggression"));
  // Counting from the root at 0, the Char group is 1 and its seven leaves are 2 to 8, so the Mech
  // group comes at 9 and its first leaf at 10.
  EXPECT_EQ(list.nodes[9].key, QStringLiteral("driver_1_Mech"));
  EXPECT_EQ(list.nodes[9].parentKey, QStringLiteral("driver_1"));
  EXPECT_EQ(list.nodes[10].parentKey, QStringLiteral("driver_1_Mech"));
}

// One file and the nodes it must give. `name` becomes the last part of the test's name, so it has
// to be unique among the cases and made of letters and digits.
struct TrackCase {
  const char* name;
  QByteArray bytes;
  QStringList nodes;  // "parent|key|text"; parent empty at the top level
};

// Needs no folder: the track loader takes the file's bytes, not a path.
class TrackTreeTest : public ::testing::TestWithParam<TrackCase> {};

TEST_P(TrackTreeTest, EveryLineShowsUnderItsSection) {
  NodeList list;
  AddTrackFileNodes(GetParam().bytes, list);
  QStringList got;
  // Parent, key and text are joined into one string, so a single list comparison checks all three
  // together with the order of the nodes, and a failure prints them readably.
  for (const TreeNode& n : list.nodes) got << n.parentKey + QLatin1Char('|') + n.key + QLatin1Char('|') + n.text;
  EXPECT_EQ(got, GetParam().nodes);
}

// A node's key is its line number from 1. Blank lines get no node but are counted: in SevenLines
// the third line is blank, so the next header is 4. Lines before the first header stand at the top
// level. In IndentsAndComments blanks around a line are trimmed, while a tab is kept and stops the
// line from being a header; a lone "\r" ends a line, a note stays in a header's text, and the last
// line needs no line end.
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
  // `Wanted` is how a sink tells the loader to go on. This one says yes while the list holds fewer
  // than two nodes.
  struct StopAfterOne : NodeList {
    bool Wanted() const override { return nodes.size() < 2; }
  } sink;
  // False means that the sink stopped the load. The same missing file gives true with a plain
  // NodeList, so the result here comes from the sink alone.
  EXPECT_FALSE(AddAIFileNodes(Path(QStringLiteral("gone.ini")), sink));
  // Exactly two shows that the loader asks between single keys. Asking once a section would have
  // let in all 31 keys of behavior, 32 nodes with the section's own.
  EXPECT_EQ(sink.nodes.size(), 2);  // the section node and one key
}

}  // namespace
