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
#include <QTextBlock>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QPixmap>
#include <sys/stat.h>

#include "httpresponder.h"
#include "support/fixtures.h"
#include "support/input.h"
#include "web/pagebuilder.h"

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
    http.Set(QStringLiteral("/endless.html"), {.endless = true});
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
  EXPECT_EQ(qvariant_cast<QPixmap>(picture).size(), QSize(8, 6));
}

// A few kilobytes of compressed picture can stand for gigabytes of pixels:
// one over the size a picture may have is not decoded; a drawing is no
// picture the pane shows; a picture wider than the pane is scaled down once,
// and a page's pictures together stop at the page's room.
TEST_F(WebPaneTest, PicturesAreDecodedOnlyWithinTheirRoom) {
  pane.ShowContent(Png({5000, 5000}, QImage::Format_Mono), QStringLiteral("image/png"),
                   QUrl(http.Base() + QStringLiteral("/huge.png")));
  EXPECT_TRUE(pane.showingLocalPage());
  EXPECT_TRUE(pane.failure().contains(QStringLiteral("too large"))) << pane.failure().toStdString();
  pane.ShowContent("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>",
                   QStringLiteral("image/svg+xml"), QUrl(http.Base() + QStringLiteral("/drawing.svg")));
  EXPECT_TRUE(pane.showingLocalPage());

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
  // The room pays the decoded 36 MB of each: three fit in 128 MB, whichever arrive first.
  int shown = 0;
  for (int i = 0; i < 6; ++i) {
    const QPixmap picture = qvariant_cast<QPixmap>(pane.document()->resource(
        QTextDocument::ImageResource, QUrl(http.Base() + QStringLiteral("/big%1.png").arg(i))));
    if (picture.size() == QSize(kPaneWidth, kPaneWidth)) ++shown;
    else EXPECT_EQ(picture.size(), QSize(1, 1)) << i;
  }
  EXPECT_EQ(shown, 3);
  qint64 room = 3 * qint64(3000) * 3000 * 4;
  EXPECT_FALSE(ReadPicture(big, room).isNull());
  EXPECT_FALSE(ReadPicture(big, room).isNull());
  room = 3000 * 3000;
  EXPECT_TRUE(ReadPicture(big, room).isNull()) << "no room for the decoding";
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
  pane.ShowContent(QByteArray("a line of text\n").repeated(20000) + QByteArray(5000, 'z'), QStringLiteral("text/plain"),
                   QUrl(http.Base() + QStringLiteral("/long.txt")));
  EXPECT_FALSE(pane.showingLocalPage());
  EXPECT_TRUE(Text().startsWith(QStringLiteral("a line of text\na line of text\n")));
  EXPECT_TRUE(Text().endsWith(kRestNotShown));
  pane.ShowContent(QByteArray(5000, 'z'), QStringLiteral("text/plain"), QUrl(http.Base() + QStringLiteral("/run.txt")));
  EXPECT_EQ(Text().count(QChar(0x200b)), 5000 / kMaxUnbrokenCharacters);
  EXPECT_EQ(QString(Text()).remove(QChar(0x200b)), QString(5000, QLatin1Char('z')));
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

struct Hostile {
  const char* name;
  QByteArray body;
  const char* contentType;
  const char* reason;  // a part of the local page's reason; empty when the page is shown
  bool cut = false;    // shown up to the budget, with the line saying the rest is not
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

// Pages that held the window for seconds or for good: each is shown, cut at
// the budget or where the parser stops (nesting over 256 levels), or as the
// pane's own page naming the reason, laid out within
// 2 s, with a document of bounded size and height.
TEST_P(HostilePageTest, IsDealtWithInTime) {
  WebPane pane;
  pane.setHostFilter([](const QString& host) { return host == QLatin1String("hostile.example"); });
  pane.resize(600, 400);
  QElapsedTimer clock;
  clock.start();
  pane.ShowContent(GetParam().body, QString::fromLatin1(GetParam().contentType),
                   QUrl(QStringLiteral("http://hostile.example/page")));
  const QSizeF size = pane.document()->documentLayout()->documentSize();
  const qint64 elapsed = clock.elapsed();
  EXPECT_LT(elapsed, kPageTimeMs);
  const QString reason = QString::fromLatin1(GetParam().reason);
  EXPECT_EQ(pane.showingLocalPage(), !reason.isEmpty()) << pane.failure().toStdString();
  EXPECT_TRUE(pane.failure().contains(reason)) << pane.failure().toStdString();
  EXPECT_EQ(pane.toPlainText().endsWith(kRestNotShown), GetParam().cut);
  EXPECT_LE(pane.document()->characterCount(), kMaxDocumentCharacters + kRestNotShown.size() + 2);
  EXPECT_LE(pane.document()->blockCount(), kMaxDocumentBlocks + 1);
  // Tall enough for what is there, never beyond what can be scrolled.
  EXPECT_GT(size.height(), 0);
  EXPECT_LT(size.height(), 5e6);
  EXPECT_LE(pane.picturesPending(), kMaxPictures);
}

const QByteArray k100000Divs = QByteArray("<div>").repeated(100000);

QByteArray Svg(int strokes) {
  QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4000\" height=\"4000\">";
  for (int i = 0; i < strokes; ++i) svg += "<path d=\"M0 0L4000 4000\" stroke=\"red\" stroke-width=\"4000\"/>";
  return svg + "</svg>";
}

INSTANTIATE_TEST_SUITE_P(
    Pages, HostilePageTest,
    ::testing::Values(
        // Lengths from style sheets: none is taken.
        Hostile{"MarginTop", "<p>x</p><p style=\"margin-top:8400000px\">y</p>", "text/html", ""},
        Hostile{"LineHeights", QByteArray("<p style=\"line-height:2147483647px\">x</p>").repeated(500), "text/html", ""},
        Hostile{"Margins", QByteArray("<p style=\"margin:99999999px\">x</p>").repeated(1000), "text/html", ""},
        // Sizes, spans and counts in the markup: clamped.
        Hostile{"HugePictures", QByteArray("<img src=\"p.png\" width=65535 height=65535>").repeated(500), "text/html",
                ""},
        Hostile{"ColumnSpans", "<table>" + QByteArray("<tr><td colspan=65535>x").repeated(100), "text/html", ""},
        Hostile{"RowSpans", "<table>" + QByteArray("<tr><td rowspan=65535>x").repeated(1000), "text/html", ""},
        Hostile{"PreLineBreaks", "<pre>" + QByteArray(2000000, '\n'), "text/html", "", true},
        Hostile{"ManyPictures", "<p>" + QByteArray("<img src=\"p.png\" width=20 height=20>").repeated(5000),
                "text/html", ""},
        Hostile{"LongList", "<ul>" + QByteArray("<li>x").repeated(19000), "text/html", ""},
        // A drawing's work is not bounded by its size: no drawing is shown.
        Hostile{"Drawing", Svg(200), "image/svg+xml", "cannot be read"},
        Hostile{"BlankAfterLessThan", QByteArray("< div>").repeated(100000), "text/html", "", true},
        Hostile{"UnclosedTextArea", "<textarea>" + k100000Divs, "text/html", "", true},
        Hostile{"UnclosedScript", "<script>" + k100000Divs, "text/html", ""},
        Hostile{"StyleRules", "<style>" + QByteArray("p.a b{color:red}").repeated(100000) + "</style><p>x",
                "text/html", "", true},
        Hostile{"UnmatchedEndTags", QByteArray("<div></i>").repeated(100000), "text/html", "", true},
        Hostile{"NestedOptions", QByteArray("<option>x").repeated(100000), "text/html", ""},
        Hostile{"NestedColumnGroups", QByteArray("<colgroup>").repeated(100000), "text/html", ""},
        Hostile{"NestedTables", QByteArray("<table><tr><td>x").repeated(200), "text/html", "", true},
        Hostile{"WideTable", QByteArray("<td>x").repeated(4096), "text/html", ""},
        Hostile{"LongWord", "<p>" + QByteArray(150000, 'a'), "text/html", ""},
        Hostile{"LongParagraph", "<p>" + QByteArray("a word ").repeated(20000), "text/html", ""},
        Hostile{"ManyParagraphs", QByteArray("<p>x").repeated(50000), "text/html", "", true},
        Hostile{"ManyLineBreaks", QByteArray("<br>").repeated(300000), "text/html", "", true},
        Hostile{"PlainLongLine", QByteArray(8000000, 'a'), "text/plain", "", true},
        Hostile{"PlainLineBreaks", QByteArray(8000000, '\n'), "text/plain", "", true},
        Hostile{"PlainLongLinesOfWords", QByteArray("a word ").repeated(28000), "text/plain", ""},
        // Found by the fuzzer: rows of cells in tables the reader made up.
        Hostile{"MadeUpTableRows",
                QByteArray("1<&dt.>,</he\x0c" "4table><tr><td>xdy\x01\0\0\0\0\0\0><td>x\0-ons</h1><n>x", 58)
                    .repeated(2048),
                "text/html", "", true}),
    [](const auto& info) { return std::string(info.param.name); });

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
  QElapsedTimer clock;
  clock.start();
  Open(http.Base() + QStringLiteral("/local.html"));
  const QSizeF size = pane.document()->documentLayout()->documentSize();
  EXPECT_LT(clock.elapsed(), kPageTimeMs);
  pane.show();
  pane.grab();  // painted, as a user would see it
  EXPECT_FALSE(pane.showingLocalPage());
  EXPECT_LT(size.height(), 200) << "no picture of this computer's was laid out";
  // Their addresses on the page's server are asked for, never the files.
  QSignalSpy done(&pane, &WebPane::picturesDone);
  if (pane.picturesPending() > 0) ASSERT_TRUE(done.wait(10000));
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
