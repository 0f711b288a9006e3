// Loading the pages from a working copy: the default file, the out-of-range
// question and its answers, corrupt, missing and overflowing values, and the
// rounding of the file's numbers.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "app/globals.h"
#include "catalogue/cataloguetable.h"
#include "catalogue/parameters.h"
#include "pages_fixture.h"

namespace tavrin::catalogue {
namespace {

using G = Group;

// What the pages show for the simulation's default file, slider by slider in
// ascending order per group, as the catalogue describes each page.
const std::map<G, std::vector<const char*>> kDefaultTexts = {
    {G::Competence, {"10%", "10%", "18%", "2160"}},
    {G::Random, {"5", "10", "3", "0", "2", "0", "50", "35", "21600"}},
    {G::MagicNumbers,
     {"3", "0.002500", "0.450000", "0.000000", "3", "0.200000", "1.150000", "10", "0.005000", "0.2000", "0.000000",
      "1.20"}},
    {G::Consumables, {"0.000000", "0.000000", "0.001000", "5.000000", "540.000000"}},
    {G::ProblemsFailures, {"1%", "2%", "2%", "16%", "23%", "2%", "5%", "7%", "10%", "10%", "15%", "3%", "4%"}},
    {G::Suspension,
     {"0.600000", "0.800000", "0.100000", "0.500000", "0.002500", "0.330000", "0.050000", "0.150000", "0.100000",
      "0.100000"}},
    {G::Tires,
     {"0.500000", "0.000000", "0.100000", "0.300000", "0.003000", "0.035000", "0.035000", "0.150000", "0.000000",
      "0.000000"}},
    {G::DrivingStyle, {"12.410", "74", "85", "400", "2.7000", "2.70000", "5.025000", "10", "35", "90"}},
    {G::DrivingStyle2, {"0.022", "10", "92.5", "0.000000", "0.000000", "0.80", "0.620400", "0.434300", "75"}},
    {G::LossOfControl, {"0.6000000", "0.9800000", "349", "0.050000", "1.200000", "0.20"}},
    {G::PracticeMisc, {"360", "180", "120", "100", "6", "18"}},
    {G::Forces,
     {"0.070000", "0.320000", "30", "0.166700", "0.012500", "5701", "2639", "20", "30", "0.040000", "0.120000",
      "1.000000", "108", "54", "5"}},
    {G::EnginePhysics, {"25", "195", "8", "1000"}},
    {G::GlobalPhysics, {"8", "0.0068060", "0.0111540"}},
    {G::GlobalScaling, {"100", "90", "100", "175", "125", "100"}},
    {G::ParameterScaling, {"10", "10", "10", "12", "10", "10", "5", "10", "11", "10", "10", "20", "10", "15", "10"}},
    {G::DrivingLineStraight, {"10", "14.0", "0.0045", "0.1202", "0", "108", "17"}},
    {G::BasicTransitionStraight, {"0.0875", "13.5", "0.0056", "0.1254", "0", "108", "17", "4"}},
    {G::EnteringPitsStraight, {"0.2500", "12.563000", "0.0020", "0.1200", "1", "108", "36", "0"}},
    {G::EnteringPitsCornering, {"0.2500", "12.563000", "0.0030", "0.1400", "0", "108", "36", "0.1"}},
    {G::ApproachPitStallCornering, {"0.2500", "12.563000", "0.0030", "0.1400", "0", "108", "36", "0.1"}},
    {G::LeavingPitsCornering, {"0.2500", "12.563000", "0.0030", "0.1400", "0", "108", "36", "0.1"}},
    // 199 to 208: the pit stall sliders 203 and 208 read 108.
    {G::ApproachPitStallStraight, {"0.4500", "12.563000", "0.0020", "0.1200", "108", "0", "108", "54", "1", "108"}},
    {G::LeavingPitsStraight, {"0.2500", "12.563000", "0.0020", "0.1200", "1", "108", "36"}},
};

// SlidersOf gives the order in which sliders are loaded, while the expected texts are listed by
// slider number. Competence loads 0, 1, 3, 2; sorted, its third text "18%" meets slider 2 and
// "2160" meets slider 3.
std::vector<int> Ascending(G g) {
  std::vector<int> v;
  for (const SliderRow& r : SlidersOf(g)) v.push_back(r.slider);
  std::sort(v.begin(), v.end());
  return v;
}

// Loads the unchanged default file and checks positions, labels, advice colours, ticks and Save
// buttons, with no message box on the way.
TEST_F(PagesTest, DefaultFileLoadsEveryPageQuietlyWithSaveButtonsDisabled) {
  // Enabling every Save first gives the load something to clear; on buttons that were already
  // disabled the later check would prove little.
  for (const GroupRow& g : Groups()) cmd(g.save)->setEnabled(true);  // a rebuild clears earlier edits' marks
  catalogue->LoadAllGroups();
  EXPECT_TRUE(TakeShown().isEmpty());

  // Loading rounds these three values to the nearest position, while the reset tests expect the
  // same values cut down: 5701 against 5700, 2639 against 2638, 4343 against 4342. They therefore
  // need their own expected positions.
  const std::map<int, int> loadsOneHigher = {{77, 5701}, {78, 2639}, {300, 4343}};
  for (const SliderRow& r : Sliders()) {
    SCOPED_TRACE(r.slider);
    const int expected = loadsOneHigher.count(r.slider) ? loadsOneHigher.at(r.slider) : r.loadDefault;
    EXPECT_EQ(hsc(r.slider)->value(), expected);
    EXPECT_TRUE(hsc(r.slider)->isEnabled());
    // The expected text comes from the catalogue's own formatter, so this shows only that the
    // label was refreshed with the right position.
    EXPECT_EQ(lbl(r.label)->text(), DisplayText(r, expected));
  }
  // The literal texts test the formatting itself. The size check comes first because the loop uses
  // one index for both lists.
  for (const auto& [g, texts] : kDefaultTexts) {
    const std::vector<int> sliders = Ascending(g);
    ASSERT_EQ(sliders.size(), texts.size()) << Info(g).key;
    for (size_t i = 0; i < texts.size(); ++i)
      EXPECT_EQ(lbl(FindSlider(sliders[i])->label)->text(), QString::fromLatin1(texts[i])) << sliders[i];
  }
  // The thirteen chances of the default file add up to 100, and 100 / 13 = 7.69 is shown rounded,
  // as 8%.
  EXPECT_EQ(lbl(kAverageLabel)->text(), QStringLiteral("8%"));
  // Loading goes through the same label update as moving a slider, so the advice is already there:
  // 10% counts as recommended.
  EXPECT_EQ(lbl(6)->toolTip(), QStringLiteral(" This Value is Within the Recommended Range. "));
  EXPECT_EQ(lbl(10)->palette().color(QPalette::WindowText), QColor(0, 128, 0));

  // The switches' ticks set by the load are no edit and take no Save away:
  // their Save keeps its state (opening a file clears it before the load).
  for (const GroupRow& g : Groups()) EXPECT_EQ(cmd(g.save)->isEnabled(), g.group == G::MagicFlags) << g.key;
  // A loading flag left set would keep later edits from enabling Save.
  for (const GroupRow& g : Groups()) EXPECT_FALSE(catalogue->IsLoading(g.group)) << g.key;
  // Box 2 is ticked when its key is zero, so its tick stands for a 0 in the file.
  for (const SwitchRow& s : Switches()) EXPECT_EQ(chk(s.box)->isChecked(), s.box == 2) << s.key;
}

// A scroll bar does not signal a change when it is set to the position it already has. Loading the
// same file twice would leave an outdated label in place unless the load itself passed each slider
// through the change route.
TEST_F(PagesTest, RegistrationRefreshesTheLabelEvenWhenThePositionStays) {
  catalogue->LoadCompetence();
  // A text no load would produce, so that a refresh can be told from a label that was left alone.
  lbl(6)->setText(QStringLiteral("stale"));
  std::vector<int> routed;
  // The route takes the place of the direct call, so it has to pass the index on to hsc_Change, or
  // the label would stay "stale".
  catalogue->SetChangeRoute([&](int i) {
    routed.push_back(i);
    catalogue->hsc_Change(i);
  });
  catalogue->LoadCompetence();
  // Each slider is routed once, in registration order, which puts Check Interval (3) before Start
  // Reaction (2).
  EXPECT_EQ(routed, (std::vector<int>{0, 1, 3, 2}));
  EXPECT_EQ(lbl(6)->text(), QStringLiteral("10%"));
}

// The answers to the two questions and the Save state they lead to. A single Yes is enough to
// enable Save, because the page then differs from the file; two times No leaves it disabled.
struct Answers {
  bool first, second;  // Lock Brakes (registered first), then Check Interval
  bool saveEnabledAfterLoad;
};

class OutOfRange : public PagesTest, public ::testing::WithParamInterface<Answers> {};

// Runs once for each set of answers, with two values of one page out of range.
TEST_P(OutOfRange, AnswersDecideEnabledStateAndSaveButton) {
  const Answers a = GetParam();
  // 150 is no valid percentage, and 1000 lies below 1500, the lowest interval that loads without a
  // question.
  WriteWorkingCopy({{"driver_modeling", "base_brake_lock_chance", "150"},
                    {"driver_modeling", "check_driver_mistake_interval", "1000"}});
  // Answers are queued before the load and used up in the order of the questions, so the first
  // belongs to Lock Brakes.
  a.first ? dialogs_->AnswerYes() : dialogs_->AnswerNo();
  a.second ? dialogs_->AnswerYes() : dialogs_->AnswerNo();
  // Enabled beforehand, so that the case with two times No shows the load switching it off.
  cmd(16)->setEnabled(true);
  catalogue->LoadCompetence();

  const auto& shown = dialogs_->shown();
  // An assertion, because the checks below index both entries.
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(shown[0].text,
            OutOfRangeQuestion(QStringLiteral("driver_modeling"), QStringLiteral("base_brake_lock_chance"),
                               QStringLiteral("Lock Brakes"), QStringLiteral("Errors / Competence")));
  // The first question is compared with the text the catalogue's own function builds; this literal
  // piece checks the wording without that function.
  EXPECT_TRUE(
      shown[1].text.contains(QStringLiteral("change the Check Interval slider on the Errors / Competence page")));
  EXPECT_EQ(shown[1].yesNo.myWidth, 8000);
  EXPECT_EQ(shown[1].yesNo.myHeight, 5000);
  EXPECT_EQ(shown[1].yesNo.yesTooltip, QStringLiteral(" Click to Change to Default Orvo Value "));
  EXPECT_EQ(shown[1].yesNo.noTooltip, QStringLiteral(" Click to Retain Original Value (no changes allowed) "));

  // Either answer leaves the default on the slider; No disables it.
  EXPECT_EQ(hsc(0)->value(), 10);
  // The file says 1000, yet the slider shows the default 2160 whichever answer was given.
  EXPECT_EQ(hsc(3)->value(), 2160);
  EXPECT_EQ(lbl(12)->text(), QStringLiteral("2160"));
  EXPECT_EQ(hsc(0)->isEnabled(), a.first);
  EXPECT_EQ(hsc(3)->isEnabled(), a.second);
  // Slider 1 had a valid value, so the answers about its neighbours must not touch it.
  EXPECT_TRUE(hsc(1)->isEnabled());
  EXPECT_EQ(cmd(16)->isEnabled(), a.saveEnabledAfterLoad);
  // The flag is down again after the load, whatever was answered, so a Yes does not carry over
  // into the next load.
  EXPECT_FALSE(catalogue->DefaultAccepted);
}

// All four combinations of the two answers.
INSTANTIATE_TEST_SUITE_P(Catalogue, OutOfRange,
                         ::testing::Values(Answers{true, false, true}, Answers{false, false, false},
                                           Answers{false, true, true}, Answers{true, true, true}));

// Loads one out-of-range value at a time and answers Yes: exactly one question appears, naming
// section, key, caption and page, and the slider takes its default.
TEST_F(PagesTest, OutOfRangeCasesAcrossThePages) {
  // positionAfterYes counts slider positions, not units of the file: 4500 on slider 199 is
  // displayed as 0.4500.
  struct Case {
    KeyValue change;
    int slider;
    const char* caption;
    const char* page;
    int positionAfterYes;
  };
  // Several values lie just outside a limit that the test of the edges accepts, such as 2.1
  // against 2.0. The interval 32767 still gets the ordinary question, while 40000 in the test of
  // unreadable values gets the overflow box instead.
  const Case cases[] = {
      {{"behavior", "attempt_outbrake_dlong_sep", "4.9"}, 282, "Outbrake Attempt", "Driving Style", 12410},
      {{"mechanical", "suspension_problem_chance", "150"},
       38,
       "Suspension Problem",
       "Mechanical / Problems & Failures",
       15},
      {{"mechanical", "mechanical_failure_chance", "0"},
       132,
       "Mechanical Failure Chance",
       "Mechanical / Chance/Consumables/Time",
       5},
      {{"mechanical", "base_brake_wear", "0.2"}, 24, "Brake Wear", "Mechanical / Chance/Consumables/Time", 0},
      {{"driver_modeling", "in_session_driver_mod_interval", "32767"},
       269,
       "Modification Interval",
       "Reference / Random",
       21600},
      {{"driver_modeling", "n_mods_per_interval", "0"}, 261, "No. of Modifications", "Reference / Random", 5},
      {{"physics", "minimum_rpm", "700"}, 90, "Min. Idle RPM", "Physics / Engine/Drivetrain", 1000},
      {{"GP", "braking_efficiency_coeff", "1.2"}, 233, "Braking Efficiency", "Physics / Global Physics", 8},
      {{"driver_modeling", "quickness_gearshift_scaling", "2.1"},
       102,
       "Quick. (Gearshift Hiatus)",
       "Scaling / Parameter Scaling",
       20},
      {{"driver_modeling", "novice_behavior_scaling", "3.5"}, 129, "Novice", "Scaling / Global Scaling", 175},
      {{"basic_line_transition", "dlat_trans_time", "11"},
       156,
       "Trans. Time",
       "Driving Line / Basic Transition (Straightline)",
       4},
      {{"follow_line", "switch_to_cornering_dlat_velocity", "1.5"},
       148,
       "Use Cornering",
       "Driving Line / Cornering",
       10},
      {{"entering_pits", "avoid_time_coeff", "3.1"}, 183, "Coll. Avoid. Delay", "Entering Pits / Straightline", 2500},
      {{"approaching_pit_stall", "avoid_time_coeff", "3.1"},
       199,
       "Coll. Avoid. Delay",
       "Approach Pit Stall / Straightline",
       4500},
      {{"entering_pit_stall", "dlat_trans_time", "250"},
       203,
       "Trans. Time (Entering)",
       "Approach Pit Stall / Straightline",
       108},
      {{"behavior", "crashing_recovery_yaw_velocity", "0.2"}, 305, "Vel. Threshold", "Loss of Control", 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slider);
    WriteWorkingCopy({c.change});
    // Disabled first, as an earlier No would have left it, to show that Yes enables the slider
    // again.
    hsc(c.slider)->setEnabled(false);
    dialogs_->AnswerYes();
    // All groups are loaded, not just the one concerned, so a stray question from another page
    // would raise the count above one.
    catalogue->LoadAllGroups();
    const QStringList shown = TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0],
              OutOfRangeQuestion(QString::fromStdString(c.change.section), QString::fromStdString(c.change.key),
                                 QString::fromLatin1(c.caption), QString::fromLatin1(c.page)));
    EXPECT_EQ(hsc(c.slider)->value(), c.positionAfterYes);
    EXPECT_TRUE(hsc(c.slider)->isEnabled());
    // After a Yes the page holds a value the file does not, so it has something to save.
    EXPECT_TRUE(cmd(Info(FindSlider(c.slider)->group).save)->isEnabled());
    // Cases can share a group, as sliders 132 and 24 do; the next one should not find a Save left
    // enabled by this one.
    cmd(Info(FindSlider(c.slider)->group).save)->setEnabled(false);
  }
}

