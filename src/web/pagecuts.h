#pragma once
// Where the worker cuts a built page that would cost the window more than it
// may spend: by its layout's time, its height and its paint's time. A cut
// keeps the page's form: it goes into the table or paragraph that holds the
// cost (a nested table's rows, a paragraph's lines), keeps every kept row a
// table row, and ends the page with kRestNotShown after a whole row.
#include <QTextDocument>
#include <QtGlobal>
#include <climits>

class QTextTable;

namespace tavrin::web {

// Lays `document` out at `width` item by item at the top level, measuring the
// processor time of this thread (its font loaded before the clock starts),
// and cuts it where the layout passes `budgetMs`, ending it with
// kRestNotShown. The cut falls as far into what the costly step laid out as
// its measured cost fits in the budget left (nine tenths of it, shared out by
// height): when that step laid out a table, the items before it stay and the
// table keeps its rows above that point, going into the row there when it
// holds a table (a page laid out in one outer table keeps the inner table's
// first rows); else a paragraph keeps its lines above it. What is kept is
// measured again (when the time allows) and cut again if it still passes, so
// its layout costs no more than the budget wherever it is done again. False
// when the whole page was laid out within it, or `budgetMs` is 0 (then laid
// out only as far as the layout's first step).
// `spareMs`: the most processor time the caller can give the whole cut; the
// second layout of what is kept takes at most half of what is left of it
// after the first (less is kept), and is measured only when that half exceeds
// the budget.
bool CutAtLayoutCost(QTextDocument* document, qreal width, int budgetMs, int spareMs = INT_MAX);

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
// rest; a cell that spans across the cut ends at it.
void KeepFirstRows(QTextTable* table, int rows);

}  // namespace tavrin::web
