// The web pane: how long a fetched page takes from its bytes to a laid-out
// document, for the costliest pages the builder can make (each of its bounds
// reached) and for the hostile pages that once held the window for seconds
// or for good. Pictures are served for real by a responder on 127.0.0.1, the
// one host the panes allow, so they are fetched and decoded.
#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QByteArray>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QScrollBar>
#include <QTextBrowser>
#include <QPainter>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextObjectInterface>
#include <QTimer>
#include <QUrl>
#include <sys/resource.h>

#include <algorithm>
#include <ctime>
#include <vector>
#include <memory>

#include "demosimulation.h"
#include "app/workerprocess.h"
#include "hostilepages.h"
#include "httpresponder.h"
#include "ordinarypage.h"
#include "web/pagebuilder.h"
#include "web/pagework.h"
#include "web/webpane.h"

namespace {

using namespace tavrin::web;

// A responder that serves a page's pictures, and a pane that may contact it alone.
struct Served {
  Served(const QList<QPair<QByteArray, QByteArray>>& pictures) {
    for (const auto& [name, bytes] : pictures)
      http.Set(QLatin1Char('/') + QString::fromLatin1(name), {.contentType = "image/png", .body = bytes});
    pane.setHostFilter([](const QString& host) { return host == QLatin1String("127.0.0.1"); });
    pane.resize(600, 400);
  }
  QUrl Url(const char* path) const { return QUrl(http.Base() + QString::fromLatin1(path)); }

  webtest::HttpResponder http;
  WebPane pane;
};

// Shows the content and waits until the page is shown or refused (the page
// worker answers asynchronously) and every picture has arrived or failed.
void ShowAndAwait(WebPane& pane, const QByteArray& page, const QString& type, const QUrl& url) {
  QEventLoop loop;
  bool done = false;
  const auto connection = QObject::connect(&pane, &WebPane::picturesDone, &loop, [&] {
    done = true;
    loop.quit();
  });
  pane.ShowContent(page, type, url);
  if (!done) loop.exec();
  QObject::disconnect(connection);
}

// Pictures of the document: those shown, and those the pane has a picture for.
struct Pictures {
  int shown = 0;
  int in = 0;
};
Pictures CountPictures(QTextDocument* document) {
  Pictures count;
  for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      if (!f.isImageFormat()) continue;
      count.shown += it.fragment().length();
      const QPixmap p = qvariant_cast<QPixmap>(document->resource(QTextDocument::ImageResource, f.toImageFormat().name()));
      if (p.size() != QSize(1, 1)) count.in += it.fragment().length();
    }
  return count;
}

QList<QPair<QByteArray, QByteArray>> SmallPictures() {
  static const auto pictures = [] {
    auto out = hostile::Numbered(kMaxPictures, hostile::SmallPng(), ".png");
    out.append({"p.png", hostile::SmallPng()});
    return out;
  }();
  return pictures;
}

// Shows the page, its pictures served, and lays the whole document out, as painting it would.
void Show(benchmark::State& state, const QByteArray& page, const QString& type = QStringLiteral("text/html")) {
  Served served(SmallPictures());
  WebPane& pane = served.pane;
  for (auto _ : state) {
    ShowAndAwait(pane, page, type, served.Url("/"));
    benchmark::DoNotOptimize(pane.document()->documentLayout()->documentSize());
  }
  state.counters["refused"] = pane.showingLocalPage() ? 1 : 0;
  state.counters["cut"] = pane.toPlainText().endsWith(kRestNotShown) ? 1 : 0;
  state.counters["KB"] = double(page.size()) / 1024;
  state.counters["blocks"] = pane.document()->blockCount();
  state.counters["pictures"] = CountPictures(pane.document()).in;
}

QByteArray Repeat(const char* unit, qsizetype times) { return QByteArray(unit).repeated(times); }

// ---- The costliest pages: each bound of the builder reached.

// The text budget in words, in paragraphs as long as one may be.
void BM_MostText(benchmark::State& state) { Show(state, "<p>" + Repeat("words and more ", kMaxDocumentCharacters / 15 + 10)); }
BENCHMARK(BM_MostText)->Unit(benchmark::kMillisecond);

// The text budget with no place to break: one every kMaxUnbrokenCharacters.
void BM_LongestRuns(benchmark::State& state) { Show(state, "<p>" + QByteArray(kMaxDocumentCharacters + 10, 'w')); }
BENCHMARK(BM_LongestRuns)->Unit(benchmark::kMillisecond);

