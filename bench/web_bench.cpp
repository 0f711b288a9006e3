// The web pane's page builder: how long a fetched page takes from its bytes
// to a laid-out document, for the costliest pages the builder can make (each
// of its bounds reached) and for the hostile pages that once held the window
// for seconds or for good.
#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QByteArray>
#include <QTextDocument>
#include <QUrl>

#include "demosimulation.h"
#include "web/pagebuilder.h"
#include "web/webpane.h"

namespace {

using namespace tavrin::web;

// Shows the page and lays the whole document out, as painting it would.
void Show(benchmark::State& state, const QByteArray& page, const QString& type = QStringLiteral("text/html")) {
  WebPane pane;
  // Pictures are asked of a closed port on this machine: nothing leaves it.
  pane.setHostFilter([](const QString& host) { return host == QLatin1String("127.0.0.1"); });
  pane.resize(600, 400);
  for (auto _ : state) {
    pane.ShowContent(page, type, QUrl(QStringLiteral("http://127.0.0.1:1/")));
    benchmark::DoNotOptimize(pane.document()->documentLayout()->documentSize());
  }
  state.counters["refused"] = pane.showingLocalPage() ? 1 : 0;
  state.counters["cut"] = pane.toPlainText().endsWith(kRestNotShown) ? 1 : 0;
  state.counters["KB"] = double(page.size()) / 1024;
  state.counters["blocks"] = pane.document()->blockCount();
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

}  // namespace

int main(int argc, char** argv) { return bench::RunOffscreen(argc, argv); }
