#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "httpresponder.h"
#include "pictureplace.h"
#include "web/webpane.h"
#include "xserver.h"

namespace {

using PageClickTest = desktoptest::XServerTest;

// A click anywhere on a page, a picture or a blank beside the text, gives the
// pane the keyboard, as a click on its text does: the next key scrolls the
// page, also when the click brings the window in front of another.
TEST_F(PageClickTest, AClickAnywhereOnThePageGivesThePaneTheKeyboard) {
  webtest::HttpResponder http;
  QImage picture(200, 100, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "png");
  http.Set(QStringLiteral("/big.png"), {.contentType = "image/png", .body = png});
  http.Set(QStringLiteral("/click.html"),
           {.body = "<p>Words</p><img src=\"big.png\">" + QByteArray("<p>More words</p>").repeated(80)});
  QWidget window;
  auto* elsewhere = new QLineEdit(&window);
  auto* shown = new tavrin::web::WebPane(&window);
  shown->setHostFilter([](const QString& host) { return host == QLatin1String("127.0.0.1"); });
  shown->setGeometry(0, 40, 600, 400);
  window.setGeometry(20, 40, 600, 440);
  QWidget front;
  front.setGeometry(700, 40, 200, 100);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QSignalSpy pictures(shown, &tavrin::web::WebPane::picturesDone);
  shown->Navigate(http.Base() + QStringLiteral("/click.html"));
  if (pictures.isEmpty()) ASSERT_TRUE(pictures.wait(120000));
  const QPoint onPicture = webtest::OnFirstPicture(*shown->document(), QPoint(100, 50));
  ASSERT_FALSE(onPicture.isNull());
  QScrollBar* bar = shown->verticalScrollBar();
  for (const bool behind : {false, true})
    for (const QPoint& at : {onPicture, QPoint(500, 10)}) {
      SCOPED_TRACE(testing::Message() << at.x() << "," << at.y() << (behind ? ", behind another window" : ""));
      window.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
      elsewhere->setFocus();
      ASSERT_TRUE(QTest::qWaitFor([&] { return elsewhere->hasFocus(); }));
      if (behind) {
        front.show();
        front.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&front));
      }
      bar->setValue(0);
      input.Click(shown->viewport(), at);
      EXPECT_TRUE(QTest::qWaitFor([&] { return shown->hasFocus(); }));
      constexpr unsigned long kPageDown = 0xff56;
      input.Key(kPageDown);
      EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() > 0; })) << "the key did not scroll the page";
    }
}

// A box's list open over the page (the Find Add-Ons categories): a click on
// the page closes the list and gives the pane the keyboard, so the next Page
// Down scrolls the page and leaves the box's choice as it was.
TEST_F(PageClickTest, AClickOnThePageThatClosesAListGivesThePaneTheKeyboard) {
  QWidget window;
  auto* box = new QComboBox(&window);
  box->addItems({QStringLiteral("Cars"), QStringLiteral("Tracks"), QStringLiteral("Sounds")});
  box->setGeometry(10, 5, 200, 30);
  auto* shown = new tavrin::web::WebPane(&window);
  shown->setGeometry(0, 40, 600, 400);
  shown->setPlainText(QStringLiteral("A line of the page.\n").repeated(200));
  window.setGeometry(20, 40, 600, 440);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QSignalSpy chosen(box, &QComboBox::currentIndexChanged);
  QScrollBar* bar = shown->verticalScrollBar();
  for (const QPoint& at : {QPoint(400, 200), QPoint(300, 20)}) {
    SCOPED_TRACE(testing::Message() << at.x() << "," << at.y());
    bar->setValue(0);
    box->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }));
    input.Click(box);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->view()->isVisible(); })) << "the list did not open";
    input.Click(shown->viewport(), at);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !box->view()->isVisible(); })) << "the list did not close";
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown->hasFocus(); })) << "the keyboard stayed on the box";
    constexpr unsigned long kPageDown = 0xff56;
    input.Key(kPageDown);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() > 0; })) << "the key did not scroll the page";
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_TRUE(chosen.isEmpty()) << "the key changed the box's choice";
  }
}

}  // namespace
