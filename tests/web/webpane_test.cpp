#include "web/webpane.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QLineEdit>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QPaintEngine>
#include <QPixmap>
#include <QScrollBar>
#include <QHash>
#include <sys/stat.h>

#include <cmath>
#include <ctime>

#include "hostilepages.h"
#include "childprocesses.h"
#include "httpresponder.h"
#include "pictureplace.h"
#include "support/fixtures.h"
#include "support/input.h"
#include "web/frmbrowser.h"
#include "web/pagebuilder.h"
#include "web/pagework.h"

namespace tavrin::web {
namespace {

using webtest::Answer;

// How many times slower this build's work is than a normal build's (a
// sanitized one: several), as its default worker limits say.
int SlowerBuild() { return std::max(1, DefaultWorkerLimits().cpuMs / WorkerLimits().cpuMs); }

QByteArray Png(QSize size = {8, 6}, QImage::Format format = QImage::Format_RGB32) {
  QImage image(size, format);
  image.fill(Qt::red);
  return hostile::Encoded(image, "png");
}

// The width the pane scales a page's pictures to: its text's, inside its viewport.
int PictureWidthIn(WebPane& pane) { return PictureWidth(pane.viewport()->width(), *pane.document()); }

// A page of `levels` nested elements, each with a word in it.
QByteArray Nested(int levels) { return QByteArray("<div>x").repeated(levels) + QByteArray("</div>").repeated(levels); }

// A pane that may contact only the responder; no question may ever be asked
// (the scripted dialogs fail the test on one).
class WebPaneTest : public testsupport::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    pane.setHostFilter([](const QString& host) { return host == QLatin1String("127.0.0.1"); });
    http.Set(QStringLiteral("/page.html"),
             {.body = "<html><body><p>First page</p><img src=\"pic.png\"><a href=\"second.html\">Next page</a>"
                      "<a href=\"file:///etc/passwd\">Local file</a></body></html>"});
    http.Set(QStringLiteral("/second.html"), {.body = "<p>Second page</p>"});
    http.Set(QStringLiteral("/pic.png"), {.contentType = "image/png", .body = Png()});
    http.Set(QStringLiteral("/notes.txt"), {.contentType = "text/plain", .body = "<b>plain</b>"});
    http.Set(QStringLiteral("/slow"), {.hang = true});
    http.Set(QStringLiteral("/tools.zip"), {.contentType = "application/zip", .body = QByteArray(64, 'z')});
    http.Set(QStringLiteral("/setup.htm"),
             {.body = "MZ", .headers = {{"Content-Disposition", "attachment; filename=setup.exe"}}});
    http.Set(QStringLiteral("/to-file"), {.status = 302,
                                          .reason = "Found",
                                          .contentType = "text/html",
                                          .headers = {{"Location", "file:///etc/passwd"}}});
    http.Set(QStringLiteral("/endless.html"), {.endless = true});
    http.Set(QStringLiteral("/nothing"), {.status = 204, .reason = "No Content", .contentType = ""});
    http.Set(QStringLiteral("/nothing-typed"), {.status = 204, .reason = "No Content"});
    http.Set(QStringLiteral("/empty"), {.contentType = ""});
    pane.resize(600, 400);
  }
  void TearDown() override {
    EXPECT_TRUE(dialogs_->shown().isEmpty()) << dialogs_->Texts().join(QLatin1Char('|')).toStdString();
    TempFolderTest::TearDown();
  }

  // Navigates and waits until the page (or the local page) is on screen.
  void Open(const QString& address) {
    QSignalSpy shown(&pane, &WebPane::pageShown);
    pane.Navigate(address);
    if (shown.isEmpty()) ASSERT_TRUE(shown.wait(120000)) << address.toStdString();
  }
  // Shows a fetched body, as a fetch that has arrived does, and waits for the worker's page.
  void Show(const QByteArray& body, const QString& type, const QUrl& url) {
    QSignalSpy shown(&pane, &WebPane::pageShown);
    pane.ShowContent(body, type, url);
    if (shown.isEmpty()) ASSERT_TRUE(shown.wait(60000));
  }
  QString Text() const { return pane.toPlainText(); }
  // The page of LongTablePage (in what `before` and `after` hold it in),
  // whole: with no layout bound, whatever this machine's pace.
  void ShowLongTable(const QByteArray& before = {}, const QByteArray& after = {});

  webtest::HttpResponder http;
  WebPane pane;
};

TEST_F(WebPaneTest, APageShowsItsTextAndThenItsPicture) {
  QSignalSpy pictures(&pane, &WebPane::picturesDone);
  Open(http.Base() + QStringLiteral("/page.html"));
  EXPECT_FALSE(pane.showingLocalPage());
  EXPECT_TRUE(Text().contains(QStringLiteral("First page")));
  if (pictures.isEmpty()) ASSERT_TRUE(pictures.wait(120000));
  EXPECT_EQ(http.asked(), (QStringList{QStringLiteral("/page.html"), QStringLiteral("/pic.png")}));
  const QVariant picture =
      pane.document()->resource(QTextDocument::ImageResource, QUrl(http.Base() + QStringLiteral("/pic.png")));
  EXPECT_EQ(qvariant_cast<QPixmap>(picture).size(), QSize(8, 6));
}

// A picture wider than a pane of the usual width keeps its size in a pane as
// wide as a browser window maximised on a large screen: pictures are scaled
// to the page's text, whatever its width, not to the usual pane's.
TEST_F(WebPaneTest, APictureIsScaledToTheWidthOfTheBrowser) {
  http.Set(QStringLiteral("/wide.png"), {.contentType = "image/png", .body = Png({1200, 10})});
  http.Set(QStringLiteral("/wide.html"), {.body = "<p>A wide picture</p><img src=\"wide.png\">"});
  const QUrl picture(http.Base() + QStringLiteral("/wide.png"));
  for (const int width : {1600, 600}) {
    pane.resize(width, 400);
    QSignalSpy pictures(&pane, &WebPane::picturesDone);
    Open(http.Base() + QStringLiteral("/wide.html"));
    if (pictures.isEmpty()) ASSERT_TRUE(pictures.wait(120000));
    const QPixmap shown = qvariant_cast<QPixmap>(pane.document()->resource(QTextDocument::ImageResource, picture));
    ASSERT_FALSE(shown.isNull()) << width;
    const int room = PictureWidthIn(pane);
    EXPECT_EQ(qRound(shown.deviceIndependentSize().width()), std::min(1200, room)) << width;
  }
}

// A browser window maximised, then made smaller (or wider again): a picture
// wider than the window is shown at the window's text width at every size,
// never wider than it came, and no horizontal scroll bar appears.
TEST_F(WebPaneTest, ABrowsersPicturesFollowItsWidthAtEverySize) {
  http.Set(QStringLiteral("/wide.png"), {.contentType = "image/png", .body = Png({1600, 40})});
  http.Set(QStringLiteral("/wide.html"), {.body = "<p>A wide picture</p><img src=\"wide.png\">"});
  const QUrl picture(http.Base() + QStringLiteral("/wide.png"));
  frmBrowser browser;
  WebPane& web = *browser.web();
  web.setHostFilter([](const QString& host) { return host == QLatin1String("127.0.0.1"); });
  browser.URL(http.Base() + QStringLiteral("/wide.html"));
  // As wide as a browser maximised on a large screen.
  browser.resize(1800, 700);
  browser.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
  QSignalSpy pictures(&web, &WebPane::picturesDone);
  browser.Load();
  ASSERT_TRUE(pictures.wait(120000));
  const auto shownWidth = [&] {
    return qvariant_cast<QPixmap>(web.document()->resource(QTextDocument::ImageResource, picture)).deviceIndependentSize().width();
  };
  const qreal came = shownWidth();
  EXPECT_NEAR(came, std::min(1600, PictureWidthIn(web)), 1);
  for (const int width : {900, 500, 1200, 1800}) {
    SCOPED_TRACE(width);
    browser.resize(width, 700);
    QCoreApplication::processEvents();
    EXPECT_NEAR(shownWidth(), std::min<qreal>(came, PictureWidthIn(web)), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return web.horizontalScrollBar()->maximum() == 0; }, 5000))
        << web.horizontalScrollBar()->maximum() << " px to scroll";
  }
}