// As many paragraphs as a page may have.
void BM_MostParagraphs(benchmark::State& state) { Show(state, Repeat("<p>x</p>", kMaxDocumentBlocks + 10)); }
BENCHMARK(BM_MostParagraphs)->Unit(benchmark::kMillisecond);

// Line breaks in paragraphs, as many as each may hold.
void BM_MostLineBreaks(benchmark::State& state) { Show(state, Repeat("x<br>", kMaxDocumentCharacters / 2)); }
BENCHMARK(BM_MostLineBreaks)->Unit(benchmark::kMillisecond);

// Tables: all the cells a page may have, in the widest tables.
void BM_MostCells(benchmark::State& state) {
  const QByteArray row = "<tr>" + Repeat("<td>cell text", kMaxTableColumns);
  Show(state, ("<table border=1>" + row.repeated(kMaxTableRows) + "</table>").repeated(2));
}
BENCHMARK(BM_MostCells)->Unit(benchmark::kMillisecond);

// Tables in tables as deep as they go, each cell spanning what it may.
void BM_DeepestTables(benchmark::State& state) {
  QByteArray inner = "x";
  for (int depth = 0; depth < kMaxTableNesting; ++depth)
    inner = "<table border=1><tr><td colspan=65535 rowspan=65535>" + inner + Repeat("<td>y", kMaxTableColumns) +
            "</table>";
  Show(state, inner.repeated(kMaxTableCells / (kMaxTableColumns * kMaxTableNesting)));
}
BENCHMARK(BM_DeepestTables)->Unit(benchmark::kMillisecond);

// Lists as long as they lay out as lists, one after another.
void BM_LongestLists(benchmark::State& state) {
  Show(state, ("<ol>" + Repeat("<li>an item", kMaxListItems) + "</ol>").repeated(kMaxDocumentBlocks / kMaxListItems));
}
BENCHMARK(BM_LongestLists)->Unit(benchmark::kMillisecond);

// All the pictures a page may name, each as large as it may be shown.
void BM_MostPictures(benchmark::State& state) {
  QByteArray page = "<p>";
  for (int i = 0; i < kMaxPictures; ++i)
    page += "<img src=\"p" + QByteArray::number(i) + ".png\" width=65535 height=65535>";
  Show(state, page);
}
BENCHMARK(BM_MostPictures)->Unit(benchmark::kMillisecond);

// The most markup the parser reads, in the smallest elements.
void BM_MostMarkup(benchmark::State& state) { Show(state, Repeat("<b>x</b>", kMaxParsedBytes / 8)); }
BENCHMARK(BM_MostMarkup)->Unit(benchmark::kMillisecond);

// Plain text: the budget in one line, broken by the pane.
void BM_PlainText(benchmark::State& state) {
  Show(state, QByteArray(kMaxDocumentCharacters + 10, 'a'), QStringLiteral("text/plain"));
}
BENCHMARK(BM_PlainText)->Unit(benchmark::kMillisecond);

// ---- The hostile pages.

void BM_MarginTop(benchmark::State& state) { Show(state, "<p>x</p><p style=\"margin-top:8400000px\">y</p>"); }
BENCHMARK(BM_MarginTop)->Unit(benchmark::kMillisecond);

void BM_LineHeights(benchmark::State& state) { Show(state, Repeat("<p style=\"line-height:2147483647px\">x</p>", 500)); }
BENCHMARK(BM_LineHeights)->Unit(benchmark::kMillisecond);

void BM_Margins(benchmark::State& state) { Show(state, Repeat("<p style=\"margin:99999999px\">x</p>", 1000)); }
BENCHMARK(BM_Margins)->Unit(benchmark::kMillisecond);

void BM_HugePictures(benchmark::State& state) { Show(state, Repeat("<img src=\"p.png\" width=65535 height=65535>", 500)); }
BENCHMARK(BM_HugePictures)->Unit(benchmark::kMillisecond);

void BM_ColumnSpans(benchmark::State& state) { Show(state, "<table>" + Repeat("<tr><td colspan=65535>x", 100)); }
BENCHMARK(BM_ColumnSpans)->Unit(benchmark::kMillisecond);

