// What a page brings from outside before it is built: its bytes (a NUL, a
// character set the bytes contradict), its pictures (every reference against
// the cap, the decoded size against the page's room) and the redirects of
// its fetches.
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include <libxml/HTMLparser.h>

#include <QAbstractTextDocumentLayout>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextDocument>

#include "hostilepages.h"
#include "httpresponder.h"
#include "web/pagebuilder.h"
#include "web/tagattributes.h"
#include "app/workerprocess.h"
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
      // The text of a style or script ends only at its own end tag, the name read whole.
      {"an end tag that only begins with the style's name", "<style></style.><p a b c></style><p a b c>",
       "<style><p a b c></style><p a b>"},
      {"an end tag of a longer name in a script's text", "<script>x</scripts a><p a b c></SCRIPT ><p a b c>",
       "<script>x <p a b c></SCRIPT ><p a b>"},
      {"a style's own end tag after one of a longer name", "<style>x</style-x></style><p a b c>",
       "<style>x </style><p a b>"},
      {"what would make an end tag once one of a longer name goes",
       "<script>x</scr</script-x>ipt><p a b c></script><p a b c>", "<script>x</scr ipt><p a b c></script><p a b>"},
      {"a tag that would close the element after one of a longer name",
       "<style>x</style.><frameset a b c></style><p a b c>", "<style>x <frameset a b c></style><p a b>"},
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
      {"after an end tag that only begins with the style's name",
       "<style></style.><x a=\"</style><p" + words + ">x"},
  };
  for (const auto& c : cases) {
    EXPECT_GT(MostParsedAttributes(c.page), 2000) << c.what;
    EXPECT_LE(MostParsedAttributes(DropAttributesPast(c.page)), kMaxTagAttributes) << c.what;
  }
}

// Without the elements the parser may make without a tag.
QList<TagAsRead> WithoutImplied(QList<TagAsRead> elements) {
  elements.removeIf([](const TagAsRead& e) {
    return e.name == "html" || e.name == "head" || e.name == "body" || e.name == "p";
  });
  return elements;
}

// The elements the parser makes of `html`, in order, with their attributes'
// names; those it may make itself (html, head, body, p) are left out.
QList<TagAsRead> ParsedElements(const QByteArray& html) {
  const int options = HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER;
  xmlDocPtr tree = htmlReadMemory(html.constData(), static_cast<int>(html.size()), nullptr, "UTF-8", options);
  QList<TagAsRead> elements;
  const auto walk = [&elements](auto& self, xmlNodePtr node) -> void {
    for (; node; node = node->next) {
      if (node->type != XML_ELEMENT_NODE) continue;
      elements.append({QByteArray(reinterpret_cast<const char*>(node->name)), {}});
      for (xmlAttrPtr a = node->properties; a; a = a->next)
        elements.last().attributes.append(QByteArray(reinterpret_cast<const char*>(a->name)));
      self(self, node->children);
    }
  };
  if (tree) walk(walk, tree->children);
  if (tree) xmlFreeDoc(tree);
  return WithoutImplied(elements);
}

QByteArray Described(const QList<TagAsRead>& elements) {
  QByteArray text;
  for (const TagAsRead& e : elements) text += "<" + e.name + " " + e.attributes.join(' ') + ">";
  return text;
}

