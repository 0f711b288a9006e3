// What a page brings from outside before it is built: its bytes (a NUL, a
// character set the bytes contradict), its pictures (every reference against
// the cap, the decoded size against the page's room) and the redirects of
// its fetches.
#include <gtest/gtest.h>

#include <QPixmap>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextDocument>

#include "hostilepages.h"
#include "httpresponder.h"
#include "web/pagebuilder.h"
#include "web/tagattributes.h"
#include "web/webpane.h"

namespace tavrin::web {
namespace {

QByteArray Png(QSize size) { return hostile::Encoded(hostile::Filled(size.width(), size.height()), "png"); }

QByteArray Encoded(QStringConverter::Encoding encoding, const QString& text, bool bom) {
  QStringEncoder encoder(encoding, bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
  return encoder.encode(text);
}

struct Bytes {
  const char* name;
  QByteArray body;
  const char* contentType;
  QString text;  // what the pane shows
};
void PrintTo(const Bytes& b, std::ostream* os) { *os << b.name; }

class PageBytesTest : public ::testing::TestWithParam<Bytes> {};

TEST_P(PageBytesTest, ShowsTheRightText) {
  WebPane pane;
  pane.setHostFilter([](const QString&) { return false; });
  QSignalSpy shown(&pane, &WebPane::pageShown);
  pane.ShowContent(GetParam().body, QString::fromLatin1(GetParam().contentType),
                   QUrl(QStringLiteral("http://site.example/page")));
  if (shown.isEmpty()) ASSERT_TRUE(shown.wait(60000));  // the page worker answers in its own time
  EXPECT_FALSE(pane.showingLocalPage()) << pane.failure().toStdString();
  EXPECT_EQ(pane.toPlainText(), GetParam().text);
}

const QString kWords = QStringLiteral("<p>plain words</p>");

INSTANTIATE_TEST_SUITE_P(
    Pages, PageBytesTest,
    ::testing::Values(
        // A NUL is dropped, wherever it stands; the page goes on after it.
        Bytes{"NulBetweenElements", QByteArray("<p>one</p>\0<p>two</p>", 21), "text/html", QStringLiteral("one\ntwo")},
        Bytes{"NulInAWord", QByteArray("<p>o\0ne</p><p>two", 17), "text/html; charset=utf-8", QStringLiteral("one\ntwo")},
        Bytes{"NulInPlainText", QByteArray("one\0two", 7), "text/plain", QStringLiteral("onetwo")},
        // A declared UTF-16 or UTF-32 that the bytes are not in is ignored.
        Bytes{"MetaUtf16OnAscii", "<meta charset=utf-16>" + kWords.toLatin1(), "text/html",
              QStringLiteral("plain words")},
        Bytes{"MetaUtf32OnAscii", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-32\">" +
                                      kWords.toLatin1(),
              "text/html", QStringLiteral("plain words")},
        Bytes{"ServerUtf16OnAscii", kWords.toLatin1(), "text/html; charset=utf-16", QStringLiteral("plain words")},
        Bytes{"ServerUtf32OnPlainText", "plain words", "text/plain; charset=UTF-32LE", QStringLiteral("plain words")},
        Bytes{"ServerUtf16OnUtf8", "<meta charset=utf-16><p>caf\xc3\xa9</p>", "text/html; charset=utf-16le",
              QStringLiteral("caf\u00e9")},
        // Bytes that are in the declared form are read in it.
        Bytes{"Utf16WithItsMark", Encoded(QStringConverter::Utf16LE, "<meta charset=utf-16>" + kWords, true),
              "text/html", QStringLiteral("plain words")},
        Bytes{"Utf16BigEndianNamedByTheServer", Encoded(QStringConverter::Utf16BE, kWords, false),
              "text/html; charset=utf-16be", QStringLiteral("plain words")},
        Bytes{"Utf32NamedByTheServer", Encoded(QStringConverter::Utf32LE, QStringLiteral("caf\u00e9"), false),
              "text/plain; charset=utf-32le", QStringLiteral("caf\u00e9")},
        Bytes{"Latin1Declared", "<meta charset=iso-8859-1><p>caf\xe9</p>", "text/html", QStringLiteral("caf\u00e9")}),
    [](const auto& info) { return std::string(info.param.name); });

struct References {
  const char* name;
  QByteArray page;
  int shown;     // pictures in the document
  int named;     // distinct addresses the pane fetches
  int altTexts;  // "[alt]" kept in place of the pictures left out
};
void PrintTo(const References& r, std::ostream* os) { *os << r.name; }

class PictureReferencesTest : public ::testing::TestWithParam<References> {};

QByteArray Pictures(int count, bool distinct, const char* attributes = "") {
  QByteArray page;
  for (int i = 0; i < count; ++i)
    page += "<img src=\"p" + QByteArray::number(distinct ? i : 0) + ".png\" alt=\"[alt]\"" + attributes + ">";
  return page;
}

// Every reference counts against the page's cap, a repeated address too;
// later ones are left out with their alt text.
TEST_P(PictureReferencesTest, CountAgainstTheCap) {
  PageDocument doc;
  const PictureFilter allowed = [](const QUrl& url) { return !url.path().contains(QLatin1String("refused")); };
  const BuiltPage built = BuildHtmlPage(GetParam().page, QUrl(QStringLiteral("http://site.example/")), allowed, &doc);
  int shown = 0;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat()) shown += static_cast<int>(it.fragment().length());
  EXPECT_EQ(shown, GetParam().shown);
  EXPECT_EQ(built.pictures.size(), GetParam().named);
  EXPECT_EQ(doc.toPlainText().count(QStringLiteral("[alt]")), GetParam().altTexts);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PictureReferencesTest,
    ::testing::Values(
        References{"OneRepeatedTallPicture", Pictures(3400, false, " height=2500"), kMaxPictures, 1, 3400 - kMaxPictures},
        References{"OneRepeatedHugePicture", Pictures(5000, false, " width=65535 height=65535"), kMaxPictures, 1,
                   5000 - kMaxPictures},
        References{"DistinctPictures", Pictures(100, true), kMaxPictures, kMaxPictures, 100 - kMaxPictures},
        References{"JustTheCap", Pictures(kMaxPictures, false), kMaxPictures, 1, 0},
        // A picture the pane does not fetch is its alt text and takes no place under the cap.
        References{"RefusedOnesDoNotCount",
                   "<img src=\"refused.png\" alt=\"[alt]\">" + Pictures(kMaxPictures, true), kMaxPictures,
                   kMaxPictures, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// One tag's attributes past the bound are dropped before the parser reads
// them (each new one is checked against all before it); tags are read as
// HTML reads them. Here the bound is 2, so that each row shows its case.
TEST(TagAttributesTest, PastTheBoundAreDropped) {
  const struct {
    const char* what;
    QByteArray html;
    QByteArray kept;  // empty: the markup as it is
  } cases[] = {
      {"names alone", "<p a b c d>x", "<p a b>x"},
      {"quoted and unquoted values", "<p a=1 b='>' c=\"x y\" d=e>x", "<p a=1 b='>'>x"},
      {"blanks around the equals sign", "<p a = 1 b\n=\n\"2\" c = 3>", "<p a = 1 b\n=\n\"2\">"},
      {"an element without content", "<img a b src=\"p.png\"/>", "<img a b/>"},
      {"each tag counts its own", "<p a b c><i d e f>", "<p a b><i d e>"},
      {"a tag cut short", "<p a b c d", "<p a b"},
      {"within the bound", "<p a b>x<i c=1 d=2></i>", ""},
      {"an end tag", "</p a b c>", ""},
      {"no letter after the less-than sign", "< p a b c><1 a b c>", ""},
      {"a comment", "<!-- <p a b c> -->", ""},
      {"an unclosed comment", "<!-- <p a b c>", ""},
      {"the text of a script", "<script><p a b c></script><p a b c>", "<script><p a b c></script><p a b>"},
      {"the text of a style, in capitals", "<STYLE><p a b c></Style>", ""},
      {"a script without content", "<script/><p a b c>", "<script/><p a b>"},
      {"a script's unclosed quote in its text", "<script>x<b a b c '</script><p a b c>",
       "<script>x<b a b c '</script><p a b>"},
      // Read as the parser reads them, which the pass once did not.
      {"a comment closed by --!>", "<!-- x --!><p a b c>", "<!-- x --!><p a b>"},
      {"a name the parser does not take, then a quoted value", "<p -=\" a b c\">", "<p -=\" a b>"},
      {"a name past 100 characters is read as more names", "<p " + QByteArray(250, 'n') + ">",
       "<p " + QByteArray(200, 'n') + ">"},
      {"a tag name past 100 characters", "<p" + QByteArray(350, 'n') + ">", "<p" + QByteArray(299, 'n') + ">"},
      {"a name ended by a character the parser does not take", "<p a!=\"x b c d\">", "<p a!=\"x b>"},
      {"a form feed is no blank before a value", "<p a=\f\"x b c d\">", "<p a=\f\"x b>"},
      {"an end tag holding the start of a comment", "</p <!-- ><p a b c> -->", "</p <!-- ><p a b> -->"},
      {"no name after a slash", "</ <p a b c>", "</ <p a b>"},
      {"a document type's quoted literal", "<!DOCTYPE x SYSTEM \"<!--\"><p a b c>-->",
       "<!DOCTYPE x SYSTEM \"<!--\"><p a b>-->"},
      {"a processing instruction", "<?x <!-- ><p a b c>-->", "<?x <!-- ><p a b>-->"},
      {"no name after <?", "<? <p a b c>", "<? <p a b>"},
      {"what the parser passes over after the last name goes too",
       "<p b c " + QByteArray(100, 'n') + "1" + QByteArray(150, 'n') + ">", "<p b c>"},
      {"a value without quotes keeps its blank before />", "<br a=1 b=2 c -x/>", "<br a=1 b=2 />"},
      {"a quote after a quoted value", "<p a=\"x\"\"y b c d\">", "<p a=\"x\"\"y b>"},
  };
  for (const auto& c : cases) {
    const QByteArray out = DropAttributesPast(c.html, 2);
    EXPECT_EQ(out, c.kept.isEmpty() ? c.html : c.kept) << c.what;
    // Nothing over the bound: the same bytes, not a copy.
    EXPECT_EQ(out.isSharedWith(c.html), c.kept.isEmpty()) << c.what;
    EXPECT_LE(MostParsedAttributes(out), 2) << c.what;
  }
}

// The shapes the parser once met whole, at a size that bites: without the
// pass it holds thousands of attributes in one element, after it no more
// than the bound.
TEST(TagAttributesTest, TheParserNeverMeetsMoreThanTheBound) {
  QByteArray words;
  for (int i = 0; i < 3000; ++i) words += " a" + QByteArray::number(i);
  QByteArray longNames;  // each a name of 100 characters and then another
  for (int i = 0; i < 2000; ++i) longNames += " " + QByteArray(100, 'n') + "a" + QByteArray::number(i);
  const struct {
    const char* what;
    QByteArray page;
  } cases[] = {
      {"after a comment closed by --!>", "<!-- x --!>" + hostile::ManyAttributes(3000)},
      {"a quoted value after a name the parser does not take", "<p -=\"" + words + "\">x"},
      {"names over 100 characters", "<p" + longNames + ">x"},
  };
  for (const auto& c : cases) {
    EXPECT_GT(MostParsedAttributes(c.page), 2000) << c.what;
    EXPECT_LE(MostParsedAttributes(DropAttributesPast(c.page)), kMaxTagAttributes) << c.what;
  }
}

QByteArray AttributeList(int count) {
  QByteArray attributes;
  for (int i = 0; i < count; ++i) attributes += " a" + QByteArray::number(i) + "=x";
  return attributes;
}

// A page whose tags carry hundreds of attributes is built from their first
// ones: its text and the attributes the builder reads first stay.
TEST(TagAttributesTest, APageKeepsItsTextAndItsFirstAttributes) {
  const struct {
    const char* what;
    QByteArray page;
    QString text;
    QString link;      // the address of the link, if any
    int pictures;      // the pictures the page names
  } cases[] = {
      {"text", "<p" + AttributeList(300) + ">words</p>", QStringLiteral("words"), {}, 0},
      {"a link's address first", "<a href=\"http://site.example/first\"" + AttributeList(300) + ">link</a>",
       QStringLiteral("link"), QStringLiteral("http://site.example/first"), 0},
      {"a picture's address past the bound", "<img" + AttributeList(300) + " src=\"p.png\">", {}, {}, 0},
      {"a picture's address the last within it", "<img" + AttributeList(kMaxTagAttributes - 1) + " src=\"p.png\">",
       QString(QChar::ObjectReplacementCharacter), {}, 1},
  };
  for (const auto& c : cases) {
    PageDocument doc;
    const BuiltPage built =
        BuildHtmlPage(c.page, QUrl(QStringLiteral("http://site.example/")), [](const QUrl&) { return true; }, &doc);
    EXPECT_EQ(doc.toPlainText(), c.text) << c.what;
    EXPECT_EQ(built.pictures.size(), c.pictures) << c.what;
    QString link;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
      for (auto it = b.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isAnchor()) link = it.fragment().charFormat().anchorHref();
    EXPECT_EQ(link, c.link) << c.what;
  }
}

struct Decoded {
  const char* name;
  QSize size;   // of the picture as sent
  QSize shown;  // as the pane keeps it
};
void PrintTo(const Decoded& d, std::ostream* os) { *os << d.name; }

class PictureRoomTest : public ::testing::TestWithParam<Decoded> {};

// The page's picture room pays for the decoded picture, not for what is
// kept after it is scaled down; a picture larger than the room left is not
// decoded and takes nothing.
TEST_P(PictureRoomTest, PaysTheDecodedSize) {
  const QByteArray bytes = Png(GetParam().size);
  const qint64 decoded = qint64(GetParam().size.width()) * GetParam().size.height() * 4;
  qint64 room = decoded + 100;
  const QPixmap picture = ReadPicture(bytes, room);
  EXPECT_EQ(picture.size(), GetParam().shown);
  EXPECT_EQ(room, 100);
  EXPECT_TRUE(ReadPicture(bytes, room).isNull());
  EXPECT_EQ(room, 100);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureRoomTest,
    ::testing::Values(Decoded{"Small", {40, 30}, {40, 30}},
                      Decoded{"Wide", {4096, 100}, {kPaneWidth, 15}},
                      Decoded{"Tall", {100, 4096}, {61, kMaxPictureHeight}},
                      Decoded{"Largest", {4096, 4096}, {kPaneWidth, kPaneWidth}}),
    [](const auto& info) { return std::string(info.param.name); });

struct Redirect {
  const char* name;
  QString path;         // what the pane opens
  bool elsewhere;       // the redirect leads to a host the filter refuses
  QString target;       // the path the redirect leads to
};
void PrintTo(const Redirect& r, std::ostream* os) { *os << r.name; }

class RedirectTest : public ::testing::TestWithParam<Redirect> {
 protected:
  void SetUp() override {
    pane.setHostFilter([](const QString& host) { return host == QLatin1String("127.0.0.1"); });
    QString elsewhere = http.Base();
    elsewhere.replace(QLatin1String("127.0.0.1"), QLatin1String("localhost"));
    for (const auto& [from, to] : {std::pair{"/page-away", "/second.html"}, std::pair{"/picture-away", "/pic.png"}}) {
      http.Set(QString::fromLatin1(from) + QStringLiteral("-elsewhere"),
               {.status = 302, .reason = "Found", .headers = {{"Location", (elsewhere + to).toLatin1()}}});
      http.Set(QString::fromLatin1(from) + QStringLiteral("-here"),
               {.status = 302, .reason = "Found", .headers = {{"Location", (http.Base() + to).toLatin1()}}});
    }
    http.Set(QStringLiteral("/second.html"), {.body = "<p>Second page</p>"});
    http.Set(QStringLiteral("/pic.png"), {.contentType = "image/png", .body = Png({8, 6})});
    http.Set(QStringLiteral("/pictures-elsewhere.html"), {.body = "<p>Text<img src=\"picture-away-elsewhere\">"});
    http.Set(QStringLiteral("/pictures-here.html"), {.body = "<p>Text<img src=\"picture-away-here\">"});
  }

  webtest::HttpResponder http;
  WebPane pane;
};

// A redirect is checked against the host filter, a picture's as a page's:
// one to a refused host is not followed.
TEST_P(RedirectTest, IsFollowedOnlyToAnAllowedHost) {
  QSignalSpy done(&pane, &WebPane::picturesDone);
  pane.Navigate(http.Base() + GetParam().path);
  ASSERT_TRUE(done.wait(60000));
  const bool followed = http.asked().contains(GetParam().target);
  EXPECT_EQ(followed, !GetParam().elsewhere) << http.asked().join(QLatin1Char(' ')).toStdString();
  if (GetParam().target == QLatin1String("/second.html")) {
    EXPECT_EQ(pane.showingLocalPage(), GetParam().elsewhere);
    EXPECT_EQ(pane.toPlainText().contains(QStringLiteral("Second page")), !GetParam().elsewhere);
  } else {
    EXPECT_FALSE(pane.showingLocalPage()) << pane.failure().toStdString();
    const QString path = GetParam().elsewhere ? QStringLiteral("/picture-away-elsewhere") : QStringLiteral("/picture-away-here");
    const QPixmap picture =
        qvariant_cast<QPixmap>(pane.document()->resource(QTextDocument::ImageResource, QUrl(http.Base() + path)));
    EXPECT_EQ(picture.size(), GetParam().elsewhere ? QSize(1, 1) : QSize(8, 6));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fetches, RedirectTest,
    ::testing::Values(Redirect{"PageElsewhere", QStringLiteral("/page-away-elsewhere"), true, QStringLiteral("/second.html")},
                      Redirect{"PageHere", QStringLiteral("/page-away-here"), false, QStringLiteral("/second.html")},
                      Redirect{"PictureElsewhere", QStringLiteral("/pictures-elsewhere.html"), true, QStringLiteral("/pic.png")},
                      Redirect{"PictureHere", QStringLiteral("/pictures-here.html"), false, QStringLiteral("/pic.png")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrin::web