TEST_F(PagesTest, ValuesAtTheEdgesAndRoundingLoadWithoutQuestion) {
  // The limits themselves are valid: 1500, 2.0 and 3 load here, while 1000, 2.1 and 3.5 raise a
  // question elsewhere. Text after a leading number is ignored, so "0.6abc" reads as 0.6 and "0.1
  // 0.2" as 0.1.
  WriteWorkingCopy({{"driver_modeling", "check_driver_mistake_interval", "1500"},
                    {"physics", "yaw_accel_k2", "1.0"},
                    {"driver_modeling", "quickness_gearshift_scaling", "2.0"},
                    {"physics", "pitch_accel_coeff", "0.25"},
                    {"physics", "roll_accel_coeff", "0.75"},
                    {"follow_line", "dlat_lookahead", "2.5"},
                    {"follow_line", "long_term_lookahead", "3.5"},
                    {"physics", "wheelspin_min_adj_coeff", "0.6abc"},
                    {"physics", "alt_accel_k1", "0.1 0.2"},
                    {"behavior", "straightaway_pass_speed_coeff", "1.5"},
                    {"driver_modeling", "n_mods_per_interval", "0.34"},
                    {"driver_modeling", "novice_behavior_scaling", "3"}});
  catalogue->LoadAllGroups();
  EXPECT_TRUE(TakeShown().isEmpty());
  // In the order of the changes above. A half goes to the even neighbour: 0.25 is position 2.5 and
  // becomes 2, 0.75 is 7.5 and becomes 8, a plain 2.5 becomes 2 and 3.5 becomes 4. Rounding halves
  // upward would put sliders 79 and 138 at 3.
  const std::pair<int, int> positions[] = {{3, 1500}, {83, 10000}, {102, 20}, {79, 2},  {80, 8},  {138, 2},
                                           {139, 4},  {86, 6},     {72, 100}, {296, 2}, {261, 3}, {129, 300}};
  for (auto [slider, position] : positions) EXPECT_EQ(hsc(slider)->value(), position) << slider;
  EXPECT_EQ(lbl(616)->text(), QStringLiteral("0.020000"));
  EXPECT_EQ(lbl(550)->text(), QStringLiteral("3"));
  EXPECT_EQ(lbl(267)->text(), QStringLiteral("300"));
}