// The pass and the parser, given markup made of the pieces where the two
// could part (comments, declarations, end tags of names that only begin with
// style or script, quotes in the wrong places, names past 100 characters,
// malformed UTF-8), find the same elements with the same attributes, in the
// same order.
TEST(TagAttributesTest, ReadsElementsAndAttributesAsTheParserDoes) {
  const QList<QByteArray> names = {"div", "b", "x.y", "style", "STYLE", "script", "Script", "noscript", "frameset",
                                   "span", "a-b", "q" + QByteArray(120, 'n')};
  const QList<QByteArray> endTags = {"</div>",   "</style>", "</style.>", "</STYLE >", "</stylex>", "</script>",
                                     "</script-x a>", "</ x>", "</",  "</style", "</scriptfoo\n>", "</noscript>"};
  const QList<QByteArray> others = {"<!-- x -->", "<!-- <b a> --!>", "<!--", "--!>", "-->", "<?pi x>", "<?\xc3\xa9x <b a>",
                                    "<?\xc0\xafx <b a> >", "<?\x80x <b a> >", "<!DOCTYPE x>",
                                    "<!DOCTYPE x SYSTEM \"a>b\">", "<!DOCTYPE \xc0x>", "words", " ", "\n", "<", "< b",
                                    "<1", "&amp;", "\xc3\xa9", "\xc0\xaf", "\x80", "\xe2\x82", "\xf0\x9f\x98\x80",
                                    "\xed\xa0\x80", "\xf8\x88\x80\x80", "\"", "'", ">", "/>"};
  const QList<QByteArray> junk = {"", " -x", " '", " \"", " /", " !", " =", " \xc0\xaf", " \xe2\x82"};
  std::mt19937 random(85);
  const auto pick = [&random](const QList<QByteArray>& from) {
    return from.at(std::uniform_int_distribution<qsizetype>(0, from.size() - 1)(random));
  };
  const auto below = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  int attribute = 0;
  int parted = 0;
  for (int input = 0; input < 20000 && parted < 5; ++input) {
    QByteArray html;
    for (int part = below(16) + 1; part > 0; --part) {
      switch (below(3)) {
        case 0: {
          html += "<" + pick(names);
          for (int a = below(4); a > 0; --a) {
            const QByteArray name = " a" + QByteArray::number(attribute++);
            const QByteArray values[] = {"", "=v", "=\"v w\"", "='>'", " = v", "=\"</style>\"", "=\xc3\xa9"};
            html += name + values[below(7)];
          }
          html += pick(junk) + QByteArrayList{">", "/>", "", ">"}.at(below(4));
          break;
        }
        case 1:
          html += pick(endTags);
          break;
        default:
          html += pick(others);
      }
    }
    const QList<TagAsRead> read = WithoutImplied(StartTagsAsRead(html));
    const QList<TagAsRead> parsed = ParsedElements(DropAttributesPast(html, INT_MAX));
    const bool same = std::equal(read.cbegin(), read.cend(), parsed.cbegin(), parsed.cend(),
                                 [](const TagAsRead& a, const TagAsRead& b) {
                                   return a.name == b.name && a.attributes == b.attributes;
                                 });
    if (same) continue;
    ++parted;
    ADD_FAILURE() << "markup: " << html.toPercentEncoding(" <>/=\"'!-?&.").constData()
                  << "\n  the pass:   " << Described(read).constData()
                  << "\n  the parser: " << Described(parsed).constData();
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

struct Depth {
  const char* name;
  QImage::Format format;  // of the picture encoded
  int bits;               // per channel in the PNG
  QSize size;
  bool asThePage;         // the picture's address opened, else a page's picture
};
void PrintTo(const Depth& d, std::ostream* os) { *os << d.name; }

class PictureDepthTest : public ::testing::TestWithParam<Depth> {};

// A PNG of 8 or 16 bits a channel, with or without alpha, is shown whatever
// its width, scaled to the width of the page's text: none makes a horizontal
// scroll bar.
TEST_P(PictureDepthTest, IsShownWithinTheViewport) {
  const Depth& d = GetParam();
  QImage image(d.size, d.format);
  image.fill(QColor(200, 40, 40, 180));
  const QByteArray png = hostile::Encoded(image, "png");
  ASSERT_EQ(static_cast<unsigned char>(png.at(24)), d.bits) << "the bit depth the picture was written at";
  webtest::HttpResponder http;
  http.Set(QStringLiteral("/pic.png"), {.contentType = "image/png", .body = png});
  http.Set(QStringLiteral("/page.html"), {.body = "<p>Text<img src=\"pic.png\"></p>"});
  WebPane pane;
  pane.setHostFilter([](const QString& host) { return host == QLatin1String("127.0.0.1"); });
  pane.resize(600, 400);
  // What is checked is the picture's width, not its limits: a busy machine may charge a large one seconds.
  WorkerLimits roomy = DefaultWorkerLimits();
  roomy.cpuMs *= 10;
  roomy.wallMs *= 10;
  pane.setWorkerLimits(roomy);
  pane.setPictureLimits(roomy);
  pane.show();
  QSignalSpy done(&pane, &WebPane::picturesDone);
  pane.Navigate(http.Base() + (d.asThePage ? QStringLiteral("/pic.png") : QStringLiteral("/page.html")));
  ASSERT_TRUE(done.wait(60000));
  ASSERT_FALSE(pane.showingLocalPage()) << pane.failure().toStdString();
  const QPixmap shown =
      qvariant_cast<QPixmap>(pane.document()->resource(QTextDocument::ImageResource, QUrl(http.Base() + "/pic.png")));
  const int viewport = pane.viewport()->width();
  ASSERT_GT(viewport, 100);
  ASSERT_LT(viewport, kPaneWidth) << "a viewport narrower than the widest pane shows the fault";
  EXPECT_GT(shown.width(), 1) << "not shown";
  EXPECT_LE(shown.deviceIndependentSize().width(), viewport - 2 * pane.document()->documentMargin());
  if (d.size.width() < viewport / 2) EXPECT_EQ(shown.size(), d.size) << "a narrow picture keeps its size";
  pane.document()->documentLayout()->documentSize();
  EXPECT_EQ(pane.horizontalScrollBar()->maximum(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureDepthTest,
    ::testing::Values(Depth{"Rgb8Narrow", QImage::Format_RGB888, 8, {200, 60}, false},
                      Depth{"Rgb8Wide", QImage::Format_RGB888, 8, {1500, 300}, false},
                      Depth{"Rgba8Narrow", QImage::Format_RGBA8888, 8, {200, 60}, false},
                      Depth{"Rgba8Wide", QImage::Format_RGBA8888, 8, {1500, 300}, false},
                      Depth{"Rgb16Narrow", QImage::Format_RGBX64, 16, {200, 60}, false},
                      Depth{"Rgb16Wide", QImage::Format_RGBX64, 16, {1500, 300}, false},
                      Depth{"Rgba16Narrow", QImage::Format_RGBA64, 16, {200, 60}, false},
                      Depth{"Rgba16Wide", QImage::Format_RGBA64, 16, {1500, 300}, false},
                      Depth{"Rgba16LargeWide", QImage::Format_RGBA64, 16, {3000, 2000}, false},
                      Depth{"Rgb8WideAsThePage", QImage::Format_RGB888, 8, {1500, 300}, true},
                      Depth{"Rgba16WideAsThePage", QImage::Format_RGBA64, 16, {1500, 300}, true},
                      Depth{"Rgb16NarrowAsThePage", QImage::Format_RGBX64, 16, {200, 60}, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct Redirect {
  const char* name;
  bool picture;     // the page's picture is behind the redirects, else the page itself
  int hops;         // redirects before the page or the picture
  bool loop;        // the last leads back to the first
  bool elsewhere;   // the last leads to a host the filter refuses
  const char* failure;  // the local page's reason when the page is not shown; "": shown
};
void PrintTo(const Redirect& r, std::ostream* os) { *os << r.name; }

class RedirectTest : public ::testing::TestWithParam<Redirect> {};

// Redirects, a picture's as a page's, are followed up to five, each checked
// before it is followed: past five, back to an address of the chain or to a
// host the filter refuses, none is fetched.
TEST_P(RedirectTest, IsFollowedWithinTheCountToAnAllowedHost) {
  const Redirect& r = GetParam();
  webtest::HttpResponder http;
  WebPane pane;
  pane.setHostFilter([](const QString& host) { return host == QLatin1String("127.0.0.1"); });
  QString elsewhere = http.Base();
  elsewhere.replace(QLatin1String("127.0.0.1"), QLatin1String("localhost"));
  const QString target = r.picture ? QStringLiteral("/pic.png") : QStringLiteral("/second.html");
  for (int hop = 1; hop <= r.hops; ++hop) {
    const QString next = hop < r.hops ? http.Base() + QStringLiteral("/hop%1").arg(hop + 1)
                         : r.loop     ? http.Base() + QStringLiteral("/hop1")
                         : r.elsewhere ? elsewhere + target
                                       : target;  // a relative one, resolved against the hop's own address
    http.Set(QStringLiteral("/hop%1").arg(hop), {.status = hop % 2 ? 302 : 301,
                                                 .reason = "Moved",
                                                 .body = "<p>Moved</p>",
                                                 .headers = {{"Location", next.toLatin1()}}});
  }
  http.Set(QStringLiteral("/second.html"), {.body = "<p>Second page</p>"});
  http.Set(QStringLiteral("/pic.png"), {.contentType = "image/png", .body = Png({8, 6})});
  http.Set(QStringLiteral("/page.html"), {.body = "<p>Text<img src=\"hop1\">"});
  QSignalSpy done(&pane, &WebPane::picturesDone);
  pane.Navigate(http.Base() + (r.picture ? QStringLiteral("/page.html") : QStringLiteral("/hop1")));
  ASSERT_TRUE(done.wait(60000));
  const bool shown = QByteArrayView(r.failure).isEmpty();
  const QString asked = http.asked().join(QLatin1Char(' '));
  EXPECT_EQ(http.asked().contains(target), shown) << asked.toStdString();
  // A loop is not gone round again.
  EXPECT_EQ(http.asked().count(QStringLiteral("/hop1")), 1) << asked.toStdString();
  if (r.picture) {
    EXPECT_FALSE(pane.showingLocalPage()) << pane.failure().toStdString();
    const QPixmap picture =
        qvariant_cast<QPixmap>(pane.document()->resource(QTextDocument::ImageResource, QUrl(http.Base() + "/hop1")));
    EXPECT_EQ(picture.size(), shown ? QSize(8, 6) : QSize(1, 1));
  } else {
    EXPECT_EQ(pane.showingLocalPage(), !shown);
    EXPECT_EQ(pane.toPlainText().contains(QStringLiteral("Second page")), shown);
    EXPECT_EQ(pane.failure(), QString::fromLatin1(r.failure));
    EXPECT_FALSE(pane.toPlainText().contains(QStringLiteral("Moved")));
  }
}

const char kNotFollowed[] = "The server sent Tavrin on to an address that it does not follow.";
const char kElsewhere[] = "Tavrin may not go online to this address in this run.";

INSTANTIATE_TEST_SUITE_P(
    Fetches, RedirectTest,
    ::testing::Values(Redirect{"PageBehindOne", false, 1, false, false, ""},
                      Redirect{"PageBehindThree", false, 3, false, false, ""},
                      Redirect{"PageBehindFive", false, 5, false, false, ""},
                      Redirect{"PageBehindSix", false, 6, false, false, kNotFollowed},
                      Redirect{"PageInALoop", false, 2, true, false, kNotFollowed},
                      Redirect{"PageOnALoopToItself", false, 1, true, false, kNotFollowed},
                      Redirect{"PageElsewhere", false, 1, false, true, kElsewhere},
                      Redirect{"PageElsewhereAfterThree", false, 3, false, true, kElsewhere},
                      Redirect{"PictureBehindOne", true, 1, false, false, ""},
                      Redirect{"PictureBehindThree", true, 3, false, false, ""},
                      Redirect{"PictureBehindFive", true, 5, false, false, ""},
                      Redirect{"PictureBehindSix", true, 6, false, false, kNotFollowed},
                      Redirect{"PictureInALoop", true, 3, true, false, kNotFollowed},
                      Redirect{"PictureElsewhere", true, 1, false, true, kElsewhere},
                      Redirect{"PictureElsewhereAfterThree", true, 3, false, true, kElsewhere}),
    [](const auto& info) { return std::string(info.param.name); });

// A finished reply that is no success and no redirect followed is never
// content, whatever its body.
TEST(FetchStatusTest, OnlyASuccessIsContent) {
  webtest::HttpResponder http;
  WebPane pane;
  pane.setHostFilter([](const QString& host) { return host == QLatin1String("127.0.0.1"); });
  const struct {
    const char* path;
    webtest::Answer answer;
    const char* failure;
  } cases[] = {
      {"/no-location", {.status = 302, .reason = "Found", .body = "<p>Body</p>"}, "status 302"},
      {"/not-modified", {.status = 304, .reason = "Not Modified", .body = "<p>Body</p>"}, "status 304"},
      {"/multiple", {.status = 300, .reason = "Multiple Choices", .body = "<p>Body</p>"}, "status 300"},
      {"/missing", {.status = 404, .reason = "Not Found", .body = "<p>Body</p>"}, "error 404"},
  };
  for (const auto& c : cases) {
    http.Set(QString::fromLatin1(c.path), c.answer);
    QSignalSpy shown(&pane, &WebPane::pageShown);
    pane.Navigate(http.Base() + QString::fromLatin1(c.path));
    ASSERT_TRUE(shown.wait(60000)) << c.path;
    EXPECT_TRUE(pane.showingLocalPage()) << c.path;
    EXPECT_TRUE(pane.failure().contains(QString::fromLatin1(c.failure))) << c.path << ": " << pane.failure().toStdString();
    EXPECT_FALSE(pane.toPlainText().contains(QStringLiteral("Body"))) << c.path;
  }
}

}  // namespace
}  // namespace tavrin::web
