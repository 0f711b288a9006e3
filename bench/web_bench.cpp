// The web pane's budget: how long a fetched page takes from its bytes to a
// laid-out document, for pages at the budget's edges and for the nested page
// the budget turns away (shown then as the pane's own page).
#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QByteArray>
#include <QTextDocument>
#include <QUrl>

#include "demosimulation.h"
#include "web/pagebudget.h"
#include "web/webpane.h"

namespace {

using tavrin::web::WebPane;

QByteArray Nested(const char* open, const char* close, int levels) {
  return QByteArray(open).repeated(levels) + QByteArray(close).repeated(levels);
}

// Shows the page and lays the whole document out, as painting it would.
void Show(benchmark::State& state, const QByteArray& page) {
  WebPane pane;
  pane.resize(600, 400);
  for (auto _ : state) {
    pane.ShowContent(page, QStringLiteral("text/html"), QUrl(QStringLiteral("http://bench.example/")));
    benchmark::DoNotOptimize(pane.document()->documentLayout()->documentSize());
  }
  state.counters["refused"] = pane.showingLocalPage() ? 1 : 0;
  state.counters["KB"] = double(page.size()) / 1024;
}

void BM_NestedDivs(benchmark::State& state) { Show(state, Nested("<div>x", "</div>", int(state.range(0)))); }
BENCHMARK(BM_NestedDivs)->Arg(tavrin::web::kMaxPageNesting)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_NestedTables(benchmark::State& state) {
  Show(state, Nested("<table><tr><td>x", "</td></tr></table>", int(state.range(0))));
}
BENCHMARK(BM_NestedTables)->Arg(tavrin::web::kMaxPageNesting)->Unit(benchmark::kMillisecond);

void BM_FlatElements(benchmark::State& state) {
  Show(state, QByteArray("<span>word </span>").repeated(state.range(0)));
}
BENCHMARK(BM_FlatElements)->Arg(tavrin::web::kMaxPageElements)->Unit(benchmark::kMillisecond);

void BM_TableCells(benchmark::State& state) {
  // Cells open no level: a table as large as the element budget lets it be.
  Show(state, "<table>" + QByteArray("<tr><td>a<td>b<td>c<td>d").repeated(state.range(0) / 5 - 1) + "</table>");
}
BENCHMARK(BM_TableCells)->Arg(tavrin::web::kMaxPageElements)->Unit(benchmark::kMillisecond);

void BM_DeepRuns(benchmark::State& state) {
  // Runs as deep as the budget lets them, as many as its elements allow.
  const int depth = tavrin::web::kMaxPageNesting;
  Show(state, Nested("<div>x", "</div>", depth).repeated(state.range(0) / depth));
}
BENCHMARK(BM_DeepRuns)->Arg(tavrin::web::kMaxPageElements)->Unit(benchmark::kMillisecond);

void BM_LongText(benchmark::State& state) {
  Show(state, "<p>" + QByteArray("words and more words ").repeated(state.range(0) / 21) + "</p>");
}
BENCHMARK(BM_LongText)->Arg(tavrin::web::kMaxDocumentCharacters - 100)->Unit(benchmark::kMillisecond);

void BM_LongestWords(benchmark::State& state) {
  // One paragraph of the longest words the budget lets through.
  const QByteArray word = QByteArray(tavrin::web::kMaxUnbrokenCharacters, 'w') + ' ';
  Show(state, "<p>" + word.repeated(state.range(0) / word.size()));
}
BENCHMARK(BM_LongestWords)->Arg(tavrin::web::kMaxDocumentCharacters - 100)->Unit(benchmark::kMillisecond);

void BM_StyledDeepRuns(benchmark::State& state) {
  // As many style rules as the budget lets through over deep runs of parts.
  const int depth = 100;
  const int runs = 20;
  const qsizetype rules = tavrin::web::kMaxStyleWork / (runs * depth * (depth + 1) / 2 + runs * depth);
  Show(state, "<style>" + QByteArray("div span b{color:red}").repeated(rules) + "</style>" +
                  Nested("<div>x", "</div>", depth).repeated(runs));
}
BENCHMARK(BM_StyledDeepRuns)->Unit(benchmark::kMillisecond);

void BM_PlainText(benchmark::State& state) {
  WebPane pane;
  pane.resize(600, 400);
  const QByteArray text = QByteArray(state.range(0), 'a');  // one line, broken by the pane
  for (auto _ : state) {
    pane.ShowContent(text, QStringLiteral("text/plain"), QUrl(QStringLiteral("http://bench.example/")));
    benchmark::DoNotOptimize(pane.document()->documentLayout()->documentSize());
  }
  state.counters["refused"] = pane.showingLocalPage() ? 1 : 0;
}
BENCHMARK(BM_PlainText)->Arg(tavrin::web::kMaxDocumentCharacters - 100)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunOffscreen(argc, argv); }
