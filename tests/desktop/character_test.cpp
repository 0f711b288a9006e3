#include <gtest/gtest.h>

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "app/frmyesno.h"
#include "assistant/characterwindow.h"
#include "assistant/placement.h"
#include "assistant/speechtags.h"
#include "programcopy.h"
#include "web/webpane.h"
#include "xserver.h"

namespace {

constexpr unsigned long kAlt = 0xffe9, kTab = 0xff09, kEscape = 0xff1b;

// A window of the program with a page of its own: the website's window, which the user maximises.
struct Browser : QWidget {
  Browser() {
    auto* page = new tavrin::web::WebPane(this);
    (new QVBoxLayout(this))->addWidget(page);
    page->setPlainText(QStringLiteral("A page of the website."));
  }
};

class CharacterOnDesktopTest : public desktoptest::WindowManagerTest {
 protected:
  // Rows of four buttons over the main window, from its top.
  static QGridLayout* Buttons(QWidget& main, int rows) {
    auto* grid = new QGridLayout(&main);
    for (int row = 0; row < rows; ++row)
      for (int column = 0; column < 4; ++column) grid->addWidget(new QPushButton(QStringLiteral("Go")), row, column);
    return grid;
  }
  // The main window shown at `place`.
  static void ShowAt(QWidget& main, const QRect& place) {
    main.setGeometry(place);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  }
  // The character beside the shown main window, then the browser maximised and made active over both:
  // the character waits out of sight.
  void BesideTheMaximisedBrowser(QWidget& main, tavrin::assistant::CharacterWindow& character, Browser& browser) {
    character.SetOwner(&main);
    character.move(main.frameGeometry().right() + 40, main.frameGeometry().top() + 40);
    character.Appear();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&character));
    browser.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
    browser.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return input.ActiveWindow() == browser.winId(); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return character.OutOfSight(); }));
    ASSERT_FALSE(character.isVisible());
  }
};

// The character beside its main window, a maximised browser of the program in
// front of both: the window manager's Alt+Tab, one step or more, goes through
// the program's windows and never to the character, which takes no focus;
// whenever the browser is active again the character is out of sight.
TEST_F(CharacterOnDesktopTest, AltTabFromTheMaximisedBrowserNeverActivatesTheCharacter) {
  QWidget main;
  ShowAt(main, QRect(40, 60, 420, 300));
  if (HasFatalFailure()) return;
  tavrin::assistant::CharacterWindow character;
  Browser browser;
  BesideTheMaximisedBrowser(main, character, browser);
  if (HasFatalFailure()) return;
  const unsigned long characterId = character.winId(), browserId = browser.winId();
  // Where the window manager's focus went, as it went: never to the character.
  QStringList activated;
  const auto watch = QObject::connect(qApp, &QGuiApplication::focusWindowChanged, [&](QWindow* w) {
    if (w == character.windowHandle()) activated << QStringLiteral("focus");
  });
  for (int steps = 1; steps <= 4; ++steps) {
    SCOPED_TRACE(steps);
    browser.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return input.ActiveWindow() == browserId; }));
    input.KeyHolding(kAlt, kTab, steps);
    QTest::qWait(300);
    EXPECT_NE(input.ActiveWindow(), characterId) << "Alt+Tab activated the character";
    EXPECT_NE(QGuiApplication::focusWindow(), character.windowHandle());
    if (input.ActiveWindow() == browserId)
      EXPECT_TRUE(!character.isVisible() || tavrin::assistant::InFrontOf(&browser, &character))
          << "the character stands over the browser's page";
  }
  QObject::disconnect(watch);
  EXPECT_TRUE(activated.isEmpty());
}

