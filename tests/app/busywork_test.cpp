#include "app/busywork.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/frmmsgbox.h"
#include "app/inputclock.h"
#include "support/fixtures.h"
#include "support/input.h"

namespace {

// A window whose area runs the work, and another already shown (a browser,
// the character's menu) with a button clicked during the work and one after.
class BusyWorkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    area = new QWidget(&working);
    area->resize(200, 100);
    working.resize(200, 100);
    early = new QPushButton(QStringLiteral("Early"), &other);
    early->setGeometry(0, 0, 100, 40);
    late = new QPushButton(QStringLiteral("Late"), &other);
    late->setGeometry(100, 0, 100, 40);
    other.resize(200, 40);
    working.show();
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  }
  QWidget working, other;
  QWidget* area = nullptr;
  QPushButton *early = nullptr, *late = nullptr;
};

// As car work ends, a click queued during the work to another window already
// shown is dropped, and one queued to it in the drop's own pass, a moment
// later, acts.
TEST_F(BusyWorkTest, OnlyTheInputQueuedBeforeTheDropsPassIsDropped) {
  int earlyClicks = 0, lateClicks = 0;
  QObject::connect(early, &QPushButton::clicked, [&] { ++earlyClicks; });
  QObject::connect(late, &QPushButton::clicked, [&] { ++lateClicks; });
  bool inPass = false;
  {
    const tavrin::BusyWork busy(area, QStringLiteral("Working"));
    testsupport::QueueClick(early);
    // The first thing the drop's pass runs; its click comes a few milliseconds on.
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

// As car work ends, what decides is the order in which input reached the
// program, not a clock nor where the input goes: input queued once the drop
// has begun acts at once, in the drop's own pass, on a window shown before it
// or on a box that a queued call opens in that pass, even a box running its
// own event loop; a click queued during the work is never acted on, also when
// a box's loop opened in the pass is what hands it over.
TEST_F(BusyWorkTest, InputQueuedOnceTheDropBeganActsWhereverItGoes) {
  enum class Box { None, Shown, RunsItsLoop };
  const struct {
    const char* what;
    Box box;
  } cases[] = {{"a click on another window, queued at once", Box::None},
               {"a box opened by a queued call, answered at once", Box::Shown},
               {"a box modal to the busy window, running its loop before the kept click comes", Box::RunsItsLoop}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int earlyClicks = 0, lateClicks = 0;
    const auto e = QObject::connect(early, &QPushButton::clicked, [&] { ++earlyClicks; });
    const auto l = QObject::connect(late, &QPushButton::clicked, [&] { ++lateClicks; });
    bool inPass = false;
    int answered = -1;
    {
      const tavrin::BusyWork busy(area, QStringLiteral("Working"));
      testsupport::QueueClick(early);
      // The first thing the drop's pass runs.
      QMetaObject::invokeMethod(
          &other,
          [&] {
            inPass = true;
            if (c.box == Box::None) return testsupport::QueueClick(late);
            tavrin::frmMsgBox box(&working);
            box.SetMessage(QStringLiteral("A step of a lesson."));
            if (c.box == Box::Shown) {
              box.show();
              testsupport::QueueClick(box.img(0));
              // Turns the loop until the box is answered, as long as a box may take.
              if (!QTest::qWaitFor([&] { return !box.isVisible(); }, 60000)) box.reject();
              answered = box.result();
              return;
            }
            box.setWindowModality(Qt::WindowModal);
            QTimer::singleShot(0, &box, [&] { testsupport::QueueClick(box.img(0)); });
            QTimer::singleShot(60000, &box, [&] { box.reject(); });  // never left open by a failure
            answered = box.exec();
          },
          Qt::QueuedConnection);
    }
    ASSERT_TRUE(inPass);
    QTest::qWait(20);  // anything still on its way comes in
    if (c.box == Box::None)
      EXPECT_EQ(lateClicks, 1) << "queued in the drop's pass, thrown away";
    else
      EXPECT_EQ(answered, int(QDialog::Accepted)) << "the box's own click was thrown away";
    EXPECT_EQ(earlyClicks, 0) << "queued during the work, acted on";
    QObject::disconnect(e);
    QObject::disconnect(l);
  }
}

// The X server's time of input against a moment, on either side of the half
// of its clock's round (2^31 ms, 24.8 days) and across its wrap (49.7 days):
// input with no time counts as made before the moment whatever the clock reads.
TEST(InputClockTest, InputIsMadeByAMomentWhateverTheServersClockReads) {
  const struct {
    quint64 stamp;
    uint32_t now;
    bool made;
  } rows[] = {
      {0, 1000, true},          {0, 0x80000001u, true},   {0, 0xffffffffu, true},
      {999, 1000, true},        {1000, 1000, true},       {1001, 1000, false},
      {0x80000000u, 0x80000001u, true}, {0x80000002u, 0x80000001u, false},
      {0xfffffff0u, 5, true},   {5, 0xfffffff0u, false},
  };
  for (const auto& row : rows) EXPECT_EQ(tavrin::MadeBy(row.stamp, row.now), row.made) << row.stamp << " at " << row.now;
}

}  // namespace
