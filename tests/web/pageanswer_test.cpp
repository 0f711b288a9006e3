// The window's replay of a page worker's answer, given answers a worker taken
// over by a hostile page (or a broken one) could write: each is refused as
// Broken or replayed and laid out within the page's height; and the real
// worker past each of its limits.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextFormat>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <limits>
#include <numeric>

#include <libxml/xmlmemory.h>

#include "app/workerprocess.h"
#include "craftedanswers.h"
#include "hostilepages.h"
#include "httpresponder.h"
#include "web/pagebuilder.h"
#include "web/pagework.h"
#include "web/webpane.h"

namespace tavrin::web {
namespace {

using namespace crafted;

class CraftedAnswerTest : public ::testing::TestWithParam<Crafted> {};

// Refused whole, or replayed and laid out at the pane's width as the window
// lays it out, within the page's height: a page that passes it ends with the
// line that says so (the layout ends: the test's time limit guards a hang).
TEST_P(CraftedAnswerTest, EndsBrokenOrLaidOutWithinThePageHeight) {
  const QByteArray answer = GetParam().answer();
  PageDocument document;
  const PageAnswer read = ReadPageAnswer(answer, &document);
  ASSERT_EQ(read.status, GetParam().shown ? PageAnswer::Shown : PageAnswer::Broken);
  if (read.status != PageAnswer::Shown) return;
  // No time bound: the height alone decides where it is cut.
  EXPECT_EQ(LayOutWithinBounds(&document, kPaneWidth, 0), GetParam().cut);
  EXPECT_EQ(document.lastBlock().text() == kRestNotShown, GetParam().cut);
  const qreal height = document.documentLayout()->documentSize().height();
  EXPECT_GT(height, 0);
  // The cut line goes below what is kept.
  EXPECT_LE(height, kMaxPageHeight + (GetParam().cut ? 100 : 0));
  // Every value within the builder's bounds.
  for (const QTextFormat& format : document.allFormats()) {
    if (format.hasProperty(QTextFormat::BlockTopMargin)) EXPECT_LE(format.doubleProperty(QTextFormat::BlockTopMargin), 18);
    if (format.hasProperty(QTextFormat::ImageHeight)) EXPECT_LE(format.doubleProperty(QTextFormat::ImageHeight), kMaxPictureHeight);
    if (format.hasProperty(QTextFormat::FontSizeAdjustment)) EXPECT_LE(format.intProperty(QTextFormat::FontSizeAdjustment), 4);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, CraftedAnswerTest, ::testing::ValuesIn(kCrafted),
                         [](const auto& info) { return std::string(info.param.name); });

// A long table's column widths are taken within the pane's width, however
// wide an answer names them (those it was laid out with, or what its columns
// need at least or take at most): the table is no wider than the pane's text, or
// than the same table naming no widths (whose cells' narrowest may pass it).
TEST_F(CraftedAnswerTest, ColumnWidthsAreNarrowedToThePane) {
  for (const int property : {int(QTextFormat::TableColumnWidthConstraints), kLeastColumnWidths, kMostColumnWidths})
  for (const int columns : {3, kMaxTableColumns})
    for (const int width : {kPaneWidth, 400}) {
      SCOPED_TRACE(testing::Message() << property << ": " << columns << " columns, " << width << " px");
      const auto laidOutWidth = [&](bool named) {
        PageDocument document;
        const PageAnswer read =
            ReadPageAnswer(ColumnWidths(QList<qreal>(columns, 1e9), columns, named, property), &document, width);
        EXPECT_EQ(read.status, PageAnswer::Shown);
        document.setPageSize(QSizeF(width + 2 * document.documentMargin(), -1));
        return document.documentLayout()->documentSize().width();
      };
      EXPECT_LE(laidOutWidth(true), std::max(laidOutWidth(false), width + 2 * PageDocument().documentMargin()));
    }
}

// A long table's columns for a room, as an ordinary table's are given theirs:
// each its least, the rest shared alike up to each one's most (past it only
// in a table whose width is set), or the least narrowed alike to a room too
// narrow for them.
TEST(ColumnsForRoomTest, GivesEachColumnItsLeastThenSharesTheRestAlikeUpToItsMost) {
  const struct {
    const char* name;
    std::vector<qreal> least, most;
    qreal room;
    bool fill;
    std::vector<qreal> widths;
  } rows[] = {
      {"room for every most", {10, 20, 30}, {40, 50, 60}, 300, false, {40, 50, 60}},
      {"room for every most, the width set", {10, 20, 30}, {40, 50, 60}, 300, true, {90, 100, 110}},
      {"shared alike", {10, 20, 30}, {200, 200, 200}, 180, false, {50, 60, 70}},
      {"a column at its most, the rest shared by the others", {10, 10, 10}, {20, 200, 200}, 150, false, {20, 65, 65}},
      {"exactly the least", {10, 20, 30}, {40, 50, 60}, 60, false, {10, 20, 30}},
      {"narrower than the least", {10, 20, 30}, {40, 50, 60}, 30, false, {5, 10, 15}},
      {"no room", {10, 20, 30}, {40, 50, 60}, 0, true, {0, 0, 0}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<qreal> widths = ColumnsForRoom(row.least, row.most, row.room, row.fill);
    ASSERT_EQ(widths.size(), row.widths.size());
    for (size_t c = 0; c < widths.size(); ++c) EXPECT_NEAR(widths[c], row.widths[c], 1e-6) << "column " << c;
  }
}

// A line of /proc/self/status, in bytes.
qint64 StatusBytes(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong() * 1024;
  return -1;
}

// How far this process's resident memory peaked above what it held as
// `work` began; -1 when the system does not let its peak be reset.
qint64 PeakGrowth(const std::function<void()>& work) {
  QFile reset(QStringLiteral("/proc/self/clear_refs"));
  if (!reset.open(QIODevice::WriteOnly) || reset.write("5") != 1) return -1;
  reset.close();
  const qint64 before = StatusBytes("VmHWM:");
  work();
  return StatusBytes("VmHWM:") - before;
}

// A worker's raw picture: its header as the worker writes it, then `bytes` of pixels.
void WriteRawHeader(QDataStream& out, QSize size) { out << qint32(size.width()) << qint32(size.height()) << qreal(1); }
QByteArray PictureAnswer(QSize size, qint64 bytes) {
  QByteArray answer;
  QDataStream out(&answer, QIODevice::WriteOnly);
  out << kPictureJob << true;
  WriteRawHeader(out, size);
  answer.append(QByteArray(bytes, '\x7f'));
  return answer;
}
// A page of one line with the picture as the page's own.
QByteArray PageWithPicture(QSize size) {
  QByteArray answer = Paragraph(QStringLiteral("x"));
  answer.chop(4);  // its count of pictures, none
  QDataStream out(&answer, QIODevice::Append);
  out.setVersion(QDataStream::Qt_6_4);
  out << qint32(1) << QUrl(QStringLiteral("http://a.example/p.png"));
  WriteRawHeader(out, size);
  answer.append(QByteArray(qint64(size.width()) * size.height() * 4, '\x7f'));
  return answer;
}

// A picture answer larger than the pane shows, or longer by its header than
// the answer is, is refused from that header: the window holds no more than
// the pixels of the largest picture it shows while it reads one.
TEST_F(CraftedAnswerTest, APictureLargerThanItIsShownIsRefusedBeforeItsPixelsAreRead) {
  const QSize fit = PictureFit();
  const qint64 fitBytes = qint64(fit.width()) * fit.height() * 4;
  const QSize largest(4096, 4096);
  const qint64 largestBytes = qint64(largest.width()) * largest.height() * 4;
  struct Row {
    const char* what;
    QByteArray answer;
    bool (*taken)(const QByteArray&);
    bool expected;
  };
  const auto asPicture = +[](const QByteArray& a) { return !ReadPictureAnswer(a, kMaxPictureBytes).isNull(); };
  const auto asCarPicture = +[](const QByteArray& a) { return !PictureFromAnswer(a).isNull(); };
  const auto asPage = +[](const QByteArray& a) {
    PageDocument document;
    return ReadPageAnswer(a, &document).status == PageAnswer::Shown;
  };
  const Row rows[] = {
      {"4096 x 4096, a page's picture", PictureAnswer(largest, largestBytes), asPicture, false},
      {"4096 x 4096, shown as the page", PageWithPicture(largest), asPage, false},
      {"a car's picture of 4096 x 4096 with a few bytes of it", PictureAnswer(largest, 4096), asCarPicture, false},
      {"the largest picture shown", PictureAnswer(fit, fitBytes), asPicture, true},
      {"the largest shown as the page", PageWithPicture(fit), asPage, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    bool taken = false;
    const qint64 peak = PeakGrowth([&] { taken = row.taken(row.answer); });
    if (peak < 0) GTEST_SKIP() << "this system does not reset a process's peak memory";
    EXPECT_EQ(taken, row.expected);
    EXPECT_LT(peak, 2 * fitBytes);
  }
}

class CostlyCraftedAnswerTest : public ::testing::TestWithParam<Crafted> {};

// Answers within every count that cost the window seconds laid out whole: the
// window lays out only beginnings of each, in copies, before its text edit
// takes it: the first short, each at most four times the one before (the
// whole answer eight times), a bounded number of them, and the whole answer only when it keeps it whole;
// the page itself is not laid out. What it keeps is then laid out within the
// page's height, ending with the line when cut. Asserted by what was laid
// out, not by time.
TEST_P(CostlyCraftedAnswerTest, IsLaidOutOnlyInBoundedBeginnings) {
  PageDocument document;
  ASSERT_EQ(ReadPageAnswer(GetParam().answer(), &document).status, PageAnswer::Shown);
  const int whole = document.characterCount() - 1;
  LayoutSteps steps;
  const bool cut = CutBeforeShown(&document, kPaneWidth, WorkerLimits().layoutMs, &steps);
  ASSERT_FALSE(steps.laidOut.isEmpty());
  EXPECT_LE(steps.laidOut.size(), kMaxLayoutSteps);
  EXPECT_LE(steps.laidOut.first(), kFirstLayoutStep);
  int longest = 0;
  for (const int end : steps.laidOut) {
    // Fourfold at most, the whole answer eightfold.
    if (longest > 0) EXPECT_LE(end, (end >= whole ? 8 : 4) * longest + 1);
    longest = std::max(longest, end);
  }
  // Kept whole once measured whole, or once the pace of a beginning of at
  // least an eighth of it says it fits: then the text edit lays it out once.
  if (!cut) EXPECT_GE(8 * longest, whole);
  EXPECT_EQ(document.toPlainText().endsWith(kRestNotShown), cut);
  // Left for the text edit to lay out once.
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    ASSERT_TRUE(!block.layout() || block.layout()->lineCount() == 0);
  LayOutWithinBounds(&document, kPaneWidth, 0);
  EXPECT_LE(document.documentLayout()->documentSize().height(), kMaxPageHeight + 100);
}

INSTANTIATE_TEST_SUITE_P(Answers, CostlyCraftedAnswerTest, ::testing::ValuesIn(kCostlyCrafted),
                         [](const auto& info) { return std::string(info.param.name); });

// The processor time this thread has used, in ns.
qint64 ThreadNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// A forged answer of a long table whose cells each span two columns (no
// worker cut it) costs the window's cut and layout at most twice what an
// honest answer of the same table with cells one column wide costs: the cut
// splits no cell below it (a cut that did cost a hundred times as much; a
// spanning cell's own layout costs 1.45-1.55x, so the row leaves room above
// it). Both are cut, at a bound a tenth of the honest table's layout; each
// cost is the least of three runs, in this process.
TEST(WindowCutTest, ALongTableOfCellsSpanningColumnsCostsTheWindowWhatItsRowsCost) {
  const auto answer = [](bool spanning) {
    const QByteArray cell = (spanning ? "<td colspan=2>" : "<td>") + QByteArray("a cell of words");
    PageDocument built;
    const BuiltPage page = BuildHtmlPage("<table>" + ("<tr>" + cell.repeated(10)).repeated(500) + "</table>", QUrl(),
                                         nullptr, &built);
    return WritePageAnswer(PageAnswer::Shown, page, &built, {});
  };
  const QByteArray honest = answer(false), forged = answer(true);
  // The bound decides how much of each table is laid out: taken from the least
  // of three layouts, so that one slow moment does not change what is measured.
  qint64 layoutNs = std::numeric_limits<qint64>::max();
  for (int run = 0; run < 3; ++run) {
    PageDocument whole;
    ASSERT_EQ(ReadPageAnswer(honest, &whole).status, PageAnswer::Shown);
    const qint64 start = ThreadNs();
    whole.setPageSize(QSizeF(kPaneWidth, -1));
    whole.documentLayout()->documentSize();
    layoutNs = std::min(layoutNs, ThreadNs() - start);
  }
  const int bound = int(std::max<qint64>(1, layoutNs / 10000000));
  const auto windowNs = [bound](const QByteArray& answer) {
    qint64 least = std::numeric_limits<qint64>::max();
    for (int run = 0; run < 3; ++run) {
      PageDocument document;
      EXPECT_EQ(ReadPageAnswer(answer, &document).status, PageAnswer::Shown);
      const qint64 start = ThreadNs();
      EXPECT_TRUE(CutBeforeShown(&document, kPaneWidth, bound));
      LayOutWithinBounds(&document, kPaneWidth, 2 * bound);
      least = std::min(least, ThreadNs() - start);
      EXPECT_TRUE(document.toPlainText().endsWith(kRestNotShown));
    }
    return least;
  };
  // The best of up to three measurements of both: a busy machine's moment can slow either one.
  qint64 honestNs = 0, forgedNs = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const qint64 h = windowNs(honest), f = windowNs(forged);
    if (attempt == 0 || double(f) / double(h) < double(forgedNs) / double(honestNs)) honestNs = h, forgedNs = f;
    if (double(forgedNs) <= 2 * double(honestNs)) break;
  }
  RecordProperty("honest_us", int(honestNs / 1000));
  RecordProperty("forged_us", int(forgedNs / 1000));
  // A sanitized build slows this program's own loops over the cells far more
  // than the text layout's: the ratio is the shipping build's.
#if !defined(TAVRIN_SANITIZED)
  EXPECT_LE(double(forgedNs), 2 * double(honestNs)) << "bound " << bound << " ms";
#endif
}

// An honest page the worker laid out within its bound is measured in
// beginnings of at most half of it together (the shortest that say it fits),
// never first laid out whole in a copy: its one whole layout is the text
// edit's. Asserted by what was laid out, not by time; a page far from the
// bound, so that no machine's load brings it near (the large pages' price
// against their layout is bench/'s, bench/README.md).
TEST(CutBeforeShownTest, AnHonestLongTableIsNotLaidOutWholeInACopy) {
  PageJob job;
  job.body = hostile::Table(200, 10, "cell text");
  job.url = QUrl(QStringLiteral("http://a.example/"));
  PageDocument document;
  ASSERT_EQ(ReadPageAnswer(RunPageJob(WritePageJob(job)), &document).status, PageAnswer::Shown);
  const int whole = document.characterCount() - 1;
  LayoutSteps steps;
  EXPECT_FALSE(CutBeforeShown(&document, kPaneWidth, WorkerLimits().layoutMs, &steps));
  ASSERT_FALSE(steps.laidOut.isEmpty());
  EXPECT_LT(steps.laidOut.last(), whole);
  EXPECT_LE(2 * std::accumulate(steps.laidOut.cbegin(), steps.laidOut.cend(), qint64(0)), whole)
      << steps.laidOut.size() << " beginnings of " << whole;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    ASSERT_TRUE(!block.layout() || block.layout()->lineCount() == 0);
}

struct Honest {
  const char* name;
  QByteArray (*page)();
};
void PrintTo(const Honest& h, std::ostream* os) { *os << h.name; }

class HonestAnswerTest : public ::testing::TestWithParam<Honest> {};

// Pages at the builder's bounds, built by the worker's job: the window takes
// each answer, and what it replays keeps those bounds (a paragraph's
// characters, its room, a table's width).
TEST_P(HonestAnswerTest, IsTakenWithinTheBuildersBounds) {
  PageJob job;
  job.body = GetParam().page();
  job.url = QUrl(QStringLiteral("http://a.example/"));
  PageDocument document;
  ASSERT_EQ(ReadPageAnswer(RunPageJob(WritePageJob(job)), &document).status, PageAnswer::Shown);
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    EXPECT_LE(block.text().size(), kMaxBlockCharacters + kMaxUnbrokenCharacters);
    const QTextBlockFormat format = block.blockFormat();
    const int indent = format.indent() + (block.textList() ? block.textList()->format().indent() : 0);
    EXPECT_LE(format.leftMargin() + format.rightMargin() + document.indentWidth() * indent, kPaneWidth - kMinTextRoom);
  }
  for (QTextFrame* frame : document.rootFrame()->childFrames()) {
    auto* table = qobject_cast<QTextTable*>(frame);
    if (!table) continue;
    qint64 spanned = 0;
    for (int r = 0; r < table->rows(); ++r)
      for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(r, c);
        if (cell.row() == r && cell.column() == c && cell.rowSpan() > 1) spanned += SpannedCharacters(cell);
      }
    EXPECT_LE(spanned, kMaxSpannedCharacters);
  }
  for (const QTextFormat& format : document.allFormats()) {
    if (!format.isTableFormat() || !format.hasProperty(QTextFormat::FrameWidth)) continue;
    const QTextLength width = format.toTableFormat().width();
    EXPECT_GE(width.rawValue(), width.type() == QTextLength::PercentageLength ? kMinTablePercent : kMinTextRoom);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, HonestAnswerTest,
    ::testing::Values(
        // Written without blanks: paragraphs end at places to break.
        Honest{"WideCharacters", +[] { return QString(60000, QChar(0x6f22)).toUtf8(); }},
        Honest{"LinkedWords", +[] { return QByteArray("<p>").append(QByteArray("a/b-").repeated(12000)); }},
        Honest{"ListsInQuotes", +[] {
                 return QByteArray("<blockquote>").repeated(5) + QByteArray("<ul><li>item").repeated(9) + QByteArray(" word").repeated(50);
               }},
        Honest{"ManyItemsInQuotes", +[] {
                 return QByteArray("<blockquote>").repeated(4) + QByteArray("<ol>").repeated(8) + QByteArray("<li>x").repeated(400);
               }},
        Honest{"NarrowTables", +[] {
                 return QByteArray("<table width=1><tr><td>a</table><table width=0><tr><td>b</table>"
                                   "<table width=1%><tr><td><table width=3><tr><td>c</table></table>");
               }},
        Honest{"MarkedLetters", +[] { return (QStringLiteral("a") + QString(300, QChar(0x301)) + QStringLiteral(" ")).repeated(30).toUtf8(); }},
        // Cells spanning the table: the first keeps the rows its characters
        // allow within the bound, the later ones, past it, a row each.
        Honest{"SpanningCells", +[] {
                 return "<table><tr><td rowspan=500>" + QByteArray("word ").repeated(4000) + "<td rowspan=500>" +
                        QByteArray("word ").repeated(20000) + "<td rowspan=500>" + QByteArray("word ").repeated(4000) +
                        QByteArray("<tr><td>x").repeated(499) + "</table>";
               }},
        Honest{"LineBreaks", +[] { return QByteArray("<p>") + QByteArray("w<br>").repeated(1000); }}),
    [](const auto& info) { return std::string(info.param.name); });

// libxml2's allocations failing past a budget, as they do under the worker's
// memory limit.
size_t parserBudget = 0;
void* BudgetMalloc(size_t size) {
  if (size > parserBudget) return nullptr;
  parserBudget -= size;
  return std::malloc(size);
}
void* BudgetRealloc(void* memory, size_t size) {
  if (size > parserBudget) return nullptr;
  parserBudget -= size;
  return std::realloc(memory, size);
}
char* BudgetStrdup(const char* text) {
  const size_t size = std::strlen(text) + 1;
  char* copy = static_cast<char*>(BudgetMalloc(size));
  if (copy) std::memcpy(copy, text, size);
  return copy;
}

// A parser that runs out of memory has read no page: refused, never shown
// as an empty one.
TEST(PageBuilderTest, AParserOutOfMemoryReadsNoPage) {
  const QByteArray page = QByteArray("<a href=x>y</a>").repeated(70000);
  const PictureFilter none = [](const QUrl&) { return false; };
  PageDocument document;
  xmlFreeFunc ownFree = nullptr;
  xmlMallocFunc ownMalloc = nullptr;
  xmlReallocFunc ownRealloc = nullptr;
  xmlStrdupFunc ownStrdup = nullptr;
  ASSERT_EQ(xmlMemGet(&ownFree, &ownMalloc, &ownRealloc, &ownStrdup), 0);
  // 4 MB: an empty tree, the parser's error its emptiness; 16 MB: a tree
  // with its beginning, the parser's error its memory.
  for (const size_t budget : {size_t(4) << 20, size_t(16) << 20}) {
    parserBudget = budget;
    xmlMemSetup(ownFree, &BudgetMalloc, &BudgetRealloc, &BudgetStrdup);
    const BuiltPage starved = BuildHtmlPage(page, QUrl(), none, &document);
    xmlMemSetup(ownFree, ownMalloc, ownRealloc, ownStrdup);
    EXPECT_FALSE(starved.parsed) << budget;
    EXPECT_TRUE(document.isEmpty()) << budget;
  }
  // With its memory, the same page is read.
  const BuiltPage read = BuildHtmlPage(page, QUrl(), none, &document);
  EXPECT_TRUE(read.parsed);
  EXPECT_TRUE(document.toPlainText().startsWith(QStringLiteral("yyy")));
}

struct Limit {
  const char* name;
  WorkerLimits limits;
  QByteArray (*page)();
  const char* contentType = "text/html";
  // The processor limit is a tenth of what the page costs this machine,
  // measured first in this process: the page passes it on any machine.
  bool costly = false;
};
void PrintTo(const Limit& l, std::ostream* os) { *os << l.name; }

// The processor milliseconds this thread spends on the worker's job for a page.
int JobMs(const QByteArray& page) {
  PageJob job;
  job.body = page;
  timespec before{}, after{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
  RunPageJob(WritePageJob(job));
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
  return int((after.tv_sec - before.tv_sec) * 1000 + (after.tv_nsec - before.tv_nsec) / 1000000);
}

class WorkerLimitTest : public ::testing::TestWithParam<Limit> {};

// The real worker past each of its limits: stopped, the page refused with its
// address, nothing shown of it.
TEST_P(WorkerLimitTest, StopsTheWorkerAndRefusesThePage) {
  WorkerLimits limits = GetParam().limits;
  if (GetParam().costly) limits.cpuMs = std::max(1, JobMs(GetParam().page()) / 10);
  webtest::HttpResponder http;
  WebPane pane;
  pane.setHostFilter([](const QString& host) { return host == QLatin1String("127.0.0.1"); });
  pane.resize(600, 400);
  pane.setWorkerLimits(limits);
  http.Set(QStringLiteral("/limit"), {.contentType = GetParam().contentType, .body = GetParam().page()});
  const QString address = http.Base() + QStringLiteral("/limit");
  QSignalSpy shown(&pane, &WebPane::pageShown);
  pane.Navigate(address);
  if (shown.isEmpty()) ASSERT_TRUE(shown.wait(120000));
  EXPECT_TRUE(pane.showingLocalPage());
  EXPECT_TRUE(pane.toPlainText().contains(address)) << pane.toPlainText().toStdString();
  EXPECT_FALSE(pane.working());
}

// About the costliest layout the builder leaves a page: tables three deep as
// wide as its cells allow (the layout's first step lays a table out whole),
// then letters with thousands of accents.
QByteArray SlowPage() { return hostile::NestedTables(10, 10) + hostile::CombiningAccents(30); }
// A megabyte of links: its tree does not fit in a few tens of MiB, and the
// parser that runs out of memory reads no page (never an empty one shown).
QByteArray ManyLinks() { return QByteArray("<a href=x>y</a>").repeated(70000); }

INSTANTIATE_TEST_SUITE_P(
    Limits, WorkerLimitTest,
    ::testing::Values(Limit{"Processor", {.cpuMs = 0, .dataMiB = 0, .wallMs = 300000, .layoutMs = 0}, &SlowPage,
                            "text/html", true},
                      Limit{"Memory", {.cpuMs = 30000, .dataMiB = 40, .wallMs = 300000, .layoutMs = 0},
                            &ManyLinks},
                      Limit{"WallClock", {.cpuMs = 30000, .dataMiB = 0, .wallMs = 1, .layoutMs = 0},
                            +[] { return QByteArray("<p>a page"); }}),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace
}  // namespace tavrin::web