// Under a compositing manager, the browser maximised and the main window
// beside it, with room on the main window for the character and without:
// Alt+Tab back and forth between the browser and the main window, watched
// every 2 ms on the X server, never shows the character above the browser
// on its page, neither while the browser is in front nor on the way there;
// with room it stands on the main window whenever that is in front.
TEST_F(CharacterOnDesktopTest, AltTabUnderACompositorNeverShowsTheCharacterOnTheBrowsersPageOnScreen) {
  if (!desktoptest::StartCompositor()) GTEST_SKIP() << "no xcompmgr on this machine";
  const auto stopCompositor = qScopeGuard([] { desktoptest::StopCompositor(); });  // a failed row's too
  for (const bool room : {true, false}) {
    SCOPED_TRACE(room ? "room on the main window" : "no room on the main window");
    QWidget main;
    Buttons(main, room ? 0 : 6);
    ShowAt(main, QRect(40, 60, 460, 380));
    if (HasFatalFailure()) return;
    tavrin::assistant::CharacterWindow character;
    Browser browser;
    BesideTheMaximisedBrowser(main, character, browser);
    if (HasFatalFailure()) return;
    const unsigned long characterId = character.winId(), browserId = browser.winId(), mainId = main.winId();
    // Watched every 2 ms on a connection and a thread of the watch's own, so that a moment's showing between
    // the window manager's restacking and the program's answer is seen while the program is busy with it.
    std::atomic<int> switchNo = 0;
    std::atomic<bool> watching = true;
    std::mutex faultsHeld;
    QStringList faults;
    std::thread watch([&] {
      desktoptest::XInput server;
      while (watching) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // One moment's order: the manager's list unchanged while the character was seen mapped, and the
        // character in it (a window the manager has let go of, or not yet taken, has no place in its order).
        const std::vector<unsigned long> stacking = server.Stacking();
        if (!server.Viewable(characterId) || server.Stacking() != stacking) continue;
        const auto at = [&](unsigned long id) {
          return int(std::find(stacking.begin(), stacking.end(), id) - stacking.begin());
        };
        if (at(characterId) == int(stacking.size())) continue;
        const QRect shown = server.Frame(characterId);
        // Above the browser it may stand only on the main window, and only while that is in front of the browser.
        if (at(characterId) > at(browserId) && (at(browserId) > at(mainId) || !server.Frame(mainId).contains(shown))) {
          const std::lock_guard<std::mutex> hold(faultsHeld);
          faults << QStringLiteral("switch %1: the character at %2,%3 above the browser")
                        .arg(switchNo.load())
                        .arg(shown.x())
                        .arg(shown.y());
        }
      }
    });
    const auto endWatch = qScopeGuard([&] {
      watching = false;
      if (watch.joinable()) watch.join();
    });
    for (switchNo = 1; switchNo <= 8; ++switchNo) {
      const unsigned long from = input.ActiveWindow();
      // Again while the same window is active: a press the manager missed.
      ASSERT_TRUE(QTest::qWaitFor([&] {
        if (input.ActiveWindow() != from) return true;
        input.KeyHolding(kAlt, kTab, 1);
        QTest::qWait(300);
        return false;
      }));
      QTest::qWait(400);
      if (room && input.ActiveWindow() == mainId)
        EXPECT_TRUE(QTest::qWaitFor([&] { return input.Viewable(characterId); })) << "out of sight, switch " << switchNo.load();
    }
    watching = false;
    watch.join();
    character.Vanish();
    faults.removeDuplicates();
    EXPECT_EQ(faults.join(QStringLiteral("\n")).toStdString(), "");
  }
}

// Where a window stands in the window manager's stacking, bottom first; -1 when it is not there.
int StackPlace(const std::vector<unsigned long>& stacking, const QWidget& w) {
  const auto at = std::find(stacking.begin(), stacking.end(), w.winId());
  return at == stacking.end() ? -1 : int(at - stacking.begin());
}