void BM_RowSpans(benchmark::State& state) { Show(state, "<table>" + Repeat("<tr><td rowspan=65535>x", 1000)); }
BENCHMARK(BM_RowSpans)->Unit(benchmark::kMillisecond);

void BM_PreLineBreaks(benchmark::State& state) { Show(state, "<pre>" + QByteArray(2 * 1024 * 1024, '\n')); }
BENCHMARK(BM_PreLineBreaks)->Unit(benchmark::kMillisecond);

void BM_ManyPictures(benchmark::State& state) { Show(state, "<p>" + Repeat("<img src=\"p.png\" width=20 height=20>", 5000)); }
BENCHMARK(BM_ManyPictures)->Unit(benchmark::kMillisecond);

void BM_LongList(benchmark::State& state) { Show(state, "<ul>" + Repeat("<li>x", 19000)); }
BENCHMARK(BM_LongList)->Unit(benchmark::kMillisecond);

void BM_NestedDivs(benchmark::State& state) { Show(state, Repeat("<div>x", 100000) + Repeat("</div>", 100000)); }
BENCHMARK(BM_NestedDivs)->Unit(benchmark::kMillisecond);

void BM_Drawing(benchmark::State& state) {
  Show(state,
       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4000\" height=\"4000\">" +
           Repeat("<path d=\"M0 0L4000 4000\" stroke=\"red\" stroke-width=\"4000\"/>", 3000) + "</svg>",
       QStringLiteral("image/svg+xml"));
}
BENCHMARK(BM_Drawing)->Unit(benchmark::kMillisecond);

// A long ordinary page: a user-files list of 500 KB, shown up to the budget.
void BM_UserFilesList(benchmark::State& state) {
  QByteArray list = "<ul>";
  for (int i = 0; list.size() < 500 * 1024; ++i)
    list += "<li><a href=\"files/driver_" + QByteArray::number(i) + ".ini\">driver_" + QByteArray::number(i) +
            ".ini</a> 12 KB, by a user</li>\n";
  Show(state, list);
}
BENCHMARK(BM_UserFilesList)->Unit(benchmark::kMillisecond);

// ---- The hostile list, each page through the real pane from Navigate to shown or refused.

// Counts the layout's passes over the pictures: each laying out of a
// picture asks its size. Draws and sizes them as the pane's own would.
class PictureSizes : public QObject, public QTextObjectInterface {
  Q_OBJECT
  Q_INTERFACES(QTextObjectInterface)

 public:
  int asked = 0;
  QSizeF intrinsicSize(QTextDocument* doc, int, const QTextFormat& format) override {
    ++asked;
    const QTextImageFormat f = format.toImageFormat();
    const QPixmap p = qvariant_cast<QPixmap>(doc->resource(QTextDocument::ImageResource, f.name()));
    QSizeF size = p.size();
    if (f.width() > 0 && f.height() > 0) return {f.width(), f.height()};
    if (f.width() > 0 && size.width() > 0) return {f.width(), size.height() * f.width() / size.width()};
    if (f.height() > 0 && size.height() > 0) return {size.width() * f.height() / size.height(), f.height()};
    return size;
  }
  void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int, const QTextFormat& format) override {
    painter->drawPixmap(rect, qvariant_cast<QPixmap>(doc->resource(QTextDocument::ImageResource,
                                                                    format.toImageFormat().name())),
                        QRectF());
  }
};

qint64 StatusKB(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
  return 0;
}

