// Where the windows the main window opens stand, on a 1600 x 1000 desktop at
// the scale the run gives (QT_SCALE_FACTOR 1 and 2), with the main window at
// the screen's top-left corner and at the top of its middle: every frame
// wholly on the screen, over the main window where the screen has room,
// the website's window maximised.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QTimer>

#include "app/frmmsgbox.h"
#include "app/qtdialogs.h"
#include "app/skinneddialog.h"
#include "assistant/characterwindow.h"
#include "assistant/placement.h"
#include "mainwindow/frmai.h"
#include "saving/leaving.h"
#include "support/fixtures.h"
#include "support/input.h"
#include "web/frmbrowser.h"
#include "web/helpwindow.h"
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

class WindowPlacementTest : public testsupport::TempFolderTest, public ::testing::WithParamInterface<Row> {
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
  QRect Browser() {
    QApplication::processEvents();
    const QList<web::frmBrowser*> all = BrowserWindows();
    return all.size() == 1 ? all.first()->frameGeometry() : QRect();
  }

  std::unique_ptr<frmAI> w;
};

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
// the character no place off its page, and the character stays below it;
// restored over the character, the character moves off its page, in front again.
TEST_F(WindowPlacementTest, TheCharacterNeverStandsOnTheBrowsersPage) {
  assistant::CharacterWindow character;
  const QRect screen = ShowWithCharacter(character);
  ASSERT_TRUE(character.isVisible());
  ASSERT_FALSE(character.BelowOtherWindows());
  ASSERT_EQ(Open(Opens::Website), screen);
  web::frmBrowser* browser = BrowserWindows().first();
  const auto page = [&] { return QRect(browser->web()->mapToGlobal(QPoint(0, 0)), browser->web()->size()); };
  QApplication::processEvents();
  EXPECT_TRUE(character.BelowOtherWindows());
  EXPECT_TRUE(page().intersects(character.geometry()));
  EXPECT_TRUE(screen.contains(character.geometry()));

  // The user restores it to a smaller window where the character stands.
  browser->showNormal();
  QRect over(QPoint(), QSize(screen.width() / 2, screen.height() / 2));
  over.moveCenter(character.geometry().center());
  browser->setGeometry(over);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_FALSE(character.BelowOtherWindows());
  EXPECT_FALSE(page().intersects(character.geometry()))
      << character.x() << "," << character.y() << " page " << page().x() << "," << page().y();
  EXPECT_TRUE(screen.contains(character.geometry()));
}

// The main window brought in front of the maximised browser (Alt+Tab): the
// character comes with it and stands on the main window, where the browser's
// page does not show; a right-click on it opens its menu and leaves it there,
// in front. A window hiding the page counts only while it is in front.
TEST_F(WindowPlacementTest, TheMainWindowInFrontOfTheMaximisedBrowserTakesTheCharacterOffItsPage) {
  assistant::CharacterWindow character;
  const QRect screen = ShowWithCharacter(character);
  ASSERT_EQ(Open(Opens::Website), screen);
  web::frmBrowser* browser = BrowserWindows().first();
  QApplication::setActiveWindow(browser);
  QApplication::processEvents();
  ASSERT_TRUE(character.BelowOtherWindows());
  const QRect page(browser->web()->mapToGlobal(QPoint(0, 0)), browser->web()->size());
  // Standing on the page counts only where the page shows: not behind the main window in front of it.
  const auto onShownPage = [&] {
    return !character.BelowOtherWindows() && !w->frameGeometry().contains(character.geometry()) &&
           page.intersects(character.geometry());
  };

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    w->raise();
    w->activateWindow();
    QApplication::setActiveWindow(w.get());
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_FALSE(character.BelowOtherWindows());
    EXPECT_FALSE(onShownPage()) << character.x() << "," << character.y();
    // Wholly on the main window: the page shows everywhere else.
    EXPECT_TRUE(w->frameGeometry().contains(character.geometry()));

    // A right-click opens the menu; the character stays in front, on the main window.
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
    EXPECT_FALSE(character.BelowOtherWindows());
    EXPECT_FALSE(onShownPage());
    EXPECT_TRUE(assistant::InFrontOf(w.get(), browser));
    menu->close();
    delete menu;
    QObject::disconnect(&character, &assistant::CharacterWindow::MenuWanted, nullptr, nullptr);

    // The browser activated again: the character goes below it, the main window behind it too.
    browser->activateWindow();
    QApplication::setActiveWindow(browser);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(character.BelowOtherWindows() || !page.intersects(character.geometry()));
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowPlacementTest,
                         ::testing::Values(Row{"WebsiteLink", Opens::Website}, Row{"InternetHelp", Opens::InternetHelp},
                                           Row{"UserFilesInNewWindow", Opens::UserFiles},
                                           Row{"HelpWindow", Opens::HelpWindow},
                                           Row{"CloseFailureBox", Opens::CloseFailureBox}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrin
