// The value labels as sliders move (range advice, the failure average, the
// Save button rule, dragging) and the group resets on real widgets.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "catalogue/cataloguetable.h"
#include "catalogue/parameters.h"
#include "pages_fixture.h"

namespace tavrin::catalogue {
namespace {

using G = Group;

TEST_F(PagesTest, RangeAdviceColoursTheTwoErrorChanceLabels) {
  catalogue->LoadAllGroups();
  const struct {
    int p;
    QColor color;
    const char* tip;
  } cases[] = {{25, QColor(255, 0, 0), " This Value is Too High to be Realistic! "},
               {20, QColor(160, 110, 0), " This Value is Higher than Recommended! "},
               {16, QColor(0, 128, 0), " This Value is Within the Recommended Range. "},
               {5, QColor(160, 110, 0), " This Value is Lower than Recommended! "},
               {3, QColor(255, 0, 0), " This Value is Too Low to be Realistic! "}};
  for (int slider : {0, 1}) {
    QLabel* label = lbl(slider == 0 ? 6 : 10);
    for (const auto& c : cases) {
      hsc(slider)->setValue(c.p);
      EXPECT_EQ(label->text(), QString::number(c.p) + QLatin1Char('%'));
      EXPECT_EQ(label->palette().color(QPalette::WindowText), c.color) << slider << " " << c.p;
      EXPECT_EQ(label->toolTip(), QString::fromLatin1(c.tip));
    }
  }
  // Start Reaction shows a percentage without advice.
  hsc(2)->setValue(90);
  EXPECT_EQ(lbl(11)->text(), QStringLiteral("90%"));
  EXPECT_EQ(lbl(11)->toolTip(), QString());
  EXPECT_EQ(lbl(11)->palette().color(QPalette::WindowText), QColor(128, 0, 0));
}

TEST_F(PagesTest, FailureAverageFollowsEveryChance) {
  catalogue->LoadProblemsFailures();
  EXPECT_EQ(lbl(kAverageLabel)->text(), QStringLiteral("8%"));
  for (int i = 28; i <= 40; ++i) hsc(i)->setValue(7);
  EXPECT_EQ(lbl(kAverageLabel)->text(), QStringLiteral("7%"));
  hsc(28)->setValue(13);  // 97 in all
  EXPECT_EQ(lbl(kAverageLabel)->text(), QStringLiteral("7%"));
  hsc(29)->setValue(8);  // 98
  EXPECT_EQ(lbl(kAverageLabel)->text(), QStringLiteral("8%"));
  EXPECT_EQ(lbl(87)->text(), QStringLiteral("13%"));
  // A disabled chance still counts.
  hsc(40)->setEnabled(false);
  hsc(40)->setValue(100);
  EXPECT_EQ(lbl(kAverageLabel)->text(), QStringLiteral("15%"));
}

TEST_F(PagesTest, ChangesEnableSaveUnlessLoadingAndDraggingAlwaysDoes) {
  catalogue->LoadGlobalScaling();
  hsc(126)->setValue(150);
  EXPECT_EQ(lbl(264)->text(), QStringLiteral("150"));
  EXPECT_TRUE(cmd(53)->isEnabled());

  groupLoading[QStringLiteral("GlobalScaling")] = true;
  hsc(127)->setValue(10);
  EXPECT_FALSE(cmd(53)->isEnabled());

  // Dragging the thumb: the label follows and Save is enabled at once, even while loading.
  QScrollBar* s = hsc(128);
  s->setSliderDown(true);
  s->setSliderPosition(230);
  EXPECT_EQ(lbl(266)->text(), QStringLiteral("230"));
  EXPECT_TRUE(cmd(53)->isEnabled());
  EXPECT_EQ(s->value(), 100);  // the change itself comes at release
  groupLoading[QStringLiteral("GlobalScaling")] = false;
  s->setSliderDown(false);
  EXPECT_EQ(s->value(), 230);
  EXPECT_TRUE(cmd(53)->isEnabled());

  // Only the group's own display writes its labels; the hidden slider of no group has no case.
  catalogue->UpdateGlobalScalingLabel(91);
  EXPECT_EQ(lbl(210)->text(), QStringLiteral("xxx"));
  ASSERT_NE(hsc.Find(224), nullptr);
  EXPECT_FALSE(catalogue->hsc_Change(224));
  EXPECT_EQ(lbl(473)->text(), QStringLiteral("xxx"));
}

TEST_F(PagesTest, ResetPutsDefaultsBackAndMarksOnlyMovedGroups) {
  catalogue->LoadAllGroups();
  // A page that shows the defaults: nothing changes, Save stays disabled.
  cmd(56)->click();
  EXPECT_FALSE(cmd(53)->isEnabled());

  hsc(129)->setValue(250);
  cmd(53)->setEnabled(false);
  cmd(56)->click();
  EXPECT_EQ(hsc(129)->value(), 175);
  EXPECT_EQ(lbl(267)->text(), QStringLiteral("175"));
  EXPECT_TRUE(cmd(53)->isEnabled());

  // The Forces reset uses the simulation's values cut to whole positions.
  cmd(35)->click();
  EXPECT_EQ(lbl(177)->text(), QStringLiteral("5700"));
  EXPECT_EQ(lbl(178)->text(), QStringLiteral("2638"));
  cmd(158)->click();
  EXPECT_EQ(lbl(620)->text(), QStringLiteral("0.434200"));

  // Competence's reset leaves Check Interval alone.
  hsc(3)->setValue(3000);
  hsc(0)->setValue(30);
  cmd(0)->click();
  EXPECT_EQ(hsc(0)->value(), 10);
  EXPECT_EQ(hsc(3)->value(), 3000);
  EXPECT_EQ(lbl(6)->palette().color(QPalette::WindowText), QColor(0, 128, 0));
}

TEST_F(PagesTest, ResetKeepsASliderDisabledAfterANo) {
  WriteWorkingCopy({{"physics", "minimum_rpm", "700"}});
  dialogs_->AnswerNo();
  catalogue->LoadEnginePhysics();
  ASSERT_FALSE(hsc(90)->isEnabled());
  hsc(90)->setValue(1200);
  cmd(40)->click();
  EXPECT_EQ(hsc(90)->value(), 1000);
  EXPECT_FALSE(hsc(90)->isEnabled());
}

TEST_F(PagesTest, ResetOrderWithinAGroup) {
  catalogue->LoadAllGroups();
  std::vector<int> order;
  for (int i : hsc.Indexes())
    QObject::connect(hsc(i), &QScrollBar::valueChanged, host.get(), [&order, i] { order.push_back(i); });
  for (const SliderRow& r : SlidersOf(G::ApproachPitStallStraight))
    hsc(r.slider)->setValue(r.min == r.reset ? r.max : r.min);
  for (const SliderRow& r : SlidersOf(G::ProblemsFailures)) hsc(r.slider)->setValue(r.min == r.reset ? r.max : r.min);
  order.clear();
  cmd(105)->click();
  EXPECT_EQ(order, (std::vector<int>{199, 200, 201, 202, 204, 205, 206, 207, 203, 208}));
  order.clear();
  cmd(11)->click();
  EXPECT_EQ(order, (std::vector<int>{28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40}));
}

// Every Reset All Defaults button resets its groups, in its order, and no other.
TEST_F(PagesTest, ResetAllDefaultsOfEveryPage) {
  catalogue->LoadAllGroups();
  std::vector<int> order;
  for (int i : hsc.Indexes())
    QObject::connect(hsc(i), &QScrollBar::valueChanged, host.get(), [&order, i] { order.push_back(i); });
  for (const ResetAllRow& button : ResetAllButtons()) {
    SCOPED_TRACE(button.button);
    // Move every slider and switch off its reset position.
    for (const SliderRow& r : Sliders())
      if (r.reset != kNoReset) hsc(r.slider)->setValue(r.min == r.reset ? r.max : r.min);
    for (const SwitchRow& s : Switches()) chk(s.box)->setChecked(!s.resetTicked);
    for (const GroupRow& g : Groups()) cmd(g.save)->setEnabled(false);
    order.clear();

    cmd(button.button)->click();

    const std::set<G> reset(button.groups, button.groups + button.count);
    for (const SliderRow& r : Sliders())
      if (r.reset != kNoReset) {
        EXPECT_EQ(hsc(r.slider)->value() == r.reset, reset.count(r.group) > 0) << r.slider;
      }
    for (const SwitchRow& s : Switches())
      EXPECT_EQ(chk(s.box)->isChecked() == s.resetTicked, reset.count(G::MagicFlags) > 0) << s.box;
    for (const GroupRow& g : Groups()) EXPECT_EQ(cmd(g.save)->isEnabled(), reset.count(g.group) > 0) << g.key;
    // Groups come one after another in the button's order.
    std::vector<G> groupsSeen;
    for (int i : order) {
      const G g = FindSlider(i)->group;
      if (groupsSeen.empty() || groupsSeen.back() != g) groupsSeen.push_back(g);
    }
    std::vector<G> expected;
    for (int i = 0; i < button.count; ++i)
      if (button.groups[i] != G::MagicFlags) expected.push_back(button.groups[i]);
    EXPECT_EQ(groupsSeen, expected);
  }
}

TEST_F(PagesTest, ReferenceResetAllAfterOneEditAndOneTick) {
  catalogue->LoadAllGroups();
  hsc(262)->setValue(40);
  chk(3)->click();
  cmd(140)->setEnabled(false);
  cmd(142)->setEnabled(false);
  cmd(141)->click();
  EXPECT_EQ(hsc(262)->value(), 10);
  EXPECT_EQ(lbl(551)->text(), QStringLiteral("10"));
  EXPECT_FALSE(chk(3)->isChecked());
  EXPECT_TRUE(cmd(140)->isEnabled());
  EXPECT_TRUE(cmd(142)->isEnabled());
  EXPECT_FALSE(cmd(146)->isEnabled());  // no Magic Numbers slider moved
}

}  // namespace
}  // namespace tavrin::catalogue