// Resets the peak resident size to what is resident now (Linux: clear_refs 5).
void ResetPeak() {
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

const hostile::Page& HostilePage(const char* name) {
  static const QList<hostile::Page> pages = [] {
    QList<hostile::Page> all = hostile::Pages();
    // A new page's layouts, counted by its one picture in front of the 10,000 short cells.
    const hostile::Page& cells = all.back();
    all.append({"LayoutsOfANewPage", "<img src=one.png>" + cells.html, {{"one.png", hostile::SmallPng()}}});
    all.append(ordinary::OrdinaryPage());
    all.append(ordinary::TallPictures());
    return all;
  }();
  for (const hostile::Page& p : pages)
    if (qstrcmp(p.name, name) == 0) return p;
  static const hostile::Page none{"none", {}, {}};
  return none;
}

// Navigates to the page and runs the event loop until it is shown or
// refused with its pictures in, then lays it out whole. Counters: the
// longest the event loop did not answer (a timer ticks every 5 ms), the
// whole layouts per document shown, the
// layout's passes over the pictures after the page was on screen, the
// pictures in, and the peak resident size over the pane's own.
void Hostile(benchmark::State& state, const char* name) {
  const hostile::Page& page = HostilePage(name);
  PictureSizes sizes;  // outlives the pane's documents
  Served served(page.pictures);
  served.http.Set(QStringLiteral("/page.html"), {.body = page.html});
  WebPane& pane = served.pane;
  pane.show();
  QObject::connect(&pane, &WebPane::pageShown, &pane, [&] {
    pane.document()->documentLayout()->registerHandler(QTextFormat::ImageObject, &sizes);
  });
  QElapsedTimer clock;
  qint64 last = 0;
  qint64 gap = 0;
  QTimer tick;
  tick.setInterval(5);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    gap = std::max(gap, clock.elapsed() - last);
    last = clock.elapsed();
  });
  qint64 own = 0;
  int layouts = 0;    // the layouts and documents before the page
  int documents = 0;
  for (auto _ : state) {
    pane.Navigate(QStringLiteral("about:blank"));
    QCoreApplication::processEvents();
    own = StatusKB("VmRSS:");
    ResetPeak();
    sizes.asked = 0;
    layouts = pane.layoutCount();
    documents = pane.documentsShown();
    gap = 0;
    clock.start();
    last = 0;
    tick.start();
    QEventLoop loop;
    const auto done = QObject::connect(&pane, &WebPane::picturesDone, &loop, &QEventLoop::quit);
    pane.Navigate(served.Url("/page.html").toString());
    loop.exec();
    QObject::disconnect(done);
    benchmark::DoNotOptimize(pane.document()->documentLayout()->documentSize());
    gap = std::max(gap, clock.elapsed() - last);
    tick.stop();
    state.SetIterationTime(clock.elapsed() / 1000.0);
  }
  const Pictures pictures = CountPictures(pane.document());
  state.counters["refused"] = pane.showingLocalPage() ? 1 : 0;
  state.counters["cut"] = pane.toPlainText().endsWith(kRestNotShown) ? 1 : 0;
  state.counters["KB"] = double(page.html.size()) / 1024;
  state.counters["maxGapMs"] = double(gap);
  // Every whole layout the text layout made, its own pages' ("Loading") included, over the documents shown.
  state.counters["layoutsPerDocument"] = double(pane.layoutCount() - layouts) / std::max(1, pane.documentsShown() - documents);
  state.counters["picturesShown"] = pictures.shown;
  state.counters["picturesIn"] = pictures.in;
  state.counters["passesOverPictures"] = pictures.shown ? double(sizes.asked) / pictures.shown : 0;
  state.counters["peakMBOverPane"] = double(StatusKB("VmHWM:") - own) / 1024;
}