// The maximised browser, the main window brought in front of it (Alt+Tab), a
// question box opened over the main window and answered with Escape, as the
// exit question or a page's save question comes: the main window stands
// above the browser before, while and after the box shows, and is the active
// window at the end; the character, with no room on the main window or with
// some, never stands above the browser's page nor on a control. The
// character's way of making room once lowered itself below the browser, and
// the window manager, which stacks a tool window with its main window, took
// the main window down behind the browser with it.
TEST_F(CharacterOnDesktopTest, ABoxOverTheMaximisedBrowserKeepsTheMainWindowInFrontOnScreen) {
  for (const bool room : {false, true}) {
    SCOPED_TRACE(room ? "room on the main window" : "no room on the main window");
    QWidget main;
    // Buttons over the whole window, or along its top only.
    QGridLayout* grid = Buttons(main, room ? 1 : 6);
    if (room) grid->setRowStretch(1, 1);
    main.setGeometry(40, 60, 460, 380);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // The window manager gives a clicked window the keyboard (clicked again while it has not: it may not
    // have taken the window yet).
    ASSERT_TRUE(QTest::qWaitFor([&] {
      if (input.ActiveWindow() == main.winId()) return true;
      input.Click(&main, QPoint(3, 3));
      QTest::qWait(200);
      return false;
    }));
    tavrin::assistant::CharacterWindow character;
    Browser browser;
    BesideTheMaximisedBrowser(main, character, browser);
    if (HasFatalFailure()) return;
    // Alt+Tab to the main window (again while the browser is still active: a press the manager missed).
    ASSERT_TRUE(QTest::qWaitFor([&] {
      if (input.ActiveWindow() == main.winId()) return true;
      if (input.ActiveWindow() == browser.winId()) input.KeyHolding(kAlt, kTab, 1);
      QTest::qWait(300);
      return false;
    }));
    QTest::qWait(300);

    // Watched every 20 ms from here on: the order and where the character stands.
    QString phase = QStringLiteral("before the box");
    QStringList faults;
    tavrin::frmYesNo* open = nullptr;
    const auto look = [&] {
      const std::vector<unsigned long> stacking = input.Stacking();
      const int mainAt = StackPlace(stacking, main), browserAt = StackPlace(stacking, browser);
      if (mainAt < browserAt) faults << phase + QStringLiteral(": the main window behind the browser");
      if (!character.isVisible()) return;
      const QRect at = character.geometry();
      if (StackPlace(stacking, character) > browserAt && !main.frameGeometry().contains(at))
        faults << phase + QStringLiteral(": the character on the browser's page");
      QList<QRect> controls = tavrin::assistant::VisibleControls(&main);
      if (open) controls += tavrin::assistant::VisibleControls(open);
      if (std::any_of(controls.begin(), controls.end(), [&](const QRect& c) { return c.intersects(at); }))
        faults << phase + QStringLiteral(": the character on a control");
    };
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, look);
    watch.start();
    QTest::qWait(200);

    tavrin::frmYesNo box(&main);
    box.SetMessage(QStringLiteral("Do you wish to exit this program?"));
    open = &box;
    bool answered = false;
    QTimer escape;  // Escape once the box has the keyboard
    escape.setInterval(50);
    QObject::connect(&escape, &QTimer::timeout, [&] {
      if (answered || !box.isVisible() || input.ActiveWindow() != box.winId()) return;
      phase = QStringLiteral("while the box shows");
      QTest::qWait(300);
      look();
      answered = true;
      input.Key(kEscape);
    });
    escape.start();
    QTimer::singleShot(60000, &box, [&] { box.reject(); });  // never left open by a failure
    phase = QStringLiteral("as the box opens");
    box.exec();
    escape.stop();
    open = nullptr;
    ASSERT_TRUE(answered) << "the box never had the keyboard";
    EXPECT_FALSE(box.Yes());
    phase = QStringLiteral("after the box");
    QTest::qWait(600);
    look();
    watch.stop();
    EXPECT_EQ(input.ActiveWindow(), main.winId()) << "the keyboard is not on the main window";
    faults.removeDuplicates();
    EXPECT_EQ(faults.join(QStringLiteral("\n")).toStdString(), "");
  }
}

