#include "app/busywork.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "support/fixtures.h"
#include "support/input.h"

namespace {

// Offscreen, Qt stamps the clicks queued to it with its own clock: as car work
// ends, a click queued during the work to another window already shown is
// dropped, and one queued to it in the drop's own pass acts.
TEST(BusyWorkTest, OnlyTheInputQueuedBeforeTheDropsPassIsDropped) {
  QWidget working, other;
  auto* area = new QWidget(&working);
  area->resize(200, 100);
  working.resize(200, 100);
  auto* early = new QPushButton(QStringLiteral("Early"), &other);
  early->setGeometry(0, 0, 100, 40);
  auto* late = new QPushButton(QStringLiteral("Late"), &other);
  late->setGeometry(100, 0, 100, 40);
  other.resize(200, 40);
  working.show();
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  int earlyClicks = 0, lateClicks = 0;
  QObject::connect(early, &QPushButton::clicked, [&] { ++earlyClicks; });
  QObject::connect(late, &QPushButton::clicked, [&] { ++lateClicks; });
  bool inPass = false;
  {
    const tavrin::BusyWork busy(area, QStringLiteral("Working"));
    testsupport::QueueClick(early);
    // The first thing the drop's pass runs. Its click is stamped in a later
    // millisecond of Qt's clock than the pass's start: the clock has ticked.
    QTimer::singleShot(0, &other, [&] {
      QElapsedTimer tick;
      tick.start();
      while (tick.elapsed() < 2) {
      }
      testsupport::QueueClick(late);
      inPass = true;
    });
  }
  ASSERT_TRUE(inPass);
  EXPECT_EQ(lateClicks, 1) << "queued in the drop's pass, thrown away";
  EXPECT_EQ(earlyClicks, 0) << "queued during the work, acted on";
}

}  // namespace
