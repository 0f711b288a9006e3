#include <gtest/gtest.h>

#include <stdexcept>

#include "mainwindow_fixture.h"

namespace mainwindowtest {
namespace {

// Building the whole window runs every registration of every page: a case
// that meets another on one index of one array and event throws here.
TEST_F(MainWindowTest, TheWholeWindowRegistersEachCaseOnce) {
  ASSERT_EQ(Main(), StartupOutcome::ShowSplash);
  ASSERT_NO_THROW(window = std::make_unique<frmAI>());
  // The window's router is the refusing one: the main menu's button has its case.
  EXPECT_THROW(window->router()(window->cmd.name(), routing::Event::Click).On(190, [] {}), std::logic_error);
}

}  // namespace
}  // namespace mainwindowtest