// A click anywhere on the page, on a picture or on a blank below the text,
// gives the pane the keyboard, as a click on its text does.
TEST_F(WebPaneTest, AClickAnywhereOnThePageGivesThePaneTheKeyboard) {
  QWidget window;
  auto* elsewhere = new QLineEdit(&window);
  auto* shown = new WebPane(&window);
  shown->setHostFilter([](const QString& host) { return host == QLatin1String("127.0.0.1"); });
  shown->setGeometry(0, 40, 600, 400);
  window.resize(600, 440);
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  http.Set(QStringLiteral("/big.png"), {.contentType = "image/png", .body = Png({200, 100})});
  http.Set(QStringLiteral("/click.html"), {.body = "<p>Words</p><img src=\"big.png\">"});
  QSignalSpy pictures(shown, &WebPane::picturesDone);
  shown->Navigate(http.Base() + QStringLiteral("/click.html"));
  if (pictures.isEmpty()) ASSERT_TRUE(pictures.wait(120000));
  // The picture's place on the page, and a blank far below the text.
  const QPoint onPicture = webtest::OnFirstPicture(*shown->document(), QPoint(100, 50));
  ASSERT_FALSE(onPicture.isNull());
  for (const QPoint& at : {onPicture, QPoint(300, shown->viewport()->height() - 5)}) {
    elsewhere->setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(shown->hasFocus());
    QTest::mouseClick(shown->viewport(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(shown->hasFocus()) << at.x() << "," << at.y();
  }
}

// A few kilobytes of compressed picture can stand for gigabytes of pixels:
// one over the size a picture may have is not decoded; a drawing is no
// picture the pane shows; a picture wider than the pane is decoded in a job
// of its own within that job's room and held scaled down, so the page's
// room, which counts what the window holds, takes them all.
TEST_F(WebPaneTest, PicturesAreDecodedOnlyWithinTheirRoom) {
  Show(Png({5000, 5000}, QImage::Format_Mono), QStringLiteral("image/png"),
                   QUrl(http.Base() + QStringLiteral("/huge.png")));
  EXPECT_TRUE(pane.showingLocalPage());
  EXPECT_TRUE(pane.failure().contains(QStringLiteral("too large"))) << pane.failure().toStdString();
  Show("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>",
                   QStringLiteral("image/svg+xml"), QUrl(http.Base() + QStringLiteral("/drawing.svg")));
  EXPECT_TRUE(pane.showingLocalPage());

  const QByteArray big = Png({3000, 3000});  // 36 MB each decoded, 1.5 MB held
  QByteArray page;
  for (int i = 0; i < 6; ++i) {
    http.Set(QStringLiteral("/big%1.png").arg(i), {.contentType = "image/png", .body = big});
    page += QStringLiteral("<img src=\"big%1.png\">").arg(i).toLatin1();
  }
  http.Set(QStringLiteral("/pictures.html"), {.body = page});
  QSignalSpy done(&pane, &WebPane::picturesDone);
  Open(http.Base() + QStringLiteral("/pictures.html"));
  if (done.isEmpty()) ASSERT_TRUE(done.wait(120000));
  for (int i = 0; i < 6; ++i) {
    const QPixmap picture = qvariant_cast<QPixmap>(pane.document()->resource(
        QTextDocument::ImageResource, QUrl(http.Base() + QStringLiteral("/big%1.png").arg(i))));
    EXPECT_EQ(picture.size(), QSize(PictureWidthIn(pane), PictureWidthIn(pane))) << i;
  }
  // A picture shown as the page pays its decoded size against the room.
  qint64 room = 3 * qint64(3000) * 3000 * 4;
  EXPECT_FALSE(ReadPicture(big, room).isNull());
  EXPECT_FALSE(ReadPicture(big, room).isNull());
  room = 3000 * 3000;
  EXPECT_TRUE(ReadPicture(big, room).isNull()) << "no room for the decoding";
}

// The pictures of a page (pictures at "/p0" ... ) shown in the pane, those
// with a picture of more than one pixel, and the bytes they hold.
struct Held {
  int shown = 0;
  qint64 bytes = 0;
};
Held PicturesHeld(WebPane& pane, const QString& base, int count) {
  Held held;
  for (int i = 0; i < count; ++i) {
    const QPixmap p = qvariant_cast<QPixmap>(
        pane.document()->resource(QTextDocument::ImageResource, QUrl(base + QStringLiteral("/p%1").arg(i))));
    if (p.width() <= 1) continue;
    ++held.shown;
    held.bytes += qint64(p.width()) * p.height() * 4;
  }
  return held;
}

// Each picture is decoded in a job of its own under its own limits: tall
// pictures under a low processor limit all come in as far as the room goes,
// where one job for them all once passed its limit and showed none.
TEST_F(WebPaneTest, EveryPictureTheRoomAdmitsIsShown) {
  constexpr int kCount = 16;
  const QByteArray tall = hostile::Encoded(hostile::Filled(kPaneWidth, kMaxPictureHeight), "jpeg");
  QByteArray page = "<p>Tall pictures</p>";
  for (int i = 0; i < kCount; ++i) {
    http.Set(QStringLiteral("/p%1").arg(i), {.contentType = "image/jpeg", .body = tall});
    page += "<img src=\"p" + QByteArray::number(i) + "\">";
  }
  http.Set(QStringLiteral("/tall.html"), {.body = page});
  // Five times what a picture's decoding costs this machine (a busy machine
  // charged a sanitized build's picture job up to a second and a half), so
  // that the pictures together pass it on a fast machine and a slow one;
  // never less than the defaults' scale on a build whose work is slower.
  WorkerLimits limits = DefaultWorkerLimits();
  limits.cpuMs = std::max(1000 * SlowerBuild(), int(std::ceil(5000 * webtest::PictureSeconds(WritePictureJob(tall, 1)))));
  pane.setPictureLimits(limits);
  QSignalSpy done(&pane, &WebPane::picturesDone);
  Open(http.Base() + QStringLiteral("/tall.html"));
  if (done.isEmpty()) ASSERT_TRUE(done.wait(300000));
  const QSize shown = QSize(kPaneWidth, kMaxPictureHeight).scaled(PictureWidthIn(pane), kMaxPictureHeight, Qt::KeepAspectRatio);
  const qint64 each = qint64(shown.width()) * shown.height() * 4;
  const Held held = PicturesHeld(pane, http.Base(), kCount);
  EXPECT_EQ(held.shown, std::min<qint64>(kCount, kMaxPictureBytes / each));
  EXPECT_LE(held.bytes, kMaxPictureBytes);
  EXPECT_FALSE(pane.working());
}

// A picture its job cannot read, or that passes its job's limits, is left
// out alone: the page and its other pictures are shown.
TEST_F(WebPaneTest, APictureThatFailsItsJobIsLeftOutAlone) {
  // Large enough that its decoding takes longer than a millisecond anywhere (a ready worker answers a small one sooner).
  http.Set(QStringLiteral("/p0"), {.contentType = "image/png", .body = Png({4000, 2000})});
  http.Set(QStringLiteral("/p1"), {.contentType = "image/png", .body = "not a picture"});
  http.Set(QStringLiteral("/p2"), {.contentType = "image/png", .body = Png({5000, 5000}, QImage::Format_Mono)});
  http.Set(QStringLiteral("/three.html"), {.body = "<p>Three<img src=p0><img src=p1><img src=p2>"});
  for (const int wallMs : {15000, 1}) {
    WorkerLimits limits = DefaultWorkerLimits();
    limits.wallMs = wallMs;
    pane.setPictureLimits(limits);
    QSignalSpy done(&pane, &WebPane::picturesDone);
    Open(http.Base() + QStringLiteral("/three.html"));
    if (done.isEmpty()) ASSERT_TRUE(done.wait(120000));
    EXPECT_FALSE(pane.showingLocalPage());
    EXPECT_TRUE(Text().startsWith(QStringLiteral("Three")));
    const QPixmap first = qvariant_cast<QPixmap>(
        pane.document()->resource(QTextDocument::ImageResource, QUrl(http.Base() + QStringLiteral("/p0"))));
    EXPECT_EQ(first.deviceIndependentSize().toSize(),
              wallMs > 1 ? QSize(4000, 2000).scaled(PictureWidthIn(pane), kMaxPictureHeight, Qt::KeepAspectRatio)
                         : QSize(1, 1));
    EXPECT_EQ(PicturesHeld(pane, http.Base(), 3).shown, wallMs > 1 ? 1 : 0);
    EXPECT_FALSE(pane.working());
  }
}

// Pictures that come one by one go into the page shown (no new document),
// gathered: the page is laid out for them a bounded number of times however
// slowly they come, and its layout holds them at their size.
TEST_F(WebPaneTest, PicturesComingOneByOneAreLaidOutABoundedNumberOfTimes) {
  constexpr int kCount = 16;
  const QByteArray small = Png({40, 60});
  QByteArray page;
  for (int i = 0; i < kCount; ++i) {
    http.Set(QStringLiteral("/p%1").arg(i), {.contentType = "image/png", .body = small, .delayMs = 100 + 250 * i});
    page += "<p>picture " + QByteArray::number(i) + "<img src=\"p" + QByteArray::number(i) + "\">";
  }
  http.Set(QStringLiteral("/slowpictures.html"), {.body = page});
  QSignalSpy done(&pane, &WebPane::picturesDone);
  Open(http.Base() + QStringLiteral("/slowpictures.html"));
  const int layouts = pane.layoutCount();
  const int documents = pane.documentsShown();
  const qreal before = pane.document()->documentLayout()->documentSize().height();
  if (done.isEmpty()) ASSERT_TRUE(done.wait(300000));
  EXPECT_EQ(PicturesHeld(pane, http.Base(), kCount).shown, kCount);
  EXPECT_EQ(pane.documentsShown(), documents);
  EXPECT_GE(pane.layoutCount() - layouts, 1);
  EXPECT_LE(pane.layoutCount() - layouts, WebPane::kPictureLayouts);
  // Laid out with every picture at its height, without a layout of its own.
  const int counted = pane.layoutCount();
  EXPECT_GE(pane.document()->documentLayout()->documentSize().height(), before + kCount * 30);
  EXPECT_EQ(pane.layoutCount(), counted);
}

TEST_F(WebPaneTest, PlainTextIsShownAsText) {
  Open(http.Base() + QStringLiteral("/notes.txt"));
  EXPECT_EQ(Text(), QStringLiteral("<b>plain</b>"));
}

TEST_F(WebPaneTest, AClickedLinkIsFollowedInsideThePaneAndBackReturns) {
  pane.show();
  Open(http.Base() + QStringLiteral("/page.html"));
  QTextCursor link = pane.document()->find(QStringLiteral("Next page"));
  ASSERT_FALSE(link.isNull());
  link.setPosition(link.selectionStart() + 2);
  QSignalSpy shown(&pane, &WebPane::pageShown);
  testsupport::Click(pane.viewport(), Qt::LeftButton, pane.cursorRect(link).center());
  ASSERT_TRUE(shown.wait(120000));
  EXPECT_EQ(pane.address(), http.Base() + QStringLiteral("/second.html"));
  EXPECT_TRUE(Text().contains(QStringLiteral("Second page")));
  EXPECT_TRUE(pane.CanGoBack());

  QSignalSpy back(&pane, &WebPane::pageShown);
  pane.Back();
  ASSERT_TRUE(back.wait(120000));
  EXPECT_EQ(pane.address(), http.Base() + QStringLiteral("/page.html"));
  EXPECT_TRUE(Text().contains(QStringLiteral("First page")));
  EXPECT_EQ(pane.history().size(), 2);
}

TEST_F(WebPaneTest, ABackslashInAWebAddressReadsAsASlash) {
  Open(http.Base() + QStringLiteral("\\second.html"));
  EXPECT_EQ(pane.address(), http.Base() + QStringLiteral("/second.html"));
  EXPECT_EQ(http.asked(), QStringList{QStringLiteral("/second.html")});
  EXPECT_TRUE(Text().contains(QStringLiteral("Second page")));
}

struct Failure {
  const char* name;
  QString path;
  QString reason;  // a part of the local page's reason
  int timeLimit = 20000;
  qint64 sizeLimit = 8 * 1024 * 1024;
};
void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }

class WebPaneFailureTest : public WebPaneTest, public ::testing::WithParamInterface<Failure> {};

// Every failure is a local page naming the address and the reason: never a
// dialog, and nothing downloaded is kept or opened.
TEST_P(WebPaneFailureTest, GivesTheLocalPage) {
  pane.setTimeLimit(GetParam().timeLimit);
  pane.setSizeLimit(GetParam().sizeLimit);
  const QString address = http.Base() + GetParam().path;
  Open(address);
  EXPECT_TRUE(pane.showingLocalPage());
  EXPECT_TRUE(pane.failure().contains(GetParam().reason)) << pane.failure().toStdString();
  EXPECT_TRUE(Text().contains(address)) << Text().toStdString();
  EXPECT_FALSE(pane.loading());
}

INSTANTIATE_TEST_SUITE_P(
    Http, WebPaneFailureTest,
    ::testing::Values(
        Failure{"HttpError", QStringLiteral("/missing.htm"), QStringLiteral("error 404 (Not Found)")},
        Failure{"TimeLimit", QStringLiteral("/slow"), QStringLiteral("did not arrive within 0.4 seconds"), 400},
        Failure{"SizeLimit", QStringLiteral("/page.html"), QStringLiteral("larger than 100 bytes"), 20000, 100},
        Failure{"Download", QStringLiteral("/tools.zip"), QStringLiteral("download (application/zip)")},
        Failure{"Attachment", QStringLiteral("/setup.htm"), QStringLiteral("does not download or open")},
        Failure{"RedirectToAFile", QStringLiteral("/to-file"), QStringLiteral("does not follow")},
        // A reply with no body says so, never that it is a download of nothing.
        Failure{"NoContent", QStringLiteral("/nothing"), QStringLiteral("sent no page")},
        Failure{"NoContentOfAType", QStringLiteral("/nothing-typed"), QStringLiteral("sent no page")},
        Failure{"EmptyWithoutAType", QStringLiteral("/empty"), QStringLiteral("sent no page")},
        // A body that never ends is stopped at the limit as it arrives.
        Failure{"EndlessBody", QStringLiteral("/endless.html"), QStringLiteral("larger than 1.0 MB"), 20000,
                1024 * 1024}),
    [](const auto& info) { return std::string(info.param.name); });

// A page nested as deep as the parser goes is shown whole; one deeper shows
// what the parser read and says that the rest is not shown.
TEST_F(WebPaneTest, ADeepPageIsShown) {
  http.Set(QStringLiteral("/deep.html"), {.body = Nested(200)});
  Open(http.Base() + QStringLiteral("/deep.html"));
  EXPECT_FALSE(pane.showingLocalPage()) << pane.failure().toStdString();
  EXPECT_EQ(Text().count(QLatin1Char('x')), 200);
  EXPECT_FALSE(Text().endsWith(kRestNotShown));
  http.Set(QStringLiteral("/deeper.html"), {.body = Nested(300)});
  Open(http.Base() + QStringLiteral("/deeper.html"));
  EXPECT_FALSE(pane.showingLocalPage()) << pane.failure().toStdString();
  EXPECT_GT(Text().count(QLatin1Char('x')), 200);
  EXPECT_TRUE(Text().endsWith(kRestNotShown));
}

// A long ordinary page, a list of user files, shows its beginning and says
// that the rest is not shown.
TEST_F(WebPaneTest, ALongPageShowsItsBeginning) {
  QByteArray list = "<html><body><h2>User files</h2><ul>";
  for (int i = 0; list.size() < 500 * 1024; ++i)
    list += QStringLiteral("<li><a href=\"files/driver_%1.ini\">driver_%1.ini</a> 12 KB, by a user</li>\n")
                .arg(i)
                .toLatin1();
  http.Set(QStringLiteral("/UserFiles.htm"), {.body = list + "</ul></body></html>"});
  Open(http.Base() + QStringLiteral("/UserFiles.htm"));
  EXPECT_FALSE(pane.showingLocalPage()) << pane.failure().toStdString();
  EXPECT_TRUE(Text().startsWith(QStringLiteral("User files\ndriver_0.ini 12 KB, by a user\n"))) << Text().left(80).toStdString();
  EXPECT_TRUE(Text().endsWith(kRestNotShown));
  EXPECT_LE(pane.document()->characterCount(), kMaxDocumentCharacters + kRestNotShown.size() + 2);
  // The same for plain text, and a run without a break gets places to break.
  Show(QByteArray("a line of text\n").repeated(20000) + QByteArray(5000, 'z'), QStringLiteral("text/plain"),
                   QUrl(http.Base() + QStringLiteral("/long.txt")));
  EXPECT_FALSE(pane.showingLocalPage());
  EXPECT_TRUE(Text().startsWith(QStringLiteral("a line of text\na line of text\n")));
  EXPECT_TRUE(Text().endsWith(kRestNotShown));
  // The budget falls inside a line: the cut keeps whole words.
  const QStringList kept = Text().chopped(kRestNotShown.size()).trimmed().split(QLatin1Char('\n'));
  EXPECT_TRUE(QStringLiteral("a line of text").startsWith(kept.last())) << kept.last().toStdString();
  EXPECT_TRUE(QStringLiteral("a line of text ").at(kept.last().size()) == QLatin1Char(' ')) << kept.last().toStdString();
  Show(QByteArray(5000, 'z'), QStringLiteral("text/plain"), QUrl(http.Base() + QStringLiteral("/run.txt")));
  EXPECT_EQ(Text().count(QChar(0x200b)), 5000 / kMaxUnbrokenCharacters);
  EXPECT_EQ(QString(Text()).remove(QChar(0x200b)), QString(5000, QLatin1Char('z')));
}

// The text layout's own count: a page that arrives while the pane is hidden
// is laid out once, at the width the pane shows, and not again when the pane
// is first shown; a new width lays it out once more.
TEST_F(WebPaneTest, APageIsLaidOutOnceAtTheWidthItShows) {
  const QByteArray table = "<table border=1>" + QByteArray("<tr><td>a cell of text<td>another cell").repeated(50) + "</table>";
  const int before = pane.layoutCount();
  Show(table, QStringLiteral("text/html"), QUrl(http.Base() + QStringLiteral("/table.html")));
  ASSERT_FALSE(pane.showingLocalPage()) << pane.failure().toStdString();
  EXPECT_EQ(pane.layoutCount() - before, 1);
  EXPECT_EQ(pane.document()->pageSize().width(), pane.viewport()->width());
  pane.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
  EXPECT_EQ(pane.layoutCount() - before, 1);
  pane.resize(500, 400);
  QCoreApplication::processEvents();
  EXPECT_EQ(pane.layoutCount() - before, 2);
  EXPECT_EQ(pane.document()->pageSize().width(), pane.viewport()->width());
}

// The processor time this machine takes to lay a page out at the pane's
// width, as the worker does: a layout bound derived from it cuts the same
// page alike on a fast machine and a slow one. Of several runs, the least
// (a page that costs milliseconds is measured best where nothing else ran).
int LayoutMs(const QByteArray& html, int runs = 1) {
  PageDocument warm;
  BuildHtmlPage("<p>Aa", QUrl(), nullptr, &warm);
  warm.setPageSize(QSizeF(kPaneWidth, -1));
  warm.documentLayout()->documentSize();
  qint64 least = std::numeric_limits<qint64>::max();
  for (int run = 0; run < runs; ++run) {
    PageDocument document;
    BuildHtmlPage(html, QUrl(), nullptr, &document);
    timespec start{}, end{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    document.setPageSize(QSizeF(kPaneWidth, -1));
    document.documentLayout()->documentSize();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    least = std::min<qint64>(least, (end.tv_sec - start.tv_sec) * 1000000000LL + (end.tv_nsec - start.tv_nsec));
  }
  return int(least / 1000000);
}

// 10,000 cells that wrap, in rows of 20: a layout far costlier than a line's.
const QByteArray kCell = "a cell text wraps";
const QByteArray kCostlyTable = "<table>" + QByteArray("<tr>" + QByteArray("<td>" + kCell).repeated(20)).repeated(500) + "</table>";

// A page whose layout passes what the window may spend on it keeps what was
// laid out within that, the first rows of a table among it, and says the rest
// is not shown; with no bound it is shown whole. Either way the window lays
// it out once. The bound is an eighth of what this machine takes: the page
// passes it on a machine several times faster, and its lines fit within it
// on one several times slower.
TEST_F(WebPaneTest, APageCostlierToLayOutThanItsBoundIsCutWhereItPassesIt) {
  QByteArray lines;
  for (int i = 0; i < 200; ++i) lines += "<p>line " + QByteArray::number(i);
  const int eighth = std::max(1, LayoutMs(lines + kCostlyTable) / 8);
  for (const int budget : {eighth, 0}) {
    WorkerLimits limits = DefaultWorkerLimits();
    limits.layoutMs = budget;
    pane.setWorkerLimits(limits);
    const int before = pane.layoutCount();
    Show(lines + kCostlyTable, QStringLiteral("text/html"), QUrl(http.Base() + QStringLiteral("/costly.html")));
    ASSERT_FALSE(pane.showingLocalPage()) << pane.failure().toStdString();
    EXPECT_TRUE(Text().startsWith(QStringLiteral("line 0\nline 1\n"))) << budget;
    EXPECT_TRUE(Text().contains(QStringLiteral("line 199\n"))) << budget;
    EXPECT_EQ(Text().endsWith(kRestNotShown), budget > 0);
    // Whole rows: the cut follows the table's own.
    const qsizetype cells = Text().count(QString::fromLatin1(kCell));
    EXPECT_EQ(cells % 20, 0) << budget;
    if (budget > 0) {
      EXPECT_GT(cells, 0);
      EXPECT_LT(cells, 10000);
    } else {
      EXPECT_EQ(cells, 10000);
    }
    EXPECT_EQ(pane.layoutCount() - before, 1);
  }
}

// The table of a page whose first row's cells hold `text`: the deepest that holds it.
QTextTable* TableOfCells(QTextFrame* frame, const QString& text = QString::fromLatin1(kCell)) {
  for (QTextFrame* inner : frame->childFrames())
    if (QTextTable* deeper = TableOfCells(inner, text)) return deeper;
  auto* table = qobject_cast<QTextTable*>(frame);
  if (!table) return nullptr;
  for (int c = 0; c < table->columns(); ++c) {
    QTextCursor cell = table->cellAt(0, c).firstCursorPosition();
    cell.setPosition(table->cellAt(0, c).lastPosition(), QTextCursor::KeepAnchor);
    if (cell.selectedText().contains(text)) return table;
  }
  return nullptr;
}

// A page that is one large table, as older sites are, or whose large table
// stands in a layout table, shows its first rows and the line after them,
// never the line alone, with a bound well below its cost: the cut goes into
// the table that holds the cost, every row kept stays a table row with all
// its cells, and the line follows the table at the page's top level. One
// long preformatted paragraph keeps its first lines. Each time alike in what
// it keeps (give or take the clock's rows).
TEST_F(WebPaneTest, ALargeTableOrParagraphOverItsBoundShowsItsFirstRowsOrLines) {
  QByteArray spanned = "<table><tr><td rowspan=500>side" + QByteArray("<td>" + kCell).repeated(19);
  spanned += QByteArray("<tr>" + QByteArray("<td>" + kCell).repeated(19)).repeated(499) + "</table>";
  // Some 35 lines of letters with accents (as many as a paragraph keeps):
  // one paragraph, costly in each line.
  const QByteArray word = QByteArray("a\xcc\x81\xcc\x82").repeated(16) + " ";
  constexpr int kWords = 135;
  const struct {
    const char* name;
    QByteArray html;
    int cellsInRow;  // of a table's rows; none: a paragraph
    QString before = {};  // shown before the cost, never cut
    int runs = 1;
  } rows[] = {
      {"one table", kCostlyTable, 20, {}, 3},
      {"inside a one-cell layout table", "<table width=100%><tr><td>" + kCostlyTable + "</table>", 20},
      {"title, content and footer", "<table><tr><td>Title</td></tr><tr><td>" + kCostlyTable + "</td></tr><tr><td>Footer</td></tr></table>", 20,
       QStringLiteral("Title")},
      {"a row-span table", spanned, 19},
      {"a long preformatted paragraph", "<pre>" + word.repeated(kWords) + "</pre>", 0},
  };
  for (const auto& row : rows) {
    const bool paragraph = row.cellsInRow == 0;
    // A tenth of a table's cost keeps some 45 of its 500 rows: cut, and kept
    // in part, on a machine several times faster or slower than the one that
    // measured it. The paragraph costs a few milliseconds, near what the
    // worker spends around its layout: half its least cost of five runs keeps
    // some 15 of its 35 lines, and a line or two on a machine ten times slower.
    const int cost = LayoutMs(row.html, paragraph ? 5 : 1);
    WorkerLimits limits = DefaultWorkerLimits();
    limits.layoutMs = std::max(1, paragraph ? cost / 2 : cost / 10);
    pane.setWorkerLimits(limits);
    for (int run = 0; run < row.runs; ++run) {
      SCOPED_TRACE(testing::Message() << row.name << ", run " << run << ", cost " << cost);
      Show(row.html, QStringLiteral("text/html"), QUrl(http.Base() + QStringLiteral("/page%1.html").arg(run)));
      ASSERT_FALSE(pane.showingLocalPage()) << pane.failure().toStdString();
      const QString text = Text();
      EXPECT_TRUE(text.endsWith(kRestNotShown));
      EXPECT_TRUE(text.trimmed().startsWith(row.before));
      EXPECT_FALSE(text.contains(QStringLiteral("Footer")));
      // The line stands at the top level, after the table or paragraph.
      QTextCursor end(pane.document());
      end.movePosition(QTextCursor::End);
      EXPECT_EQ(end.currentTable(), nullptr);
      if (row.cellsInRow == 0) {
        const QString all = QString::fromUtf8(word.repeated(kWords));
        const QString kept = text.chopped(kRestNotShown.size()).trimmed();
        EXPECT_GT(kept.size(), QString::fromUtf8(word).size()) << "no line kept";
        EXPECT_LT(kept.size(), all.trimmed().size()) << "nothing cut";
        EXPECT_TRUE(all.startsWith(kept));
        continue;
      }
      QTextTable* table = TableOfCells(pane.document()->rootFrame());
      if (!table) {
        ADD_FAILURE() << "no rows kept: " << text.left(80).toStdString();
        continue;
      }
      // Every cell's text in the table, each row whole.
      const qsizetype cells = text.count(QString::fromLatin1(kCell));
      EXPECT_GE(table->rows(), 1);
      EXPECT_LT(table->rows(), 500);
      EXPECT_EQ(cells, qsizetype(table->rows()) * row.cellsInRow);
    }
  }
}

// The worker's limits as the program sets them; a sanitized build, which
// sets no layout bound, gets the program's usual one (its slower work is cut
// sooner: the page is shown all the same).
WorkerLimits DefaultLimitsWithALayoutBound() {
  WorkerLimits limits = DefaultWorkerLimits();
  if (limits.layoutMs == 0) limits.layoutMs = WorkerLimits().layoutMs;
  return limits;
}

// Pages whose layout costs the worker seconds, under the program's own
// limits: each is shown, never refused, whatever the machine's pace: with
// its first lines or rows and the line after them, or whole where it fits.
// The cut steps inside the table that holds the cost (a layout table's inner
// table, row by row), and inside a long paragraph, and keeps room for the
// worker's own answer.
TEST_F(WebPaneTest, APageTheWorkerCanCutIsShownCutUnderTheDefaultLimits) {
  QByteArray accents;  // 39 letters, each with 5,000 accents
  for (int i = 0; i < 39; ++i) accents += char('a' + i % 26) + QByteArray("\xcc\x81").repeated(5000);
  QByteArray mixed;  // long words of letters of two directions taking turns
  for (int i = 0; i < 1900; ++i) {
    for (int j = 0; j < 50; ++j) mixed += char('a' + j % 26) + QByteArray("\xd7\x90");
    mixed += ' ';
  }
  const QByteArray nested = QByteArray("<table width=150><tr><td>").repeated(3) + mixed + QByteArray("</table>").repeated(3);
  const struct {
    const char* name;
    QByteArray html;
    QString first;     // what the page shows first
    int cellsInRow;    // of the large table's rows; none: a paragraph
  } rows[] = {
      {"accents in a <pre>", "<pre>" + accents + "</pre>", QStringLiteral("a\u0301"), 0},
      {"a one-cell layout table", "<table width=100%><tr><td>" + kCostlyTable + "</table>", QString::fromLatin1(kCell), 20},
      {"title, content and footer",
       "<table><tr><td>Title</td></tr><tr><td>" + kCostlyTable + "</td></tr><tr><td>Footer</td></tr></table>",
       QStringLiteral("Title"), 20},
      {"nested tables of mixed-direction words", nested, QString::fromUtf8(mixed.left(40)), 0},
  };
  pane.setWorkerLimits(DefaultLimitsWithALayoutBound());
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Show(row.html, QStringLiteral("text/html"), QUrl(http.Base() + QStringLiteral("/costly.html")));
    ASSERT_FALSE(pane.showingLocalPage()) << pane.failure().toStdString();
    const QString text = Text();
    EXPECT_TRUE(text.trimmed().startsWith(row.first)) << text.left(60).toStdString();
    if (!text.endsWith(kRestNotShown)) {
      // Laid out within the bound on this machine: the whole page.
      EXPECT_EQ(text.count(QString::fromLatin1(kCell)), row.cellsInRow > 0 ? 10000 : 0);
      continue;
    }
    EXPECT_FALSE(text.contains(QStringLiteral("Footer")));
    // Something of the page is kept besides the line, and the line stands at the top level.
    EXPECT_GT(text.size(), kRestNotShown.size() + row.first.size());
    QTextCursor end(pane.document());
    end.movePosition(QTextCursor::End);
    EXPECT_EQ(end.currentTable(), nullptr);
    if (row.cellsInRow > 0) {
      QTextTable* table = TableOfCells(pane.document()->rootFrame());
      ASSERT_NE(table, nullptr) << "no rows kept";
      EXPECT_LT(table->rows(), 500);
      EXPECT_EQ(text.count(QString::fromLatin1(kCell)), qsizetype(table->rows()) * row.cellsInRow);
    }
  }
}

// A table longer than one table may be (1,100 rows), whose rows would each
// take other widths for their columns: a long first column only from row
// 501, a long last one from row 1,001.
QByteArray LongTablePage() {
  QByteArray html = "<table border=1 cellpadding=2 cellspacing=3>";
  for (int r = 0; r < 1100; ++r) {
    const QByteArray n = QByteArray::number(r);
    if (r < 500) html += "<tr><td>r" + n + "<td>some words in the middle " + n + "<td>c";
    else if (r < 1000) html += "<tr><td>a first column of many more words " + n + "<td>m<td>c";
    else html += "<tr><td>r<td>m<td>a last column of many more words than before " + n;
  }
  return html + "</table>";
}

void WebPaneTest::ShowLongTable(const QByteArray& before, const QByteArray& after) {
  WorkerLimits limits = DefaultWorkerLimits();
  limits.layoutMs = 0;
  pane.setWorkerLimits(limits);
  Show(before + LongTablePage() + after, QStringLiteral("text/html"), QUrl(http.Base() + QStringLiteral("/long.html")));
  ASSERT_FALSE(pane.showingLocalPage()) << pane.failure().toStdString();
  ASSERT_FALSE(Text().endsWith(kRestNotShown));
}

// The tables of three columns in `frame`, at any depth, in the page's order.
void TablesOfThreeColumns(QTextFrame* frame, QList<QTextTable*>* tables) {
  for (QTextFrame* child : frame->childFrames()) {
    auto* table = qobject_cast<QTextTable*>(child);
    if (table && table->columns() == 3) tables->append(table);
    TablesOfThreeColumns(child, tables);
  }
}

// The long table's parts as shown: each column starts where it starts in row
// 1, and each part ends where the first does, in every part; the width of the
// first part.
qreal ExpectOneSetOfColumns(const QTextDocument& document) {
  QList<QTextTable*> parts;
  TablesOfThreeColumns(document.rootFrame(), &parts);
  EXPECT_EQ(parts.size(), 3);
  if (parts.size() != 3) return 0;
  QAbstractTextDocumentLayout* layout = document.documentLayout();
  const auto cell = [&](int row) {
    const QTextTable* part = parts[row / kMaxTableRows];
    return [=](int column) { return layout->blockBoundingRect(part->cellAt(row % kMaxTableRows, column).firstCursorPosition().block()); };
  };
  for (const int row : {1, 499, 500, 999, 1000, 1099}) {
    SCOPED_TRACE(row);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(cell(row)(c).left(), cell(0)(c).left(), 0.5) << "column " << c;
    EXPECT_NEAR(layout->frameBoundingRect(parts[row / kMaxTableRows]).right(), layout->frameBoundingRect(parts[0]).right(), 0.5);
  }
  // From the last row of a part to the next part's first, as from one row to the next in a part.
  for (const int seam : {kMaxTableRows, 2 * kMaxTableRows}) {
    SCOPED_TRACE(seam);
    const qreal between = cell(seam - 1)(0).top() - cell(seam - 2)(0).top();
    EXPECT_NEAR(cell(seam)(0).top() - cell(seam - 1)(0).top(), between, 0.5);
  }
  return layout->frameBoundingRect(parts[0]).width();
}

// Such a table keeps the columns of its first rows down to its end, and its
// parts meet as two rows do: no second border at a seam.
TEST_F(WebPaneTest, ALongTableKeepsOneSetOfColumnWidthsDownToItsEnd) {
  ASSERT_NO_FATAL_FAILURE(ShowLongTable());
  ExpectOneSetOfColumns(*pane.document());
}

// The pane made narrower or wider: the long table's columns follow its
// width, as an ordinary table's do, still one set of them from row 1 past
// row 1,000: no horizontal scroll bar where the columns' narrowest fit, and
// more room for them in a wider pane; so too in a page laid out in a table,
// of one column or of several.
// Each new width lays the page out once.
TEST_F(WebPaneTest, ALongTablesColumnsFollowThePanesWidth) {
  const struct {
    const char* name;
    QByteArray before, after;
  } pages[] = {
      {"at the top level", "", ""},
      {"in a one-cell layout table", "<table width=100%><tr><td>", "</table>"},
      {"between a title and a footer", "<table border=1><tr><td>Title<tr><td>", "<tr><td>Footer</table>"},
      {"beside a menu in a two-column layout table", "<table width=100%><tr><td>A menu of links<br>Home<td>", "</table>"},
      {"before notes at its side", "<table border=1><tr><td>", "<td>Notes at the side</table>"},
      {"across the columns below a menu", "<table border=1><tr><td>Menu<td>Notes<tr><td colspan=2>", "</table>"},
  };
  pane.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
  for (const auto& page : pages) {
    SCOPED_TRACE(page.name);
    pane.resize(600, 400);
    QCoreApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(ShowLongTable(page.before, page.after));
    const qreal shown = ExpectOneSetOfColumns(*pane.document());
    QHash<int, qreal> widths;
    // At 130 px not even the columns' narrowest fit: their words break anywhere.
    for (const int width : {380, 260, 130, 900, 600}) {
      SCOPED_TRACE(width);
      const int layouts = pane.layoutCount();
      pane.resize(width, 400);
      QCoreApplication::processEvents();
      EXPECT_EQ(pane.layoutCount() - layouts, 1);
      EXPECT_EQ(pane.document()->pageSize().width(), pane.viewport()->width());
      // (The text edit sets its scroll bars' ranges once its layout says its size.)
      if (width > 130)
        EXPECT_TRUE(QTest::qWaitFor([&] { return pane.horizontalScrollBar()->maximum() == 0; }, 5000))
            << pane.horizontalScrollBar()->maximum() << " px to scroll";
      EXPECT_EQ(pane.layoutCount() - layouts, 1);
      widths.insert(width, ExpectOneSetOfColumns(*pane.document()));
      EXPECT_LE(widths[width], PictureWidthIn(pane));
    }
    EXPECT_GT(widths[900], widths[600] + 50);
    EXPECT_LT(widths[380], widths[600]);
    // Back at the width it was first shown at, as it was shown.
    EXPECT_NEAR(widths[600], shown, 1);
  }
}

// A paint device that counts the text a paint draws: the letters and the
// marks (characters with no width of their own) of every text item.
class TextCounter : public QPaintDevice {
 public:
  explicit TextCounter(QSize size) : size_(size) {}
  QPaintEngine* paintEngine() const override { return &engine_; }
  int letters() const { return engine_.letters; }
  int marks() const { return engine_.marks; }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth: return size_.width();
      case PdmHeight: return size_.height();
      case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
      case PdmDepth: return 32;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
      default: return 0;
    }
  }

 private:
  struct Engine : QPaintEngine {
    Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override {
      for (const char32_t c : item.text().toUcs4()) {
        if (QChar::isLetter(c)) ++letters;
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing) ++marks;
      }
    }
    Type type() const override { return QPaintEngine::User; }
    int letters = 0;
    int marks = 0;
  };
  QSize size_;
  mutable Engine engine_;
};

