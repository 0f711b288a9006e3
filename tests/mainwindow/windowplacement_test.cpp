// Where the windows the main window opens stand, on a 1600 x 1000 desktop at
// the scale the run gives (QT_SCALE_FACTOR 1 and 2), with the main window at
// the screen's top-left corner and at the top of its middle: every frame
// wholly on the screen, over the main window where the screen has room,
// the website's window maximised.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <climits>

#include "runscale.h"
#include "app/frmmsgbox.h"
#include "app/globals.h"
#include "app/qtdialogs.h"
#include "app/skinneddialog.h"
#include "assistant/characterwindow.h"
#include "assistant/placement.h"
#include "assistant/speechtags.h"
#include "mainwindow/frmai.h"
#include "saving/leaving.h"
#include "support/fixtures.h"
#include "support/input.h"
#include "web/frmbrowser.h"
#include "web/helpwindow.h"
#include "web/mainmenu.h"
#include "web/webpages.h"

namespace tavrin {
namespace {

QList<web::frmBrowser*> BrowserWindows() {
  QList<web::frmBrowser*> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* b = qobject_cast<web::frmBrowser*>(w)) out.append(b);
  return out;
}

enum class Opens { Website, InternetHelp, UserFiles, HelpWindow, CloseFailureBox };

struct Row {
  const char* name;
  Opens opens;
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

class PlacementFixture : public testsupport::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    w = std::make_unique<frmAI>();
    web::SetHostFilter(*w, [](const QString&) { return false; });
    w->web.InternetConnected = true;  // no notice in the way
  }
  void TearDown() override {
    qDeleteAll(BrowserWindows());
    if (web::HelpWindow* help = web::CurrentHelpWindow()) help->hide();
    w.reset();
    TempFolderTest::TearDown();
  }

  // Shows the main window with the character at the screen's middle; gives the screen's room.
  QRect ShowWithCharacter(assistant::CharacterWindow& character) {
    w->show();
    QApplication::processEvents();
    character.SetOwner(w.get());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    character.move(screen.center());
    character.Appear();
    QApplication::processEvents();
    return screen;
  }

  // Shows the main window at the screen's top-left corner with the character beside it; gives where it rests.
  QPoint ShowAtTheCornerWithCharacter(assistant::CharacterWindow& character) {
    w->show();
    w->move(QGuiApplication::primaryScreen()->availableGeometry().topLeft());
    QApplication::processEvents();
    character.SetOwner(w.get());
    const QPoint rest(w->frameGeometry().right() + 40, w->frameGeometry().top() + 60);
    character.move(rest);
    character.Appear();
    QApplication::processEvents();
    return rest;
  }

