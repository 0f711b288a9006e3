// Hold-to-compare on the real window: presses and releases through the
// shared mouse helpers, standard files from the program's own writer.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include "../mainwindow/mainwindow_fixture.h"
#include "app/controls.h"
#include "app/inifile.h"
#include "app/workingcopies.h"
#include "compare/compare.h"
#include "drivers/drivereditor.h"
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
    ASSERT_TRUE(ClaimWorkingCopy(path).ours);  // as the program holds its standard's copy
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
  static bool IsDriverPage(const QString& group) {
    return group == compare::kDriverCharacter || group == compare::kDriverMechanical;
  }
  // The section a row reads: its own, its group's, or the shown driver's.
  static QString SectionOf(const frmAI& w, const compare::CompareGroup& g, const compare::CompareRow& r) {
    if (!r.section.isEmpty()) return r.section;
    return IsDriverPage(g.group) ? QStringLiteral("driver_%1").arg(w.cbo(0)->currentData().toInt()) : g.section;
  }
  // Standard AI and driver files in which every compared key holds `value(row number)`;
  // each key is checked to be in the file the program writes first.
  void MakeStandards(const frmAI& w, const std::function<QByteArray(int)>& value) {
    MakeStandard();
    const QString driverPath = Path(QStringLiteral("standard_driver.svesk"));
    testsupport::WriteBytes(driverPath, DriverFileFixture());
    StandardDriverWorkingCopy = driverPath;
    ASSERT_TRUE(ClaimWorkingCopy(driverPath).ours);
    int n = 0;
    for (const compare::CompareGroup& g : compare::CompareGroups())
      for (const compare::CompareRow* r : compare::RowsOf(g.group)) {
        if (r->standard == compare::StandardRule::None) continue;
        const QString file = IsDriverPage(g.group) ? StandardDriverWorkingCopy : StandardAIWorkingCopy;
        const QByteArray section = SectionOf(w, g, *r).toLatin1();
        ASSERT_NE(GetIniValue(QString::fromLatin1(section), r->key, file), QStringLiteral("Not Found!"))
            << section.constData() << " " << r->key.toStdString();
        ASSERT_EQ(platform::ini::WriteValue(file, section, r->key.toLatin1(), value(n++)), 0);
      }
  }
  // Brings the tab pages holding a control to the front, as a user who can press it sees them.
  static void ShowPageOf(QWidget* control) {
    for (QWidget* c = control; c && c->parentWidget(); c = c->parentWidget())
      if (auto* tabs = qobject_cast<QTabWidget*>(c->parentWidget()->parentWidget()); tabs && tabs->indexOf(c) >= 0)
        tabs->setCurrentIndex(tabs->indexOf(c));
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

// Leaving Pits / Straightline keeps an invisible eighth row that belongs to no group.
TEST_F(CompareWindowTest, TheHiddenRowOfLeavingPitsStaysUntouched) {
  frmAI& w = Open();
  QScrollBar* slider = w.hsc.Find(224);
  QLabel* value = w.lbl.Find(473);
  QLabel* caption = w.lbl.Find(460);
  ASSERT_TRUE(slider && value && caption);
  EXPECT_EQ(caption->text(), QStringLiteral("Trans. Time"));
  EXPECT_EQ(slider->parentWidget(), w.hsc(223)->parentWidget());
  const int position = slider->value();
  const QString text = value->text();
  MakeStandard();
  for (int button : {114, 113}) {
    Press(w.cmd(button));
    Release(w.cmd(button));
  }
  for (QWidget* c : {static_cast<QWidget*>(slider), static_cast<QWidget*>(value), static_cast<QWidget*>(caption)})
    EXPECT_FALSE(c->isVisibleTo(w.hsc(223)->parentWidget())) << c->objectName().toStdString();
  EXPECT_EQ(slider->value(), position);
  EXPECT_EQ(value->text(), text);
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

// A standard's copy that has gone (the other copy whose copy was read has
// closed) is made again from the standard file at each hold, as the viewer
// makes its own; the switches' hold as well. No box.
TEST_F(CompareWindowTest, AStandardCopyThatHasGoneIsMadeAgain) {
  frmAI& w = Open();
  const QString standard = Path(QStringLiteral("ai_standard.ini"));
  defaults::WriteDefaultAIFile(standard);
  ASSERT_EQ(platform::ini::WriteValue(standard, "driver_modeling", "n_mods_per_interval", "0.550000"), 0);
  StandardAIFilePath = standard;
  ASSERT_TRUE(MakeStandardAIWorkingCopy(standard));
  for (int button : {137, 137, 149}) {  // a group's Show Standard twice, the switches' once
    ASSERT_TRUE(QFile::remove(StandardAIWorkingCopy));
    Press(w.cmd(button));
    if (button == 137) EXPECT_EQ(w.lbl(550)->text(), QStringLiteral("5.5"));
    Release(w.cmd(button));
    EXPECT_TRUE(QFile::exists(StandardAIWorkingCopy)) << button;
  }
  EXPECT_TRUE(dialogs_->shown().isEmpty()) << dialogs_->Texts().join(QStringLiteral(" | ")).toStdString();
  StandardAIFilePath.clear();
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
  w.catalogue->SetSavePending(catalogue::Group::MagicFlags, false);
  Press(w.cmd(149), Qt::MiddleButton);
  EXPECT_TRUE(w.chk(2)->isChecked());
  EXPECT_FALSE(w.chk(4)->isChecked());
  Release(w.cmd(149), Qt::MiddleButton);
  EXPECT_EQ(states(), before);
  EXPECT_FALSE(save->isEnabled());
}

// Both switch buttons through every order of press, second button and
// release: the boxes show the compare only while held (the first release ends
// the hold), then the states, the Save button and what Save writes into
// [magic] are those from before the press.
struct HoldOrder {
  int button;
  Qt::MouseButton first, second;  // second: Qt::NoButton for none
  bool secondReleasedFirst;
};

class SwitchOrderTest : public CompareWindowTest, public ::testing::WithParamInterface<HoldOrder> {};

TEST_P(SwitchOrderTest, TheBoxesEndAsTheyWereAndSaveWritesThem) {
  const HoldOrder& o = GetParam();
  frmAI& w = Open();
  MakeStandard({{"magic", "global_speed_override", "1.000000"},
                {"magic", "disable_random_modifiers", "0.000000"},
                {"magic", "npt_override", "2"}});
  w.chk(3)->setChecked(true);
  w.chk(9)->setChecked(!w.chk(9)->isChecked());
  ASSERT_TRUE(w.cmd(142)->isEnabled());
  const auto states = [&] {
    QList<bool> s;
    for (const compare::SwitchCompare& c : compare::SwitchCompares()) s << w.chk(c.box)->isChecked();
    return s;
  };
  QList<bool> held;
  for (const compare::SwitchCompare& c : compare::SwitchCompares())
    held << (o.button == 148 ? c.defaultsTicked
                             : (platform::vb::Val(GetIniValue(QStringLiteral("magic"), c.key, StandardAIWorkingCopy)) ==
                                0) == c.tickedWhenZero);
  const QList<bool> before = states();
  ASSERT_NE(held, before);

  Press(w.cmd(o.button), o.first);
  EXPECT_EQ(states(), held);
  if (o.second != Qt::NoButton) {
    Press(w.cmd(o.button), o.second);
    EXPECT_EQ(states(), held);  // no new press
    Release(w.cmd(o.button), o.secondReleasedFirst ? o.second : o.first);
    EXPECT_EQ(states(), before);
    Release(w.cmd(o.button), o.secondReleasedFirst ? o.first : o.second);
  } else {
    Release(w.cmd(o.button), o.first);
  }
  EXPECT_EQ(states(), before);
  EXPECT_FALSE(w.cmd(o.button)->isDown());
  ASSERT_TRUE(w.cmd(142)->isEnabled());
  testsupport::Click(w.cmd(142));
  const auto switches = compare::SwitchCompares();
  for (size_t i = 0; i < switches.size(); ++i) {
    const QString saved = GetIniValue(QStringLiteral("magic"), switches[i].key, AIWorkingCopy);
    EXPECT_EQ(platform::vb::Val(saved) == 0, before[qsizetype(i)] == switches[i].tickedWhenZero)
        << switches[i].key.toStdString() << " = " << saved.toStdString();
  }
  EXPECT_TRUE(dialogs_->shown().isEmpty()) << dialogs_->Texts().join(QStringLiteral(" | ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Orders, SwitchOrderTest,
                         ::testing::Values(HoldOrder{148, Qt::LeftButton, Qt::NoButton, false},
                                           HoldOrder{148, Qt::LeftButton, Qt::RightButton, true},
                                           HoldOrder{148, Qt::RightButton, Qt::LeftButton, false},
                                           HoldOrder{149, Qt::MiddleButton, Qt::NoButton, false},
                                           HoldOrder{149, Qt::LeftButton, Qt::MiddleButton, false},
                                           HoldOrder{149, Qt::RightButton, Qt::LeftButton, true}));

TEST_F(CompareWindowTest, AReleaseDuringThePressesFirstReadLeavesCurrentValues) {
  frmAI& w = Open();
  MakeStandard({{"magic", "dump_turn_map", "1"}});
  const QStringList before = LabelsOf(w, QStringLiteral("Random"));
  // Every read yields: the press's first read lets the timer in.
  QTimer::singleShot(0, &w, [&] { Release(w.cmd(137)); });
  Press(w.cmd(137));
  EXPECT_EQ(LabelsOf(w, QStringLiteral("Random")), before);
  // The switches: the boxes end with their pre-press states.
  w.chk(3)->setChecked(false);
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
  EXPECT_EQ(w.lbl(63)->text(),
            platform::vb::Format(w.hsc(17)->value() / 1000.0 / 0.5 * 100, QStringLiteral("00")) + QStringLiteral("%"));
  EXPECT_TRUE(w.lbl(63)->isVisibleTo(w.lbl(63)->parentWidget()));
  EXPECT_TRUE(w.lbl(102)->isVisibleTo(w.lbl(102)->parentWidget()));
  EXPECT_FALSE(w.lbl(103)->isVisibleTo(w.lbl(103)->parentWidget()));  // hype: the error stopped there
  ASSERT_EQ(dialogs_->shown().size(), 1);
  EXPECT_TRUE(
      dialogs_->shown()[0].text.startsWith(w.hsc(23)->value() == 0 ? QStringLiteral("6") : QStringLiteral("11")));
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

// Show Standard on every group and both driver pages: each row shows its
// rule's text of its own key (every key holds a value of its own), nothing
// fails, and the release brings the current texts back.
TEST_F(CompareWindowTest, EveryGroupsShowStandardShowsItsOwnKeys) {
  frmAI& w = Open();
  testsupport::ClickTab(w.tabDrivers(0), 1);
  MakeStandards(w, [](int n) { return QByteArray::number(1.5 + n * 0.125); });
  for (const compare::CompareGroup& g : compare::CompareGroups()) {
    if (g.group == QLatin1String("MagicFlags")) continue;
    SCOPED_TRACE(g.group.toStdString());
    const QStringList before = LabelsOf(w, g.group);
    Press(w.cmd(g.showStandard));
    const auto rows = compare::RowsOf(g.group);
    for (size_t i = 0; i < rows.size(); ++i) {
      const compare::CompareRow& r = *rows[i];
      const QString file = IsDriverPage(g.group) ? StandardDriverWorkingCopy : StandardAIWorkingCopy;
      const QString expected = r.standard == compare::StandardRule::None
                                   ? before[qsizetype(i)]
                                   : compare::StandardText(r, GetIniValue(SectionOf(w, g, r), r.key, file));
      EXPECT_EQ(w.lbl(r.label)->text(), expected) << "lbl " << r.label << " " << r.key.toStdString();
    }
    Release(w.cmd(g.showStandard));
    QStringList expected = before;
    if (g.group == QLatin1String("LossOfControl")) {  // the release writes six decimals where the display writes seven
      expected[0].chop(1);
      expected[1].chop(1);
    }
    EXPECT_EQ(LabelsOf(w, g.group), expected);
  }
  EXPECT_TRUE(dialogs_->shown().isEmpty()) << dialogs_->Texts().join(QStringLiteral(" | ")).toStdString();
}

// Show Standard on a driver page reads the section of the driver the chooser
// holds: the first listed on a page made after the load, then a choice.
TEST_F(CompareWindowTest, DriverShowStandardReadsTheChosenDriver) {
  frmAI& w = StartAndLoad();
  ASSERT_FALSE(w.pages.Made(drivers::kPage));
  w.show();
  testsupport::ClickTab(w.tabDrivers(0), 1);
  const compare::CompareGroup* g = compare::FindGroup(compare::kDriverMechanical);
  ASSERT_TRUE(g);
  const compare::CompareRow* row = nullptr;
  for (const compare::CompareRow* r : compare::RowsOf(g->group))
    if (!row && r->section.isEmpty() && r->standard != compare::StandardRule::None) row = r;
  ASSERT_TRUE(row);
  // Each driver's standard value of the row's key is his own number.
  const QString driverPath = Path(QStringLiteral("standard_driver.svesk"));
  testsupport::WriteBytes(driverPath, DriverFileFixture());
  for (int n = 1; n <= 19; ++n)
    ASSERT_EQ(platform::ini::WriteValue(driverPath, "driver_" + QByteArray::number(n), row->key.toLatin1(),
                                        QByteArray::number(n)),
              0);
  StandardDriverWorkingCopy = driverPath;
  for (int chosen : {0, 8}) {
    SCOPED_TRACE(chosen);
    if (chosen > 0) ASSERT_TRUE(testsupport::Choose(w.cbo(0), w.drivers.DriverNames[chosen - 1]));
    const int shown = w.cbo(0)->currentData().toInt();
    ASSERT_GT(shown, 0);
    Press(w.cmd(g->showStandard));
    EXPECT_EQ(w.lbl(row->label)->text(), compare::StandardText(*row, QString::number(shown)));
    Release(w.cmd(g->showStandard));
  }
  EXPECT_TRUE(dialogs_->shown().isEmpty()) << dialogs_->Texts().join(QStringLiteral(" | ")).toStdString();
}

// Missing keys: percent rows read as they are show "Not Found!%", pattern
// rows "Not Found!", and neither stops the group; the character page stops at
// its first ratio with one box.
TEST_F(CompareWindowTest, MissingStandardKeysShowNotFound) {
  frmAI& w = Open();
  testsupport::ClickTab(w.tabDrivers(0), 1);
  MakeStandard();
  QByteArray ai = testsupport::ReadBytes(StandardAIWorkingCopy);
  ASSERT_TRUE(ai.contains("[ mechanical ]"));
  ai.replace("[ mechanical ]", "[ mechanical_elsewhere ]");
  testsupport::WriteBytes(StandardAIWorkingCopy, ai);
  const QString driverPath = Path(QStringLiteral("standard_driver.svesk"));
  const QByteArray shown = "driver_" + QByteArray::number(w.cbo(0)->currentData().toInt());
  QByteArray drivers = DriverFileFixture();
  ASSERT_TRUE(drivers.contains("[ " + shown + " ]"));
  drivers.replace("[ " + shown + " ]", "[ " + shown + "_elsewhere ]");
  testsupport::WriteBytes(driverPath, drivers);
  StandardDriverWorkingCopy = driverPath;

  struct Case {
    const char* group;
    int percentRows, plainRows;  // "Not Found!%" and "Not Found!" labels
  } cases[] = {{"ProblemsFailures", 13, 0},
               {"Consumables", 0, 5},
               {"Suspension", 0, 10},
               {"Tires", 0, 10},
               {"DriverMechanical", 13, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    const compare::CompareGroup* g = compare::FindGroup(QString::fromLatin1(c.group));
    ASSERT_TRUE(g);
    Press(w.cmd(g->showStandard));
    const QStringList held = LabelsOf(w, g->group);
    EXPECT_EQ(held.count(QStringLiteral("Not Found!%")), c.percentRows) << held.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(held.count(QStringLiteral("Not Found!")), c.plainRows) << held.join(QLatin1Char('|')).toStdString();
    Release(w.cmd(g->showStandard));
  }
  EXPECT_TRUE(dialogs_->shown().isEmpty()) << dialogs_->Texts().join(QStringLiteral(" | ")).toStdString();

  Press(w.cmd(26));
  EXPECT_EQ(LabelsOf(w, compare::kDriverCharacter), QStringList(7, QStringLiteral("Not Found!")));
  ASSERT_EQ(dialogs_->shown().size(), 1);
  EXPECT_TRUE(dialogs_->shown()[0].text.startsWith(QStringLiteral("13")));
  for (const compare::CompareRow* r : compare::RowsOf(compare::kDriverCharacter))
    EXPECT_FALSE(w.lbl(r->ratio)->isVisibleTo(w.lbl(r->ratio)->parentWidget())) << "lbl " << r->ratio;
  Release(w.cmd(26));
}

// Widened compare texts never cover what stands beside their labels: a label
// takes free room, then its font shrinks; the release gives the design back.
TEST_F(CompareWindowTest, CompareTextsFitWithoutCoveringTheirNeighbours) {
  frmAI& w = Open();
  testsupport::ClickTab(w.tabDrivers(0), 1);
  // Long standard texts everywhere (a percent row shows "10.567890%", as a file of whole percentages written with six
  // decimals does), and every relative row's slider far from its default.
  MakeStandards(w, [](int n) { return QByteArray::number(10 + n % 90) + ".567890"; });
  for (const compare::CompareRow& r : compare::Rows())
    if (r.relative && r.slider >= 0) w.hsc(r.slider)->setValue(w.hsc(r.slider)->maximum());
  for (const compare::CompareGroup& g : compare::CompareGroups()) {
    if (g.group == QLatin1String("MagicFlags")) continue;
    SCOPED_TRACE(g.group.toStdString());
    QList<QLabel*> labels;
    for (const compare::CompareRow* r : compare::RowsOf(g.group)) {
      labels << w.lbl(r->label);
      if (r->ratio >= 0) labels << w.lbl(r->ratio);
    }
    QList<QRect> design;
    for (QLabel* l : labels) design << l->geometry();
    for (int button : {g.showDefaults, g.showStandard}) {
      if (button < 0) continue;
      if (IsDriverPage(g.group) && w.tabDrivers(0)->currentIndex() != 1) dialogs_->AnswerNo();  // the AI edits
      ShowPageOf(w.cmd(button));
      Press(w.cmd(button));
      for (qsizetype i = 0; i < labels.size(); ++i) {
        QLabel* l = labels[i];
        if (l->isHidden()) continue;
        const CaptionFit fit = MeasureCaption(l);
        EXPECT_LE(fit.needs, fit.has) << l->objectName().toStdString() << " \"" << l->text().toStdString() << "\" "
                                      << l->x() << "," << l->width() << " pt " << l->font().pointSizeF() << " design "
                                      << design[i].x() << "," << design[i].width();
        for (QObject* o : l->parentWidget()->children()) {
          auto* other = qobject_cast<QWidget*>(o);
          if (!other || other == l || other->isHidden() || other->geometry().intersects(design[i])) continue;
          EXPECT_FALSE(l->geometry().intersects(other->geometry()))
              << l->objectName().toStdString() << " \"" << l->text().toStdString() << "\" covers "
              << other->objectName().toStdString() << " " << other->metaObject()->className();
        }
      }
      Release(w.cmd(button));
      for (qsizetype i = 0; i < labels.size(); ++i)
        EXPECT_EQ(labels[i]->geometry(), design[i]) << labels[i]->objectName().toStdString();
    }
  }
}

}  // namespace