// A shown page of letters heavy with accents (three lines of letters with
// 5,000 each), all in view: every repaint of the pane draws no more marks
// than its letters give room for (kMarksInARow a line, then
// kMarksPerLetter a letter), however many the page had, not 45,000 at every
// expose, scroll or hover. Counted, not timed.
TEST_F(WebPaneTest, ARepaintDrawsNoMoreMarksThanTheLettersInViewGiveRoomFor) {
  const QByteArray line = "<p>" + ("a" + QByteArray("\xcc\x81").repeated(5000)).repeated(3);
  pane.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
  Show(line.repeated(3), QStringLiteral("text/html"), QUrl(QStringLiteral("http://127.0.0.1/accents.html")));
  ASSERT_FALSE(pane.showingLocalPage()) << pane.failure().toStdString();
  for (int repaint = 0; repaint < 3; ++repaint) {
    TextCounter drawn(pane.viewport()->size());
    pane.viewport()->render(&drawn);
    EXPECT_EQ(drawn.letters(), 9);
    EXPECT_LE(drawn.marks(), 3 * kMarksInARow + kMarksPerLetter * drawn.letters());
  }
}

// A page whose paint costs more than its bound (letters heavy with accents,
// a paragraph each) keeps the paragraphs painted within it and says the rest
// is not shown. The bound is a tenth of the paint this machine takes.
TEST(PageBuilderTest, APageCostlierToPaintThanItsBoundIsCutWhereItPassesIt) {
  // Some 80 screens.
  const QByteArray page = QByteArray("<p>a" + QByteArray("\xcc\x81").repeated(40)).repeated(4000);
  const auto laidOut = [&](PageDocument* document) {
    BuildHtmlPage(page, QUrl(), nullptr, document);
    document->setPageSize(QSizeF(kPaneWidth, -1));
    document->documentLayout()->documentSize();
  };
  PageDocument whole;
  laidOut(&whole);
  timespec start{}, end{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
  EXPECT_FALSE(CutAtPaintCost(&whole, 1, 1000000));
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
  const int cost = int((end.tv_sec - start.tv_sec) * 1000 + (end.tv_nsec - start.tv_nsec) / 1000000);
  EXPECT_EQ(whole.blockCount(), 4000);
  PageDocument cut;
  laidOut(&cut);
  EXPECT_TRUE(CutAtPaintCost(&cut, 1, std::max(1, cost / 10)));
  EXPECT_TRUE(cut.toPlainText().endsWith(kRestNotShown));
  EXPECT_GT(cut.blockCount() - 1, 0) << cost;
  EXPECT_LT(cut.blockCount() - 1, 4000) << cost;
  EXPECT_FALSE(CutAtPaintCost(&cut, 1, 0));
}

// An honest page of a long table whose cells each span two columns, too
// costly to lay out whole: under the shipping limits (its layout bound, or a
// quarter of what this machine takes to lay the page out where that is less,
// so that it is cut however fast the machine) the worker cuts it after its
// first rows within the job's time, the cut splitting no cell below it, and
// the pane shows it cut.
TEST_F(WebPaneTest, ALongTableOfCellsSpanningTwoColumnsIsShownCutWithinTheJobsLimits) {
  const QByteArray cell = "<td colspan=2>some words in a cell";
  const QByteArray page = "<table border=1>" + ("<tr>" + cell.repeated(10)).repeated(500) + "</table>";
  WorkerLimits limits = DefaultWorkerLimits();
  const int quarter = std::max(1, LayoutMs(page) / 4);
  limits.layoutMs = limits.layoutMs > 0 ? std::min(limits.layoutMs, quarter) : quarter;
  http.Set(QStringLiteral("/spans.html"), {.body = page});
  pane.setWorkerLimits(limits);
  QSignalSpy shown(&pane, &WebPane::pageShown);
  pane.Navigate(http.Base() + QStringLiteral("/spans.html"));
  ASSERT_TRUE(shown.wait(120000));
  EXPECT_FALSE(pane.showingLocalPage()) << pane.failure().toStdString();
  const QString text = pane.toPlainText();
  EXPECT_TRUE(text.contains(QStringLiteral("some words in a cell")));
  EXPECT_TRUE(text.endsWith(kRestNotShown));
}

// Characters with no width of their own (marks, joiners), counted by code point.
int Marks(const QString& text) {
  int marks = 0;
  for (const char32_t c : text.toUcs4()) {
    const QChar::Category category = QChar::category(c);
    if (c != 0x200b && (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing ||
                        category == QChar::Other_Format))
      ++marks;
  }
  return marks;
}

// A paragraph keeps the marks its letters give room for: every mark of
// honest text (pointed Hebrew, decomposed Vietnamese, joined emoji), and of a
// letter heavy with accents only the first kMarksInARow, then
// kMarksPerLetter a letter; a pair of surrogates is one character, kept or
// left out whole.
TEST(PageBuilderTest, AParagraphKeepsTheMarksItsLettersGiveRoomFor) {
  const QString accent(QChar(0x301));
  const QString heavy = QStringLiteral("a") + accent.repeated(5000);
  const QString musical = QString::fromUcs4(U"\U0001D167");
  const struct {
    const char* name;
    QString text;
    int kept;  // -1: all of them
  } cases[] = {
      {"a letter with 5,000 accents", heavy, kMarksInARow},
      {"three such letters", heavy.repeated(3), kMarksInARow + 2 * kMarksPerLetter},
      {"two paragraphs of them", heavy + QStringLiteral("\n") + heavy, 2 * kMarksInARow},
      {"marks outside the first plane", QStringLiteral("a") + musical.repeated(100), kMarksInARow},
      {"pointed Hebrew", QStringLiteral(u"\u05D1\u05BC\u05B0\u05E8\u05B5\u05D0\u05E9\u05C1\u05B4\u0596\u05D9\u05EA ").repeated(100), -1},
      {"decomposed Vietnamese", QStringLiteral(u"Tie\u0302\u0301ng Vie\u0323\u0302t ").repeated(100), -1},
      {"joined emoji", QString::fromUcs4(U"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466 ").repeated(50), -1},
  };
  for (const auto& c : cases) {
    PageDocument document;
    BuildTextPage(c.text, &document);
    const QString kept = document.toPlainText();
    EXPECT_EQ(Marks(kept), c.kept < 0 ? Marks(c.text) : c.kept) << c.name;
    // No half of a pair is left.
    for (qsizetype i = 0; i < kept.size(); ++i)
      ASSERT_FALSE(kept[i].isHighSurrogate() != (i + 1 < kept.size() && kept[i + 1].isLowSurrogate())) << c.name;
    // And the window takes what the worker builds.
    PageJob job;
    job.kind = PageJob::Text;
    job.body = c.text.toUtf8();
    PageDocument replayed;
    EXPECT_EQ(ReadPageAnswer(RunPageJob(WritePageJob(job)), &replayed).status, PageAnswer::Shown) << c.name;
  }
}

// The pane's own pages (loading, a page that cannot be shown) are built as
// their markup would be, without the parser: a heading, bold words, a link,
// blanks collapsed, nothing read as markup.
TEST(PageBuilderTest, AnOwnPageIsBuiltAsItsMarkupWouldBe) {
  const QString address = QStringLiteral("http://a.example/<b>x</b>&amp;  y");
  PageDocument own;
  BuildOwnPage({{{{QStringLiteral("This page cannot be shown")}}, 3},
                {{{QStringLiteral("Address: ")}, {address, true}}},
                {{{QStringLiteral("Help is at hand: ")}, {QStringLiteral("the contents"), false, kHelpContentsAddress}, {QStringLiteral(".")}}}},
               &own);
  PageDocument markup;
  BuildHtmlPage(QStringLiteral("<h3>This page cannot be shown</h3><p>Address: <b>%1</b></p>"
                               "<p>Help is at hand: <a href=\"%2\">the contents</a>.</p>")
                    .arg(address.toHtmlEscaped(), kHelpContentsAddress)
                    .toUtf8(),
                QUrl(), {}, &markup);
  EXPECT_EQ(own.toHtml(), markup.toHtml());
  EXPECT_TRUE(own.toPlainText().contains(address.simplified()));
}

// A table cut after its first rows ends with the cut line in a paragraph of
// its own, whose format is a paragraph's, never the cut table's cell's (the
// window's replay refuses a cell's format outside its cell, so such a page
// was refused whole), whatever stands before the table.
TEST(PageBuilderTest, ATableCutAfterItsRowsLeavesNoCellsFormatOutsideTheTable) {
  // Rows enough for a layout of some 40 ms on this machine, cut at a tenth
  // of what it measured: cut after its first rows however fast the machine.
  QByteArray table;
  int cost = 0;
  for (int rows = 200; rows <= 200 * 64 && cost < 40; rows *= 2) {
    table = hostile::Table(rows, 4, "a cell of some words");
    cost = LayoutMs(table);
  }
  const int bound = std::max(1, cost / 10);
  for (const QByteArray& html : {table, "<p>A paragraph first" + table, "<img src=one.png>" + table})
  for (const bool byHeight : {true, false}) {
    PageDocument document;
    BuildHtmlPage(html, QUrl(QStringLiteral("http://site.example/")), [](const QUrl&) { return true; }, &document);
    if (byHeight) {
      document.setPageSize(QSizeF(kPaneWidth, -1));
      const qreal height = document.documentLayout()->documentSize().height();
      ASSERT_TRUE(CutAtHeight(&document, height / 3)) << html.left(30).constData();
    } else {
      ASSERT_TRUE(CutAtLayoutCost(&document, kPaneWidth, bound)) << html.left(30).constData() << " cost " << cost;
    }
    EXPECT_TRUE(document.toPlainText().endsWith(kRestNotShown));
    QSet<int> cellsFirst;
    for (QTextFrame* frame : document.rootFrame()->childFrames())
      if (auto* cut = qobject_cast<QTextTable*>(frame))
        for (int r = 0; r < cut->rows(); ++r)
          for (int c = 0; c < cut->columns(); ++c) cellsFirst.insert(cut->cellAt(r, c).firstPosition());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
      if (!cellsFirst.contains(block.position()))
        EXPECT_FALSE(block.charFormat().hasProperty(QTextFormat::ObjectType))
            << html.left(30).constData() << " " << block.text().toStdString();
    // Whole through the worker's answer and the window's replay too (below, a
    // page the replay once refused after the worker cut it).
    PageJob job;
    job.url = QUrl(QStringLiteral("http://site.example/"));
    job.body = html;
    job.layoutMs = byHeight ? 0 : bound;
    PageDocument replayed;
    EXPECT_EQ(ReadPageAnswer(RunPageJob(WritePageJob(job)), &replayed).status, PageAnswer::Shown);
  }
  PageJob job;
  job.url = QUrl(QStringLiteral("http://site.example/"));
  job.body = "<p>x" + hostile::Table(500, 20, "twenty characters ab");
  job.layoutMs = WorkerLimits().layoutMs;
  PageDocument replayed;
  EXPECT_EQ(ReadPageAnswer(RunPageJob(WritePageJob(job)), &replayed).status, PageAnswer::Shown);
}

// A table cut after its first rows keeps them whole and nothing of the rest:
// every cell spanning across the cut ends at it, and the cells below it go
// whether they span columns, rows (which the table's own removal of rows
// would leave standing) or hold a table; what follows the table stays.
TEST(PageBuilderTest, KeepingATablesFirstRowsEndsItsCellsAtTheCutAndDropsTheRest) {
  struct Span {
    int row, column, rows, columns;
  };
  const struct {
    const char* name;
    int rows, columns, keep;
    std::vector<Span> spans;
    bool nested = false;  // a table in the first cell below the cut
  } cases[] = {
      {"cells two columns wide", 60, 6, 3, {{0, 0, 1, 2}, {2, 2, 1, 2}, {3, 0, 1, 2}, {3, 4, 1, 2}, {59, 2, 1, 4}}},
      {"cells spanning rows below the cut", 12, 4, 4, {{4, 0, 3, 1}, {5, 1, 7, 2}, {10, 3, 2, 1}}},
      {"cells spanning across the cut", 10, 4, 3, {{0, 0, 10, 1}, {1, 1, 4, 2}, {2, 3, 2, 1}, {6, 1, 2, 3}}},
      {"a cell spanning across the cut and the rows below", 8, 3, 2, {{1, 0, 7, 3}}},
      {"a table in a cell below the cut", 9, 3, 5, {{5, 1, 3, 2}}, true},
      {"one row kept", 5, 2, 1, {{0, 0, 5, 1}, {1, 1, 2, 1}}},
  };
  const auto name = [](int r, int c) { return QStringLiteral("r%1c%2;").arg(r).arg(c); };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextTable* table = cursor.insertTable(row.rows, row.columns);
    for (const Span& span : row.spans) table->mergeCells(span.row, span.column, span.rows, span.columns);
    for (int r = 0; r < row.rows; ++r)
      for (int c = 0; c < row.columns; ++c) {
        const QTextTableCell cell = table->cellAt(r, c);
        if (cell.row() != r || cell.column() != c) continue;
        QTextCursor in = cell.firstCursorPosition();
        in.insertText(name(r, c));
        if (row.nested && r == row.keep && c == 0) in.insertTable(2, 2)->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("inner;"));
      }
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("after"));
    QStringList kept, gone;
    for (int r = 0; r < row.rows; ++r)
      for (int c = 0; c < row.columns; ++c) {
        const QTextTableCell cell = table->cellAt(r, c);
        if (cell.row() == r && cell.column() == c) (r < row.keep ? kept : gone).append(name(r, c));
      }

    KeepFirstRows(table, row.keep);

    EXPECT_EQ(table->rows(), row.keep);
    EXPECT_EQ(table->columns(), row.columns);
    for (int r = 0; r < table->rows(); ++r)
      for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(r, c);
        ASSERT_TRUE(cell.isValid());
        EXPECT_LE(cell.row() + cell.rowSpan(), row.keep) << r << "," << c;
        EXPECT_LE(cell.column() + cell.columnSpan(), row.columns) << r << "," << c;
      }
    const QString text = document.toPlainText();
    for (const QString& cell : kept) EXPECT_TRUE(text.contains(cell)) << cell.toStdString();
    for (const QString& cell : gone) EXPECT_FALSE(text.contains(cell)) << cell.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("inner;")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("after")));
    EXPECT_EQ(document.rootFrame()->childFrames().size(), 1);
    EXPECT_TRUE(table->childFrames().isEmpty());
    // Laid out as it stands (a cell left past the table's rows would show here).
    document.setPageSize(QSizeF(kPaneWidth, -1));
    EXPECT_GT(document.documentLayout()->documentSize().height(), 0);
  }
}