  // Opens the row's window and gives its frame as it stands once shown.
  QRect Open(Opens what) {
    switch (what) {
      case Opens::Website:
        testsupport::Click(w->lbl(706));
        return Browser();
      case Opens::InternetHelp:
        w->chk(23)->setChecked(true);
        testsupport::Click(w->pic(3));
        return Browser();
      case Opens::UserFiles:
        w->chk(20)->setChecked(true);
        testsupport::Click(w->lbl(707));
        return Browser();
      case Opens::HelpWindow:
        w->chk(23)->setChecked(false);
        testsupport::Click(w->pic(3));
        QApplication::processEvents();
        return web::CurrentHelpWindow() ? web::CurrentHelpWindow()->frameGeometry() : QRect();
      case Opens::CloseFailureBox: {
        // The close's one box comes when no window is active: the question box before it has gone.
        QRect at;
        QTimer::singleShot(0, [&at] {
          if (auto* box = qobject_cast<frmMsgBox*>(QApplication::activeModalWidget())) {
            at = box->frameGeometry();
            box->accept();
          }
        });
        QApplication::setActiveWindow(nullptr);
        QtDialogs().SkinnedMessage(QStringLiteral("Unable to write to File!\n\n") + saving::EditsStayOpenMessage(),
                                   std::nullopt);
        return at;
      }
    }
    return {};
  }
  // Opens the website's browser, maximised; at each of its paints (at least one) notes where the
  // character stood in front of its page.
  web::frmBrowser* OpenWatchingThePage(const assistant::CharacterWindow& character, QStringList& onPage) {
    struct PaintWatch : QObject {
      const assistant::CharacterWindow* c;
      QStringList* onPage;
      int paints = 0;
      bool eventFilter(QObject* o, QEvent* e) override {
        auto* widget = qobject_cast<QWidget*>(o);
        auto* b = widget ? qobject_cast<web::frmBrowser*>(widget->window()) : nullptr;
        if (!b || e->type() != QEvent::Paint) return false;
        ++paints;
        const QRect page(b->web()->mapToGlobal(QPoint(0, 0)), b->web()->size());
        if (c->isVisible() && !c->OutOfSight() && page.intersects(c->geometry()))
          *onPage << QStringLiteral("paint %1 at %2,%3").arg(paints).arg(c->x()).arg(c->y());
        return false;
      }
    } watch;
    watch.c = &character;
    watch.onPage = &onPage;
    qApp->installEventFilter(&watch);
    web::frmBrowser* browser = web::OpenBrowserFromMainWindow(*w, WebsiteURL, true);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    browser->repaint();
    qApp->removeEventFilter(&watch);
    if (watch.paints == 0) onPage << QStringLiteral("never painted");
    return browser;
  }
  // Closes the browser, which leaves the character where it rested, off the main window and in front.
  void CloseAndExpectItBackAt(web::frmBrowser* browser, const assistant::CharacterWindow& character, QPoint rest) {
    browser->close();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_TRUE(BrowserWindows().isEmpty());
    EXPECT_TRUE(character.isVisible());
    EXPECT_FALSE(character.OutOfSight());
    EXPECT_EQ(character.pos(), rest);
    EXPECT_FALSE(character.geometry().intersects(w->frameGeometry()));
  }
  QRect Browser() {
    QApplication::processEvents();
    const QList<web::frmBrowser*> all = BrowserWindows();
    return all.size() == 1 ? all.first()->frameGeometry() : QRect();
  }

  std::unique_ptr<frmAI> w;
};
class WindowPlacementTest : public PlacementFixture, public ::testing::WithParamInterface<Row> {};

TEST_P(WindowPlacementTest, EveryFrameIsOnTheScreenOverTheMainWindow) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size() * QGuiApplication::primaryScreen()->devicePixelRatio(),
            QSize(1600, 1000));
  w->show();
  QApplication::processEvents();
  const QSize mainFrame = w->frameGeometry().size();
  const struct {
    const char* name;
    QPoint at;
  } places[] = {{"top left", screen.topLeft()},
                {"top middle", QPoint(screen.center().x() - mainFrame.width() / 2, screen.top())}};
  for (const auto& place : places) {
    SCOPED_TRACE(place.name);
    w->move(place.at);
    QApplication::processEvents();
    const QRect main = w->frameGeometry();
    ASSERT_EQ(main.topLeft(), place.at);
    const QRect frame = Open(GetParam().opens);
    ASSERT_FALSE(frame.isEmpty());
    EXPECT_TRUE(screen.contains(frame)) << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                        << frame.height();
    if (GetParam().opens == Opens::Website) {
      EXPECT_EQ(frame, screen) << "maximised, the website's window fills the screen";
    } else {
      // Centred on the main window, moved only as far as keeps it on the screen.
      QRect centred(QPoint(), frame.size());
      centred.moveCenter(main.center());
      const QRect expected = OnScreen(centred, screen);
      EXPECT_LE((frame.topLeft() - expected.topLeft()).manhattanLength(), 2)
          << "at " << frame.x() << "," << frame.y() << " wanted " << expected.x() << "," << expected.y();
    }
    qDeleteAll(BrowserWindows());
    if (web::HelpWindow* help = web::CurrentHelpWindow()) help->hide();
  }
}

