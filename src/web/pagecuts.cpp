#include "web/pagecuts.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QtMath>
#include <algorithm>
#include <ctime>
#include <optional>
#include <utility>
#include <vector>

#include "web/pagebuilder.h"

namespace tavrin::web {

void KeepFirstRows(QTextTable* table, int rows) {
  rows = std::max(rows, 1);
  if (rows >= table->rows()) return;
  // A cell spanning across the cut ends at it, and every cell past it is made
  // one cell wide and high: the table's own removal of rows mends spans
  // only in part, and a cell it leaves would outlive its rows.
  for (int r = 0; r < table->rows(); ++r) {
    for (int c = 0; c < table->columns(); ++c) {
      const QTextTableCell cell = table->cellAt(r, c);
      if (cell.row() != r || cell.column() != c || (cell.rowSpan() == 1 && cell.columnSpan() == 1)) continue;
      if (r >= rows)
        table->splitCell(r, c, 1, 1);
      else if (r + cell.rowSpan() > rows)
        table->splitCell(r, c, rows - r, cell.columnSpan());
    }
  }
  table->removeRows(rows, table->rows() - rows);
}

namespace {

// The top of a table row: of the cells that start in it, the highest.
qreal RowTop(QAbstractTextDocumentLayout* layout, QTextTable* table, int row) {
  qreal top = -1;
  for (int c = 0; c < table->columns(); ++c) {
    const QTextTableCell cell = table->cellAt(row, c);
    if (cell.row() != row || cell.column() != c) continue;
    const qreal y = layout->blockBoundingRect(cell.firstCursorPosition().block()).top();
    if (top < 0 || y < top) top = y;
  }
  return top;
}

// Where an item of a frame starts, so that it goes with all after it.
int ItemStart(const QTextFrame::iterator& it) {
  if (QTextFrame* frame = it.currentFrame()) return frame->firstPosition() - 1;
  return it.currentBlock().position();
}

QTextBlock ItemEnd(const QTextFrame::iterator& it) {
  if (QTextFrame* frame = it.currentFrame()) return frame->lastCursorPosition().block();
  return it.currentBlock();
}

QRectF ItemBox(QAbstractTextDocumentLayout* layout, const QTextFrame::iterator& it) {
  if (QTextFrame* frame = it.currentFrame()) return layout->frameBoundingRect(frame);
  return layout->blockBoundingRect(it.currentBlock());
}

// Whether the layout has reached an item: a block not laid out has no lines.
bool LaidOut(const QTextFrame::iterator& it) {
  const QTextBlock first = it.currentFrame() ? it.currentFrame()->firstCursorPosition().block() : it.currentBlock();
  return first.layout() && first.layout()->lineCount() > 0;
}

// A cut read from the laid-out document and made once its layout is set
// aside (an edit to a laid-out document lays it out again). The stretches
// removed are held as selections, which keep their place through the other
// edits; no edit removes a table whose rows another one cuts.
struct Cut {
  std::vector<QTextCursor> gone;
  std::vector<std::pair<QTextTable*, int>> rows;  // a table and the rows it keeps

  void Remove(QTextDocument* document, int from, int to) {
    if (from >= to) return;
    QTextCursor stretch(document);
    stretch.setPosition(from);
    stretch.setPosition(to, QTextCursor::KeepAnchor);
    gone.push_back(stretch);
  }