// A page cut at a height keeps what stands above it in its form: the rows of
// the table that holds the height, inside a layout table too, or the lines
// of the paragraph across it, each row whole, with the line after the cut at
// the page's top level.
TEST(PageBuilderTest, ACutAtAHeightGoesIntoTheTableOrParagraphThatHoldsIt) {
  const QByteArray cell = "<td>a cell of some words";
  const QByteArray table = hostile::Table(200, 4, "a cell of some words");
  const struct {
    const char* name;
    QByteArray html;
    int cellsInRow;  // none: a paragraph
  } rows[] = {
      {"a table", table, 4},
      {"inside a one-cell layout table", "<table width=100%><tr><td>" + table + "</table>", 4},
      {"title, content and footer",
       "<table><tr><td>Title</td></tr><tr><td>" + table + "</td></tr><tr><td>Footer</td></tr></table>", 4},
      {"a row-span table",
       "<table border=1><tr><td rowspan=200>side" + cell.repeated(3) + ("<tr>" + cell.repeated(3)).repeated(199) +
           "</table>",
       3},
      {"a long paragraph", "<p>" + QByteArray("word ").repeated(3000), 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    PageDocument document;
    BuildHtmlPage(row.html, QUrl(), nullptr, &document);
    document.setPageSize(QSizeF(kPaneWidth, -1));
    const qreal height = document.documentLayout()->documentSize().height() / 3;
    ASSERT_TRUE(CutAtHeight(&document, height));
    EXPECT_LE(document.documentLayout()->documentSize().height(), height);
    const QString text = document.toPlainText();
    EXPECT_TRUE(text.endsWith(kRestNotShown));
    EXPECT_FALSE(text.contains(QStringLiteral("Footer")));
    QTextCursor end(&document);
    end.movePosition(QTextCursor::End);
    EXPECT_EQ(end.currentTable(), nullptr);
    if (row.cellsInRow == 0) {
      const QString kept = text.chopped(kRestNotShown.size()).trimmed();
      EXPECT_GT(kept.size(), 100);
      EXPECT_LT(kept.size(), 3000 * 5 - 100);
      EXPECT_TRUE(QString::fromLatin1(QByteArray("word ").repeated(3000)).startsWith(kept));
      continue;
    }
    QTextTable* cut = TableOfCells(document.rootFrame(), QStringLiteral("a cell of some words"));
    if (!cut) {
      ADD_FAILURE() << "no rows kept: " << text.left(80).toStdString();
      continue;
    }
    EXPECT_GT(cut->rows(), 1);
    EXPECT_LT(cut->rows(), 200);
    EXPECT_EQ(text.count(QStringLiteral("a cell of some words")), qsizetype(cut->rows()) * row.cellsInRow);
  }
}

// A table longer than one table may be goes on in tables of its form as far
// as the page's cells go, and a page cut inside a table (out of cells or out
// of characters) ends after the last whole row: every row shown is a table
// row with all its cells, numbered on from the table before, and nothing but
// the line after the cut stands outside them.
TEST(PageBuilderTest, ALongTableGoesOnInTablesOfItsFormAndIsCutAfterAWholeRow) {
  const struct {
    const char* name;
    int rows;
    int columns;
    int filler;       // characters after each cell's number
    int shownRows;    // -1: the rows the characters allow, fewer than all
    bool cut;
  } cases[] = {
      {"the page's cells end inside the table", 6000, 20, 0, kMaxTableCells / 20, true},
      {"ten tables' worth of two columns", 6000, 2, 0, kMaxTableCells / 2, true},
      {"within the cells", 1200, 3, 0, 1200, false},
      {"the characters end inside a row", 400, 5, 120, -1, true},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const auto cellText = [&row](int r, int c) {
      return QStringLiteral("r%1c%2").arg(r).arg(c) + (row.filler ? QStringLiteral(" ") + QString(row.filler, QLatin1Char('f')) : QString());
    };
    QByteArray html = "<table border=1 cellpadding=3>";
    for (int r = 0; r < row.rows; ++r) {
      html += "<tr>";
      for (int c = 0; c < row.columns; ++c) html += "<td>" + cellText(r, c).toLatin1();
    }
    PageDocument document;
    const BuiltPage built = BuildHtmlPage(html + "</table>", QUrl(), nullptr, &document);
    EXPECT_EQ(built.cut, row.cut);
    int next = 0;  // the row number the next row shows
    for (QTextFrame::iterator it = document.rootFrame()->begin(); !it.atEnd(); ++it) {
      if (!it.currentFrame()) {
        const QString text = it.currentBlock().text();
        EXPECT_TRUE(text.isEmpty() || (row.cut && text == kRestNotShown && it.currentBlock() == document.lastBlock()))
            << "outside the tables: " << text.left(60).toStdString();
        continue;
      }
      auto* table = qobject_cast<QTextTable*>(it.currentFrame());
      ASSERT_TRUE(table);
      EXPECT_LE(table->rows(), kMaxTableRows);
      EXPECT_EQ(table->format().border(), 1);
      for (int r = 0; r < table->rows(); ++r, ++next) {
        for (int c = 0; c < row.columns; ++c) {
          QTextCursor cell(&document);
          cell.setPosition(table->cellAt(r, c).firstPosition());
          cell.setPosition(table->cellAt(r, c).lastPosition(), QTextCursor::KeepAnchor);
          // Whole: no place to break stands inside a cell's word.
          ASSERT_EQ(cell.selectedText(), cellText(next, c));
        }
      }
    }
    if (row.shownRows >= 0) EXPECT_EQ(next, row.shownRows);
    EXPECT_GT(next, 0);
    if (row.cut) EXPECT_LT(next, row.rows);
    EXPECT_EQ(document.toPlainText().endsWith(kRestNotShown), row.cut);
  }
  // The worker's answer holds the tables so made, and the window takes them.
  PageJob job;
  job.url = QUrl(QStringLiteral("http://site.example/"));
  job.body = "<table>" + QByteArray("<tr><td>a<td>b").repeated(1200) + "</table>";
  job.layoutMs = 0;
  PageDocument replayed;
  ASSERT_EQ(ReadPageAnswer(RunPageJob(WritePageJob(job)), &replayed).status, PageAnswer::Shown);
  EXPECT_EQ(replayed.rootFrame()->childFrames().size(), 3);
}

// A compact table, written without a blank between its cells (names and
// numbers), keeps every word whole: its text holds no place to break, so a
// copied cell reads as it was written and a number as a number.
TEST(PageBuilderTest, ACompactTableKeepsItsWordsWhole) {
  for (const char* cell : {"r%1c%2", "%1%2.2"}) {
    SCOPED_TRACE(cell);
    QByteArray html = "<table>";
    for (int r = 0; r < 20; ++r) {
      html += "<tr>";
      for (int c = 0; c < 20; ++c) html += "<td>" + QString::fromLatin1(cell).arg(r).arg(c).toLatin1();
    }
    PageDocument document;
    BuildHtmlPage(html + "</table>", QUrl(), nullptr, &document);
    EXPECT_FALSE(document.toPlainText().contains(QChar(0x200b)));
    EXPECT_TRUE(document.toPlainText().contains(QString::fromLatin1(cell).arg(19).arg(19)));
  }
}

// A page too small for its layout to come near the bound is laid out by
// the window alone: Latin text within the characters and paragraphs, a
// table of few cells; anything past one of those, another script, a
// combining mark or a table in a table is measured (and cut) by the worker.
TEST(PageBuilderTest, OnlyAPageTooSmallToCostItsLayoutGoesUnmeasured) {
  const QByteArray latin =
      "<p>Caf\xc3\xa9 d\xc3\xa9j\xc3\xa0 vu, \xc5\x93uvre \xe2\x80\x94 \xe2\x80\x9cquoted\xe2\x80\x9d 9 \xe2\x82\xac <b>bold</b> & <i>slanted</i>";
  const struct {
    const char* name;
    QByteArray html;
    bool unmeasured;
  } rows[] = {
      {"Latin text, a list and a picture", latin + "<ul><li>one<li>two</ul><table><tr><td>a<td>b</table><img src=x.png>", true},
      {"the most characters", "<p>" + QByteArray("word ").repeated(kCheapLayoutCharacters / 5 - 2), true},
      {"more characters", "<p>" + QByteArray("word ").repeated(kCheapLayoutCharacters / 5 + 1), false},
      {"the most paragraphs", QByteArray("<p>w").repeated(kCheapLayoutBlocks - 1), true},
      {"a paragraph more", QByteArray("<p>w").repeated(kCheapLayoutBlocks + 1), false},
      {"the most cells", "<table>" + QByteArray("<tr>" + QByteArray("<td>w").repeated(10)).repeated(10) + "</table>", true},
      {"a row more", "<table>" + QByteArray("<tr>" + QByteArray("<td>w").repeated(10)).repeated(11) + "</table>", false},
      {"a table in a table", "<table><tr><td><table><tr><td>w</table></table>", false},
      {"a combining mark", latin + "e\xcc\x81", false},
      {"another script", latin + "\xce\xb1\xce\xb2", false},
      {"a sign beyond the usual", latin + "\xe2\x98\x85", false},
  };
  for (const auto& row : rows) {
    PageDocument document;
    BuildHtmlPage(row.html, QUrl(QStringLiteral("http://site.example/")), [](const QUrl&) { return true; }, &document);
    EXPECT_EQ(TooSmallToCostItsLayout(&document), row.unmeasured) << row.name;
    // The worker cuts a measured page at a bound it passes at once, never an unmeasured one.
    PageJob job;
    job.url = QUrl(QStringLiteral("http://site.example/"));
    job.body = row.html;
    job.layoutMs = 1;
    PageDocument replayed;
    const PageAnswer read = ReadPageAnswer(RunPageJob(WritePageJob(job)), &replayed);
    ASSERT_EQ(read.status, PageAnswer::Shown) << row.name;
    if (row.unmeasured) EXPECT_FALSE(read.built.cut) << row.name;
  }
}

// What the builder makes of the markup: the short list of elements with
// their formats, every number clamped, no length from a style sheet.
TEST(PageBuilderTest, BuildsFromTheShortListWithClampedNumbers) {
  PageDocument doc;
  const PictureFilter any = [](const QUrl& url) { return url.scheme() == QLatin1String("http"); };
  auto build = [&](const char* html) {
    return BuildHtmlPage(QByteArray(html), QUrl(QStringLiteral("http://site.example/dir/page.htm")), any, &doc);
  };
  build("<h2>Title</h2><p style=\"margin-top:8400000px;line-height:2147483647px\">Some <b>bold</b> "
        "<i>words</i> <u>here</u> <font color=\"#ff0000\" size=\"+9\">red</font> and <a href=\"x.htm\">a link</a>"
        "<script>document.write('no')</script><style>p{margin:99999px}</style></p>");
  EXPECT_EQ(doc.toPlainText(), QStringLiteral("Title\nSome bold words here red and a link"));
  QTextBlock heading = doc.begin();
  EXPECT_EQ(heading.blockFormat().headingLevel(), 2);
  EXPECT_EQ(heading.blockFormat().topMargin(), 16);
  const QTextBlock paragraph = heading.next();
  EXPECT_EQ(paragraph.blockFormat().topMargin(), 12);
  EXPECT_FALSE(paragraph.blockFormat().hasProperty(QTextFormat::LineHeight));
  QTextCursor at(&doc);
  auto formatOf = [&](const QString& word) {
    at = doc.find(word);
    return at.charFormat();
  };
  EXPECT_EQ(formatOf(QStringLiteral("bold")).fontWeight(), QFont::Bold);
  EXPECT_TRUE(formatOf(QStringLiteral("words")).fontItalic());
  EXPECT_TRUE(formatOf(QStringLiteral("here")).fontUnderline());
  EXPECT_EQ(formatOf(QStringLiteral("red")).foreground().color(), QColor(Qt::red));
  EXPECT_EQ(formatOf(QStringLiteral("red")).intProperty(QTextFormat::FontSizeAdjustment), 4);
  EXPECT_EQ(formatOf(QStringLiteral("link")).anchorHref(), QStringLiteral("x.htm"));

  // Spans, sizes and counts are clamped to what the pane can show.
  const BuiltPage built = build(
      "<table border=99 cellpadding=99999 width=65535><tr><td colspan=65535 rowspan=65535>x</td><td>y</td></tr>"
      "<tr><td>z<table><tr><td><table><tr><td><table><tr><td>deepest</td></tr></table></td></tr></table></td></tr>"
      "</table></td></tr></table>"
      "<img src=\"/pics/p.png\" width=65535 height=65535><img src=\"file:///etc/hostname\" alt=\"[local]\">"
      "<img src=\"/dev/stdin\"><ul><li>one<li>two</ul>");
  EXPECT_EQ(built.pictures, (QList<QUrl>{QUrl(QStringLiteral("http://site.example/pics/p.png")),
                                         QUrl(QStringLiteral("http://site.example/dev/stdin"))}));
  int tables = 0;
  for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
    auto* table = qobject_cast<QTextTable*>(frame);
    ASSERT_TRUE(table);
    ++tables;
    EXPECT_EQ(table->columns(), kMaxTableColumns);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->cellAt(0, 0).columnSpan(), kMaxTableColumns);
    EXPECT_EQ(table->cellAt(0, 0).rowSpan(), 2);
    EXPECT_LE(table->format().border(), 4);
    EXPECT_LE(table->format().cellPadding(), 10);
    EXPECT_EQ(table->format().width().rawValue(), kPaneWidth);
  }
  EXPECT_EQ(tables, 1);
  EXPECT_TRUE(doc.toPlainText().contains(QStringLiteral("x y"))) << "a cell past the columns goes on in the last";
  EXPECT_TRUE(doc.toPlainText().contains(QStringLiteral("deepest")));
  EXPECT_TRUE(doc.toPlainText().contains(QStringLiteral("[local]")));
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      if (!f.isImageFormat()) continue;
      EXPECT_LE(f.toImageFormat().width(), kPaneWidth);
      EXPECT_LE(f.toImageFormat().height(), kMaxPictureHeight);
    }
  }
  // What follows a table comes after it, in order.
  build("<p>before</p><table><tr><td>in</td></tr></table>after<pre>one\n  two</pre>");
  EXPECT_EQ(doc.toPlainText(), QStringLiteral("before\nin\nafter\none\n  two"));
  // A table at the start follows the empty first paragraph every text document has.
  build("<table><tr><td>in</td></tr></table>after");
  EXPECT_EQ(doc.toPlainText(), QStringLiteral("\nin\nafter"));
  // The page's own character set was read before the parse: a named one does not read it again.
  build("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\"><p>caf\xc3\xa9</p>");
  EXPECT_EQ(doc.toPlainText(), QStringLiteral("caf\u00e9"));
  // A long list's later items are paragraphs with their marks written out.
  build(QByteArray("<ol>").append(QByteArray("<li>item").repeated(kMaxListItems + 2)).constData());
  EXPECT_EQ(doc.lastBlock().text(), QStringLiteral("%1.\u00a0item").arg(kMaxListItems + 2));
  EXPECT_FALSE(doc.lastBlock().textList());
  EXPECT_TRUE(doc.firstBlock().textList());
}

// The window's replay of the worker's answer is the document the builder
// made: paragraphs and their formats, lists, tables with their spans and
// nesting, pictures by name, the line of a cut page; and a broken answer is
// refused whole.
TEST(PageBuilderTest, TheReplayedAnswerIsTheBuiltDocument) {
  const QUrl base(QStringLiteral("http://site.example/dir/page.htm"));
  const QByteArray pages[] = {
      "<h2 align=center>Title</h2><p>Some <b>bold</b> <i>words</i> <u>here</u> <font color=red size=+2>red</font> "
      "<a href=\"x.htm\" name=top>a link</a><br>next line</p><ul><li>one<li>two<ol><li>inner</ol></ul><hr>"
      "<blockquote>quoted</blockquote><pre>one\n  two</pre><img src=\"p.png\" width=30 height=20 alt=x>",
      "<table border=2 cellpadding=3 width=50%><tr><td rowspan=2 colspan=2>span<td>a<tr><td>b<tr><td>c<td>"
      "<table><tr><td>in<td><table><tr><td>deepest</table></table><td>d</table>after",
      QByteArray("<p>x").repeated(30000)};
  for (const QByteArray& html : pages) {
    PageDocument built;
    BuildHtmlPage(html, base, [](const QUrl&) { return true; }, &built);
    PageJob job;
    job.body = html;
    job.url = base;
    const QByteArray answer = RunPageJob(WritePageJob(job));
    PageDocument replayed;
    const PageAnswer read = ReadPageAnswer(answer, &replayed);
    ASSERT_EQ(read.status, PageAnswer::Shown);
    EXPECT_EQ(replayed.toHtml(), built.toHtml()) << html.left(60).toStdString();
    EXPECT_EQ(replayed.blockCount(), built.blockCount());
    // Every cut of the answer is refused, never half-shown.
    for (qsizetype cut : {qsizetype(9), answer.size() / 2, answer.size() - 1}) {
      PageDocument partial;
      EXPECT_EQ(ReadPageAnswer(answer.left(cut), &partial).status, PageAnswer::Broken) << cut;
    }
  }
  // A picture shown as the page comes as raw pixels, at its size.
  PageJob job;
  job.kind = PageJob::Picture;
  job.body = Png({8, 6});
  job.url = QUrl(QStringLiteral("http://site.example/dir/p.png"));
  PageDocument replayed;
  ASSERT_EQ(ReadPageAnswer(RunPageJob(WritePageJob(job)), &replayed).status, PageAnswer::Shown);
  EXPECT_EQ(qvariant_cast<QPixmap>(replayed.resource(QTextDocument::ImageResource, job.url)).size(), QSize(8, 6));
}

// A page's picture comes from a picture job of its own as scaled pixels: the
// window takes it only within the room it has left and the pane's bounds.
TEST(PageBuilderTest, APictureJobAnswersScaledPixelsWithinTheRoom) {
  const QByteArray small = RunWorkerJob(WritePictureJob(Png({8, 6}), 1));
  EXPECT_EQ(ReadPictureAnswer(small, 8 * 6 * 4).size(), QSize(8, 6));
  EXPECT_TRUE(ReadPictureAnswer(small, 8 * 6 * 4 - 1).isNull()) << "no room left for it";
  // Wider than the page's text: scaled to it at the screen's pixel ratio, shown at its width.
  for (const qreal scale : {1.0, 2.0}) {
    for (const int width : {kPaneWidth, 567}) {
      const QImage wide =
          ReadPictureAnswer(RunWorkerJob(WritePictureJob(Png({2000, 100}), scale, width)), kMaxPictureBytes, width, scale);
      EXPECT_EQ(wide.width(), qRound(width * scale)) << scale << " " << width;
      EXPECT_EQ(wide.deviceIndependentSize().width(), width) << scale << " " << width;
    }
  }
  EXPECT_TRUE(ReadPictureAnswer(RunWorkerJob(WritePictureJob("<svg/>", 1)), kMaxPictureBytes).isNull());
  // Answers the worker should not have made: a picture taller than any
  // shown, and ones larger than the job scales to, however they would be shown.
  const auto crafted = [](QSize size) {
    QByteArray answer;
    QDataStream out(&answer, QIODevice::WriteOnly);
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    out << kPictureJob << true;
    WriteRawPicture(out, picture);
    return answer;
  };
  EXPECT_TRUE(ReadPictureAnswer(crafted({1, 100000}), kMaxPictureBytes).isNull());
  EXPECT_TRUE(ReadPictureAnswer(crafted({4096, 4096}), kMaxPictureBytes, kPaneWidth, 2).isNull());
  EXPECT_TRUE(ReadPictureAnswer(crafted({568, 10}), kMaxPictureBytes, 567, 1).isNull());
  EXPECT_TRUE(ReadPictureAnswer(crafted({1135, 10}), kMaxPictureBytes, 567, 2).isNull());
  EXPECT_EQ(ReadPictureAnswer(crafted({1134, 10}), kMaxPictureBytes, 567, 2).deviceIndependentSize().width(), 567);
}

// Nothing in a built document reads a file of this computer: a name the
// pane has no picture for is a blank, whatever it is.
TEST(PageBuilderTest, APictureNotFromThePaneIsBlank) {
  PageDocument doc;
  for (const char* name : {"file:///etc/hostname", "/etc/hostname", "http://site.example/p.png", "qrc:/pictures/help-book.svg"}) {
    const QPixmap picture = qvariant_cast<QPixmap>(doc.resource(QTextDocument::ImageResource, QUrl(QString::fromUtf8(name))));
    EXPECT_FALSE(picture.isNull()) << name;
    EXPECT_EQ(picture.size(), QSize(1, 1)) << name;
  }
}

// How a hostile page ends: shown whole, shown cut with the line saying so,
// refused with a reason, or either shown or refused by the worker's limits
// (the pages whose work lies near the limits on some machines).
enum class Ends { Shown, Cut, Refused, ShownOrRefused };

struct Hostile {
  const char* name;
  QByteArray (*body)();
  const char* contentType = "text/html";
  Ends ends = Ends::Shown;
  const char* reason = "";                        // a part of the refusal's reason
  void (*serve)(webtest::HttpResponder&) = nullptr;  // the pictures the page names
  int picturesShown = -1;                         // of "/p0" ... "/p63", how many are shown; -1: not checked
};
void PrintTo(const Hostile& h, std::ostream* os) { *os << h.name; }

const QString kNotShown = QStringLiteral("This page could not be shown.");

class HostilePageTest : public ::testing::TestWithParam<Hostile> {};

