#include "web/webpane.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include "httpresponder.h"
#include "support/fixtures.h"
#include "support/input.h"
#include "web/pagebudget.h"

namespace tavrin::web {
namespace {

using webtest::Answer;

QByteArray Png(QSize size = {8, 6}, QImage::Format format = QImage::Format_RGB32) {
  QImage image(size, format);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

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
    http.Set(QStringLiteral("/nested.html"), {.body = Nested(100000)});
    http.Set(QStringLiteral("/many.html"), {.body = QByteArray("<b>x</b>").repeated(kMaxPageElements + 1)});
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
    if (shown.isEmpty()) ASSERT_TRUE(shown.wait(10000)) << address.toStdString();
  }
  QString Text() const { return pane.toPlainText(); }

  webtest::HttpResponder http;
  WebPane pane;
};

TEST_F(WebPaneTest, APageShowsItsTextAndThenItsPicture) {
  QSignalSpy pictures(&pane, &WebPane::picturesDone);
  Open(http.Base() + QStringLiteral("/page.html"));
  EXPECT_FALSE(pane.showingLocalPage());
  EXPECT_TRUE(Text().contains(QStringLiteral("First page")));
  if (pictures.isEmpty()) ASSERT_TRUE(pictures.wait(10000));
  EXPECT_EQ(http.asked(), (QStringList{QStringLiteral("/page.html"), QStringLiteral("/pic.png")}));
  const QVariant picture =
      pane.document()->resource(QTextDocument::ImageResource, QUrl(http.Base() + QStringLiteral("/pic.png")));
  EXPECT_EQ(qvariant_cast<QImage>(picture).size(), QSize(8, 6));
}

// A few kilobytes of compressed picture can stand for gigabytes of pixels:
// one over the size a picture may have is not decoded, and a page's pictures
// together stop at the page's room; those past it stay blank.
TEST_F(WebPaneTest, PicturesAreDecodedOnlyWithinTheirRoom) {
  pane.ShowContent(Png({5000, 5000}, QImage::Format_Mono), QStringLiteral("image/png"),
                   QUrl(http.Base() + QStringLiteral("/huge.png")));
  EXPECT_TRUE(pane.showingLocalPage());
  EXPECT_TRUE(pane.failure().contains(QStringLiteral("too large"))) << pane.failure().toStdString();

  const QByteArray big = Png({3000, 3000});  // 36 MB each, decoded
  QByteArray page;
  for (int i = 0; i < 6; ++i) {
    http.Set(QStringLiteral("/big%1.png").arg(i), {.contentType = "image/png", .body = big});
    page += QStringLiteral("<img src=\"big%1.png\">").arg(i).toLatin1();
  }
  http.Set(QStringLiteral("/pictures.html"), {.body = page});
  QSignalSpy done(&pane, &WebPane::picturesDone);
  Open(http.Base() + QStringLiteral("/pictures.html"));
  if (done.isEmpty()) ASSERT_TRUE(done.wait(20000));
  qint64 decoded = 0;
  int shown = 0;
  for (int i = 0; i < 6; ++i) {
    const QImage picture = qvariant_cast<QImage>(pane.document()->resource(
        QTextDocument::ImageResource, QUrl(http.Base() + QStringLiteral("/big%1.png").arg(i))));
    if (picture.isNull()) continue;
    ++shown;
    decoded += picture.sizeInBytes();
  }
  EXPECT_EQ(shown, int(kMaxPictureBytes / (qint64(3000) * 3000 * 4)));
  EXPECT_LE(decoded, kMaxPictureBytes);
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
  ASSERT_TRUE(shown.wait(10000));
  EXPECT_EQ(pane.address(), http.Base() + QStringLiteral("/second.html"));
  EXPECT_TRUE(Text().contains(QStringLiteral("Second page")));
  EXPECT_TRUE(pane.CanGoBack());

  QSignalSpy back(&pane, &WebPane::pageShown);
  pane.Back();
  ASSERT_TRUE(back.wait(10000));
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
        // Pages that would hold the window for minutes while laid out.
        Failure{"DeeplyNested", QStringLiteral("/nested.html"), QStringLiteral("more than 200 levels deep")},
        Failure{"TooManyParts", QStringLiteral("/many.html"), QStringLiteral("more than 20,000 parts")}),
    [](const auto& info) { return std::string(info.param.name); });