// A value that cannot be loaded leaves the slider where the previous file put
// it; disabled, the slider's group writer leaves this file's key alone.
TEST_F(PagesTest, CorruptMissingAndOverflowingValuesDisableTheSlider) {
  struct Case {
    KeyValue change;
    int slider;
    const char* valueShown;  // nullptr: the overflow box
  };
  // "-5abc" is refused and shown whole, although "0.6abc" loads as 0.6. "4e5" is read as the
  // number 400000, which is why it ends in the overflow box and not in the one for corrupt values.
  const Case cases[] = {
      {{"magic", "startup_npt", "abc"}, 281, "abc"},
      {{"behavior", "base_gearshift_hiatus", ""}, 312, "Not Found!"},
      {{"mechanical", "oil_leak_chance", "-5abc"}, 36, "-5abc"},
      {{"follow_line", "avoid_time_coeff", ""}, 134, "Not Found!"},
      {{"driver_modeling", "in_session_driver_mod_interval", "40000"}, 269, nullptr},
      {{"driver_modeling", "base_brake_lock_chance", "4e5"}, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slider);
    // Each case starts from a good load, so the slider is enabled and its label up to date before
    // the bad value arrives.
    WriteWorkingCopy();
    catalogue->LoadAllGroups();
    const SliderRow& row = *FindSlider(c.slider);
    const int previous = row.min + 1;  // stands for what the previous file held
    // Moving the slider also rewrites its label, so the label's text must be taken after this
    // step.
    hsc(c.slider)->setValue(previous);
    const QString labelBefore = lbl(row.label)->text();
    // The move above enabled Save as any edit does; it is cleared so that the check at the end
    // speaks for the load alone.
    cmd(Info(row.group).save)->setEnabled(false);

    WriteWorkingCopy({c.change});
    catalogue->LoadAllGroups();
    const auto shown = dialogs_->shown();
    ASSERT_EQ(shown.size(), 1);
    if (c.valueShown) {
      // The message names the file, section, key and offending text; the literal opening below
      // checks its wording independently.
      EXPECT_EQ(shown[0].text,
                CorruptValueMessage(AIWorkingCopy, QString::fromStdString(c.change.section),
                                    QString::fromStdString(c.change.key), QString::fromLatin1(c.valueShown)));
      EXPECT_TRUE(shown[0].text.startsWith(
          QStringLiteral("The following value is corrupt in the file (orvo_ai.ini) you have tried to load: \r\n")));
      EXPECT_EQ(shown[0].icon, platform::dialogs::Icon::Exclamation);
    } else {
      // The overflow box holds just this text and names neither the file nor the key.
      EXPECT_EQ(shown[0].text, QStringLiteral("6\nOverflow"));
      EXPECT_EQ(shown[0].icon, platform::dialogs::Icon::None);
    }
    EXPECT_EQ(shown[0].title, QStringLiteral("TavrinError"));
    // Empties the record of boxes, so that the good load further down can be checked for silence.
    dialogs_->Clear();
    // Unlike an out-of-range value, an unreadable one brings no default: position and label stay,
    // and only the enabled state changes.
    EXPECT_EQ(hsc(c.slider)->value(), previous);
    EXPECT_FALSE(hsc(c.slider)->isEnabled());
    EXPECT_EQ(lbl(row.label)->text(), labelBefore);
    // The rest of the group loads as usual.
    for (const SliderRow& other : SlidersOf(row.group))
      if (other.slider != c.slider) {
        EXPECT_TRUE(hsc(other.slider)->isEnabled()) << other.slider;
      }
    // No default was put in place of anything, so there is nothing new to save.
    EXPECT_FALSE(cmd(Info(row.group).save)->isEnabled());

    // A good file gives the slider back.
    WriteWorkingCopy();
    // The disabled state lasts only until a readable value is loaded; no reset or restart is
    // needed.
    catalogue->LoadAllGroups();
    EXPECT_TRUE(TakeShown().isEmpty());
    EXPECT_TRUE(hsc(c.slider)->isEnabled());
  }
}