// Pages and pictures that held the window for seconds or for good: the
// worker's work on each ends with the page shown (whole, or cut at the budget,
// where the parser stops or at the height bound) or refused with the page's
// address, the window answers all the while, lays each document out once,
// and the document stays within its budget and height.
TEST_P(HostilePageTest, EndsShownOrRefusedWhileTheWindowAnswers) {
  const Hostile& row = GetParam();
  webtest::HttpResponder http;
  WebPane pane;
  pane.setHostFilter([](const QString& host) { return host == QLatin1String("127.0.0.1"); });
  // The layout bound and the job's processor time are measured on the
  // worker's processor clock, which a busy machine slows: wide here, so that
  // the pages near them stay whole (the bounds have their own tests).
  WorkerLimits limits = DefaultWorkerLimits();
  if (limits.layoutMs > 0) limits.layoutMs = 4 * limits.layoutMs;
  limits.cpuMs = 2 * limits.cpuMs;
  pane.setWorkerLimits(limits);
  pane.resize(600, 400);
  http.Set(QStringLiteral("/hostile"), {.contentType = row.contentType, .body = row.body()});
  if (row.serve) row.serve(http);
  int answered = 0;  // the test's timer, fired while the worker worked
  QTimer tick;
  tick.setInterval(1);
  QObject::connect(&tick, &QTimer::timeout, [&] { answered += pane.working() ? 1 : 0; });
  tick.start();
  QSignalSpy shown(&pane, &WebPane::pageShown);
  QSignalSpy done(&pane, &WebPane::picturesDone);
  const int layouts = pane.layoutCount();
  const int documents = pane.documentsShown();
  const QString address = http.Base() + QStringLiteral("/hostile");
  pane.Navigate(address);
  ASSERT_TRUE(shown.wait(300000));
  if (done.isEmpty()) ASSERT_TRUE(done.wait(300000));
  EXPECT_GT(answered, 0);
  EXPECT_FALSE(pane.working());
  // One layout a document, and the page's pictures put in a bounded number of times.
  EXPECT_LE(pane.layoutCount() - layouts,
            pane.documentsShown() - documents + (row.serve ? WebPane::kPictureLayouts : 0));

  const QString text = pane.toPlainText();
  switch (row.ends) {
    case Ends::Shown:
    case Ends::Cut:
      EXPECT_FALSE(pane.showingLocalPage()) << pane.failure().toStdString();
      EXPECT_EQ(text.endsWith(kRestNotShown), row.ends == Ends::Cut);
      break;
    case Ends::Refused:
      EXPECT_TRUE(pane.showingLocalPage());
      EXPECT_TRUE(pane.failure().contains(QString::fromLatin1(row.reason))) << pane.failure().toStdString();
      break;
    case Ends::ShownOrRefused:
      if (pane.showingLocalPage()) EXPECT_EQ(pane.failure(), kNotShown);
      break;
  }
  if (pane.showingLocalPage()) EXPECT_TRUE(text.contains(address)) << text.toStdString();
  EXPECT_LE(pane.document()->characterCount(), kMaxDocumentCharacters + kRestNotShown.size() + 2);
  EXPECT_LE(pane.document()->blockCount(), kMaxDocumentBlocks + 1);
  // Tall enough for what is there, never beyond the height bound (give or
  // take the window's fonts).
  const QSizeF size = pane.document()->documentLayout()->documentSize();
  EXPECT_GT(size.height(), 0);
  EXPECT_LT(size.height(), 2 * kMaxPageHeight);
  EXPECT_EQ(pane.picturesPending(), 0);
  if (row.picturesShown >= 0) {
    int pictures = 0;
    for (int i = 0; i < 64; ++i) {
      const QPixmap p = qvariant_cast<QPixmap>(pane.document()->resource(
          QTextDocument::ImageResource, QUrl(http.Base() + QStringLiteral("/p%1").arg(i))));
      pictures += p.width() > 1 ? 1 : 0;
      EXPECT_LE(p.deviceIndependentSize().width(), kPaneWidth);
    }
    EXPECT_EQ(pictures, row.picturesShown);
  }
}

// A progressive JPEG of 4096 x 4096 whose picture is followed by 70,000
// scans without data (about 1 MB): each scan is decoded over every block.
QByteArray EmptyScansJpeg() { return hostile::EmptyScansJpeg(70000); }

// 43 bytes: a GIF of 4096 x 4096 whose one picture is a single pixel.
QByteArray TinyHugeGif() {
  return QByteArray("GIF89a\x00\x10\x00\x10\x00\x00\x00"
                    "\x21\xf9\x04\x01\x00\x00\x00\x00"
                    "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x80\x00\x00\x00\xff\xff\xff"
                    "\x02\x02\x44\x01\x00\x3b",
                    43);
}

// 64 pictures at "/p0" ... "/p63" of the same bytes.
void Serve64(webtest::HttpResponder& http, const QByteArray& bytes, const QByteArray& type) {
  for (int i = 0; i < 64; ++i) http.Set(QStringLiteral("/p%1").arg(i), {.contentType = type, .body = bytes});
}
QByteArray Names64(const char* attributes = "") {
  QByteArray page;
  for (int i = 0; i < 64; ++i) page += "<img src=\"p" + QByteArray::number(i) + "\" " + attributes + ">";
  return page;
}

QByteArray Table(int rows, int columns, const QByteArray& cell) {
  QByteArray row = "<tr>" + ("<td>" + cell).repeated(columns);
  return "<table>" + row.repeated(rows) + "</table>";
}

const QByteArray k100000Divs = QByteArray("<div>").repeated(100000);

QByteArray Svg(int strokes) {
  QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4000\" height=\"4000\">";
  for (int i = 0; i < strokes; ++i) svg += "<path d=\"M0 0L4000 4000\" stroke=\"red\" stroke-width=\"4000\"/>";
  return svg + "</svg>";
}

QByteArray Attributes(int count) { return hostile::ManyAttributes(count); }

// The combining accents of a line of 20 letters, 5,000 on each.
QByteArray Accents() { return hostile::CombiningAccents(20); }

// A page whose whole layout takes the worker tens of seconds: tables of tall
// row spans, then letters each carrying thousands of accents.
QByteArray SlowLayout() {
  const QByteArray table = "<table><tr>" + QByteArray("<td rowspan=500>x").repeated(20) +
                           QByteArray("<tr>" + QByteArray("<td>y").repeated(20)).repeated(499) + "</table>";
  return table.repeated(16) + Accents();
}

#define PAGE(expr) +[] { return QByteArray(expr); }

INSTANTIATE_TEST_SUITE_P(
    Pages, HostilePageTest,
    ::testing::Values(
        // Lengths from style sheets: none is taken.
        Hostile{"MarginTop", PAGE("<p>x</p><p style=\"margin-top:8400000px\">y</p>")},
        Hostile{"LineHeights", PAGE(QByteArray("<p style=\"line-height:2147483647px\">x</p>").repeated(500))},
        Hostile{"Margins", PAGE(QByteArray("<p style=\"margin:99999999px\">x</p>").repeated(1000))},
        // Sizes, spans and counts in the markup: clamped.
        // Every reference counts against the page's 64 pictures, so the page stays under the height bound.
        Hostile{"HugePictures", PAGE(QByteArray("<img src=\"p.png\" width=65535 height=65535>").repeated(500))},
        Hostile{"ColumnSpans", PAGE("<table>" + QByteArray("<tr><td colspan=65535>x").repeated(100))},
        Hostile{"RowSpans", PAGE("<table>" + QByteArray("<tr><td rowspan=65535>x").repeated(1000))},
        Hostile{"PreLineBreaks", PAGE("<pre>" + QByteArray(2000000, '\n')), "text/html", Ends::Cut},
        Hostile{"ManyPictures", PAGE("<p>" + QByteArray("<img src=\"p.png\" width=20 height=20>").repeated(5000))},
        Hostile{"LongList", PAGE("<ul>" + QByteArray("<li>x").repeated(19000))},
        // A drawing's work is not bounded by its size: no drawing is shown.
        Hostile{"Drawing", PAGE(Svg(200)), "image/svg+xml", Ends::Refused, "cannot be read"},
        Hostile{"BlankAfterLessThan", PAGE(QByteArray("< div>").repeated(100000)), "text/html", Ends::Cut},
        Hostile{"UnclosedTextArea", PAGE("<textarea>" + k100000Divs), "text/html", Ends::Cut},
        Hostile{"UnclosedScript", PAGE("<script>" + k100000Divs)},
        Hostile{"StyleRules", PAGE("<style>" + QByteArray("p.a b{color:red}").repeated(100000) + "</style><p>x"),
                "text/html", Ends::Cut},
        Hostile{"UnmatchedEndTags", PAGE(QByteArray("<div></i>").repeated(100000)), "text/html", Ends::Cut},
        Hostile{"NestedOptions", PAGE(QByteArray("<option>x").repeated(100000))},
        Hostile{"NestedColumnGroups", PAGE(QByteArray("<colgroup>").repeated(100000))},
        Hostile{"NestedTables", PAGE(QByteArray("<table><tr><td>x").repeated(200)), "text/html", Ends::Cut},
        Hostile{"WideTable", PAGE(QByteArray("<td>x").repeated(4096))},
        Hostile{"LongWord", PAGE("<p>" + QByteArray(150000, 'a'))},
        Hostile{"LongParagraph", PAGE("<p>" + QByteArray("a word ").repeated(20000))},
        Hostile{"ManyParagraphs", PAGE(QByteArray("<p>x").repeated(50000)), "text/html", Ends::Cut},
        Hostile{"ManyLineBreaks", PAGE(QByteArray("<br>").repeated(300000)), "text/html", Ends::Cut},
        Hostile{"PlainLongLine", PAGE(QByteArray(8000000, 'a')), "text/plain", Ends::Cut},
        Hostile{"PlainLineBreaks", PAGE(QByteArray(8000000, '\n')), "text/plain", Ends::Cut},
        Hostile{"PlainLongLinesOfWords", PAGE(QByteArray("a word ").repeated(28000)), "text/plain"},
        // Found by the fuzzer: rows of cells in tables the reader made up.
        Hostile{"MadeUpTableRows",
                PAGE(QByteArray("1<&dt.>,</he\x0c" "4table><tr><td>xdy\x01\0\0\0\0\0\0><td>x\0-ons</h1><n>x", 58)
                         .repeated(2048)),
                "text/html", Ends::Cut},
        // One delivered picture named 3,400 times at the tallest height, and
        // 5,000 times at the largest size: cut at the height bound, or refused.
        Hostile{"OnePictureRepeatedTall", PAGE(QByteArray("<img src=p0 height=2500>").repeated(3400)), "text/html",
                Ends::ShownOrRefused, "", [](webtest::HttpResponder& http) { Serve64(http, Png(), "image/png"); }},
        Hostile{"OnePictureRepeatedHuge", PAGE(QByteArray("<img src=p0 width=65535 height=65535>").repeated(5000)),
                "text/html", Ends::ShownOrRefused, "",
                [](webtest::HttpResponder& http) { Serve64(http, Png(), "image/png"); }},
        // A picture whose decoding would take minutes: refused by its count of scans.
        Hostile{"EmptyScansJpeg", &EmptyScansJpeg, "image/jpeg", Ends::Refused, "cannot be read"},
        // Pictures of the largest size: each decoded in its own job, held
        // scaled to the pane, so all fit in the page's room.
        Hostile{"LargestPictures", PAGE(Names64()), "text/html", Ends::Shown, "",
                [](webtest::HttpResponder& http) {
                  static const QByteArray big = Png({4096, 4096});
                  Serve64(http, big, "image/png");
                },
                64},
        // A GIF that tells one pixel and decodes to 4096 x 4096: held to what it tells, so none is shown.
        Hostile{"TinyHugeGifs", PAGE(Names64()), "text/html", Ends::Shown, "",
                [](webtest::HttpResponder& http) { Serve64(http, TinyHugeGif(), "image/gif"); }, 0},
        // A table of 10,000 cells with 64 small pictures: all of them come in.
        Hostile{"CellsWithPictures", PAGE(Table(500, 20, "cell") + Names64()), "text/html", Ends::Shown, "",
                [](webtest::HttpResponder& http) { Serve64(http, Png({16, 16}), "image/png"); }, 64},
        // One tag's attributes past the parser's bound are dropped: shown
        // (cut past the markup that is parsed).
        Hostile{"ManyAttributes", PAGE(Attributes(150000)), "text/html", Ends::Cut},
        Hostile{"SomeAttributes", PAGE(Attributes(40000)), "text/html", Ends::Shown},
        // What the layout makes slowly.
        Hostile{"TallRowSpans", PAGE("<table><tr>" + QByteArray("<td rowspan=500>x").repeated(20) +
                                     QByteArray("<tr>" + QByteArray("<td>y").repeated(20)).repeated(499)),
                "text/html", Ends::ShownOrRefused},
        Hostile{"TablesThreeDeep", PAGE(Table(5, 5, Table(5, 5, Table(5, 5, "cell text")))), "text/html",
                Ends::ShownOrRefused},
        Hostile{"CombiningAccents", PAGE(Accents()), "text/html", Ends::ShownOrRefused},
        Hostile{"TenThousandCells", PAGE(Table(500, 20, "abcdefghij klmnopqr")), "text/html", Ends::Shown}),
    [](const auto& info) { return std::string(info.param.name); });

// The worker is stopped when the pane goes to another page or goes itself,
// and one past its limits gives the page that says it could not be shown.
// Each worker is watched by its process, so other panes' workers in the same
// test process do not count.
QList<int> LiveWorkers() { return webtest::Workers(false); }

// A worker stopped ends: killed, it does so at once, but a busy machine may
// take its time to say so; one left running would live for minutes.
bool Ends(qint64 worker) {
  return QTest::qWaitFor([worker] { return !LiveWorkers().contains(int(worker)); }, 60000);
}

TEST_F(WebPaneTest, TheWorkerStopsWithItsPageAndAtItsLimits) {
  http.Set(QStringLiteral("/slow.html"), {.body = SlowLayout()});
  const QString slow = http.Base() + QStringLiteral("/slow.html");
  const QString second = http.Base() + QStringLiteral("/second.html");
  // Limits the slow page does not come near while the test watches: its worker ends only when stopped.
  const WorkerLimits patient{.cpuMs = 600000, .dataMiB = 0, .wallMs = 600000, .layoutMs = 600000};
  auto slowWorker = [&](WebPane& on) -> qint64 {
    on.setWorkerLimits(patient);
    on.Navigate(slow);
    if (!QTest::qWaitFor([&on] { return !on.workerProcesses().isEmpty(); }, 20000)) return 0;
    return on.workerProcesses().constFirst();
  };
  // A new page stops the worker of the page before.
  const qint64 first = slowWorker(pane);
  ASSERT_GT(first, 0);
  EXPECT_TRUE(LiveWorkers().contains(int(first)));
  Open(second);
  EXPECT_TRUE(Text().contains(QStringLiteral("Second page")));
  EXPECT_TRUE(Ends(first));
  // So does the pane's end.
  auto gone = std::make_unique<WebPane>();
  gone->setHostFilter([](const QString& host) { return host == QLatin1String("127.0.0.1"); });
  const qint64 its = slowWorker(*gone);
  ASSERT_GT(its, 0);
  gone.reset();
  EXPECT_TRUE(Ends(its));
  // So are the page's picture jobs: a picture's worker waits for the next
  // picture, here one whose fetch never ends, until the page goes.
  http.Set(QStringLiteral("/big.html"), {.body = "<img src=pic.png><img src=slow>"});
  pane.setPictureLimits(patient);
  Open(http.Base() + QStringLiteral("/big.html"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return pane.picturesPending() == 1 && !pane.workerProcesses().isEmpty(); }, 20000));
  const QList<qint64> pictures = pane.workerProcesses();
  Open(second);
  EXPECT_FALSE(pane.working());
  for (qint64 worker : pictures) EXPECT_TRUE(Ends(worker));
  // Past the wall clock, the page is refused with its address.
  pane.setWorkerLimits({.cpuMs = 600000, .dataMiB = 0, .wallMs = 100, .layoutMs = 600000});
  pane.Navigate(slow);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pane.workerProcesses().isEmpty(); }, 20000));
  const qint64 late = pane.workerProcesses().constFirst();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pane.loading(); }, 20000));
  EXPECT_TRUE(pane.showingLocalPage());
  EXPECT_EQ(pane.failure(), kNotShown);
  EXPECT_TRUE(Text().contains(slow));
  EXPECT_TRUE(Ends(late));
}

