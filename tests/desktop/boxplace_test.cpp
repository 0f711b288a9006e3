#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <utility>

#include "app/frmmsgbox.h"
#include "app/frmyesno.h"
#include "xserver.h"

namespace {

using BoxOnDesktopTest = desktoptest::WindowManagerTest;

// Where a control of the program stands on the screen by its own reckoning, in the server's pixels.
QPoint ByTheProgram(const QWidget* w) { return (QPointF(w->mapToGlobal(QPoint(0, 0))) * w->devicePixelRatioF()).toPoint(); }

// The skinned boxes, frameless, shown over a window one after another as a lesson or a question shows them,
// under the window manager: once each is up, its bar's place by the program (what keeps the character's
// balloon off a box and off the control the keyboard is on) is where the server shows the bar. Qt read
// the place while the manager was still framing the box, and a frameless box, not moved inside its frame,
// heard of no later move: most boxes stood a title bar's height higher by the program's reckoning.
TEST_F(BoxOnDesktopTest, ABoxsBarsStandWhereTheServerShowsThemOnScreen) {
  QWidget owner;
  owner.setGeometry(20, 40, 200, 100);
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  // Each kind of box, with the bar checked: its first (OK, Yes).
  using Made = std::pair<std::unique_ptr<tavrin::SkinnedDialog>, QWidget*>;
  struct Box {
    const char* what;
    std::function<Made(QWidget*)> make;
  };
  const Box boxes[] = {{"the message box",
                        [](QWidget* over) {
                          auto box = std::make_unique<tavrin::frmMsgBox>(over);
                          box->SetMessage(QStringLiteral("A step of a lesson."));
                          QWidget* bar = box->img(0);
                          return Made(std::move(box), bar);
                        }},
                       {"the question box", [](QWidget* over) {
                          auto box = std::make_unique<tavrin::frmYesNo>(over);
                          box->SetMessage(QStringLiteral("Save the changes?"));
                          QWidget* bar = box->img(0);
                          return Made(std::move(box), bar);
                        }}};
  constexpr int kTimes = 8;
  for (const Box& kind : boxes)
    for (int time = 0; time < kTimes; ++time) {
      SCOPED_TRACE(testing::Message() << kind.what << ", time " << time + 1);
      const auto [box, bar] = kind.make(&owner);
      bool checked = false;
      QTimer::singleShot(0, box.get(), [&] {
        checked = QTest::qWaitForWindowExposed(box.get());
        EXPECT_TRUE(checked);
        if (checked)
          EXPECT_TRUE(QTest::qWaitFor([&] { return ByTheProgram(bar) == input.ShownAt(bar, QPoint(0, 0)); }, 2000))
              << "by the program (" << ByTheProgram(bar).x() << ", " << ByTheProgram(bar).y() << "), shown at ("
              << input.ShownAt(bar, QPoint(0, 0)).x() << ", " << input.ShownAt(bar, QPoint(0, 0)).y() << ")";
        box->accept();
      });
      QTimer::singleShot(60000, box.get(), [&] { box->reject(); });  // never left open by a failure
      box->exec();
      ASSERT_TRUE(checked);
    }
}

}  // namespace