#define HOSTILE(name)                                                   \
  void BM_Hostile_##name(benchmark::State& state) { Hostile(state, #name); } \
  BENCHMARK(BM_Hostile_##name)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)

HOSTILE(RepeatedTallPicture);
HOSTILE(RepeatedHugePicture);
HOSTILE(EmptyScansJpeg);
HOSTILE(LargestPictures);
HOSTILE(TinyGifs);
HOSTILE(CellsWithPictures);
HOSTILE(Attributes40000);
HOSTILE(Attributes150000);
HOSTILE(RowSpanTable);
HOSTILE(NestedTables);
HOSTILE(CombiningAccents);
HOSTILE(ShortCells);
HOSTILE(LayoutsOfANewPage);
// ---- The costliest pages the worker does not lay out (too small for their
// layout to come near its bound): each built and laid out here, the window's
// one layout of it timed, its height reported.

void CheapLayout(benchmark::State& state, const QByteArray& page) {
  double ms = 0;
  qreal height = 0;
  for (auto _ : state) {
    PageDocument document;
    BuildHtmlPage(page, QUrl(QStringLiteral("http://127.0.0.1/")), [](const QUrl&) { return true; }, &document);
    if (!TooSmallToCostItsLayout(&document)) return state.SkipWithError("measured by the worker: not such a page");
    QElapsedTimer clock;
    clock.start();
    document.setPageSize(QSizeF(kPaneWidth, -1));
    height = document.documentLayout()->documentSize().height();
    ms = std::max(ms, double(clock.nsecsElapsed()) / 1e6);
  }
  state.counters["layoutMs"] = ms;
  state.counters["height"] = height;
}

// Every paragraph and character, at the largest size, bold and slanted.
void BM_UnmeasuredMostParagraphs(benchmark::State& state) {
  CheapLayout(state, "<font size=7><b><i>" + Repeat("<p>Wide M", kCheapLayoutBlocks - 2) + "</i></b></font>");
}
BENCHMARK(BM_UnmeasuredMostParagraphs)->Unit(benchmark::kMillisecond)->Iterations(5);

// The most cells, each a word that must be broken anywhere.
void BM_UnmeasuredCellsOfLongWords(benchmark::State& state) {
  const QByteArray cell = "<td>" + QByteArray(kCheapLayoutCharacters / kCheapLayoutCells - 10, 'W');
  CheapLayout(state, "<font size=7><table border=4 cellpadding=10 cellspacing=10>" +
                         Repeat("<tr>" + cell.repeated(10), kCheapLayoutCells / 10) + "</table></font>");
}
BENCHMARK(BM_UnmeasuredCellsOfLongWords)->Unit(benchmark::kMillisecond)->Iterations(5);

// A format of its own for every character, the sizes and weights taking turns.
void BM_UnmeasuredFormatPerCharacter(benchmark::State& state) {
  CheapLayout(state, "<p>" + Repeat("<font size=7><b>M</b></font><font size=1><i>W</i></font><u>i</u><tt>m</tt>",
                                    kCheapLayoutCharacters / 4 - 10));
}
BENCHMARK(BM_UnmeasuredFormatPerCharacter)->Unit(benchmark::kMillisecond)->Iterations(5);

// Every picture at the tallest, with the rest of the characters between them.
void BM_UnmeasuredTallPictures(benchmark::State& state) {
  CheapLayout(state, Repeat("<p><img src=\"p.png\" width=625 height=2500>" + QByteArray(100, 'w').append(' ').repeated(1),
                            kMaxPictures) +
                         "<p>" + Repeat("word ", (kCheapLayoutCharacters - kMaxPictures * 103) / 5));
}
BENCHMARK(BM_UnmeasuredTallPictures)->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- The window's price on an honest large page (a 500 x 20 table the
// worker keeps whole, plain or laid out in a layout table): what the window
// does with the worker's answer before and as its text edit lays it out (the
// bound's measuring in copies, then the layout, as OnWorkDone does) against
// that layout alone, side by side in one process, on this thread's processor
// clock, the least of three of each.
double ThreadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

QByteArray HonestTable() { return hostile::Table(kMaxTableRows, kMaxTableColumns, "twenty characters ab"); }

void HonestPrice(benchmark::State& state, const QByteArray& html) {
  PageJob job;
  job.body = html;
  job.url = QUrl(QStringLiteral("http://127.0.0.1/"));
  job.width = 600;
  job.layoutMs = tavrin::WorkerLimits().layoutMs;
  const QByteArray answer = RunPageJob(WritePageJob(job));
  std::vector<double> replay, measure, layout, alone;
  bool cut = false, measureCut = false;
  for (auto _ : state) {
    double t = ThreadMs();
    PageDocument page;
    const PageAnswer read = ReadPageAnswer(answer, &page, PictureWidth(job.width, page));
    if (read.status != PageAnswer::Shown) return state.SkipWithError("the answer was refused");
    cut = read.built.cut;
    replay.push_back(ThreadMs() - t);
    t = ThreadMs();
    FitTablePartsToWidth(&page, PictureWidth(job.width, page));
    measureCut = CutBeforeShown(&page, job.width, job.layoutMs);
    measure.push_back(ThreadMs() - t);
    t = ThreadMs();
    LayOutWithinBounds(&page, job.width, 2 * job.layoutMs);
    layout.push_back(ThreadMs() - t);
    PageDocument same;
    ReadPageAnswer(answer, &same, PictureWidth(job.width, same));
    FitTablePartsToWidth(&same, PictureWidth(job.width, same));
    t = ThreadMs();
    same.setPageSize(QSizeF(job.width, -1));
    benchmark::DoNotOptimize(same.documentLayout()->documentSize());
    alone.push_back(ThreadMs() - t);
  }
  const auto least = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
  state.counters["replayMs"] = least(replay);
  state.counters["measureMs"] = least(measure);
  state.counters["layoutMs"] = least(layout);
  state.counters["layoutAloneMs"] = least(alone);
  state.counters["ratio"] = (least(measure) + least(layout)) / least(alone);
  state.counters["workerCut"] = cut ? 1 : 0;
  state.counters["windowCut"] = measureCut ? 1 : 0;
}

// A plain bordered table.
void BM_HonestPrice_PlainTable(benchmark::State& state) { HonestPrice(state, HonestTable()); }
BENCHMARK(BM_HonestPrice_PlainTable)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same inside the one cell of a layout table.
void BM_HonestPrice_InALayoutCell(benchmark::State& state) {
  HonestPrice(state, "<table width=100% cellpadding=4><tr><td>" + HonestTable() + "</td></tr></table>");
}
BENCHMARK(BM_HonestPrice_InALayoutCell)->Unit(benchmark::kMillisecond)->Iterations(3);

// A site's layout: a title row, a column of links beside the content (the
// table and paragraphs), a footer row.
void BM_HonestPrice_TitleContentFooter(benchmark::State& state) {
  const QByteArray links = Repeat("<a href=\"/x\">A section of the site</a><br>", 20);
  const QByteArray content = "<h2>Results</h2>" + Repeat("<p>A paragraph of the page's words, as a site writes them.</p>", 20) +
                             hostile::Table(kMaxTableRows - 20, kMaxTableColumns, "twenty characters ab");
  HonestPrice(state, "<table width=100%><tr><td colspan=2><h1>The site's title</h1></td></tr><tr><td width=150>" +
                         links + "</td><td>" + content + "</td></tr><tr><td colspan=2>The footer, its address and its notice</td></tr></table>");
}
BENCHMARK(BM_HonestPrice_TitleContentFooter)->Unit(benchmark::kMillisecond)->Iterations(3);

// Pages as sites serve them: their peak memory over the pane.
HOSTILE(OrdinaryPage);
HOSTILE(TallPictures);

// ---- An ordinary page (3.5 KB, 4 small pictures) through the real pane and
// its worker, against the same page built in the window as the program did
// before the worker: the builder called here, its pictures decoded here.

constexpr int kOrdinaryPages = 60;

double Quantile(QList<double> values, double q) {
  if (values.isEmpty()) return 0;
  std::sort(values.begin(), values.end());
  return values.at(std::min<qsizetype>(values.size() - 1, qsizetype(q * double(values.size()))));
}

// The event loop runs for `ms`, as between a user's pages (half a second
// here): the workers started ahead get ready meanwhile.
void Idle(int ms) {
  QEventLoop idle;
  QTimer::singleShot(ms, &idle, &QEventLoop::quit);
  idle.exec();
}

double MsSince(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e6; }

void Report(benchmark::State& state, const QList<double>& text, const QList<double>& pictures, int in) {
  state.counters["textMs"] = Quantile(text, 0.5);
  state.counters["textP90Ms"] = Quantile(text, 0.9);
  state.counters["picturesMs"] = Quantile(pictures, 0.5);
  state.counters["picturesP90Ms"] = Quantile(pictures, 0.9);
  state.counters["picturesIn"] = in;
}

// Processor time of this process and of its children that have ended and
// been reaped (the workers), in ms.
struct Cpu {
  double window = 0;
  double workers = 0;
  static Cpu Now() {
    const auto ms = [](const rusage& u) {
      return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
    };
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    return {ms(self), ms(children)};
  }
};

void ReportCpu(benchmark::State& state, const Cpu& before, int pages) {
  // The workers still running (started ahead) are ended and reaped first.
  Idle(300);
  const Cpu after = Cpu::Now();
  state.counters["windowCpuMsPerPage"] = (after.window - before.window) / std::max(1, pages);
  state.counters["workersCpuMsPerPage"] = (after.workers - before.workers) / std::max(1, pages);
}

// How a user goes from page to page: half a second on each (the workers
// started ahead get ready meanwhile), clicking on without a pause, or the
// first page of a run (no worker started yet: a new pane each time, after
// the last one's workers have gone).
enum class Pace { Paused, Clicked, FirstAfterStart };

// From Navigate to the text laid out on screen, and to every picture in and
// laid out; the processor time of the window and of the workers a page.
void OrdinaryThroughWorker(benchmark::State& state, Pace pace) {
  const hostile::Page page = ordinary::OrdinaryPage();
  QList<double> text, pictures;
  int in = 0;
  Cpu before = Cpu::Now();
  std::unique_ptr<Served> served;
  for (auto _ : state) {
    if (!served || pace == Pace::FirstAfterStart) {
      served.reset();
      // The last pane's workers are killed with it: reaped meanwhile.
      if (pace == Pace::FirstAfterStart) Idle(300);
      served = std::make_unique<Served>(page.pictures);
      served->http.Set(QStringLiteral("/page.html"), {.body = page.html});
      served->pane.show();
      if (text.isEmpty()) {
        // The first pane's start is no page's.
        Idle(100);
        before = Cpu::Now();
      }
    }
    WebPane& pane = served->pane;
    if (pace == Pace::Paused) {
      pane.Navigate(QStringLiteral("about:blank"));
      Idle(500);
    }
    QElapsedTimer clock;
    double shown = 0;
    const auto onShown = QObject::connect(&pane, &WebPane::pageShown, &pane, [&] {
      if (pane.showingLocalPage()) return;
      benchmark::DoNotOptimize(pane.document()->documentLayout()->documentSize());
      shown = MsSince(clock);
    });
    QEventLoop loop;
    const auto done = QObject::connect(&pane, &WebPane::picturesDone, &loop, &QEventLoop::quit);
    clock.start();
    pane.Navigate(served->Url("/page.html").toString());
    loop.exec();
    QObject::disconnect(done);
    QObject::disconnect(onShown);
    benchmark::DoNotOptimize(pane.document()->documentLayout()->documentSize());
    pictures.append(MsSince(clock));
    text.append(shown);
    in = CountPictures(pane.document()).in;
    state.SetIterationTime(pictures.constLast() / 1000);
  }
  served.reset();
  ReportCpu(state, before, int(text.size()));
  Report(state, text, pictures, in);
}
void BM_OrdinaryPage_Worker(benchmark::State& state) { OrdinaryThroughWorker(state, Pace::Paused); }
BENCHMARK(BM_OrdinaryPage_Worker)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kOrdinaryPages);
void BM_OrdinaryPage_WorkerClicked(benchmark::State& state) { OrdinaryThroughWorker(state, Pace::Clicked); }
BENCHMARK(BM_OrdinaryPage_WorkerClicked)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kOrdinaryPages);
void BM_OrdinaryPage_WorkerFirstAfterStart(benchmark::State& state) {
  OrdinaryThroughWorker(state, Pace::FirstAfterStart);
}
BENCHMARK(BM_OrdinaryPage_WorkerFirstAfterStart)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kOrdinaryPages / 3);