// The character beside the website's window: maximised, the window leaves
// the character no place off its page, and the character waits out of sight;
// restored over the character, the character moves off its page, in front again.
TEST_F(WindowPlacementTest, TheCharacterNeverStandsOnTheBrowsersPage) {
  assistant::CharacterWindow character;
  const QRect screen = ShowWithCharacter(character);
  ASSERT_TRUE(character.isVisible());
  ASSERT_FALSE(character.OutOfSight());
  ASSERT_EQ(Open(Opens::Website), screen);
  web::frmBrowser* browser = BrowserWindows().first();
  const auto page = [&] { return QRect(browser->web()->mapToGlobal(QPoint(0, 0)), browser->web()->size()); };
  QApplication::processEvents();
  EXPECT_TRUE(character.OutOfSight());
  EXPECT_TRUE(page().intersects(character.geometry()));
  EXPECT_TRUE(screen.contains(character.geometry()));

  // The user restores it to a smaller window where the character stands.
  browser->showNormal();
  QRect over(QPoint(), QSize(screen.width() / 2, screen.height() / 2));
  over.moveCenter(character.geometry().center());
  browser->setGeometry(over);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_FALSE(character.OutOfSight());
  EXPECT_FALSE(page().intersects(character.geometry()))
      << character.x() << "," << character.y() << " page " << page().x() << "," << page().y();
  EXPECT_TRUE(screen.contains(character.geometry()));
}

// What the character covers that it must not, by class and name: the enabled
// controls (every stop the keyboard reaches) of the main window, and those of
// the browser with its page where they show, the main window being in front
// of it or not. Empty while it is out of sight.
QStringList Covers(const QRect& at, const QWidget& main, const QWidget* browser, bool mainInFront) {
  QStringList out;
  for (const QWidget* top : {&main, browser}) {
    if (!top || !top->isVisible()) continue;
    for (const QWidget* c : top->findChildren<QWidget*>()) {
      // A tab control's stop is its tab bar; the control itself holds the pages.
      if (!c->isVisible() || !c->isEnabled() || !(c->focusPolicy() & Qt::TabFocus) ||
          qobject_cast<const QTabWidget*>(c))
        continue;
      QRegion shown(QRect(c->mapToGlobal(QPoint(0, 0)), c->size()));
      if (top == browser && mainInFront) shown -= main.frameGeometry();
      if (top != browser && !mainInFront) shown -= browser->frameGeometry();
      if (shown.intersects(at)) out << QString::fromLatin1(c->metaObject()->className()) + " " + c->objectName();
    }
  }
  return out;
}
QStringList Covers(const assistant::CharacterWindow& character, const QWidget& main, const QWidget* browser,
                   bool mainInFront) {
  if (!character.isVisible() || character.OutOfSight()) return {};
  return Covers(character.geometry(), main, browser, mainInFront);
}

// The main window brought in front of the maximised browser (Alt+Tab) stands
// the character on no control of either window: on the main window where its
// page leaves room (the Cars page), else out of sight (the
// main menu). The browser never shows its page under the character as it
// opens, and once it is closed the character is back where it rested, off
// the main window.
TEST_F(WindowPlacementTest, OverTheMaximisedBrowserTheCharacterCoversNoControlAndComesBackAfter) {
  assistant::CharacterWindow character;
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QPoint rest = ShowAtTheCornerWithCharacter(character);
  ASSERT_EQ(character.pos(), rest);
  const struct {
    const char* page;
    bool room;
  } rows[] = {{"main menu", false}, {"Cars", true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.page);
    if (row.room) testsupport::Click(w->cmd(201));  // "Carset Management"
    QApplication::processEvents();
    // Whenever the browser paints, the character is out of sight or off its page.
    QStringList onPage;
    web::frmBrowser* browser = OpenWatchingThePage(character, onPage);
    ASSERT_EQ(browser->frameGeometry(), screen);
    EXPECT_TRUE(onPage.isEmpty()) << onPage.join(" ").toStdString();
    EXPECT_TRUE(character.OutOfSight());

    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      w->raise();
      w->activateWindow();
      QApplication::setActiveWindow(w.get());
      for (int i = 0; i < 3; ++i) QApplication::processEvents();
      EXPECT_TRUE(assistant::InFrontOf(w.get(), browser));
      EXPECT_EQ(Covers(character, *w, browser, true).join(", "), QString());
      EXPECT_EQ(character.isVisible(), row.room);
      if (row.room) {
        EXPECT_FALSE(character.OutOfSight());
        EXPECT_TRUE(w->frameGeometry().contains(character.geometry()))
            << character.x() << "," << character.y() << " on the page";
        // A right-click opens its menu and leaves it there, in front.
        QMenu* menu = nullptr;
        QObject::connect(&character, &assistant::CharacterWindow::MenuWanted, &character, [&](QPoint at) {
          menu = new QMenu;
          menu->addAction(QStringLiteral("Lesson"));
          character.PopUp(menu, at);
        });
        testsupport::Click(&character, Qt::RightButton);
        QApplication::processEvents();
        QApplication::processEvents();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->isVisible());
        EXPECT_FALSE(character.OutOfSight());
        EXPECT_EQ(Covers(character, *w, browser, true).join(", "), QString());
        menu->close();
        delete menu;
        QObject::disconnect(&character, &assistant::CharacterWindow::MenuWanted, nullptr, nullptr);
      } else {
        EXPECT_TRUE(character.OutOfSight());
      }
      // The browser activated again: the character goes out of sight, the main window behind it.
      browser->activateWindow();
      QApplication::setActiveWindow(browser);
      for (int i = 0; i < 3; ++i) QApplication::processEvents();
      EXPECT_TRUE(character.OutOfSight());
      EXPECT_EQ(Covers(character, *w, browser, false).join(", "), QString());
    }

    // Closed, the browser leaves the character where it rested, off the main window and in front.
    CloseAndExpectItBackAt(browser, character, rest);
  }
}