// Parameters are told apart by section and key together, and one key may feed two sliders with
// different limits. Eight changed values lead to three questions.
TEST_F(PagesTest, OneKeyNameInSeveralSectionsLoadsPerSection) {
  WriteWorkingCopy({{"follow_line", "desired_dlong_sep", "50.0"},
                    {"basic_line_transition", "desired_dlong_sep", "50.0"},
                    {"abrupt_line_transition", "desired_dlong_sep", "50.0"},
                    {"line_improvement", "desired_dlong_sep", "50.0"},
                    {"behavior", "base_race_start_hiatus", "40"},
                    {"follow_line", "avoid_time_coeff", "0.0875"},
                    {"basic_line_transition", "avoid_time_coeff", "0.0875"},
                    {"abrupt_line_transition", "cornering_avoid_time_coeff", "0.105"}});
  // The answers must be queued in the order in which the groups load, which the comments on these
  // lines give.
  dialogs_->AnswerNo();  // follow_line
  dialogs_->AnswerNo();  // base_race_start_hiatus on Practice & Misc.
  dialogs_->AnswerNo();  // line_improvement
  catalogue->LoadAllGroups();
  const auto& shown = dialogs_->shown();
  ASSERT_EQ(shown.size(), 3);
  EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("The desired_dlong_sep value in the follow_line section")));
  EXPECT_TRUE(shown[1].text.contains(QStringLiteral("the Start Reaction slider on the Practice & Misc. page")));
  EXPECT_TRUE(shown[2].text.startsWith(QStringLiteral("The desired_dlong_sep value in the line_improvement section")));
  // Slider 135 refuses 50.0 and falls back to 140, displayed as 14.0, while sliders 150 and 167
  // accept the same 50.0 as position 500.
  EXPECT_EQ(hsc(135)->value(), 140);
  EXPECT_FALSE(hsc(135)->isEnabled());
  EXPECT_EQ(hsc(150)->value(), 500);
  EXPECT_EQ(hsc(167)->value(), 500);
  EXPECT_EQ(hsc(247)->value(), 80);
  // Both this slider and 313 read base_race_start_hiatus. 40 is within the range of slider 2, but
  // slider 313 asks about it and, after the No, stays disabled at its default 18.
  EXPECT_EQ(hsc(2)->value(), 40);
  EXPECT_TRUE(hsc(2)->isEnabled());
  EXPECT_EQ(hsc(313)->value(), 18);
  EXPECT_FALSE(hsc(313)->isEnabled());
  // The same 0.0875 is shown at different scales: in hundredths it is 8.75 and rounds to 9, while
  // the next label keeps all four decimals. The third label shows 0.105 in thousandths.
  EXPECT_EQ(lbl(299)->text(), QStringLiteral("9"));
  EXPECT_EQ(lbl(317)->text(), QStringLiteral("0.0875"));
  EXPECT_EQ(lbl(385)->text(), QStringLiteral("105"));
  // Sliders of one key name are separate parameters.
  hsc(134)->setValue(500);
  EXPECT_EQ(hsc(149)->value(), 875);
  EXPECT_EQ(hsc(246)->value(), 7);
  EXPECT_EQ(hsc(166)->value(), 600);
}