  // The page, cut, ends with the line saying that the rest is not shown.
  void Make(QTextDocument* document) {
    document->setPageSize(QSizeF(0, 0));
    QTextCursor edit(document);
    edit.beginEditBlock();
    for (QTextCursor& stretch : gone) stretch.removeSelectedText();
    for (const auto& [table, keep] : rows) KeepFirstRows(table, keep);
    EndWithRestNotShown(document);
    edit.endEditBlock();
  }
};

void PlanItems(QAbstractTextDocumentLayout* layout, QTextFrame::iterator it, int end, qreal y, Cut* cut);

// The rows of a table crossed by `y` that it keeps: those that end above it,
// and the row across it when that row holds a table crossed by it (the row's
// cells are then cut at `y` too, so a page laid out in an outer table keeps
// its inner table's first rows). 0: none.
int PlanTable(QAbstractTextDocumentLayout* layout, QTextTable* table, qreal y, Cut* cut) {
  int keep = 0;
  while (keep + 1 < table->rows() && RowTop(layout, table, keep + 1) <= y) ++keep;
  // `keep` is now the row across `y`.
  std::vector<QTextTableCell> across;
  bool holdsTable = false;
  for (int c = 0; c < table->columns(); ++c) {
    const QTextTableCell cell = table->cellAt(keep, c);
    if (cell.row() != keep || cell.column() != c) continue;
    across.push_back(cell);
    for (QTextFrame::iterator it = cell.begin(); !it.atEnd() && !holdsTable; ++it) {
      const QRectF box = it.currentFrame() ? layout->frameBoundingRect(it.currentFrame()) : QRectF();
      holdsTable = box.top() < y && box.bottom() > y;
    }
  }
  if (!holdsTable) return keep;
  for (const QTextTableCell& cell : across) PlanItems(layout, cell.begin(), cell.lastPosition(), y, cut);
  return keep + 1;
}

// Cuts the items of a frame from `it` on at `y`: those that end above it
// stay, the one across it is cut inside (a table between its rows, a
// paragraph between its lines) or goes, and what follows it up to `end` goes.
void PlanItems(QAbstractTextDocumentLayout* layout, QTextFrame::iterator it, int end, qreal y, Cut* cut) {
  QTextDocument* document = layout->document();
  for (; !it.atEnd(); ++it) {
    const QRectF box = ItemBox(layout, it);
    if (box.bottom() <= y) continue;
    if (auto* table = qobject_cast<QTextTable*>(it.currentFrame())) {
      if (const int keep = PlanTable(layout, table, y, cut); keep > 0) {
        cut->rows.emplace_back(table, keep);
        return cut->Remove(document, table->lastPosition() + 1, end);
      }
    } else if (!it.currentFrame()) {
      // The lines that end above `y` stay; none: the paragraph goes.
      const QTextBlock block = it.currentBlock();
      const QTextLayout* lines = block.layout();
      const int count = lines ? lines->lineCount() : 0;
      int above = 0;
      while (above < count && box.top() + lines->lineAt(above).y() + lines->lineAt(above).height() <= y) ++above;
      if (above > 0 && above == count) continue;  // only its margin below reaches past `y`
      if (above > 0) return cut->Remove(document, block.position() + lines->lineAt(above).textStart(), end);
    }
    return cut->Remove(document, ItemStart(it), end);
  }
}

// Cuts a laid-out document at the height `y` from the item `from` on (the
// items before it stay); false when nothing there reaches below `y`.
bool CutAtY(QTextDocument* document, const QTextFrame::iterator& from, qreal y) {
  QAbstractTextDocumentLayout* layout = document->documentLayout();
  QTextFrame::iterator it = from;
  while (!it.atEnd() && ItemBox(layout, it).bottom() <= y) ++it;
  if (it.atEnd()) return false;
  Cut cut;
  PlanItems(layout, it, document->characterCount() - 1, y, &cut);
  cut.Make(document);
  return true;
}

qint64 ThreadCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The text layout goes on step by step as far as each item asks (a step of
// a thousand characters and more; a table is laid out whole in one step).
struct Passed {
  QTextFrame::iterator item;  // where the step that passed the budget began
  qint64 before = 0;          // the time spent before that step (ns)
  qint64 cost = 0;            // the step's own
};

// Lays the document out afresh at `width` item by item at the top level on
// this thread's processor clock; the step that passes `budget` (ns), if any.
std::optional<Passed> LayOutWithin(QTextDocument* document, qreal width, qint64 budget) {
  const qint64 start = ThreadCpuNs();
  // A new width lays the document out again from its first step.
  document->setPageSize(QSizeF(width, -1));
  QAbstractTextDocumentLayout* layout = document->documentLayout();
  qint64 now = ThreadCpuNs();
  if (now - start > budget) return Passed{document->rootFrame()->begin(), 0, now - start};
  for (QTextFrame::iterator it = document->rootFrame()->begin(); !it.atEnd(); ++it) {
    const qint64 before = now;
    layout->blockBoundingRect(ItemEnd(it));
    now = ThreadCpuNs();
    if (now - start > budget) return Passed{it, before - start, now - before};
  }
  return std::nullopt;
}

// Cuts where the layout passed its budget, as far into what the costly step
// laid out as its cost fits in what was left of the budget when the step
// began (nine tenths: no two rows or lines cost quite the same), shared out
// by height. A table the step laid out takes that share alone (the items
// before it in the step stay); else the step's items share it.
void CutWherePassed(QTextDocument* document, const Passed& passed, qint64 left) {
  QAbstractTextDocumentLayout* layout = document->documentLayout();
  const double share = std::clamp(0.9 * double(left) / double(std::max<qint64>(passed.cost, 1)), 0.0, 1.0);
  QTextFrame::iterator from = passed.item;
  QRectF step = LaidOut(from) ? ItemBox(layout, from) : QRectF();
  for (QTextFrame::iterator it = passed.item; !it.atEnd() && LaidOut(it); ++it) {
    if (qobject_cast<QTextTable*>(it.currentFrame())) {
      from = it;
      step = ItemBox(layout, it);
      break;
    }
    step = step.united(ItemBox(layout, it));
  }
  // The top of the step's first item itself when nothing of it fits: it goes whole.
  const qreal y = step.top() + share * step.height();
  if (!CutAtY(document, from, y)) {
    Cut whole;
    whole.Remove(document, ItemStart(from), document->characterCount() - 1);
    whole.Make(document);
  }
}

}  // namespace

bool CutAtLayoutCost(QTextDocument* document, qreal width, int budgetMs, int spareMs) {
  if (budgetMs <= 0) {
    document->setPageSize(QSizeF(width, -1));
    document->documentLayout();  // lays out the first step
    return false;
  }
  // The first layout of a process loads its font: that is the process's
  // start, not the page's cost, so it is done before the clock starts.
  QTextDocument warm;
  warm.setDefaultFont(document->defaultFont());
  QTextCursor(&warm).insertText(QStringLiteral("Aa"));
  warm.setPageSize(QSizeF(width, -1));
  warm.documentLayout()->documentSize();

  const qint64 budget = qint64(budgetMs) * 1000000;
  const qint64 spare = qint64(spareMs) * 1000000;
  const qint64 start = ThreadCpuNs();
  std::optional<Passed> passed = LayOutWithin(document, width, budget);
  if (!passed) return false;
  // What is kept is laid out again: its cost comes out of half the time to spare.
  const qint64 room = (spare - (ThreadCpuNs() - start)) / 2;
  CutWherePassed(document, *passed, std::min(budget - passed->before, room));
  // What is kept is measured again when the time allows: a table whose first
  // rows cost more than its others, or a page measured on a clock slowed by a
  // busy machine, is cut again where it passes.
  if (ThreadCpuNs() - start < 2 * budget && room > budget) {
    passed = LayOutWithin(document, width, budget);
    if (!passed) return true;
    CutWherePassed(document, *passed, budget - passed->before);
  }
  document->setPageSize(QSizeF(width, -1));
  document->documentLayout();
  return true;
}

bool CutAtHeight(QTextDocument* document, qreal height) {
  QAbstractTextDocumentLayout* layout = document->documentLayout();
  if (layout->documentSize().height() <= height) return false;
  // Nine tenths: room for the line after the cut and the last table's edge.
  const qreal width = document->pageSize().width();
  if (!CutAtY(document, document->rootFrame()->begin(), height * 0.9)) EndWithRestNotShown(document);
  document->setPageSize(QSizeF(width, -1));
  // A cell spanning rows from above the cut may still reach past the height:
  // then its table goes as a whole.
  if (layout->documentSize().height() > height) {
    for (QTextFrame::iterator it = document->rootFrame()->begin(); !it.atEnd(); ++it) {
      if (!it.currentFrame() || layout->frameBoundingRect(it.currentFrame()).bottom() <= height) continue;
      Cut whole;
      whole.Remove(document, ItemStart(it), document->characterCount() - 1);
      whole.Make(document);
      document->setPageSize(QSizeF(width, -1));
      break;
    }
  }
  return true;
}

namespace {

// What a page holds, as far as its layout's and paint's costs go.
struct Holdings {
  int characters = 0;
  int blocks = 0;
  qsizetype cells = 0;
  bool nestedTables = false;
  qsizetype distinct = 0;  // distinct characters, counted up to a cap
  bool latin = true;       // every character Latin, or a sign every text font has
};

// Latin letters, digits and signs (no combining marks), the usual
// punctuation and currency signs, and the characters the builder makes
// itself (line breaks, tabs, pictures' places, places to break a long word,
// list bullets): characters every text font has, set without a fallback font.
bool Latin(char32_t c) {
  return c < 0x300 || (c >= 0x2010 && c <= 0x2027) || (c >= 0x2030 && c <= 0x205e) || (c >= 0x20a0 && c <= 0x20c0) ||
         c == QChar::ObjectReplacementCharacter || c == 0x200b;
}

// Table cells in a frame and the frames inside it; whether a table holds another.
void CountTables(QTextFrame* frame, bool inTable, Holdings* holds) {
  const bool table = qobject_cast<QTextTable*>(frame) != nullptr;
  if (table) {
    holds->cells += qsizetype(static_cast<QTextTable*>(frame)->rows()) * static_cast<QTextTable*>(frame)->columns();
    holds->nestedTables = holds->nestedTables || inTable;
  }
  for (QTextFrame* inner : frame->childFrames()) CountTables(inner, inTable || table, holds);
}

Holdings HoldingsOf(QTextDocument* document, qsizetype distinctCap) {
  Holdings holds;
  holds.characters = document->characterCount();
  holds.blocks = document->blockCount();
  CountTables(document->rootFrame(), false, &holds);
  QSet<char32_t> distinct;
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    for (const char32_t c : block.text().toUcs4()) {
      holds.latin = holds.latin && Latin(c);
      if (distinct.size() <= distinctCap) distinct.insert(c);
    }
  }
  holds.distinct = distinct.size();
  return holds;
}

// Whether a page is too small for its paint to cost a bound worth measuring:
// a few pages of text in a few hundred distinct characters, a few tables.
// Painting it to find out would cost more than its paint in the window (the
// first paint of a process sets up every font and glyph it draws).
bool TooSmallToCostItsPaint(QTextDocument* document) {
  constexpr int kCharacters = 20000;
  constexpr qsizetype kDistinct = 512;
  constexpr qsizetype kCells = 1000;
  if (document->characterCount() > kCharacters) return false;
  const Holdings holds = HoldingsOf(document, kDistinct);
  return holds.cells <= kCells && holds.distinct <= kDistinct;
}

}  // namespace

bool TooSmallToCostItsLayout(QTextDocument* document) {
  if (document->characterCount() > kCheapLayoutCharacters || document->blockCount() > kCheapLayoutBlocks) return false;
  const Holdings holds = HoldingsOf(document, 0);
  return holds.cells <= kCheapLayoutCells && !holds.nestedTables && holds.latin;
}

bool CutAtPaintCost(QTextDocument* document, qreal scale, int budgetMs) {
  if (budgetMs <= 0 || TooSmallToCostItsPaint(document)) return false;
  const QSizeF size = document->documentLayout()->documentSize();
  // A screen at a time, as the window paints it (a screen is never taller).
  constexpr qreal kScreen = 1200;
  scale = std::clamp<qreal>(scale, 1, 4);
  QImage canvas(QSize(qCeil(size.width() * scale), qCeil(kScreen * scale)), QImage::Format_ARGB32_Premultiplied);
  canvas.setDevicePixelRatio(scale);
  {
    // The first paint of a document sets up what its later paints reuse (the
    // fonts of its formats): one paint of its first screen before the clock.
    QPainter painter(&canvas);
    document->drawContents(&painter, QRectF(0, 0, size.width(), kScreen));
  }
  const qint64 budget = qint64(budgetMs) * 1000000;
  const qint64 start = ThreadCpuNs();
  for (qreal y = 0; y < size.height(); y += kScreen) {
    QPainter painter(&canvas);
    painter.translate(0, -y);
    document->drawContents(&painter, QRectF(0, y, size.width(), kScreen));
    painter.end();
    if (ThreadCpuNs() - start > budget) {
      const qreal width = document->pageSize().width();
      if (!CutAtY(document, document->rootFrame()->begin(), y)) EndWithRestNotShown(document);
      document->setPageSize(QSizeF(width, -1));
      return true;
    }
  }
  return false;
}

}  // namespace tavrin::web
