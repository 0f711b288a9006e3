// The catalogue table against an independent record of sample rows, the
// counts that hold the table together, and the simulation's default file.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <map>
#include <set>
#include <string>

#include "catalogue/cataloguetable.h"
#include "catalogue/parameters.h"
#include "defaults/defaultaifile.h"
#include "platform/vb.h"

namespace tavrin::catalogue {
namespace {

using G = Group;

// A literal copy of one table row. Nothing in it is computed from the table, so an intended change
// to a sampled row has to be made in both places.
struct Sample {
  int slider;
  G group;
  const char* key;
  // Needed along with the key to tell parameters apart: sliders 203 and 207 both use
  // dlat_trans_time, in different sections. Sliders 2 and 313 share even the section and differ in
  // maximum, group and display form.
  const char* section;
  const char* caption;
  // The scale turns a file value into a position, so 0.2 at scale 1000 is position 200 for slider
  // 279; 0 means unscaled. A reset of kNoReset marks a slider without a reset value, as with
  // slider 3.
  int scale, loadDefault, reset, min, max, label;
  // Recorded separately because it does not follow from the scale: slider 129 has scale 100 but
  // shows 175 as "175", whereas slider 167 with scale 10 shows 130 as "13.0".
  const char* shownAtDefault;  // the label's text at the load default
};

// Written down row by row from the catalogue's own description, one or more per group.
const Sample kSamples[] = {
    {0, G::Competence, "base_brake_lock_chance", "driver_modeling", "Lock Brakes", 0, 10, 10, 0, 100, 6, "10%"},
    {3, G::Competence, "check_driver_mistake_interval", "driver_modeling", "Check Interval", 0, 2160, kNoReset, 1500,
     3500, 12, "2160"},
    {2, G::Competence, "base_race_start_hiatus", "behavior", "Start Reaction", 0, 18, 18, 0, 100, 11, "18%"},
    {261, G::Random, "n_mods_per_interval", "driver_modeling", "No. of Modifications", 10, 5, 5, 1, 10, 550, "5"},
    {269, G::Random, "in_session_driver_mod_interval", "driver_modeling", "Modification Interval", 0, 21600, 21600,
     1000, 32766, 558, "21600"},
    {279, G::MagicNumbers, "improve_up_threshold", "magic", "Speed Threshold", 1000, 200, 200, 0, 1000, 577, "0.2000"},
    {281, G::MagicNumbers, "startup_npt", "magic", "Startup NPT", 10, 12, 12, 0, 50, 579, "1.20"},
    {26, G::Consumables, "base_fuel_drag", "mechanical", "Fuel Drag", 100000, 100, 100, 0, 10000, 4, "0.001000"},
    {133, G::Consumables, "mechanical_failure_interval", "mechanical", "Mechanical Failure Polling Interval", 0, 540,
     540, 300, 1000, 295, "540.000000"},
    {38, G::ProblemsFailures, "suspension_problem_chance", "mechanical", "Suspension Problem", 0, 15, 15, 0, 100, 97,
     "15%"},
    {110, G::Suspension, "suspension_mechanical_drag_coeff", "mechanical", "Suspension (Drag)", 10000, 25, 25, 0, 50,
     276, "0.002500"},
    {121, G::Tires, "front_tire_failure_yaw_k1_scale", "mechanical", "Front Failure (Yaw)", 10000, 350, 350, 0, 1000,
     287, "0.035000"},
    {282, G::DrivingStyle, "attempt_outbrake_dlong_sep", "behavior", "Outbrake Attempt", 1000, 12410, 12410, 5000,
     20000, 592, "12.410"},
    {287, G::DrivingStyle, "min_dlat_sep_front", "behavior", "Min. Lat. Front Sep.", 1000, 2700, 2700, 0, 10000, 597,
     "2.70000"},
    {295, G::DrivingStyle2, "straightaway_pass_max_accel_pct", "behavior", "Pass Acceleration", 1000, 925, 925, 0, 1000,
     615, "92.5"},
    {300, G::DrivingStyle2, "low_speed_override_threshold", "behavior", "Min. Low Speed", 10000, 4342, 4342, 0, 10000,
     620, "0.434200"},
    {302, G::LossOfControl, "crashing_recovery_alt", "behavior", "Altitude Threshold", 100, 60, 60, 0, 100, 643,
     "0.6000000"},
    {305, G::LossOfControl, "crashing_recovery_yaw_velocity", "behavior", "Vel. Threshold", 1000, 50, 50, 0, 100, 646,
     "0.050000"},
    {313, G::PracticeMisc, "base_race_start_hiatus", "behavior", "Start Reaction", 0, 18, 18, 0, 36, 705, "18"},
    {77, G::Forces, "nominal_downforce_coeff", "physics", "Downforce", 0, 5700, 5700, 0, 10000, 177, "5700"},
    {83, G::Forces, "yaw_accel_k2", "physics", "Yaw Acceleration (2)", 10000, 10000, 10000, 0, 10000, 183, "1.000000"},
    {90, G::EnginePhysics, "minimum_rpm", "physics", "Min. Idle RPM", 0, 1000, 1000, 750, 1500, 205, "1000"},
    {234, G::GlobalPhysics, "nominal_max_accel", "GP", "Nominal Max. Acceleration", 1000000, 6806, 6806, 0, 20000, 499,
     "0.0068060"},
    {129, G::GlobalScaling, "novice_behavior_scaling", "driver_modeling", "Novice", 100, 175, 175, 0, 300, 267, "175"},
    {102, G::ParameterScaling, "quickness_gearshift_scaling", "driver_modeling", "Quick. (Gearshift Hiatus)", 10, 20,
     20, 0, 20, 221, "20"},
    {136, G::DrivingLineStraight, "dlat_accel_k1", "follow_line", "Spring/Damper (1)", 10000, 45, 45, 0, 1000, 301,
     "0.0045"},
    {144, G::DrivingLineCornering, "cornering_dlat_accel_k2", "follow_line", "Spring/Damper(2)", 10000, 1432, 1432, 0,
     10000, 329, "0.1432"},
    {149, G::BasicTransitionStraight, "avoid_time_coeff", "basic_line_transition", "Coll. Avoid. Delay", 10000, 875,
     875, 0, 2000, 317, "0.0875"},
    {157, G::BasicTransitionCornering, "cornering_avoid_time_coeff", "basic_line_transition", "Coll. Avoid. Delay",
     1000, 105, 105, 0, 1000, 334, "105"},
    {167, G::AbruptTransitionStraight, "desired_dlong_sep", "abrupt_line_transition", "Tailgate Distance", 10, 130, 130,
     0, 1000, 369, "13.0"},
    {178, G::AbruptTransitionCornering, "cornering_dlat_trans_time", "abrupt_line_transition", "Trans. Time", 0, 2, 2,
     0, 10, 389, "2"},
    {246, G::LineImprovementStraight, "avoid_time_coeff", "line_improvement", "Collision Avoid. Delay", 100, 7, 7, 0,
     1000, 520, "7"},
    {260, G::LineImprovementCornering, "switch_to_cornering_dlat_velocity", "line_improvement", "Use Cornering", 100,
     10, 10, 0, 100, 548, "10"},
    {184, G::EnteringPitsStraight, "desired_dlong_sep", "entering_pits", "Tailgate Distance", 1000, 12563, 12563, 0,
     25000, 403, "12.563000"},
    {198, G::EnteringPitsCornering, "switch_to_cornering_dlat_velocity", "entering_pits", "Use Cornering", 10, 1, 1, 0,
     10, 426, "0.1"},
    {203, G::ApproachPitStallStraight, "dlat_trans_time", "entering_pit_stall", "Trans. Time (Entering)", 0, 108, 108,
     0, 200, 431, "108"},
    {207, G::ApproachPitStallStraight, "dlat_trans_time", "approaching_pit_stall", "Trans. Time", 0, 1, 1, 0, 10, 435,
     "1"},
    {209, G::ApproachPitStallCornering, "cornering_avoid_time_coeff", "approaching_pit_stall", "Coll. Avoid. Delay",
     10000, 2500, 2500, 0, 30000, 443, "0.2500"},
    {221, G::LeavingPitsStraight, "dlat_lookahead", "leaving_pits", "Look Ahead", 0, 1, 1, 0, 200, 470, "1"},
    {232, G::LeavingPitsCornering, "switch_to_cornering_dlat_velocity", "leaving_pits", "Use Cornering", 10, 1, 1, 0,
     10, 493, "0.1"},
};

// Each sample is looked up by its slider number and compared field by field. The groups met on the
// way are collected, so deleting the last sample of a group fails the final count even though
// every remaining row still matches.
TEST(CatalogueTable, SampleRowsMatchTheirIndependentRecord) {
  std::set<G> covered;
  for (const Sample& s : kSamples) {
    // Adds the slider number to any failure in this pass, since the field checks below would not
    // say which row they concern.
    SCOPED_TRACE(s.slider);
    const SliderRow* r = FindSlider(s.slider);
    ASSERT_NE(r, nullptr);
    covered.insert(s.group);
    EXPECT_EQ(r->group, s.group);
    // The texts are C strings, so they need a comparison by content; EXPECT_EQ would compare
    // pointers.
    EXPECT_STREQ(r->key, s.key);
    EXPECT_STREQ(r->section, s.section);
    EXPECT_STREQ(r->caption, s.caption);
    EXPECT_EQ(r->scale, s.scale);
    EXPECT_EQ(r->loadDefault, s.loadDefault);
    EXPECT_EQ(r->reset, s.reset);
    EXPECT_EQ(r->min, s.min);
    EXPECT_EQ(r->max, s.max);
    EXPECT_EQ(r->label, s.label);
    EXPECT_EQ(DisplayText(*r, s.loadDefault), QString::fromLatin1(s.shownAtDefault));
  }
  // One fewer than the 31 groups of the table, because MagicFlags has no sliders and so cannot
  // have a sample.
  EXPECT_EQ(covered.size(), 30u);  // every slider group
}

// Adding a slider, group or button means updating several numbers here together: the totals, the
// size of the group concerned and the counts of distinct keys and buttons.
TEST(CatalogueTable, CountsAndUniqueness) {
  EXPECT_EQ(Sliders().size(), 250u);
  EXPECT_EQ(Groups().size(), 31u);
  EXPECT_EQ(Switches().size(), 8u);
  EXPECT_EQ(FindSlider(224), nullptr);  // the unused slot between the two leaving-pits groups

  // The sizes add up to the 250 sliders checked above. MagicFlags is listed with 0 so that a
  // slider put into it by mistake is noticed.
  const std::map<G, size_t> sizes = {{G::Competence, 4},
                                     {G::Random, 9},
                                     {G::MagicNumbers, 12},
                                     {G::MagicFlags, 0},
                                     {G::Consumables, 5},
                                     {G::ProblemsFailures, 13},
                                     {G::Suspension, 10},
                                     {G::Tires, 10},
                                     {G::DrivingStyle, 10},
                                     {G::DrivingStyle2, 9},
                                     {G::LossOfControl, 6},
                                     {G::PracticeMisc, 6},
                                     {G::Forces, 15},
                                     {G::EnginePhysics, 4},
                                     {G::GlobalPhysics, 3},
                                     {G::GlobalScaling, 6},
                                     {G::ParameterScaling, 15},
                                     {G::DrivingLineStraight, 7},
                                     {G::DrivingLineCornering, 8},
                                     {G::BasicTransitionStraight, 8},
                                     {G::BasicTransitionCornering, 9},
                                     {G::AbruptTransitionStraight, 8},
                                     {G::AbruptTransitionCornering, 9},
                                     {G::LineImprovementStraight, 7},
                                     {G::LineImprovementCornering, 8},
                                     {G::EnteringPitsStraight, 8},
                                     {G::EnteringPitsCornering, 8},
                                     {G::ApproachPitStallStraight, 10},
                                     {G::ApproachPitStallCornering, 8},
                                     {G::LeavingPitsStraight, 7},
                                     {G::LeavingPitsCornering, 8}};
  for (const auto& [g, n] : sizes) EXPECT_EQ(SlidersOf(g).size(), n) << Info(g).key;

  std::set<int> sliders, labels, buttons, sections;
  std::set<std::pair<std::string, std::string>> sectionKeys;
  for (const SliderRow& r : Sliders()) {
    EXPECT_TRUE(sliders.insert(r.slider).second) << r.slider;
    // Value labels and caption labels go into the same set, so a caption that reuses another row's
    // value label fails as surely as two equal value labels.
    EXPECT_TRUE(labels.insert(r.label).second) << "value label " << r.label;
    // The marker for a row without a caption label is skipped, since a second row carrying it
    // would look like a duplicate.
    if (r.captionLabel != kNoLabel) {
      EXPECT_TRUE(labels.insert(r.captionLabel).second) << "caption " << r.captionLabel;
    }
    // The limits themselves are allowed: slider 83 has both its default and its maximum at 10000.
    EXPECT_GE(r.loadDefault, r.min) << r.slider;
    EXPECT_LE(r.loadDefault, r.max) << r.slider;
    // kNoReset is a marker and not a position, so it must not be held against the slider's range.
    if (r.reset != kNoReset) {
      EXPECT_GE(r.reset, r.min) << r.slider;
      EXPECT_LE(r.reset, r.max) << r.slider;
    }
    // A repeated pair is absorbed silently here instead of failing, which leaves 249 entries from
    // 250 rows when exactly one row repeats an earlier pair.
    sectionKeys.insert({r.section, r.key});
  }
  // Checked after the loop, when the set holds both the value and the caption labels, so neither
  // kind can collide with these two.
  EXPECT_FALSE(labels.count(kAverageLabel));
  EXPECT_FALSE(labels.count(kAverageCaptionLabel));
  // One key stands twice in one section: base_race_start_hiatus on two pages.
  EXPECT_EQ(sectionKeys.size(), 249u);
  // The four buttons of every group and the reset-all buttons below share one set, so a button
  // number cannot serve two purposes, not even within one group.
  for (const GroupRow& g : Groups())
    for (int b : {g.save, g.reset, g.showDefaults, g.showStandard}) EXPECT_TRUE(buttons.insert(b).second) << b;
  for (const ResetAllRow& r : ResetAllButtons()) EXPECT_TRUE(buttons.insert(r.button).second) << r.button;
  // Four buttons for each of 31 groups make 124, and the 13 reset-all buttons bring the total to
  // 137.
  EXPECT_EQ(buttons.size(), 31u * 4 + 13);
}

// A key name alone does not identify a parameter, so lookups have to carry the section as well.
// The exact sets also fail when a section gains or loses one of these keys.
TEST(CatalogueTable, OneKeyNameInSeveralSections) {
  // Scans the whole table for an exact key match, so cornering_avoid_time_coeff is not counted as
  // avoid_time_coeff. Being a set, the result shows in which sections a key occurs, not how often.
  auto sectionsOf = [](const char* key) {
    std::set<std::string> s;
    for (const SliderRow& r : Sliders())
      if (std::string(r.key) == key) s.insert(r.section);
    return s;
  };
  EXPECT_EQ(sectionsOf("avoid_time_coeff"),
            (std::set<std::string>{"follow_line", "basic_line_transition", "abrupt_line_transition", "line_improvement",
                                   "entering_pits", "approaching_pit_stall", "leaving_pits"}));
  EXPECT_EQ(sectionsOf("dlat_trans_time"),
            (std::set<std::string>{"basic_line_transition", "abrupt_line_transition", "entering_pits",
                                   "approaching_pit_stall", "entering_pit_stall", "leaving_pit_stall"}));
}

// A group has two orders that can differ: the one in which SlidersOf lists its rows and the one
// given by resetOrder. Sorting the table by slider number would break the first, and deriving the
// second from the first would break resets.
TEST(CatalogueTable, OrdersThatDepartFromTheSliderNumbers) {
  auto registration = [](G g) {
    std::vector<int> v;
    for (const SliderRow& r : SlidersOf(g)) v.push_back(r.slider);
    return v;
  };
  // Keying the map by resetOrder sorts the sliders by it, and gaps in the numbering do not matter.
  // If two rows of a group had the same order, the later would replace the earlier and the list
  // would come out too short.
  auto resetOrder = [](G g) {
    std::map<int, int> byOrder;
    for (const SliderRow& r : SlidersOf(g))
      if (r.reset != kNoReset) byOrder[r.resetOrder] = r.slider;
    std::vector<int> v;
    for (auto& [o, s] : byOrder) v.push_back(s);
    return v;
  };
  // Slider 3 is listed before slider 2, and it is missing from the reset order because it has no
  // reset value.
  EXPECT_EQ(registration(G::Competence), (std::vector<int>{0, 1, 3, 2}));
  EXPECT_EQ(resetOrder(G::Competence), (std::vector<int>{0, 1, 2}));
  // Slider 38 is listed before 37, yet the reset order below runs straight through by number.
  EXPECT_EQ(registration(G::ProblemsFailures), (std::vector<int>{28, 29, 30, 31, 32, 33, 34, 35, 36, 38, 37, 39, 40}));
  EXPECT_EQ(resetOrder(G::ProblemsFailures), (std::vector<int>{28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40}));
  // Slider 203 is reset only after 207, not between 202 and 204.
  EXPECT_EQ(resetOrder(G::ApproachPitStallStraight),
            (std::vector<int>{199, 200, 201, 202, 204, 205, 206, 207, 203, 208}));
  // The numbers jump from 26 to 132, so a group cannot be treated as a contiguous range of
  // sliders.
  EXPECT_EQ(registration(G::Consumables), (std::vector<int>{24, 25, 26, 132, 133}));
}

// The reset-all buttons are compared completely, including the order of the buttons and of the
// groups under each. The groups' own buttons and frames are only sampled.
TEST(CatalogueTable, ButtonsAndPages) {
  struct ResetAll {
    int button;
    std::vector<G> groups;
  };
  // A group may stand under more than one button: Suspension and Tires are reset by 13 together
  // with others and by 48 on their own.
  const ResetAll expected[] = {
      {13, {G::Consumables, G::ProblemsFailures, G::Suspension, G::Tires}},
      {33, {G::Forces, G::EnginePhysics, G::GlobalPhysics}},
      {48, {G::Suspension, G::Tires}},
      {57, {G::GlobalScaling, G::ParameterScaling}},
      {62, {G::DrivingLineStraight, G::DrivingLineCornering}},
      {75, {G::BasicTransitionStraight, G::BasicTransitionCornering}},
      {80, {G::AbruptTransitionStraight, G::AbruptTransitionCornering}},
      {89, {G::EnteringPitsCornering, G::EnteringPitsStraight}},
      {106, {G::ApproachPitStallCornering, G::ApproachPitStallStraight}},
      {111, {G::LeavingPitsStraight, G::LeavingPitsCornering}},
      {128, {G::LineImprovementCornering, G::LineImprovementStraight}},
      {141, {G::Random, G::MagicNumbers, G::MagicFlags}},
      {150, {G::DrivingStyle, G::DrivingStyle2, G::LossOfControl, G::PracticeMisc}},
  };
  // The loop indexes both lists by the same number, so a difference in length has to end the test
  // before a row is read past the end.
  ASSERT_EQ(ResetAllButtons().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const ResetAllRow& r = ResetAllButtons()[i];
    EXPECT_EQ(r.button, expected[i].button);
    // The row holds a pointer and a count; copying that range into a vector lets the comparison
    // cover length, content and order. Order counts, as button 89 has cornering before straight
    // while button 62 has straight first.
    EXPECT_EQ(std::vector<G>(r.groups, r.groups + r.count), expected[i].groups) << r.button;
  }
  // Index 10 is button 128, the line improvement pair. The double space before "to" is part of the
  // expected text.
  EXPECT_STREQ(ResetAllButtons()[10].tooltip, " Reset Values (L. Imprv)  to Original Game Defaults ");

  // Save and Reset Defaults buttons and the page of a sample of groups.
  struct Buttons {
    G g;
    // Zero is a real button number, the reset button of Competence, so it cannot be used to mean
    // that a group has no button.
    int save, reset, frame;
  };
  for (const Buttons& b :
       {Buttons{G::Competence, 16, 0, 6}, Buttons{G::MagicFlags, 142, 147, 31}, Buttons{G::LossOfControl, 155, 160, 62},
        Buttons{G::ParameterScaling, 38, 43, 24}, Buttons{G::LeavingPitsStraight, 119, 112, 52},
        Buttons{G::Tires, 49, 52, 28}, Buttons{G::ApproachPitStallStraight, 102, 105, 49}}) {
    EXPECT_EQ(Info(b.g).save, b.save) << Info(b.g).key;
    EXPECT_EQ(Info(b.g).reset, b.reset) << Info(b.g).key;
    EXPECT_EQ(Info(b.g).frame, b.frame) << Info(b.g).key;
  }
  // The lookup in the other direction, from a save button's number back to its group.
  EXPECT_EQ(GroupOfSaveButton(10), G::ProblemsFailures);
}

// The table's load defaults are the simulation's defaults as positions: the
// default AI file is the second, independent record of every row.
TEST(CatalogueTable, LoadDefaultsAreTheDefaultFilesValues) {
  // Keyed by section and key together, because a name such as avoid_time_coeff occurs in several
  // sections with different values.
  std::map<std::pair<std::string, std::string>, std::string> values;
  std::string section;
  for (const defaults::AILine& line : defaults::DefaultAIFileText()) {
    // The section stays in force for the key lines that follow, up to the next header, so the
    // lines must be read in file order.
    if (line.kind == defaults::AILineKind::Header) section = std::string(line.name);
    if (line.kind == defaults::AILineKind::Key) values[{section, std::string(line.name)}] = std::string(line.value);
  }
  // Where the simulation's value lies between two positions, the default is
  // its value cut to the slider's resolution and a file holding it loads one higher.
  const std::map<int, int> loadsOneHigher = {{77, 5700}, {78, 2638}, {300, 4342}};
  for (const SliderRow& r : Sliders()) {
    SCOPED_TRACE(r.slider);
    auto it = values.find({r.section, r.key});
    // Has to end the test on a missing key, because the iterator is dereferenced just below.
    ASSERT_NE(it, values.end()) << r.section << " " << r.key;
    // Uses the same conversion as a load, so the table is tested against what a user would see
    // after opening a default file. Rounding is what lifts the listed sliders by one: 5700.657227
    // unscaled is cut to 5700 but loads as 5701.
    const auto c = ConvertValue(QString::fromStdString(it->second), r.scale, r.min, r.max);
    ASSERT_EQ(c.outcome, LoadOutcome::Success);
    EXPECT_EQ(c.position, loadsOneHigher.count(r.slider) ? r.loadDefault + 1 : r.loadDefault);
    if (r.reset != kNoReset) {
      // Where a slider has a reset value it must equal the load default, so resetting and loading
      // defaults cannot drift apart.
      EXPECT_EQ(r.reset, r.loadDefault);
    }
  }
  for (const SwitchRow& s : Switches()) {
    // The switch rows are looked up by key in the magic section alone, so each of them must have
    // its key there in the default file.
    auto it = values.find({"magic", s.key});
    ASSERT_NE(it, values.end()) << s.key;
    // Compares tick states instead of raw numbers, because an inverted switch is ticked by a value
    // of 0 and a plain one by a nonzero value.
    EXPECT_EQ(SwitchTicked(s, QString::fromStdString(it->second)), s.resetTicked) << s.key;
  }
}

}  // namespace
}  // namespace tavrin::catalogue