TEST_F(PagesTest, SwitchesReadTheirKeysWithTwoInverted) {
  // Box 2 follows disable_random_modifiers and box 4 global_speed_override, both ticked when the
  // key is zero. Box 3 follows dump_turn_map directly, so its 0.5 ticks it.
  WriteWorkingCopy({{"magic", "disable_random_modifiers", "1"},
                    {"magic", "global_speed_override", "0"},
                    {"magic", "dump_turn_map", "0.5"},
                    {"magic", "npt_override", ""}});
  cmd(142)->setEnabled(true);
  catalogue->LoadMagicFlags();
  // A missing switch key is read without a message, whereas a missing slider value raises a box.
  EXPECT_TRUE(TakeShown().isEmpty());
  EXPECT_FALSE(chk(2)->isChecked());
  EXPECT_TRUE(chk(3)->isChecked());
  EXPECT_TRUE(chk(4)->isChecked());
  EXPECT_FALSE(chk(8)->isChecked());
  EXPECT_TRUE(cmd(142)->isEnabled()) << "a tick set under the loading flag leaves an enabled Save enabled";

  // 0.5 counts as not zero and clears the inverted box. The value must not be rounded to a whole
  // number first, since 0.5 could then become 0 and tick it.
  WriteWorkingCopy({{"magic", "global_speed_override", "0.5"}});
  catalogue->LoadMagicFlags();
  EXPECT_FALSE(chk(4)->isChecked());

  // Missing keys read as 0: the two inverted boxes tick.
  WriteWorkingCopy({{"magic", "disable_random_modifiers", ""}, {"magic", "global_speed_override", ""}});
  catalogue->LoadMagicFlags();
  EXPECT_TRUE(chk(2)->isChecked());
  EXPECT_TRUE(chk(4)->isChecked());
  EXPECT_TRUE(TakeShown().isEmpty());

  chk(9)->click();
  EXPECT_TRUE(cmd(142)->isEnabled());
}