// The same page fetched by the same network layer and built here: text on
// screen once built and laid out, pictures in once each has been decoded
// here and the page laid out again with them. As the pane does (and did
// before its worker), a page saying what is being loaded is shown while the
// page is fetched.
void OrdinaryInWindow(benchmark::State& state, Pace pace) {
  const hostile::Page page = ordinary::OrdinaryPage();
  Served served(page.pictures);
  served.http.Set(QStringLiteral("/page.html"), {.body = page.html});
  const QUrl url = served.Url("/page.html");
  // The first page after start has a new view and a new network layer, as
  // the pane's first page has.
  std::unique_ptr<QTextBrowser> shown;
  std::unique_ptr<QNetworkAccessManager> fetcher;
  const auto fresh = [&] {
    shown.reset();
    fetcher.reset();
    if (pace == Pace::FirstAfterStart) Idle(300);
    shown = std::make_unique<QTextBrowser>();
    shown->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    shown->resize(600, 400);
    shown->show();
    fetcher = std::make_unique<QNetworkAccessManager>();
  };
  fresh();
  QPointer<PageDocument> previous;
  QList<double> text, pictures;
  QElapsedTimer clock;
  const Cpu before = Cpu::Now();
  for (auto _ : state) {
    if (pace == Pace::FirstAfterStart && !text.isEmpty()) fresh();
    QTextBrowser& view = *shown;
    QNetworkAccessManager& network = *fetcher;
    if (pace == Pace::Paused) Idle(500);
    clock.start();
    auto* loading = new PageDocument(&view);
    loading->setDefaultFont(view.font());
    BuildHtmlPage(QStringLiteral("<p>Loading %1 ...</p>").arg(url.toString().toHtmlEscaped()).toUtf8(), QUrl(), {},
                  loading);
    loading->setPageSize(QSizeF(0, 0));
    view.setDocument(loading);
    delete previous;
    previous = loading;
    QEventLoop fetched;
    QNetworkReply* reply = network.get(QNetworkRequest(url));
    QObject::connect(reply, &QNetworkReply::finished, &fetched, &QEventLoop::quit);
    fetched.exec();
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    auto* document = new PageDocument(&view);
    document->setDefaultFont(view.font());
    document->setBaseUrl(url);
    const BuiltPage built = BuildHtmlPage(body, url, [](const QUrl& p) { return p.scheme() == QLatin1String("http"); },
                                          document);
    document->setPageSize(QSizeF(0, 0));
    view.setDocument(document);
    delete previous;
    previous = document;
    benchmark::DoNotOptimize(document->documentLayout()->documentSize());
    text.append(MsSince(clock));
    qint64 room = kMaxPictureBytes;
    qsizetype waiting = built.pictures.size();
    QEventLoop arrived;
    for (const QUrl& name : built.pictures) {
      QNetworkReply* picture = network.get(QNetworkRequest(name));
      QObject::connect(picture, &QNetworkReply::finished, &arrived, [&, picture, name] {
        document->SetPicture(name, ReadPicture(picture->readAll(), room));
        picture->deleteLater();
        if (--waiting == 0) arrived.quit();
      });
    }
    if (waiting > 0) arrived.exec();
    document->markContentsDirty(0, document->characterCount());
    benchmark::DoNotOptimize(document->documentLayout()->documentSize());
    pictures.append(MsSince(clock));
    state.SetIterationTime(pictures.constLast() / 1000);
  }
  ReportCpu(state, before, int(text.size()));
  Report(state, text, pictures, CountPictures(shown->document()).in);
}
void BM_OrdinaryPage_InWindow(benchmark::State& state) { OrdinaryInWindow(state, Pace::Paused); }
BENCHMARK(BM_OrdinaryPage_InWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kOrdinaryPages);
void BM_OrdinaryPage_InWindowClicked(benchmark::State& state) { OrdinaryInWindow(state, Pace::Clicked); }
BENCHMARK(BM_OrdinaryPage_InWindowClicked)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kOrdinaryPages);
void BM_OrdinaryPage_InWindowFirstAfterStart(benchmark::State& state) { OrdinaryInWindow(state, Pace::FirstAfterStart); }
BENCHMARK(BM_OrdinaryPage_InWindowFirstAfterStart)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kOrdinaryPages / 3);

