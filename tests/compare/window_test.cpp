// Hold-to-compare on the real window: presses and releases through the
// shared mouse helpers, standard files from the program's own writer.
#include <gtest/gtest.h>

#include <QThread>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTimer>

#include "../mainwindow/mainwindow_fixture.h"
#include "compare/compare.h"
#include "platform/eventyield.h"
#include "platform/ini.h"
#include "support/input.h"

namespace {

using namespace tavrin;
using namespace mainwindowtest;
using testsupport::Press;
using testsupport::Release;

class CompareWindowTest : public MainWindowTest {
 protected:
  frmAI& Open() {
    frmAI& w = StartAndLoad();
    w.show();
    return w;
  }
  // A standard AI file as the program writes a new one, with some keys changed.
  void MakeStandard(std::initializer_list<std::tuple<const char*, const char*, const char*>> changes = {}) {
    const QString path = Path(QStringLiteral("standard_ai.svesk"));
    defaults::WriteDefaultAIFile(path);
    for (const auto& [section, key, value] : changes)
      ASSERT_EQ(platform::ini::WriteValue(path, section, key, value), 0);
    StandardAIWorkingCopy = path;
  }
  void TearDown() override {
    StandardAIWorkingCopy.clear();
    StandardDriverWorkingCopy.clear();
    MainWindowTest::TearDown();
  }
  static QStringList LabelsOf(const frmAI& w, const QString& group) {
    QStringList texts;
    for (const compare::CompareRow* r : compare::RowsOf(group)) texts << w.lbl(r->label)->text();
    return texts;
  }
  static QList<bool> SaveStates(const frmAI& w) {
    QList<bool> states;
    for (const catalogue::GroupRow& g : catalogue::Groups()) states << w.cmd(g.save)->isEnabled();
    return states;
  }
};

TEST_F(CompareWindowTest, EveryGroupsShowDefaultsShowsItsTextsAndTheReleaseRestores) {
  frmAI& w = Open();
  w.hsc(28)->setValue(w.hsc(28)->value() + 2);  // one failure chance moved: its difference and the average's
  const QList<bool> saves = SaveStates(w);
  for (const compare::CompareGroup& g : compare::CompareGroups()) {
    if (g.showDefaults < 0 || g.group == QLatin1String("MagicFlags")) continue;
    const QStringList before = LabelsOf(w, g.group);
    Press(w.cmd(g.showDefaults));
    EXPECT_TRUE(w.cmd(g.showDefaults)->isDown()) << g.group.toStdString();
    for (const compare::CompareRow* r : compare::RowsOf(g.group)) {
      if (!r->showsDefaults) continue;
      if (!r->relative) {
        EXPECT_EQ(w.lbl(r->label)->text(), r->defaults) << "lbl " << r->label;
      } else if (r->slider >= 0) {
        EXPECT_EQ(w.lbl(r->label)->text(), compare::WithRelativeDifference(r->defaults, w.hsc(r->slider)->value()));
      }
    }
    Release(w.cmd(g.showDefaults));
    EXPECT_FALSE(w.cmd(g.showDefaults)->isDown());
    QStringList expected = before;
    if (g.group == QLatin1String("LossOfControl")) {  // the release writes six decimals where the display writes seven
      expected[0].chop(1);
      expected[1].chop(1);
    }
    EXPECT_EQ(LabelsOf(w, g.group), expected) << g.group.toStdString();
  }
  EXPECT_EQ(SaveStates(w), saves);
}

TEST_F(CompareWindowTest, RelativeDifferencesOfTheFailureChancesAndTheirAverage) {
  frmAI& w = Open();
  const int p = w.hsc(28)->value();  // default 1
  w.hsc(28)->setValue(p + 26);       // the average moves by two
  Press(w.cmd(12), Qt::RightButton);
  EXPECT_EQ(w.lbl(87)->text(), QStringLiteral("1%  (+26%)"));
  EXPECT_EQ(w.lbl(88)->text(), QStringLiteral("2%"));
  EXPECT_EQ(w.lbl(171)->text(), QStringLiteral("8%  (+2%)"));
  Release(w.cmd(12), Qt::RightButton);
  EXPECT_EQ(w.lbl(87)->text(), QStringLiteral("27%"));
  EXPECT_EQ(w.lbl(171)->text(), QStringLiteral("10%"));
  // A second hold reads the average from the positions, not from its text.
  Press(w.cmd(12));
  EXPECT_EQ(w.lbl(171)->text(), QStringLiteral("8%  (+2%)"));
  Release(w.cmd(12));
}

TEST_F(CompareWindowTest, ShowStandardConvertsByTheRowsRules) {
  frmAI& w = Open();
  MakeStandard({{"driver_modeling", "n_mods_per_interval", "0.550000"},
                {"driver_modeling", "in_session_chance_aggression_mod", "10.000000 ; a comment"},
                {"behavior", "straightaway_pass_max_accel_pct", "0.925"},
                {"behavior", "min_cornering_outside_pass_radius", "401.5"},
                {"entering_pit_stall", "dlat_trans_time", "111"},
                {"leaving_pit_stall", "dlat_trans_time", "122"}});
  Press(w.cmd(137));
  EXPECT_EQ(w.lbl(550)->text(), QStringLiteral("5.5"));
  EXPECT_EQ(w.lbl(551)->text(), QStringLiteral("10.000000"));
  Release(w.cmd(137));
  EXPECT_EQ(w.lbl(550)->text(), QString::number(w.hsc(261)->value()));
  Press(w.cmd(156));
  EXPECT_EQ(w.lbl(615)->text(), QStringLiteral("92.5"));
  Release(w.cmd(156));
  Press(w.cmd(151));
  EXPECT_EQ(w.lbl(595)->text(), QStringLiteral("402"));
  Release(w.cmd(151));
  Press(w.cmd(104));  // one key name in three sections
  EXPECT_EQ(w.lbl(431)->text(), QStringLiteral("111"));
  EXPECT_EQ(w.lbl(436)->text(), QStringLiteral("122"));
  Release(w.cmd(104));
  EXPECT_TRUE(dialogs_->shown().isEmpty()) << dialogs_->Texts().join(QStringLiteral(" | ")).toStdString();
}

TEST_F(CompareWindowTest, AStrictRowWithoutANumberStopsThereWithOneBox) {
  frmAI& w = Open();
  MakeStandard({{"behavior", "auto_blocker_line_speed_pct", "fast"}});
  const QStringList before = LabelsOf(w, QStringLiteral("DrivingStyle"));
  Press(w.cmd(151));
  ASSERT_EQ(dialogs_->shown().size(), 1);
  EXPECT_TRUE(dialogs_->shown()[0].text.startsWith(QStringLiteral("13")));
  const QStringList held = LabelsOf(w, QStringLiteral("DrivingStyle"));
  EXPECT_EQ(held.mid(1), before.mid(1));  // the failing row and the rows after it keep their texts
  Release(w.cmd(151));
  EXPECT_EQ(LabelsOf(w, QStringLiteral("DrivingStyle")), before);
}

TEST_F(CompareWindowTest, TheQuestionWithoutAStandardFile) {
  frmAI& w = Open();
  const QStringList before = LabelsOf(w, QStringLiteral("Forces"));
  dialogs_->AnswerNo();
  Press(w.cmd(31));
  ASSERT_EQ(dialogs_->shown().size(), 1);
  const auto& q = dialogs_->shown()[0].yesNo;
  EXPECT_EQ(q.message, QStringLiteral("No Standard file is recorded.  Do you want to set a standard file now? "));
  EXPECT_EQ(q.yesTooltip, QStringLiteral(" Go to Programs Page "));
  EXPECT_EQ(q.noTooltip, QStringLiteral(" No, do not set a Standard file "));
  EXPECT_EQ(q.myWidth, 4300);
  EXPECT_EQ(q.myHeight, 1700);
  EXPECT_FALSE(w.cmd(31)->isDown());
  Release(w.cmd(31));
  EXPECT_EQ(LabelsOf(w, QStringLiteral("Forces")), before);
  const int tab = w.tabDrivers(0)->currentIndex();
  dialogs_->AnswerYes();
  Press(w.cmd(31));
  Release(w.cmd(31));
  EXPECT_EQ(w.tabDrivers(0)->currentIndex(), 2);
  EXPECT_EQ(w.tabDrivers(4)->currentIndex(), 0);
  EXPECT_NE(tab, 2);
}

TEST_F(CompareWindowTest, SwitchesGetTheirStatesBackInEveryOrder) {
  frmAI& w = Open();
  w.chk(3)->setChecked(true);
  w.chk(4)->setChecked(!w.chk(4)->isChecked());
  QPushButton* save = w.cmd(142);
  ASSERT_TRUE(save->isEnabled());  // a pending edit
  const auto states = [&] {
    QList<bool> s;
    for (int i : {2, 3, 4, 5, 6, 8, 9, 10}) s << w.chk(i)->isChecked();
    return s;
  };
  const QList<bool> before = states();
  // Right button, a second button during the hold, the first release ends it.
  Press(w.cmd(148), Qt::RightButton);
  EXPECT_EQ(states(), (QList<bool>{true, false, false, false, false, false, false, false}));
  Press(w.cmd(148), Qt::LeftButton);
  Release(w.cmd(148), Qt::LeftButton);
  EXPECT_EQ(states(), before);
  Release(w.cmd(148), Qt::RightButton);
  EXPECT_EQ(states(), before);
  EXPECT_TRUE(save->isEnabled());
  // Show Standard with no file stores nothing: its release leaves the boxes.
  dialogs_->AnswerNo();
  Press(w.cmd(149));
  Release(w.cmd(149));
  EXPECT_EQ(states(), before);
  // With a file: standard states during the hold, then back; Save untouched.
  MakeStandard({{"magic", "global_speed_override", "1.000000"}, {"magic", "disable_random_modifiers", "0.000000"}});
  save->setEnabled(false);
  Press(w.cmd(149), Qt::MiddleButton);
  EXPECT_TRUE(w.chk(2)->isChecked());
  EXPECT_FALSE(w.chk(4)->isChecked());
  Release(w.cmd(149), Qt::MiddleButton);
  EXPECT_EQ(states(), before);
  EXPECT_FALSE(save->isEnabled());
}

TEST_F(CompareWindowTest, AReleaseDuringThePressesFirstReadLeavesCurrentValues) {
  frmAI& w = Open();
  MakeStandard({{"magic", "dump_turn_map", "1"}});
  const QStringList before = LabelsOf(w, QStringLiteral("Random"));
  // Reads yield at least once per interval: past one, the press's first read lets the timer in.
  QThread::msleep(platform::eventyield::kYieldIntervalMs + 1);
  QTimer::singleShot(0, &w, [&] { Release(w.cmd(137)); });
  Press(w.cmd(137));
  EXPECT_EQ(LabelsOf(w, QStringLiteral("Random")), before);
  // The switches: the boxes end with their pre-press states.
  w.chk(3)->setChecked(false);
  QThread::msleep(platform::eventyield::kYieldIntervalMs + 1);
  QTimer::singleShot(0, &w, [&] { Release(w.cmd(149)); });
  Press(w.cmd(149));
  EXPECT_FALSE(w.chk(3)->isChecked());
}

TEST_F(CompareWindowTest, TheKeyboardAndTheCaptionOnlyButtonsDoNothing) {
  frmAI& w = Open();
  const QStringList before = LabelsOf(w, QStringLiteral("Competence"));
  w.cmd(15)->setFocus();
  testsupport::PressKey(w.cmd(15), Qt::Key_Space);
  EXPECT_EQ(LabelsOf(w, QStringLiteral("Competence")), before);
  w.cmd(15)->click();
  EXPECT_EQ(LabelsOf(w, QStringLiteral("Competence")), before);
  // A double click's second press arrives as a double-click event: it is a press.
  const QStringList random = LabelsOf(w, QStringLiteral("Random"));
  Press(w.cmd(138));
  Release(w.cmd(138));
  const QPointF at = QRectF(w.cmd(138)->rect()).center();
  QMouseEvent dbl(QEvent::MouseButtonDblClick, at, w.cmd(138)->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
  QCoreApplication::sendEvent(w.cmd(138), &dbl);
  EXPECT_TRUE(w.cmd(138)->isDown());
  EXPECT_EQ(w.lbl(550)->text(), QStringLiteral("5"));
  Release(w.cmd(138));
  EXPECT_FALSE(w.cmd(138)->isDown());
  EXPECT_EQ(LabelsOf(w, QStringLiteral("Random")), random);
  EXPECT_EQ(w.cmd(91)->toolTip(), QStringLiteral(" Hold Down forStandards & Relative Differences "));
}

TEST_F(CompareWindowTest, TheDriverPagesCompareWithTheStandardDriver) {
  frmAI& w = Open();
  testsupport::ClickTab(w.tabDrivers(0), 1);
  const QString path = Path(QStringLiteral("standard_driver.svesk"));
  testsupport::WriteBytes(path, DriverFileFixture());
  const QByteArray section = "driver_" + QByteArray::number(w.cbo(0)->currentData().toInt());
  ASSERT_EQ(platform::ini::WriteValue(path, section, "aggression", "0.5"), 0);
  ASSERT_EQ(platform::ini::WriteValue(path, section, "hype", "0"), 0);  // the last ratio divides by zero
  ASSERT_EQ(platform::ini::WriteValue(path, section, "chance_engine_failure", "7.5"), 0);
  StandardDriverWorkingCopy = path;
  const QString aggression = w.lbl(66)->text();
  Press(w.cmd(26), Qt::RightButton);
  EXPECT_EQ(w.lbl(66)->text(), QStringLiteral("0.500000"));
  EXPECT_EQ(w.lbl(63)->text(), platform::vb::Format(w.hsc(17)->value() / 1000.0 / 0.5 * 100, QStringLiteral("00")) +
                                   QStringLiteral("%"));
  EXPECT_TRUE(w.lbl(63)->isVisibleTo(w.lbl(63)->parentWidget()));
  EXPECT_TRUE(w.lbl(102)->isVisibleTo(w.lbl(102)->parentWidget()));
  EXPECT_FALSE(w.lbl(103)->isVisibleTo(w.lbl(103)->parentWidget()));  // hype: the error stopped there
  ASSERT_EQ(dialogs_->shown().size(), 1);
  EXPECT_TRUE(dialogs_->shown()[0].text.startsWith(w.hsc(23)->value() == 0 ? QStringLiteral("6") : QStringLiteral("11")));
  Release(w.cmd(26), Qt::RightButton);
  EXPECT_EQ(w.lbl(66)->text(), aggression);
  EXPECT_FALSE(w.lbl(63)->isVisibleTo(w.lbl(63)->parentWidget()));

  const QString chance = w.lbl(14)->text(), average = w.lbl(41)->text();
  Press(w.cmd(27));
  EXPECT_EQ(w.lbl(14)->text(), QStringLiteral("7.5%"));
  Release(w.cmd(27));
  EXPECT_EQ(w.lbl(14)->text(), chance);
  EXPECT_EQ(w.lbl(41)->text(), average);
}

}  // namespace
