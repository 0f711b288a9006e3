#include <gtest/gtest.h>

#include <QTest>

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
  d.On(5, [&] { ran << QStringLiteral("five"); });
  d.OnRange(4, 6, [&](int i, int) { ran << QStringLiteral("range%1").arg(i); });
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
  d.On(1, [&] { later = true; });
  d.Raise(1);
  EXPECT_FALSE(later);
  ASSERT_EQ(dialogs_->shown().size(), 1);
  EXPECT_TRUE(dialogs_->shown()[0].text.startsWith(QStringLiteral("13\n")));
}

// Cases that several subsystems add to one index each run, whatever the others do.
TEST_F(RoutingTest, SharedCasesRunDespiteAnotherCasesError) {
  Dispatcher d;
  QStringList ran;
  d.OnShared(0, [&](int, int previous) {
    ran << QStringLiteral("first%1").arg(previous);
    throw platform::vb::Error(5);
  });
  d.On(0, [&] { ran << QStringLiteral("plain"); });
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
  box->setCurrentIndex(3);  // "Eagle"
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

INSTANTIATE_TEST_SUITE_P(
    Keys, TypeAheadTest,
    ::testing::Values(TypeAheadCase{"firstLetter", false, "b", "Brabham", 1},
                      TypeAheadCase{"caseIgnored", false, "BR", "Brabham", 1},
                      TypeAheadCase{"secondLetterMoves", false, "brm", "BRM", 2},
                      TypeAheadCase{"noMatchKeepsTheChoice", false, "x", "Eagle", 0},
                      TypeAheadCase{"editable", true, "ho", "Honda", 1, QStringLiteral("nda")},
                      TypeAheadCase{"editableNoMatch", true, "q", "Eagle", 0, QStringLiteral("Eagle")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrin::routing