// A page at the budget's edge is shown whole.
TEST_F(WebPaneTest, APageWithinTheBudgetIsShown) {
  http.Set(QStringLiteral("/deep.html"), {.body = Nested(kMaxPageNesting)});
  Open(http.Base() + QStringLiteral("/deep.html"));
  EXPECT_FALSE(pane.showingLocalPage()) << pane.failure().toStdString();
  EXPECT_EQ(Text().count(QLatin1Char('x')), kMaxPageNesting);
}

// The markup is read as the text document's reader reads it.
TEST(PageBudgetTest, CountsElementsAndNesting) {
  struct Case {
    const char* html;
    qsizetype elements;
    int nesting;
  } cases[] = {
      {"", 0, 0},
      // A "<" starts a tag even with a blank after it.
      {"a < b and c > d", 1, 1},
      {"<div><div><span>x</span></div></div>", 3, 3},
      {"<DIV><Div></dIV></div>", 2, 2},
      // A paragraph or list entry ends the one it would stand in; empty elements hold nothing.
      {"<p>a<p>b<li>c<li>d", 4, 2},
      {"<br><img src=x><hr/><meta><span/>", 5, 0},
      // A cell outside a table gets a table and a row; the next cell ends it.
      {"<td>x<td>y", 4, 3},
      // An end tag with no open part of its name closes nothing.
      {"<div></i><div></i>", 2, 2},
      {"</div></div><div>", 1, 1},
      {"<!-- <div><div> --><!DOCTYPE html>", 0, 0},
      // The text of a script or a text area is markup to the reader: "<b) x;</script>" is one closed tag.
      {"<script>if (a<b) x;</script>", 2, 1},
      {"<textarea><div><div>", 3, 3},
      // Quoted names and values hide what is in them.
      {"<a title=\"<div>\" href='</a>'><b>z</b></a>", 2, 2},
      // A name spelled with an entity the reader resolves closes nothing here.
      {"<d&amp;iv></d&amp;iv><b>", 2, 2},
      {"<&#100;iv>x</div><b>", 2, 1},
  };
  for (const Case& c : cases) {
    const PageShape shape = MeasurePage(QString::fromUtf8(c.html));
    EXPECT_EQ(shape.elements, c.elements) << c.html;
    EXPECT_EQ(shape.nesting, c.nesting) << c.html;
  }
  EXPECT_EQ(MeasurePage(u"<style>a{x:y} b c{}</style><p>{}").styleRules, 2);
  EXPECT_TRUE(PageBudgetRefusal(QString::fromLatin1(Nested(kMaxPageNesting))).isEmpty());
  EXPECT_FALSE(PageBudgetRefusal(QString::fromLatin1(Nested(kMaxPageNesting + 1))).isEmpty());
  EXPECT_FALSE(PageBudgetRefusal(QString(kMaxPageCharacters + 1, QLatin1Char('a'))).isEmpty());
}

// A run with nowhere to break is broken into lines; the rest of a text stays as it is.
TEST(PageBudgetTest, PlainTextIsBrokenIntoBoundedLines) {
  QString refusal;
  EXPECT_EQ(BoundedPlainText(u"two words\r\nand more", &refusal), u"two words\r\nand more");
  const QString run(2 * kMaxUnbrokenCharacters + 5, QLatin1Char('a'));
  const QString lines = BoundedPlainText(QStringLiteral("x ") + run + QStringLiteral(" y"), &refusal);
  EXPECT_TRUE(refusal.isEmpty());
  EXPECT_EQ(lines.count(QLatin1Char('\n')), 2);
  EXPECT_EQ(QString(lines).remove(QLatin1Char('\n')), QStringLiteral("x ") + run + QStringLiteral(" y"));
  // A long line of words is broken between words.
  const QString words = QStringLiteral("word ").repeated(kMaxBlockCharacters);
  const QString broken = BoundedPlainText(words, &refusal);
  EXPECT_EQ(broken.count(QLatin1Char('\n')), 4);
  for (const QString& line : broken.split(QLatin1Char('\n'))) EXPECT_TRUE(line.endsWith(QLatin1Char(' ')));
  EXPECT_TRUE(BoundedPlainText(QString(kMaxDocumentBlocks, QLatin1Char('\n')), &refusal).isEmpty());
  EXPECT_TRUE(refusal.contains(u"lines")) << refusal.toStdString();
}

