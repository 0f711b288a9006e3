/*
 * Exercises the start panel's credit ticker and its page buttons on a real frmAI. Tick calls the
 * timer's handler directly, so the credits advance without waiting for tmrBeta. The page tests
 * first move the tabs elsewhere, then click a button or call SelectMainPage, and check the tabs,
 * the hidden panel fra(83) and the stopped timer.
 */
#include "web/mainmenu.h"

#include <gtest/gtest.h>

#include "mainwindow/frmai.h"

namespace tavrin {
namespace {

using routing::Event;
using namespace tavrin::web;

// The window as designed, with the ticker's names as the load gives them.
class MainMenuTest : public ::testing::Test {
 protected:
  void SetUp() override { w.web.CreditNames = BetaTesterNames(); }
  std::pair<QString, QString> Tick() {
    w.tmrBeta_Timer();
    return {w.lbl(653)->text(), w.lbl(656)->text()};
  }
  frmAI w;
};

TEST_F(MainMenuTest, TheTickerShowsThirteenNamesThenTheClosingCreditTwice) {
  ASSERT_EQ(w.web.CreditNames.size(), 13);
  // The second cycle shows that the wrap from 15 leads back to name 0 and not past the end of the
  // list.
  for (int cycle = 0; cycle < 2; ++cycle) {
    for (int i = 0; i < 13; ++i) {
      EXPECT_EQ(Tick(), std::make_pair(CreditsHeading, w.web.CreditNames[i])) << "cycle " << cycle << " name " << i;
      EXPECT_EQ(w.web.CreditIndex, i + 1);
    }
    for (int i = 13; i < 15; ++i) EXPECT_EQ(Tick(), std::make_pair(ClosingCreditHeading, ClosingCreditName()));
    EXPECT_EQ(w.web.CreditIndex, 15);
  }
  // From 15 on the next tick starts again with name 0 at position 1.
  EXPECT_EQ(Tick().second, w.web.CreditNames[0]);
  EXPECT_EQ(w.web.CreditIndex, 1);
}

TEST_F(MainMenuTest, CreditNamesAreTwoPartNamesWithTwoBlanks) {
  for (const QString& name : BetaTesterNames()) EXPECT_TRUE(name.contains(QStringLiteral("  "))) << name.toStdString();
  // removeDuplicates returns how many entries it took out, so 0 means that no name is listed
  // twice.
  EXPECT_EQ(BetaTesterNames().removeDuplicates(), 0);
}

TEST_F(MainMenuTest, LeavingThePageKeepsTheTickerWhereItStopped) {
  ShowStartPanel(w);
  EXPECT_TRUE(w.tmrBeta->isActive());
  for (int i = 0; i < 20; ++i) Tick();
  w.cmd(191)->click();
  EXPECT_FALSE(w.tmrBeta->isActive());
  EXPECT_TRUE(w.fra(83)->isHidden());
  ShowStartPanel(w);
  EXPECT_FALSE(w.fra(83)->isHidden());
  // One cycle is 15 ticks, so 20 ticks end on name 4 with the index at 5; a ticker reset by
  // ShowStartPanel would give name 0 here.
  EXPECT_EQ(Tick().second, w.web.CreditNames[5]);
}

struct PageSwitch {
  // Becomes part of the test's name, so it must be unique and of letters and digits only.
  const char* name;
  int button;
  std::vector<std::pair<int, int>> tabs;  // tab control, tab shown afterwards
};

class PageSwitchTest : public MainMenuTest, public ::testing::WithParamInterface<PageSwitch> {};

TEST_P(PageSwitchTest, EachButtonShowsItsPageAndStopsTheTicker) {
  // No row below expects tab 1, so a tab that the button fails to change is noticed.
  for (int i : w.tabDrivers.Indexes()) w.tabDrivers(i)->setCurrentIndex(1);
  ShowStartPanel(w);
  w.cmd(GetParam().button)->click();
  for (const auto& [control, tab] : GetParam().tabs) EXPECT_EQ(w.tabDrivers(control)->currentIndex(), tab) << control;
  EXPECT_TRUE(w.fra(83)->isHidden());
  EXPECT_FALSE(w.tmrBeta->isActive());
}

INSTANTIATE_TEST_SUITE_P(Buttons, PageSwitchTest,
                         ::testing::Values(PageSwitch{"FileManagement", 190, {{0, 2}, {4, 0}}},
                                           PageSwitch{"EditAIValues", 191, {{0, 0}, {1, 0}, {8, 0}, {18, 0}}},
                                           PageSwitch{"Carset", 201, {{0, 3}, {19, 2}}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Selecting a tab from code raises the tab's click as the user's would, once
// per change, with the tab shown before; an unchanged tab raises nothing.
TEST_F(MainMenuTest, PageSwitchesRaiseTabClicksOnlyForRealChanges) {
  std::vector<std::pair<int, int>> clicks;
  w.router()(QStringLiteral("tabDrivers"), Event::Click).OnAny([&](int index, int previous) {
    clicks.emplace_back(index, previous);
  });
  w.tabDrivers(0)->setCurrentIndex(1);
  w.tabDrivers(4)->setCurrentIndex(3);
  // The two changes above raise clicks of their own, which must not be counted.
  clicks.clear();
  SelectMainPage(w, true);
  EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{0, 1}, {4, 3}}));
  clicks.clear();
  // Brings back the panel and the ticker, so the last two checks show that SelectMainPage hides
  // and stops them even when no tab changes.
  ShowStartPanel(w);
  SelectMainPage(w, true);  // already on "Programs"
  EXPECT_TRUE(clicks.empty());
  EXPECT_TRUE(w.fra(83)->isHidden());
  EXPECT_FALSE(w.tmrBeta->isActive());
}

}  // namespace
}  // namespace tavrin