// Two copies of the program on one desktop, each with its character, started
// one after the other, this process's copy first and then second: the second
// copy's character, from its entrance to its rest, never stands on the first
// copy's main window, which covers the place its greeting goes to (two thirds
// across and down the screen) and the way there from where it comes on. It
// rests in the room beside that window. The character took no notice of
// another program's windows: it came on, walked across and rested on the
// first copy's window.
TEST_F(CharacterOnDesktopTest, TheSecondCopysCharacterKeepsOffTheFirstCopysWindowOnScreen) {
  const QRectF firstPlace(0.0, 0.2, 0.72, 0.7), secondPlace(0.8, 0.02, 0.18, 0.12);
  for (const bool thisFirst : {true, false}) {
    SCOPED_TRACE(thisFirst ? "this copy first" : "the other copy first");
    desktoptest::ProgramCopy here(thisFirst ? firstPlace : secondPlace);
    QProcess other;
    other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList said;  // the other copy's lines
    QObject::connect(&other, &QProcess::readyReadStandardOutput, [&] {
      while (other.canReadLine()) said << QString::fromLatin1(other.readLine()).trimmed();
    });
    const auto startOther = [&](const QRectF& place) {
      other.start(QCoreApplication::applicationFilePath(), {desktoptest::OtherCopyArgument(place)});
      return other.waitForStarted();
    };
    const auto otherWindow = [&](const QString& name) -> unsigned long {
      for (const QString& line : said)
        if (line.startsWith(name + QLatin1Char(' '))) return line.section(QLatin1Char(' '), 1).toULong();
      return 0;
    };
    const auto otherRested = [&] { return said.contains(QStringLiteral("rested")); };

    // The other copy makes its entrance when told: the second one only once the watch below has started,
    // whichever process is quicker.
    const auto otherEnters = [&] {
      other.write("go\n");
      other.waitForBytesWritten();
    };
    unsigned long firstMain = 0, secondCharacter = 0;
    std::function<bool()> secondRested;
    std::function<void()> secondEnters;
    if (thisFirst) {
      ASSERT_TRUE(here.Show());
      here.Enter();
      ASSERT_TRUE(QTest::qWaitFor([&] { return here.Rested(); }, 10000));
      firstMain = here.Main().winId();
      ASSERT_TRUE(startOther(secondPlace));
      ASSERT_TRUE(QTest::qWaitFor([&] { return otherWindow(QStringLiteral("character")) != 0; }, 10000));
      secondCharacter = otherWindow(QStringLiteral("character"));
      secondRested = otherRested;
      secondEnters = otherEnters;
    } else {
      ASSERT_TRUE(startOther(firstPlace));
      otherEnters();
      ASSERT_TRUE(QTest::qWaitFor(otherRested, 10000)) << "the other copy never made its entrance";
      firstMain = otherWindow(QStringLiteral("main"));
      ASSERT_TRUE(here.Show());
      secondCharacter = here.Agent().Window()->winId();
      secondRested = [&] { return here.Rested(); };
      secondEnters = [&] { here.Enter(); };
    }
    // Watched every 20 ms from the second copy's entrance to a while after its rest: where the second copy's
    // character shows, in front of the first copy's main window.
    QStringList faults;
    const auto look = [&] {
      if (!input.Viewable(secondCharacter)) return;
      const std::vector<unsigned long> stacking = input.Stacking();
      const auto at = [&](unsigned long id) {
        return int(std::find(stacking.begin(), stacking.end(), id) - stacking.begin());
      };
      const QRect character = input.Frame(secondCharacter), main = input.Frame(firstMain);
      if (at(secondCharacter) > at(firstMain) && character.intersects(main))
        faults << QStringLiteral("the second copy's character at %1,%2 on the first copy's window")
                      .arg(character.x())
                      .arg(character.y());
    };
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, look);
    watch.start();
    look();
    secondEnters();
    ASSERT_TRUE(QTest::qWaitFor(secondRested, 10000)) << "the second copy's entrance never ended";
    QTest::qWait(600);
    look();
    watch.stop();
    // There is room beside the first copy's window: it rests there, in sight.
    EXPECT_TRUE(input.Viewable(secondCharacter)) << "the second copy's character is out of sight";
    faults.removeDuplicates();
    EXPECT_EQ(faults.join(QStringLiteral("\n")).toStdString(), "");
    other.closeWriteChannel();
    if (!other.waitForFinished(5000)) other.kill();
    other.waitForFinished();
    here.Agent().Window()->Vanish();
  }
}

qint64 Area(const QRegion& region) {
  qint64 area = 0;
  for (const QRect& r : region) area += qint64(r.width()) * r.height();
  return area;
}