struct Hostile {
  const char* name;
  QByteArray body;
  const char* contentType;
  const char* reason;  // a part of the local page's reason; empty when the page is shown
};
void PrintTo(const Hostile& h, std::ostream* os) { *os << h.name; }

class HostilePageTest : public ::testing::TestWithParam<Hostile> {};

// The time a user waits at most, in the build users run; the sanitized debug
// build lays the same page out many times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 kPageTimeMs = 20000;
#else
constexpr qint64 kPageTimeMs = 2000;
#endif

// Pages that held the window for minutes: each is refused, or shown bounded,
// and laid out, within 2 s.
TEST_P(HostilePageTest, IsDealtWithInTime) {
  WebPane pane;
  pane.setHostFilter([](const QString&) { return false; });
  pane.resize(600, 400);
  QElapsedTimer clock;
  clock.start();
  pane.ShowContent(GetParam().body, QString::fromLatin1(GetParam().contentType),
                   QUrl(QStringLiteral("http://hostile.example/page")));
  pane.document()->documentLayout()->documentSize();
  const qint64 elapsed = clock.elapsed();
  EXPECT_LT(elapsed, kPageTimeMs);
  const QString reason = QString::fromLatin1(GetParam().reason);
  EXPECT_EQ(pane.showingLocalPage(), !reason.isEmpty()) << pane.failure().toStdString();
  EXPECT_TRUE(pane.failure().contains(reason)) << pane.failure().toStdString();
}

const QByteArray k100000Divs = QByteArray("<div>").repeated(100000);

INSTANTIATE_TEST_SUITE_P(
    Pages, HostilePageTest,
    ::testing::Values(
        Hostile{"BlankAfterLessThan", QByteArray("< div>").repeated(100000), "text/html", "levels deep"},
        Hostile{"UnclosedTextArea", "<textarea>" + k100000Divs, "text/html", "levels deep"},
        Hostile{"UnclosedScript", "<script>" + k100000Divs, "text/html", "levels deep"},
        Hostile{"StyleRules", "<style>" + QByteArray("p.a b{color:red}").repeated(100000) + "</style><p>x",
                "text/html", "rules"},
        Hostile{"UnmatchedEndTags", QByteArray("<div></i>").repeated(100000), "text/html", "levels deep"},
        Hostile{"NestedOptions", QByteArray("<option>x").repeated(100000), "text/html", "levels deep"},
        Hostile{"NestedColumnGroups", QByteArray("<colgroup>").repeated(100000), "text/html", "levels deep"},
        Hostile{"NestedTables", QByteArray("<table><tr><td>x").repeated(20), "text/html", "tables inside tables"},
        Hostile{"WideTable", QByteArray("<td>x").repeated(4096), "text/html", "columns wide"},
        Hostile{"LongWord", "<p>" + QByteArray(15000, 'a'), "text/html", "a word longer"},
        Hostile{"LongParagraph", "<p>" + QByteArray("a word ").repeated(20000), "text/html", "a paragraph longer"},
        Hostile{"ManyParagraphs", QByteArray("<p>").repeated(19000), "text/html", ""},
        Hostile{"PlainLongLine", QByteArray(8000000, 'a'), "text/plain", "longer than"},
        Hostile{"PlainLineBreaks", QByteArray(8000000, '\n'), "text/plain", "longer than"},
        Hostile{"PlainLongLineWithinBudget", QByteArray(190000, 'a'), "text/plain", ""},
        Hostile{"PlainLongLinesOfWords", QByteArray("a word ").repeated(28000), "text/plain", ""},
        Hostile{"PlainManyLines", QByteArray(190000, '\n'), "text/plain", "lines"},
        // Found by the fuzzer: rows of cells in tables the reader makes up, within every count above.
        Hostile{"MadeUpTableRows",
                QByteArray("1<&dt.>,</he\x0c" "4table><tr><td>xdy\x01\0\0\0\0\0\0><td>x\0-ons</h1><n>x", 58)
                    .repeated(2048),
                "text/html", ""}),
    [](const auto& info) { return std::string(info.param.name); });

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
    EXPECT_TRUE(qvariant_cast<QImage>(v).isNull() && qvariant_cast<QByteArray>(v).isEmpty()) << picture;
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