// Clearing goes by a fixed choice of labels, not by page: label 6 is emptied, while label 12 on
// the same page keeps its 2160.
TEST_F(PagesTest, ClearValueLabelsEmptiesItsLabelsOnly) {
  catalogue->LoadAllGroups();
  catalogue->ClearValueLabels();
  for (int i : {0, 2, 6, 10, 11}) EXPECT_EQ(lbl(i)->text(), QString()) << i;
  EXPECT_EQ(lbl(4)->text(), QStringLiteral("0.001000"));
  EXPECT_EQ(lbl(12)->text(), QStringLiteral("2160"));
}

}  // namespace
}  // namespace tavrin::catalogue

namespace tavrin::catalogue {
namespace {

// A file that is not a complete AI file raises one box, not one per value.
TEST_F(PagesTest, ManyUnreadableValuesAreReportedInOneBox) {
  // One entry for each slider row of the two sections. A key that feeds two sliders is therefore
  // entered twice, as base_race_start_hiatus is for sliders 2 and 313.
  std::vector<KeyValue> dropped;
  for (const SliderRow& row : Sliders())
    if (std::string(row.section) == "physics" || std::string(row.section) == "behavior")
      dropped.push_back({row.section, row.key, ""});
  // The single box appears only above this limit, so with fewer entries the test would not reach
  // the case it is about.
  ASSERT_GT(dropped.size(), size_t(Catalogue::kSingleReportLimit));
  WriteWorkingCopy(dropped);
  catalogue->LoadAllGroups();
  const auto shown = dialogs_->shown();
  ASSERT_EQ(shown.size(), 1);
  // The message opens with the number of values that failed, counted by slider row like the list
  // above.
  EXPECT_TRUE(shown[0].text.startsWith(QString::number(dropped.size()) +
                                       QStringLiteral(" of the values in the file orvo_ai.ini")))
      << shown[0].text.toStdString();
  EXPECT_EQ(shown[0].title, QStringLiteral("TavrinError"));
  // Gathering the reports into one box changes nothing for the sliders: each row that failed is
  // still disabled, and the other sections load as usual.
  for (const SliderRow& row : Sliders()) {
    const bool wasDropped = std::string(row.section) == "physics" || std::string(row.section) == "behavior";
    EXPECT_EQ(hsc(row.slider)->isEnabled(), !wasDropped) << row.key;
  }
  // A file with only a few bad values still names each in its own box.
  dialogs_->Clear();
  // Two failures stay within the limit, so each is reported in a box of its own again.
  WriteWorkingCopy({dropped[0], dropped[1]});
  catalogue->LoadAllGroups();
  EXPECT_EQ(dialogs_->shown().size(), 2);
}

}  // namespace
}  // namespace tavrin::catalogue
