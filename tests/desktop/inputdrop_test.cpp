#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "app/busywork.h"
#include "app/frmmsgbox.h"
#include "xserver.h"

namespace {

// Two windows shown side by side on the real server: one whose area runs the
// work, and another (a browser, the character's menu) that stays usable.
class InputDropTest : public desktoptest::XServerTest {
 protected:
  void SetUp() override {
    XServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // A window of the program that is gone by the rows' work, shown first.
    gone = std::make_unique<QWidget>();
    gone->setGeometry(20, 300, 100, 50);
    gone->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(gone.get()));
    area = new QWidget(&working);
    area->setGeometry(0, 0, 200, 100);
    new QPushButton(QStringLiteral("Work"), area);
    working.setGeometry(20, 40, 200, 100);
    early = new QPushButton(QStringLiteral("Early"), &other);
    early->setGeometry(0, 0, 140, 40);
    late = new QPushButton(QStringLiteral("Late"), &other);
    late->setGeometry(150, 0, 140, 40);
    edit = new QLineEdit(&other);
    edit->setGeometry(0, 50, 290, 30);
    // The keys go to the text box whatever is clicked.
    early->setFocusPolicy(Qt::NoFocus);
    late->setFocusPolicy(Qt::NoFocus);
    other.setGeometry(400, 40, 300, 100);
    working.show();
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&working));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    edit->setFocus();
  }

  std::unique_ptr<QWidget> gone;
  QWidget working, other;
  QWidget* area = nullptr;
  QPushButton *early = nullptr, *late = nullptr;
  QLineEdit* edit = nullptr;
};

// Keeps the pass that turns it going until `done`, one turn of the loop at a time.
void TurnUntil(const std::function<bool()>& done) {
  if (!done()) QTimer::singleShot(0, [done] { TurnUntil(done); });
}

// As car work ends, the input made during it is dropped, and nothing else: a
// click or a key made to a window shown before the work while the drop's own
// pass runs acts, by the server's time on it; the one made during the work
// does not, whether the server hands both over in the same pass or nothing
// comes after it.
TEST_F(InputDropTest, InputMadeInTheDropsPassIsKeptAndInputMadeDuringTheWorkIsDropped) {
  struct Case {
    const char* what;
    bool key, late;
  };
  // Work while the first window lives, which then closes: the next drops still tell the time.
  { const tavrin::BusyWork busy(area, QStringLiteral("Working")); }
  gone.reset();
  for (const Case c : {Case{"a click", false, true}, Case{"a key", true, true}, Case{"a click alone", false, false}}) {
    SCOPED_TRACE(c.what);
    edit->clear();
    edit->setFocus();
    int earlyClicks = 0, lateClicks = 0;
    const auto e = QObject::connect(early, &QPushButton::clicked, [&] { ++earlyClicks; });
    const auto l = QObject::connect(late, &QPushButton::clicked, [&] { ++lateClicks; });
    bool madeInPass = false;
    {
      const tavrin::BusyWork busy(area, QStringLiteral("Working"));
      if (c.key)
        input.Key('e');
      else
        input.Click(early);
      input.WaitUntilQueued(&other);
      // The first thing the drop's pass runs: the pass has begun. Its input is
      // read within the pass, while the pass is kept going.
      if (c.late)
        QTimer::singleShot(0, &other, [&] {
          input.PassTheClock();
          if (c.key)
            input.Key('l');
          else
            input.Click(late);
          TurnUntil(input.Mark(&other));
          madeInPass = true;
        });
    }
    ASSERT_EQ(madeInPass, c.late);
    if (c.late)
      EXPECT_TRUE(QTest::qWaitFor([&] { return c.key ? !edit->text().isEmpty() : lateClicks > 0; }))
          << "made in the drop's pass, thrown away";
    else
      ASSERT_TRUE(QTest::qWaitFor(input.Mark(&other)));
    // The input made before came first: had it been kept, it is in by now.
    EXPECT_EQ(earlyClicks, 0) << "made during the work, acted on";
    EXPECT_EQ(edit->text(), c.key ? QStringLiteral("l") : QString());
    EXPECT_EQ(lateClicks, c.late && !c.key ? 1 : 0);
    QObject::disconnect(e);
    QObject::disconnect(l);
  }
}

// A box that a timer of the drop's pass raises and that runs its own event
// loop there, modal to the busy window only: the click made during the work
// on the other window comes inside that loop and is still never acted on; a
// click made on the box once it is up answers it.
TEST_F(InputDropTest, ABoxRunningItsLoopInTheDropsPassTakesItsClickAndNotTheOneMadeDuringTheWork) {
  int earlyClicks = 0, answered = -1;
  QObject::connect(early, &QPushButton::clicked, [&] { ++earlyClicks; });
  {
    const tavrin::BusyWork busy(area, QStringLiteral("Working"));
    input.Click(early);
    input.WaitUntilQueued(&other);
    QTimer::singleShot(0, &other, [&] {
      tavrin::frmMsgBox box(&working);
      box.SetMessage(QStringLiteral("A step of a lesson."));
      box.setWindowModality(Qt::WindowModal);
      QTimer::singleShot(0, &box, [&] {
        if (!QTest::qWaitForWindowExposed(&box)) return;
        input.PassTheClock();
        input.Click(box.img(0));
      });
      QTimer::singleShot(60000, &box, [&] { box.reject(); });  // never left open by a failure
      answered = box.exec();
    });
  }
  ASSERT_TRUE(QTest::qWaitFor(input.Mark(&other)));
  EXPECT_EQ(answered, int(QDialog::Accepted)) << "the box's own click was thrown away";
  EXPECT_EQ(earlyClicks, 0) << "made during the work, acted on";
}

}  // namespace