// How many pixels of a window's box on the screen, away from the figures of
// the character and its balloon, show other than the bare desktop (darkened
// by a shadow): the box, the figures and the picture as the server has them,
// in its pixels; `edge` of them round a figure may hold its soft pixels.
int ShadowedPixels(desktoptest::XInput& input, unsigned long window, const std::vector<unsigned long>& figures,
                   int edge) {
  const QImage screen = desktoptest::WholeScreenPicture();
  if (screen.isNull()) return -1;
  const QRgb desktop = screen.pixel(screen.width() - 5, screen.height() - 5);
  QRegion near;
  for (const unsigned long id : figures) {
    const QRegion figure = input.Shape(id).translated(input.Origin(id));
    for (const QPoint d : {QPoint(-edge, -edge), QPoint(edge, -edge), QPoint(-edge, edge), QPoint(edge, edge)})
      near += figure.translated(d);
  }
  const QRect box = input.Frame(window).intersected(screen.rect());
  int shadowed = 0;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) {
      if (near.contains(QPoint(x, y))) continue;
      const QRgb p = screen.pixel(x, y);
      const int apart = std::max({std::abs(qRed(p) - qRed(desktop)), std::abs(qGreen(p) - qGreen(desktop)),
                                  std::abs(qBlue(p) - qBlue(desktop))});
      shadowed += apart > 24;
    }
  return shadowed;
}

// Under a compositing manager (xcompmgr, which draws soft shadows), started
// before the character is made or after it: the character's window and its
// balloon's, and the window manager's frames round them, have an alpha
// channel and are cut to the figure, so the compositor sees no opaque box to
// draw a shadow round, and the screen shows none round them. The character
// made before the compositor started had an opaque window, and stood in a
// dark blurred box, the shadow of its whole window; with an alpha channel it
// still stood in one, which xcompmgr made from the window manager's frame
// before the frame was first mapped, when it had not yet judged its kind.
TEST_F(CharacterOnDesktopTest, UnderACompositorTheCharactersWindowsAreOnlyTheirFiguresOnScreen) {
  for (const bool compositorFirst : {true, false}) {
    SCOPED_TRACE(compositorFirst ? "the compositor started first" : "the character made first");
    if (compositorFirst && !desktoptest::StartCompositor()) GTEST_SKIP() << "no xcompmgr on this machine";
    QWidget main;
    main.setGeometry(40, 60, 300, 200);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    tavrin::assistant::CharacterWindow character;
    character.SetOwner(&main);
    character.move(main.frameGeometry().right() + 80, main.frameGeometry().top() + 160);
    if (!compositorFirst && !desktoptest::StartCompositor()) GTEST_SKIP() << "no xcompmgr on this machine";
    character.Appear();
    character.StartWords();
    for (const tavrin::assistant::Segment& words : tavrin::assistant::ParseSpeech(QStringLiteral("Hello there.")))
      character.AddWords(words);
    QWidget* balloon = character.BalloonWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&character));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(balloon));
    for (QWidget* window : {static_cast<QWidget*>(&character), balloon}) {
      SCOPED_TRACE(window == balloon ? "the balloon" : "the character");
      const unsigned long id = window->winId(), frame = input.Parent(id);
      EXPECT_EQ(input.Depth(id), 32) << "no alpha channel";
      EXPECT_EQ(input.Depth(frame), 32) << "no alpha channel in the frame round it";
      // The window's mask as the server holds it, in its pixels; the frame cut alike once the manager has read it.
      const double scale = window->devicePixelRatioF();
      const QRect figure = window->mask().boundingRect();
      const QRect expected((QPointF(figure.topLeft()) * scale).toPoint(), (QSizeF(figure.size()) * scale).toSize());
      const QRegion shape = input.Shape(id);
      EXPECT_LE((shape.boundingRect().topLeft() - expected.topLeft()).manhattanLength(), 2);
      EXPECT_LE(std::abs(shape.boundingRect().width() - expected.width()), 2);
      EXPECT_LE(std::abs(shape.boundingRect().height() - expected.height()), 2);
      EXPECT_LT(Area(shape), Area(QRegion(QRect(QPoint(), window->size() * scale))) * 9 / 10) << "cut to a box";
      EXPECT_TRUE(QTest::qWaitFor([&] { return input.Shape(frame) == shape; })) << "the frame is not cut to the figure";
      // A shadow darkens hundreds of pixels; a scaled drawing spreads a few soft pixels past its logical mask.
      constexpr int kStray = 20;
      const int edge = int(std::ceil(3 * scale));
      int shadowed = 0;
      EXPECT_TRUE(QTest::qWaitFor([&] {
        shadowed = ShadowedPixels(input, id, {character.winId(), balloon->winId()}, edge);
        return shadowed >= 0 && shadowed <= kStray;
      })) << shadowed
          << " pixels of a shadow round the window";
    }
    character.Vanish();
    desktoptest::StopCompositor();
  }
}

}  // namespace
