#pragma once
// Where the worker cuts a built page that would cost the window more than it
// may spend: by its layout's time, its height and its paint's time. A cut
// keeps the page's form: it goes into the table or paragraph that holds the
// cost (a nested table's rows, a paragraph's lines), keeps every kept row a
// table row, and ends the page with kRestNotShown after a whole row.
#include <QList>
#include <QTextDocument>
#include <QtGlobal>
#include <climits>

class QTextTable;

namespace tavrin::web {

// How the layout's cost is measured, and what it laid out.
struct LayoutSteps {
  // Every beginning is laid out in a copy, the whole page too: the page
  // itself is left without a layout (the window's text edit lays it out once
  // as it shows it). Else the whole page is laid out in place.
  bool inCopiesOnly = false;
  // In copies only: the whole page is not laid out in a copy when the pace
  // of a beginning of an eighth of it at least says it fits the bound, the
  // pace times how far it is foretold at most four times the bound (half the
  // bound from an eighth, all of it from a quarter); it is left without a
  // layout, for the caller's own layout (which must then bound itself), so
  // that an honest page is not laid out twice. Its beginnings then grow only
  // as far as such a beginning.
  bool wholeLeftToCaller = false;
  // The beginnings laid out, each as the position where it ends, in order.
  QList<int> laidOut;
};
// The first beginning measured, in characters; each later one at most four
// times the one before (the whole page up to eight times, when the pace says
// it costs half the bound). At most so many are measured.
inline constexpr int kFirstLayoutStep = 2000;
inline constexpr int kMaxLayoutSteps = 24;

// Cuts `document` where laying it out at `width` passes `budgetMs` of this
// thread's processor time (its font loaded before the clock starts), ending
// it with kRestNotShown. The layout is never asked to do more than a
// beginning of the page that the pace so far says fits: beginnings of the
// page, each ending at a place in the document's order (inside a table's
// rows, a nested table's, a paragraph's words), are laid out in copies,
// growing at most fourfold, and the page keeps the longest that fitted nine
// tenths of the bound. A beginning that ends inside a table keeps the rows
// above it, and goes into the row there when that row holds the table it
// ends in, or is the table's first (a page laid out in an outer table keeps
// its inner table's first rows; a one-cell table its lines); one that ends
// in a paragraph keeps its words before it. False when the whole page was
// laid out within the bound, or `budgetMs` is 0 (then laid out only as far
// as the layout's first step).
// `spareMs`: the most processor time the caller can give the whole cut; a
// third of it at most goes to measuring and the cut's own edit (reckoned at
// the pace its copies were made), the rest to the layout of what is kept.
// `steps` (may be null): how to measure, and what was laid out.
bool CutAtLayoutCost(QTextDocument* document, qreal width, int budgetMs, int spareMs = INT_MAX,
                     LayoutSteps* steps = nullptr);

// Whether a page is too small for its layout to come near any bound worth
// measuring, so that it is laid out once, in the window: at most 8,000
// characters in 1,000 paragraphs, all of them Latin letters, digits and
// signs (below U+0300: no combining marks, no other script that brings in a
// fallback font) or the usual punctuation and currency signs, and at most
// 100 table cells, no table inside another. Its
// height stays far within kMaxPageHeight whatever its formats (every line,
// paragraph margin and picture at its largest), and its layout takes some
// tens of milliseconds at most (bench/README.md: the costliest such pages).
inline constexpr int kCheapLayoutCharacters = 8000;
inline constexpr int kCheapLayoutBlocks = 1000;
inline constexpr qsizetype kCheapLayoutCells = 100;
bool TooSmallToCostItsLayout(QTextDocument* document);

// Cuts a document laid out taller than `height` (at the layout's current
// width) where it passes nine tenths of that height, as the layout's cut
// does, and ends it with kRestNotShown; false when it is not that tall.
bool CutAtHeight(QTextDocument* document, qreal height);

// Paints the laid-out document once, a screen at a time, into an image at
// the screen's pixel ratio `scale`, measuring the processor time of this
// thread (after one paint of its first screen, which sets up what later
// paints reuse), and cuts it at the top of the screen whose paint passes
// `budgetMs` (a table after its rows above it, a paragraph after its lines
// above it, as the layout's cut does), ending it with kRestNotShown: the
// window's paint of what is kept then costs no more than that. False when it
// was painted within it, or `budgetMs` is 0, or the page is too small for its
// paint to cost that much (at most 20,000 characters of 512 distinct ones and
// 1,000 table cells: not painted).
bool CutAtPaintCost(QTextDocument* document, qreal scale, int budgetMs);

// Keeps the first `rows` rows of `table` (at least one) and removes the
// rest; a cell that spans across the cut ends at it. It costs a few passes
// over the table, however many of its cells span rows or columns.
void KeepFirstRows(QTextTable* table, int rows);

}  // namespace tavrin::web