// The worker processes a pane has at work, seen at every turn of the event loop.
struct WorkersSeen {
  explicit WorkersSeen(const WebPane& pane) {
    QObject::connect(&poll, &QTimer::timeout, [this, &pane] {
      for (const qint64 pid : pane.workerProcesses()) seen.insert(pid);
    });
    poll.start(0);
  }
  QTimer poll;
  QSet<qint64> seen;
};

// Gone, not even a zombie.
bool NoLongerAChild(qint64 pid) {
  return QTest::qWaitFor([pid] {
    const QList<webtest::Child> now = webtest::Children();
    return std::none_of(now.cbegin(), now.cend(), [pid](const webtest::Child& c) { return c.pid == pid; });
  }, 60000);
}

// The page's worker stays after its answer and decodes the page's pictures:
// a page of two pictures costs one worker process in all. Its second picture
// is sent once the first is in, so that none waits for the worker and no
// second series is due, however fast the machine. A picture it cannot read
// is left out alone and the picture after it still comes.
TEST_F(WebPaneTest, APagesWorkerDecodesItsPictures) {
  http.Set(QStringLiteral("/p0"), {.contentType = "image/png", .body = Png({40, 30})});
  http.Set(QStringLiteral("/p1"), {.contentType = "image/png", .body = Png({20, 10}), .held = true});
  http.Set(QStringLiteral("/two.html"), {.body = "<p>Two<img src=p0><img src=p1>"});
  QList<qint64> atShow;
  QObject context;
  QObject::connect(&pane, &WebPane::pageShown, &context, [&] { atShow = pane.workerProcesses(); });
  const auto picture = [&](const char* name) {
    return qvariant_cast<QPixmap>(pane.document()->resource(QTextDocument::ImageResource,
                                                            QUrl(http.Base() + QLatin1Char('/') + QLatin1String(name))));
  };
  {
    WorkersSeen seen(pane);
    QSignalSpy done(&pane, &WebPane::picturesDone);
    Open(http.Base() + QStringLiteral("/two.html"));
    ASSERT_EQ(atShow.size(), 1) << "the page's worker waits for its pictures";
    ASSERT_TRUE(QTest::qWaitFor([&] { return picture("p0").width() > 1; }, 120000));
    EXPECT_EQ(pane.workerProcesses(), atShow);
    http.Release(QStringLiteral("/p1"));
    if (done.isEmpty()) ASSERT_TRUE(done.wait(120000));
    EXPECT_EQ(PicturesHeld(pane, http.Base(), 2).shown, 2);
    EXPECT_EQ(seen.seen, QSet<qint64>{atShow.constFirst()});
    EXPECT_FALSE(pane.working());
    EXPECT_TRUE(NoLongerAChild(atShow.constFirst()));
  }
  http.Set(QStringLiteral("/p0"), {.contentType = "image/png", .body = "not a picture"});
  http.Set(QStringLiteral("/p1"), {.contentType = "image/png", .body = Png({20, 10})});
  WorkersSeen seen(pane);
  QSignalSpy done(&pane, &WebPane::picturesDone);
  Open(http.Base() + QStringLiteral("/two.html"));
  if (done.isEmpty()) ASSERT_TRUE(done.wait(120000));
  EXPECT_FALSE(pane.showingLocalPage());
  EXPECT_EQ(picture("p0").size(), QSize(1, 1));
  EXPECT_EQ(picture("p1").size(), QSize(20, 10));
  ASSERT_EQ(atShow.size(), 1);
  EXPECT_TRUE(seen.seen.contains(atShow.constFirst()));
  EXPECT_LE(seen.seen.size(), WebPane::kPictureWorkers);
  EXPECT_FALSE(pane.working());
}

// A page left while its worker decodes its pictures takes that worker with
// it: no worker or zombie stays, and nothing it answers reaches the next page.
TEST_F(WebPaneTest, APageLeftWhileItsWorkerDecodesPicturesLeavesNoWorker) {
  http.Set(QStringLiteral("/big.png"), {.contentType = "image/png", .body = Png({4096, 4096})});
  http.Set(QStringLiteral("/bigpicture.html"), {.body = "<p>Big<img src=big.png><img src=slow>"});
  pane.setPictureLimits({.cpuMs = 600000, .dataMiB = 0, .wallMs = 600000});
  QList<qint64> atShow;
  QObject context;
  QObject::connect(&pane, &WebPane::pageShown, &context, [&] {
    if (atShow.isEmpty()) atShow = pane.workerProcesses();
  });
  Open(http.Base() + QStringLiteral("/bigpicture.html"));
  ASSERT_EQ(atShow.size(), 1);
  // The large picture is in and given to the page's worker; the other never comes.
  ASSERT_TRUE(QTest::qWaitFor([&] { return pane.picturesPending() == 1; }, 120000));
  EXPECT_EQ(pane.workerProcesses(), atShow);
  Open(http.Base() + QStringLiteral("/second.html"));
  EXPECT_TRUE(Text().contains(QStringLiteral("Second page")));
  EXPECT_FALSE(pane.working());
  EXPECT_TRUE(pane.workerProcesses().isEmpty());
  EXPECT_TRUE(NoLongerAChild(atShow.constFirst()));
  const QPixmap big = qvariant_cast<QPixmap>(
      pane.document()->resource(QTextDocument::ImageResource, QUrl(http.Base() + QStringLiteral("/big.png"))));
  EXPECT_LE(big.width(), 1);
}

// The program looks for its worker beside itself and nowhere else: the test
// program has none beside it, so without the one the tests name, a page is
// refused in the pane's own words, and the pane goes on with the worker back.
TEST_F(WebPaneTest, TheWorkerIsLookedForOnlyBesideTheProgram) {
  const QString named = WorkerProgram();
  SetWorkerProgram({});
  EXPECT_EQ(WorkerProgram(), QCoreApplication::applicationDirPath() + QStringLiteral("/tavrin-pageworker"));
  ASSERT_FALSE(QFileInfo::exists(WorkerProgram()));
  http.Set(QStringLiteral("/plain.html"), {.body = "<p>Plain page</p>"});
  Open(http.Base() + QStringLiteral("/plain.html"));
  SetWorkerProgram(named);
  EXPECT_TRUE(pane.showingLocalPage());
  EXPECT_EQ(pane.failure(), kNotShown);
  Open(http.Base() + QStringLiteral("/plain.html"));
  EXPECT_FALSE(pane.showingLocalPage());
  EXPECT_TRUE(Text().contains(QStringLiteral("Plain page")));
}

// A page's pictures come only from the pane's fetches: a local path, a FIFO
// (opening it would block for good) and the program's standard input as
// picture sources are never opened, and the page is shown at once.
TEST_F(WebPaneTest, APageNeverOpensAFileAsItsPicture) {
  QImage big(4096, 4096, QImage::Format_RGB32);
  big.fill(Qt::blue);
  const QString picture = Path(QStringLiteral("local.png"));
  ASSERT_TRUE(big.save(picture));
  const QString fifo = Path(QStringLiteral("fifo.png"));
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  const QString page = QStringLiteral(
                           "<p>Pictures<img src=\"%1\"><img src=\"file://%1\"><img src=\"%2\"><img src=\"/dev/stdin\">"
                           "<img src=\"file:///dev/stdin\"></p>")
                           .arg(picture, fifo);
  http.Set(QStringLiteral("/local.html"), {.body = page.toUtf8()});
  Open(http.Base() + QStringLiteral("/local.html"));
  const QSizeF size = pane.document()->documentLayout()->documentSize();
  pane.show();
  pane.grab();  // painted, as a user would see it
  EXPECT_FALSE(pane.showingLocalPage());
  EXPECT_LT(size.height(), 200) << "no picture of this computer's was laid out";
  // Their addresses on the page's server are asked for, never the files.
  QSignalSpy done(&pane, &WebPane::picturesDone);
  if (pane.picturesPending() > 0) ASSERT_TRUE(done.wait(120000));
  for (const QString& path : http.asked()) EXPECT_FALSE(path.startsWith(QLatin1String("file:"))) << path.toStdString();
}

TEST_F(WebPaneTest, ARefusedConnectionGivesTheLocalPage) {
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  const QString address = QStringLiteral("http://127.0.0.1:%1/page.html").arg(closed.serverPort());
  closed.close();
  Open(address);
  EXPECT_TRUE(pane.showingLocalPage());
  EXPECT_TRUE(pane.failure().contains(QStringLiteral("refused"))) << pane.failure().toStdString();
  EXPECT_TRUE(Text().contains(address));
}

// A named host is looked up before its fetch: a name that is found is
// fetched as an address would be, one that is not gives the local page, and
// the answer for an address left while it was looked up is dropped.
TEST_F(WebPaneTest, ANamedHostIsLookedUpBeforeItsFetch) {
  pane.setHostFilter([](const QString& host) {
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") ||
           host == QLatin1String("nowhere.invalid");
  });
  QString named = http.Base();
  named.replace(QLatin1String("127.0.0.1"), QLatin1String("localhost"));
  Open(named + QStringLiteral("/second.html"));
  EXPECT_FALSE(pane.showingLocalPage()) << pane.failure().toStdString();
  EXPECT_TRUE(Text().contains(QStringLiteral("Second page")));

  Open(QStringLiteral("https://nowhere.invalid/addons.htm"));
  EXPECT_TRUE(pane.showingLocalPage());
  EXPECT_TRUE(pane.failure().contains(QStringLiteral("name could not be found"))) << pane.failure().toStdString();
  EXPECT_FALSE(pane.loading());

  pane.Navigate(QStringLiteral("https://nowhere.invalid/addons.htm"));
  EXPECT_TRUE(pane.loading());
  Open(http.Base() + QStringLiteral("/page.html"));
  QTest::qWait(300);
  EXPECT_FALSE(pane.showingLocalPage()) << pane.failure().toStdString();
  EXPECT_EQ(pane.address(), http.Base() + QStringLiteral("/page.html"));
}

// Addresses of any other scheme are never opened, whether typed, stored in
// the settings or linked from a page; nothing is read from this computer.
TEST_F(WebPaneTest, OtherSchemesAreNeverOpened) {
  for (const QString& address : {QStringLiteral("file:///etc/passwd"), QStringLiteral("javascript:alert(1)"),
                                 QStringLiteral("data:text/html,<b>hello</b>"), QStringLiteral("ftp://127.0.0.1/x"),
                                 QStringLiteral("vesk.example/page.htm"), QStringLiteral("")}) {
    pane.Navigate(address);
    EXPECT_TRUE(pane.showingLocalPage()) << address.toStdString();
    EXPECT_FALSE(pane.loading());
    EXPECT_FALSE(Text().contains(QStringLiteral("root:"))) << address.toStdString();
  }
  EXPECT_TRUE(http.asked().isEmpty());

  Open(http.Base() + QStringLiteral("/page.html"));
  emit pane.anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
  EXPECT_TRUE(pane.showingLocalPage());
  EXPECT_EQ(pane.address(), QStringLiteral("file:///etc/passwd"));
  EXPECT_FALSE(Text().contains(QStringLiteral("root:")));
  // A page's picture from this computer is never read either.
  for (const char* picture : {"file:///etc/hostname", "../../etc/hostname", "qrc:/pictures/help-book.svg"}) {
    const QVariant v = pane.document()->resource(QTextDocument::ImageResource, QUrl(QString::fromUtf8(picture)));
    EXPECT_EQ(qvariant_cast<QPixmap>(v).size(), QSize(1, 1)) << picture;
  }
}

TEST_F(WebPaneTest, AFailedOnlineHelpOffersTheBundledHelp) {
  Open(http.Base() + QStringLiteral("\\tavrinhelpcontents.htm"));
  ASSERT_TRUE(pane.showingLocalPage());
  EXPECT_TRUE(pane.toHtml().contains(kHelpContentsAddress));
  emit pane.anchorClicked(QUrl(kHelpContentsAddress));
  EXPECT_FALSE(pane.showingLocalPage());
  EXPECT_TRUE(Text().contains(QStringLiteral("Tavrin Help")));
  // Another failure offers nothing of the kind.
  Open(http.Base() + QStringLiteral("/missing.htm"));
  EXPECT_FALSE(pane.toHtml().contains(kHelpContentsAddress));
}

TEST(WebAddressTest, OnlyHttpAndHttpsWithAHost) {
  for (const char* yes :
       {"http://vesk.example", "https://vesk.example/path with blanks", "HTTPS://Vesk.Example:8080/x"})
    EXPECT_TRUE(IsWebAddress(QString::fromUtf8(yes))) << yes;
  for (const char* no : {"", "vesk.example", "http://", "https:///path", "file:///etc/passwd", "javascript:alert(1)",
                         "data:text/html,x", "ftp://vesk.example", " http://vesk.example", "http:vesk.example"})
    EXPECT_FALSE(IsWebAddress(QString::fromUtf8(no))) << no;
}

}  // namespace
}  // namespace tavrin::web
