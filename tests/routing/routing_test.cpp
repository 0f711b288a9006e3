#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "platform/eventyield.h"
#include "routing/router.h"
#include "routing/wiring.h"
#include "support/fixtures.h"

namespace tavrin::routing {
namespace {

// A window with one control array of each kind the wiring serves.
class RoutingTest : public testsupport::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    for (int i : {3, 7}) {
      chk.Set(i, new QCheckBox(&form));
      cbo.Set(i, new QComboBox(&form));
      cmd.Set(i, new QPushButton(&form));
    }
    cbo.Set(9, new QComboBox(&form));
    cbo(9)->setEditable(true);
    WireCheckBoxes(chk, router, &form);
    WireComboBoxes(cbo, router, &form);
    WireButtons(cmd, router, &form);
    for (const char* a : {"chk", "cbo", "cmd"})
      router(QString::fromLatin1(a), Event::Click).OnAny([this, a](int index, int) {
        log << QStringLiteral("%1(%2)").arg(QString::fromLatin1(a)).arg(index);
      });
  }
  QWidget form;
  Router router;
  ControlArray<QCheckBox> chk{QStringLiteral("chk")};
  ControlArray<QComboBox> cbo{QStringLiteral("cbo")};
  ControlArray<QPushButton> cmd{QStringLiteral("cmd")};
  QStringList log;
};

TEST_F(RoutingTest, CasesRunByIndexAndRangeInTheOrderAdded) {
  Dispatcher d;
  QStringList ran;
  d.OnShared(5, [&] { ran << QStringLiteral("five"); });
  d.OnSharedRange(4, 6, [&](int i, int) { ran << QStringLiteral("range%1").arg(i); });
  d.Raise(5);
  d.Raise(6);
  d.Raise(7);
  EXPECT_EQ(ran, (QStringList{"five", "range5", "range6"}));
  EXPECT_TRUE(d.Handles(4));
  EXPECT_FALSE(d.Handles(7));
}

TEST_F(RoutingTest, ARunTimeErrorOfACaseGoesToTheCommonErrorBox) {
  Dispatcher d;
  bool later = false;
  d.On(1, [] { throw platform::vb::Error(13); });
  d.OnAny([&](int, int) { later = true; });  // the rest of the handler after the failed case
  d.Raise(1);
  EXPECT_FALSE(later);
  ASSERT_EQ(dialogs_->shown().size(), 1);
  EXPECT_TRUE(dialogs_->shown()[0].text.startsWith(QStringLiteral("13\n")));
}

// Two features answering one control is a design fault found at
// registration; only cases declared shared may meet on an index.
TEST_F(RoutingTest, ASecondCaseForAnIndexIsRefusedUnlessBothAreShared) {
  enum Kind { Plain, PlainRange, Shared, SharedRange };
  const auto add = [](Dispatcher& d, Kind kind, QStringList& ran, const QString& name) {
    const Handler h = [&ran, name](int, int) { ran << name; };
    switch (kind) {
      case Plain:
        return d.On(5, h);
      case PlainRange:
        return d.OnRange(2, 8, h);
      case Shared:
        return d.OnShared(5, h);
      case SharedRange:
        return d.OnSharedRange(2, 8, h);
    }
  };
  struct Pair {
    Kind first, second;
    const char* why;  // empty: both run
  };
  for (const Pair& p : {Pair{Plain, Plain, "a second case"}, Pair{Plain, PlainRange, "a second case"},
                        Pair{PlainRange, Plain, "a second case"}, Pair{Plain, Shared, "a plain and a shared case"},
                        Pair{Shared, Plain, "a plain and a shared case"},
                        Pair{SharedRange, Plain, "a plain and a shared case"}, Pair{Shared, SharedRange, ""}}) {
    SCOPED_TRACE(testing::Message() << p.first << " then " << p.second);
    Router r;
    Dispatcher& d = r(QStringLiteral("cmd"), Event::Change);
    QStringList ran;
    add(d, p.first, ran, QStringLiteral("first"));
    if (*p.why) {
      try {
        add(d, p.second, ran, QStringLiteral("second"));
        ADD_FAILURE() << "registered";
      } catch (const std::logic_error& e) {
        const QString what = QString::fromStdString(e.what());
        EXPECT_TRUE(what.contains(QStringLiteral("cmd Change index 5"))) << e.what();
        EXPECT_TRUE(what.contains(QString::fromLatin1(p.why))) << e.what();
      }
      r.Raise(QStringLiteral("cmd"), Event::Change, 5);
      EXPECT_EQ(ran, QStringList{"first"});  // the refused case is not kept
    } else {
      add(d, p.second, ran, QStringLiteral("second"));
      r.Raise(QStringLiteral("cmd"), Event::Change, 5);
      EXPECT_EQ(ran, (QStringList{"first", "second"}));
    }
  }
  // Neighbouring indexes and other events or arrays never meet.
  Router r;
  r(QStringLiteral("cmd"), Event::Click).On(4, [] {});
  r(QStringLiteral("cmd"), Event::Click).OnRange(5, 9, [](int, int) {});
  r(QStringLiteral("cmd"), Event::Change).On(4, [] {});
  r(QStringLiteral("chk"), Event::Click).On(4, [] {});
}

TEST_F(RoutingTest, SharedCasesOfAnIndexAllRunInTheOrderAdded) {
  auto& click = router(cmd.name(), Event::Click);
  click.OnShared(3, [this] { log << QStringLiteral("save"); });
  click.OnSharedRange(1, 5, [this](int i, int) { log << QStringLiteral("row%1").arg(i); });
  click.OnShared(3, [this] { log << QStringLiteral("tick"); });
  click.OnShared(7, [this] { log << QStringLiteral("other"); });
  cmd(3)->click();
  EXPECT_EQ(log, (QStringList{"save", "row3", "tick", "cmd(3)"}));
}