// A lesson moves the character twice while the maximised browser stands
// behind the main window (brought in front, Alt+Tab, on the Cars page); the
// browser is then un-maximised, or un-maximised and made smaller over where
// the character stands, and closed: the character is back where it rested
// before the browser opened, off the main window, whatever the lesson did.
TEST_F(WindowPlacementTest, AfterALessonAndAnUnmaximisedBrowserTheCharacterComesBackToRest) {
  const struct {
    const char* name;
    bool smaller;
  } rows[] = {{"un-maximised", false}, {"un-maximised and made smaller", true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    assistant::CharacterWindow character;
    const QPoint rest = ShowAtTheCornerWithCharacter(character);
    testsupport::Click(w->cmd(201));  // "Carset Management"
    QStringList onPage;
    web::frmBrowser* browser = OpenWatchingThePage(character, onPage);
    w->raise();
    w->activateWindow();
    QApplication::setActiveWindow(w.get());
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    // The lesson's moves: onto the main window's page, by a control of it.
    for (const QPoint& to : {w->geometry().topLeft() + QPoint(30, 90), w->geometry().topLeft() + QPoint(60, 140)}) {
      character.Glide(to, 0, assistant::Stage{});  // a step: no way to check
      for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    browser->showNormal();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    if (row.smaller) {
      QRect over(QPoint(), browser->size() / 2);
      over.moveCenter(character.geometry().center());
      browser->setGeometry(over);
      browser->activateWindow();
      QApplication::setActiveWindow(browser);
      for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    CloseAndExpectItBackAt(browser, character, rest);
  }
}

// The main window in front of the maximised browser on its main menu, where
// the character has no room and waits out of sight: a page change that leaves
// it room (the Cars page) brings it back, on no control, and one that leaves
// none sends it out of sight again. Its balloons (an idle tip) stand on no
// enabled control of either window where the page leaves room, and never on
// the control with the keyboard's focus, the one right above the character
// where a balloon goes first.
TEST_F(WindowPlacementTest, APageChangeBringsTheCharacterBackAndItsBalloonsKeepOffTheFocusedControl) {
  assistant::CharacterWindow character;
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  ShowAtTheCornerWithCharacter(character);
  web::frmBrowser* browser = web::OpenBrowserFromMainWindow(*w, WebsiteURL, true);
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  ASSERT_EQ(browser->frameGeometry(), screen);
  w->raise();
  w->activateWindow();
  QApplication::setActiveWindow(w.get());
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  ASSERT_FALSE(character.isVisible()) << "the main menu leaves it no room";

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    testsupport::Click(w->cmd(201));  // "Carset Management"
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    ASSERT_TRUE(character.isVisible());
    EXPECT_FALSE(character.OutOfSight());
    EXPECT_EQ(Covers(character, *w, browser, true).join(", "), QString());

    // The enabled control nearest above the character's middle takes the focus.
    const QRect at = character.geometry();
    QWidget* focused = nullptr;
    int nearest = INT_MAX;
    for (QWidget* c : w->findChildren<QWidget*>()) {
      const QRect r(c->mapToGlobal(QPoint(0, 0)), c->size());
      if (!c->isVisible() || !c->isEnabled() || !(c->focusPolicy() & Qt::TabFocus) || qobject_cast<QTabWidget*>(c) ||
          r.bottom() >= at.top() || r.right() < at.left() - 60 || r.left() > at.right() + 60)
        continue;
      if (at.top() - r.bottom() < nearest) {
        nearest = at.top() - r.bottom();
        focused = c;
      }
    }
    ASSERT_NE(focused, nullptr);
    QApplication::setActiveWindow(w.get());
    focused->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), focused);
    character.StartWords();
    for (const assistant::Segment& words : assistant::ParseSpeech(QStringLiteral(
             "After so long designing and building Tavrin, its author would like to hear from the people "
             "using it.  Please e-mail him at author@vesk.example and say what you think of the "
             "program, good or bad.")))
      character.AddWords(words);
    QApplication::processEvents();
    const assistant::Balloon* balloon = character.BalloonWindow();
    ASSERT_TRUE(balloon->isVisible());
    const QRect place = balloon->frameGeometry();
    EXPECT_FALSE(place.intersects(QRect(focused->mapToGlobal(QPoint(0, 0)), focused->size())))
        << focused->objectName().toStdString() << " under the balloon at " << place.x() << "," << place.y();
    EXPECT_EQ(Covers(place, *w, browser, true).join(", "), QString()) << place.x() << "," << place.y();
    EXPECT_TRUE(w->frameGeometry().contains(place)) << "off the main window it would stand on the browser's page";
    character.CloseBalloon();

    // Back on the main menu it has no room again.
    web::ShowStartPanel(*w);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_FALSE(character.isVisible());
  }
}