// The worker's fixed cost: the ordinary page's job (its pictures have jobs of their own)
// given to a worker started for it (no run kept warm), against the same job
// given to one started ahead and ready. Their difference is the worker's
// start-to-ready time, which a pane's page no longer waits for.
void WorkerJob(benchmark::State& state, bool ahead) {
  const hostile::Page page = ordinary::OrdinaryPage();
  PageJob job;
  job.url = QUrl(QStringLiteral("http://127.0.0.1/page.html"));
  job.body = page.html;
  const QByteArray request = WritePageJob(job);
  tavrin::WorkerRun run;
  if (ahead) run.KeepWarm();
  QList<double> times;
  bool ok = true;
  for (auto _ : state) {
    Idle(500);
    QEventLoop loop;
    const auto done = QObject::connect(&run, &tavrin::WorkerRun::finished, &loop, [&](bool answered) {
      ok = ok && answered;
      loop.quit();
    });
    QElapsedTimer clock;
    clock.start();
    run.Start(request);
    loop.exec();
    QObject::disconnect(done);
    times.append(MsSince(clock));
    state.SetIterationTime(times.constLast() / 1000);
  }
  state.counters["jobMs"] = Quantile(times, 0.5);
  state.counters["jobP90Ms"] = Quantile(times, 0.9);
  state.counters["answered"] = ok ? 1 : 0;
}
void BM_OrdinaryPage_WorkerStartedForIt(benchmark::State& state) { WorkerJob(state, false); }
BENCHMARK(BM_OrdinaryPage_WorkerStartedForIt)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kOrdinaryPages);
void BM_OrdinaryPage_WorkerStartedAhead(benchmark::State& state) { WorkerJob(state, true); }
BENCHMARK(BM_OrdinaryPage_WorkerStartedAhead)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kOrdinaryPages);

}  // namespace

int main(int argc, char** argv) { return bench::RunOffscreen(argc, argv); }

#include "web_bench.moc"