// Cases that several subsystems add to one index each run, whatever the others do.
TEST_F(RoutingTest, SharedCasesRunDespiteAnotherCasesError) {
  Dispatcher d;
  QStringList ran;
  d.OnShared(0, [&](int, int previous) {
    ran << QStringLiteral("first%1").arg(previous);
    throw platform::vb::Error(5);
  });
  d.OnShared(0, [&](int, int previous) { ran << QStringLiteral("second%1").arg(previous); });
  d.Raise(0, 3);
  EXPECT_EQ(ran, (QStringList{"first3", "second3"}));
  EXPECT_EQ(dialogs_->shown().size(), 1);
}

TEST_F(RoutingTest, CodeSetValuesRaiseTheSameClickAsTheUser) {
  chk(3)->setChecked(true);  // toggled, not clicked, in Qt
  chk(3)->setChecked(true);  // unchanged: nothing
  QTest::mouseClick(chk(7), Qt::LeftButton, {}, QPoint(2, chk(7)->height() / 2));
  cmd(3)->setEnabled(false);
  Press(router, cmd, 3);  // a disabled button pressed by code still runs its handling
  EXPECT_EQ(log, (QStringList{"chk(3)", "chk(7)", "cmd(3)"}));
}

TEST_F(RoutingTest, QuietFillsChooseNothingAndChoosingRaisesTheClick) {
  AddItemsQuietly(cbo(3), {"Brabham", "BRM", "Cooper"}, true);
  EXPECT_EQ(cbo(3)->currentIndex(), -1);
  AddItemsQuietly(cbo(3), {"Eagle"}, false);
  EXPECT_EQ(cbo(3)->count(), 4);
  EXPECT_EQ(cbo(3)->currentIndex(), -1);
  EXPECT_TRUE(log.isEmpty());
  cbo(3)->setCurrentIndex(2);
  cbo(3)->clear();  // losing the choice is no click
  EXPECT_EQ(log, QStringList{"cbo(3)"});
}

// A case that yields (a file being read) lets a timer in; what the timer
// presses is a second operation: it runs once the first has returned, once
// however often it was pressed, before the idle hook. A case raised by the
// running case itself runs at once, nested.
TEST_F(RoutingTest, ACaseRaisedFromAYieldOfAnotherRunsAfterIt) {
  QStringList ran;
  int idle = 0;
  router.OnIdle([&] {
    ++idle;
    ran << QStringLiteral("idle");
  });
  auto& press = router(cmd.name(), Event::Click);
  press.On(7, [&] {
    ran << QStringLiteral("second");
    EXPECT_EQ(idle, 0);
  });
  press.On(3, [&] {
    ran << QStringLiteral("first begins");
    QTimer::singleShot(0, &form, [&] {
      Press(router, cmd, 7);
      Press(router, cmd, 7);
    });
    for (int i = 0; i < 20 && !ran.contains(QStringLiteral("timer ran")); ++i) {
      platform::eventyield::YieldToEventLoop();
      if (router.Raised(cmd.name(), Event::Click) == 3) ran << QStringLiteral("timer ran");
    }
    chk(3)->setChecked(true);  // the case's own setting: at once
    ran << QStringLiteral("first ends");
  });
  Press(router, cmd, 3);
  EXPECT_EQ(ran, (QStringList{"first begins", "timer ran", "first ends", "second", "idle"}));
  EXPECT_EQ(log, (QStringList{"chk(3)", "cmd(3)", "cmd(7)"}));
  EXPECT_FALSE(router.Running());
}

struct TypeAheadCase {
  const char* name;
  bool editable;
  const char* keys;
  QString chosen;
  int clicks;
  QString selected;  // editable boxes: the selected rest of the text
};

class TypeAheadTest : public RoutingTest, public ::testing::WithParamInterface<TypeAheadCase> {};

TEST_P(TypeAheadTest, TypedLettersPickTheFirstMatchingEntry) {
  const TypeAheadCase& c = GetParam();
  QComboBox* box = c.editable ? cbo(9) : cbo(7);
  AddItemsQuietly(box, {"Brabham", "BRM", "Cooper", "Eagle", "Ferrari", "Honda", "Lotus"}, true);
  box->setCurrentIndex(3);                       // "Eagle"
  if (c.editable) box->lineEdit()->selectAll();  // as focusing the box does
  log.clear();
  QTest::keyClicks(box, QString::fromLatin1(c.keys));
  EXPECT_EQ(box->currentText(), c.chosen);
  EXPECT_EQ(log.size(), c.clicks);
  if (c.editable) {
    EXPECT_EQ(box->lineEdit()->text(), c.chosen);  // the typed character never goes in
    EXPECT_EQ(box->lineEdit()->selectedText(), c.selected);
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, TypeAheadTest,
                         ::testing::Values(TypeAheadCase{"firstLetter", false, "b", "Brabham", 1, {}},
                                           TypeAheadCase{"caseIgnored", false, "BR", "Brabham", 1, {}},
                                           TypeAheadCase{"secondLetterMoves", false, "brm", "BRM", 2, {}},
                                           TypeAheadCase{"noMatchKeepsTheChoice", false, "x", "Eagle", 0, {}},
                                           TypeAheadCase{"editable", true, "ho", "Honda", 1, QStringLiteral("nda")},
                                           TypeAheadCase{"editableNoMatch", true, "q", "Eagle", 0,
                                                         QStringLiteral("Eagle")}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrin::routing