// The main window at either lower or upper corner of the screen, on a page
// with free room, with text boxes, or with a web pane of its own, brought in
// front of the maximised website browser (Alt+Tab): the character covers no
// enabled control of either window (a text box and the main window's own web
// pane are controls as much as a button), nor does its balloon cover the
// control with the focus; the browser never shows with the character above
// its page; closed, it leaves the character where it rested, off the main
// window.
enum class MainPage { MainMenu, Cars, FindAddOns };
struct AltTabRow {
  const char* name;
  MainPage page;
  bool bottomRight;  // else top left
};
void PrintTo(const AltTabRow& r, std::ostream* os) { *os << r.name; }

class AltTabOverTheBrowser : public PlacementFixture, public ::testing::WithParamInterface<AltTabRow> {
 protected:
  void ShowPage(MainPage page) {
    if (page == MainPage::MainMenu) return;
    testsupport::Click(w->cmd(201));  // "Carset Management"
    if (page != MainPage::FindAddOns) return;
    // Its tab beside "Cars": every tab control above the add-on page brings that page to the front.
    for (QWidget* c = w->fra(96); c; c = c->parentWidget())
      if (auto* tabs = qobject_cast<QTabWidget*>(c->parentWidget() ? c->parentWidget()->parentWidget() : nullptr))
        tabs->setCurrentWidget(c);
  }
};
TEST_P(AltTabOverTheBrowser, TheCharacterAndItsBalloonCoverNoControlAndItComesBackAfter) {
  const AltTabRow& row = GetParam();
  assistant::CharacterWindow character;
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  w->show();
  QApplication::processEvents();
  const QSize frame = w->frameGeometry().size();
  w->move(row.bottomRight ? screen.bottomRight() - QPoint(frame.width() - 1, frame.height() - 1) : screen.topLeft());
  ShowPage(row.page);
  QApplication::processEvents();
  ASSERT_TRUE(screen.contains(w->frameGeometry()));
  character.SetOwner(w.get());
  // At rest beside the window, level with its top, on the side with room.
  const QRect main = w->frameGeometry();
  const QPoint rest = row.bottomRight ? QPoint(main.left() - 40 - character.width(), main.top() + 20)
                                      : QPoint(main.right() + 40, main.top() + 20);
  character.move(rest);
  character.Appear();
  QApplication::processEvents();
  ASSERT_EQ(character.pos(), rest);
  ASSERT_TRUE(character.isVisible());

  // At each paint of the browser, from the first, the character is out of sight or off its page.
  QStringList onPage;
  web::frmBrowser* browser = OpenWatchingThePage(character, onPage);
  ASSERT_EQ(browser->frameGeometry(), screen);
  EXPECT_TRUE(onPage.isEmpty()) << onPage.join(" ").toStdString();

  // Alt+Tab: the main window comes in front of the browser.
  w->raise();
  w->activateWindow();
  QApplication::setActiveWindow(w.get());
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  ASSERT_TRUE(assistant::InFrontOf(w.get(), browser));
  EXPECT_EQ(Covers(character, *w, browser, true).join(", ").toStdString(), "")
      << "at " << character.x() << "," << character.y();
  if (character.isVisible() && !character.OutOfSight()) {
    EXPECT_TRUE(w->frameGeometry().contains(character.geometry())) << "off the main window it stands on the page";
    // The enabled control nearest the character takes the focus; a balloon comes and keeps off it.
    QWidget* focused = nullptr;
    double nearest = 1e9;
    for (QWidget* c : w->findChildren<QWidget*>()) {
      if (!c->isVisible() || !c->isEnabled() || !(c->focusPolicy() & Qt::TabFocus) || qobject_cast<QTabWidget*>(c))
        continue;
      const QPoint d = QRect(c->mapToGlobal(QPoint(0, 0)), c->size()).center() - character.geometry().center();
      if (d.manhattanLength() < nearest) {
        nearest = d.manhattanLength();
        focused = c;
      }
    }
    ASSERT_NE(focused, nullptr);
    focused->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    character.StartWords();
    for (const assistant::Segment& words : assistant::ParseSpeech(
             QStringLiteral("Did you know that you can drag me anywhere you like on the screen?  Just hold the left "
                            "button down over me and move the mouse.")))
      character.AddWords(words);
    QApplication::processEvents();
    const QRect balloon = character.BalloonWindow()->frameGeometry();
    if (character.BalloonWindow()->isVisible())
      EXPECT_FALSE(balloon.intersects(QRect(focused->mapToGlobal(QPoint(0, 0)), focused->size())))
          << focused->objectName().toStdString() << " under the balloon at " << balloon.x() << "," << balloon.y();
    character.CloseBalloon();
  }

  // The browser closed: back where it rested, off the main window, in front.
  CloseAndExpectItBackAt(browser, character, rest);
}

INSTANTIATE_TEST_SUITE_P(Pages, AltTabOverTheBrowser,
                         ::testing::Values(AltTabRow{"MainMenuTopLeft", MainPage::MainMenu, false},
                                           AltTabRow{"MainMenuBottomRight", MainPage::MainMenu, true},
                                           AltTabRow{"CarsTopLeft", MainPage::Cars, false},
                                           AltTabRow{"CarsBottomRight", MainPage::Cars, true},
                                           AltTabRow{"FindAddOnsTopLeft", MainPage::FindAddOns, false},
                                           AltTabRow{"FindAddOnsBottomRight", MainPage::FindAddOns, true}),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Windows, WindowPlacementTest,
                         ::testing::Values(Row{"WebsiteLink", Opens::Website}, Row{"InternetHelp", Opens::InternetHelp},
                                           Row{"UserFilesInNewWindow", Opens::UserFiles},
                                           Row{"HelpWindow", Opens::HelpWindow},
                                           Row{"CloseFailureBox", Opens::CloseFailureBox}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlacementRunScale, IsTheScaleTheRowIsNamedFor) { ExpectTheScaleTheRunIsNamedFor(); }

}  // namespace
}  // namespace tavrin
