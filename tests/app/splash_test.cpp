/*
 * Drives the splash window by calling Tick() by hand, so no test time passes, and checks its
 * texts, sizes and timer, the single call of its opening callback and its deletion after the third
 * tick.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include "app/frmsplash.h"
#include "support/fixtures.h"

namespace {

using namespace tavrin;

TEST(SplashTest, ClosesOnTheThirdTickAndOpensTheMainWindowOnce) {
  int opened = 0;
  bool timerStoppedFirst = false;
  QPointer<frmSplash> splash;
  // The callback reads the pointer assigned by this very statement, so it may run only after the
  // constructor has returned.
  splash = new frmSplash([&] {
    ++opened;
    timerStoppedFirst = !splash->tmr(0)->isActive();
  });
  splash->Load();
  splash->show();
  EXPECT_EQ(splash->tmr(0)->interval(), 1000);
  EXPECT_TRUE(splash->tmr(0)->isActive());
  EXPECT_EQ(splash->lbl(0)->text(), QStringLiteral("Tavrin 2.0.0"));
  EXPECT_EQ(splash->lbl(1)->text(), QStringLiteral("Artificial Intelligence Editor for Orvo"));
  EXPECT_EQ(splash->lbl(2)->text(), QStringLiteral("Provided by Vesk! (Brindlecove)"));
  EXPECT_EQ(splash->img(0)->picture().size(), QSize(363, 107));
  EXPECT_EQ(splash->img(1)->picture().size(), QSize(228, 352));
  EXPECT_EQ(splash->size(), QSize(591, 352));  // 8865 x 5280 twips

  splash->Tick();
  splash->Tick();
  EXPECT_EQ(opened, 0);
  EXPECT_FALSE(splash->unloaded());
  splash->Tick();
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(timerStoppedFirst);
  splash->Tick();  // a late tick opens nothing more
  EXPECT_EQ(opened, 1);
  // No event loop runs here, so the pending deletion is carried out by hand; the QPointer then
  // turns null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(splash.isNull());
}

}  // namespace
