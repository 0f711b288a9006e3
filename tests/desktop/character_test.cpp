#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include "assistant/characterwindow.h"
#include "assistant/placement.h"
#include "web/webpane.h"
#include "xserver.h"

namespace {

using CharacterOnDesktopTest = desktoptest::WindowManagerTest;

constexpr unsigned long kAlt = 0xffe9, kTab = 0xff09;

// The character beside its main window, a maximised browser of the program in
// front of both: the window manager's Alt+Tab, one step or more, goes through
// the program's windows and never to the character, which takes no focus;
// whenever the browser is active again the character stands below it.
TEST_F(CharacterOnDesktopTest, AltTabFromTheMaximisedBrowserNeverActivatesTheCharacter) {
  QWidget main;
  main.setGeometry(40, 60, 420, 300);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  tavrin::assistant::CharacterWindow character;
  character.SetOwner(&main);
  character.move(main.frameGeometry().right() + 40, main.frameGeometry().top() + 40);
  character.Appear();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&character));
  QWidget browser;
  auto* page = new tavrin::web::WebPane(&browser);
  (new QVBoxLayout(&browser))->addWidget(page);
  page->setPlainText(QStringLiteral("A page of the website."));
  browser.showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
  browser.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&browser));
  ASSERT_TRUE(QTest::qWaitFor([&] { return character.BelowOtherWindows(); }));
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

}  // namespace
