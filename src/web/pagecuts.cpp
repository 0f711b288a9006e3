#include "web/pagecuts.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QHash>
#include <QSet>
#include <QTextList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextTable>
#include <QtMath>
#include <algorithm>
#include <ctime>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "web/pagebuilder.h"

namespace tavrin::web {

void KeepFirstRows(QTextTable* table, int rows) {
  rows = std::max(rows, 1);
  const int total = table->rows();
  const int columns = table->columns();
  if (rows >= total) return;
  // A cell spanning across the cut ends at it: at most one a column, each
  // split once (a split costs a pass over the whole table).
  for (int c = 0; c < columns;) {
    const QTextTableCell cell = table->cellAt(rows - 1, c);
    if (cell.row() < 0) break;
    if (cell.row() + cell.rowSpan() > rows) table->splitCell(cell.row(), cell.column(), rows - cell.row(), cell.columnSpan());
    c = cell.column() + std::max(cell.columnSpan(), 1);
  }
  // The table's removal of rows takes a cell one row high whole, but takes
  // only one row from a cell spanning rows (the rest would outlive its rows).
  // Cells spanning rows below the cut are emptied and merged into one, which
  // is split into cells one row high: each step a single pass, not one a cell.
  bool spansRows = false;
  for (int r = rows; r < total && !spansRows; ++r)
    for (int c = 0; c < columns && !spansRows; ++c) spansRows = table->cellAt(r, c).rowSpan() > 1;
  if (spansRows) {
    QTextDocument* document = table->document();
    QTextCursor edit(document);
    edit.beginEditBlock();
    for (int r = rows; r < total; ++r)
      for (int c = 0; c < columns; ++c) {
        const QTextTableCell cell = table->cellAt(r, c);
        if (cell.row() != r || cell.column() != c || cell.firstPosition() >= cell.lastPosition()) continue;
        QTextCursor content(document);
        content.setPosition(cell.firstPosition());
        content.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
        content.removeSelectedText();
      }
    table->mergeCells(rows, 0, total - rows, columns);
    table->splitCell(rows, 0, 1, columns);
    edit.endEditBlock();
    // A merge refused (a table not whole below the cut): each cell split on its own.
    for (int r = rows; r < table->rows(); ++r)
      for (int c = 0; c < columns; ++c) {
        const QTextTableCell cell = table->cellAt(r, c);
        if (cell.row() == r && cell.column() == c && cell.rowSpan() > 1) table->splitCell(r, c, 1, cell.columnSpan());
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

QRectF ItemBox(QAbstractTextDocumentLayout* layout, const QTextFrame::iterator& it) {
  if (QTextFrame* frame = it.currentFrame()) return layout->frameBoundingRect(frame);
  return layout->blockBoundingRect(it.currentBlock());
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

// The place at or before `at` where a line may break (a blank, a place to
// break a long word, a paragraph's start): a cut never falls inside a word.
int BreakAtOrBefore(QTextDocument* document, int at) {
  const QTextBlock block = document->findBlock(at);
  const QString text = block.text();
  const int offset = std::min(at - block.position(), int(text.size()));
  if (offset <= 0) return block.position();
  QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
  breaks.setPosition(offset);
  if (!breaks.isAtBoundary()) breaks.toPreviousBoundary();
  return block.position() + int(std::max<qsizetype>(0, breaks.position()));
}

// Plans keeping what comes before `at` in the document's order and no more:
// the paragraph there keeps its words before it; a table holding it keeps
// its rows above it, and the row there too when the cut goes into a table in
// that row (its cells after the one cut are emptied) or when it is the
// table's first row; what follows each table in what holds it goes.
void PlanBeginning(QTextDocument* document, int at, Cut* cut) {
  at = BreakAtOrBefore(document, at);
  int from = at;
  bool intoRow = false;  // the cut came up from a table inside this row's cell
  QTextFrame* frame = document->frameAt(at);
  while (frame && frame != document->rootFrame()) {
    auto* table = qobject_cast<QTextTable*>(frame);
    if (!table) {
      cut->Remove(document, from, frame->lastPosition());
    } else if (const QTextTableCell cell = table->cellAt(at); cell.row() > 0 && !intoRow) {
      cut->rows.emplace_back(table, cell.row());
    } else {
      cut->Remove(document, from, cell.lastPosition());
      const int row = cell.row();
      for (int c = cell.column() + cell.columnSpan(); c < table->columns(); ++c) {
        const QTextTableCell later = table->cellAt(row, c);
        if (later.row() == row && later.column() == c) cut->Remove(document, later.firstPosition(), later.lastPosition());
      }
      cut->rows.emplace_back(table, row + 1);
    }
    from = frame->lastPosition() + 1;
    frame = frame->parentFrame();
    intoRow = true;
  }
  cut->Remove(document, from, document->characterCount() - 1);
}

// Copies what comes before a place in the document's order, in its form:
// its paragraphs and their lists, and of each table the rows up to the one
// that place is in, each cell up to it. The copy costs what it holds, not
// what the page holds after it.
class BeginningCopy {
 public:
  explicit BeginningCopy(int at) : at_(at) {}

  // The items from `it` on (a frame's or a cell's), into the empty block of
  // `cursor`; `cell`: the first block of a cell, whose character format is
  // the cell's own (its spans), set with the cell.
  void Items(QTextFrame::iterator it, QTextCursor cursor, bool cell = false) {
    bool fresh = true;  // the cursor's block is empty and not yet used
    for (; !it.atEnd() && !done_; ++it) {
      if (QTextFrame* frame = it.currentFrame()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table) continue;
        if (table->firstPosition() > at_) return Done();
        QTextCursor after = Table(table, cursor);
        cursor = after;
        fresh = true;
        cell = false;
        continue;
      }
      const QTextBlock block = it.currentBlock();
      if (block.position() > at_) return Done();
      if (fresh) {
        cursor.setBlockFormat(block.blockFormat());
        if (!cell) cursor.setBlockCharFormat(block.charFormat());
      } else {
        cursor.insertBlock(block.blockFormat(), block.charFormat());
      }
      fresh = false;
      cell = false;
      if (QTextList* list = block.textList()) {
        if (QTextList* made = lists_.value(list)) made->add(cursor.block());
        else lists_.insert(list, cursor.createList(list->format()));
      }
      for (QTextBlock::iterator f = block.begin(); !f.atEnd(); ++f) {
        const QTextFragment fragment = f.fragment();
        if (fragment.position() >= at_) return Done();
        cursor.insertText(fragment.text().left(at_ - fragment.position()), fragment.charFormat());
      }
    }
  }

 private:
  void Done() { done_ = true; }

  // The table's rows up to the one `at_` is in, at the cursor; the place after it.
  QTextCursor Table(QTextTable* table, QTextCursor& cursor) {
    int rows = table->rows();
    if (at_ <= table->lastPosition()) rows = std::max(0, table->cellAt(at_).row()) + 1;
    QTextTable* made = cursor.insertTable(rows, table->columns(), table->format());
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(r, c);
        if (cell.row() == r && cell.column() == c && (cell.rowSpan() > 1 || cell.columnSpan() > 1))
          made->mergeCells(r, c, std::min(cell.rowSpan(), rows - r), cell.columnSpan());
      }
    }
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(r, c);
        if (cell.row() != r || cell.column() != c) continue;
        // Its spans stay the merge's, within the rows copied.
        QTextTableCell into = made->cellAt(r, c);
        QTextTableCellFormat format = cell.format().toTableCellFormat();
        format.setProperty(QTextFormat::TableCellRowSpan, into.rowSpan());
        format.setProperty(QTextFormat::TableCellColumnSpan, into.columnSpan());
        into.setFormat(format);
      }
    }
    for (int r = 0; r < rows && !done_; ++r) {
      for (int c = 0; c < table->columns() && !done_; ++c) {
        const QTextTableCell cell = table->cellAt(r, c);
        if (cell.row() != r || cell.column() != c) continue;
        if (cell.firstPosition() > at_) {
          Done();
          break;
        }
        Items(cell.begin(), made->cellAt(r, c).firstCursorPosition(), true);
      }
    }
    return After(made);
  }

  static QTextCursor After(QTextTable* table) {
    QTextCursor after = table->lastCursorPosition();
    after.movePosition(QTextCursor::NextBlock);
    return after;
  }

  int at_;
  bool done_ = false;
  QHash<QTextList*, QTextList*> lists_;
};

// A copy of the page's beginning up to `at` (at a place to break), ended
// with the line, in a document of the pane's kind (its pictures and nothing else).
std::unique_ptr<PageDocument> CopyOfBeginning(QTextDocument* document, int at) {
  auto copy = std::make_unique<PageDocument>();
  copy->setDefaultFont(document->defaultFont());
  copy->setDefaultTextOption(document->defaultTextOption());
  copy->setIndentWidth(document->indentWidth());
  copy->rootFrame()->setFrameFormat(document->rootFrame()->frameFormat());
  if (auto* page = qobject_cast<PageDocument*>(document)) copy->TakePicturesOf(*page);
  QTextCursor edit(copy.get());
  edit.beginEditBlock();
  BeginningCopy(BreakAtOrBefore(document, at)).Items(document->rootFrame()->begin(), edit);
  edit.endEditBlock();
  EndWithRestNotShown(copy.get());
  return copy;
}

// The processor time (ns) of laying out the page's beginning up to `at` at
// `width` (its layout alone): in a copy, or the page itself when `at` is its
// end and `inPlace`. `made` gets what making the copy took (0 in place).
qint64 BeginningCost(QTextDocument* document, qreal width, int at, bool inPlace, qint64* made) {
  std::unique_ptr<PageDocument> copy;
  QTextDocument* laid = document;
  *made = 0;
  if (!inPlace) {
    const qint64 making = ThreadCpuNs();
    copy = CopyOfBeginning(document, at);
    *made = ThreadCpuNs() - making;
    laid = copy.get();
  }
  const qint64 start = ThreadCpuNs();
  laid->setPageSize(QSizeF(width, -1));
  laid->documentLayout()->documentSize();
  return ThreadCpuNs() - start;
}

}  // namespace

bool CutAtLayoutCost(QTextDocument* document, qreal width, int budgetMs, int spareMs, LayoutSteps* steps) {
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

  // Nine tenths of the bound: no two beginnings cost quite in proportion.
  const qint64 target = qint64(budgetMs) * 900000;
  // A third of the time to spare goes to measuring (a step may cost more than
  // its pace foretold); the rest to laying out and painting what is kept.
  const qint64 spare = spareMs == INT_MAX ? std::numeric_limits<qint64>::max() : qint64(spareMs) * 1000000;
  const qint64 measuring = spare == std::numeric_limits<qint64>::max() ? spare : spare / 3;
  const int end = document->characterCount() - 1;
  const bool inPlace = !steps || !steps->inCopiesOnly;
  const qint64 start = ThreadCpuNs();
  int kept = 0;  // the longest beginning laid out within the bound
  bool lastTry = false;
  int at = std::min(end, kFirstLayoutStep);
  // The cut's own edit (what follows the beginning kept goes) is paid from
  // the measuring's share: reckoned at the pace of the copies' making, the
  // costliest a character so far, which writes what the edit takes away.
  double editPace = 0;
  for (int step = 0; step < kMaxLayoutSteps; ++step) {
    qint64 made = 0;
    const qint64 cost = BeginningCost(document, width, at, inPlace && at >= end, &made);
    editPace = std::max(editPace, double(made) / double(std::max(at, 1)));
    if (steps) steps->laidOut.append(at);
    // The whole page, measured, needs no room for a guess.
    if (at >= end && cost <= qint64(budgetMs) * 1000000) return false;
    if (cost > target) {
      // Not even this beginning fits: a shorter one, in proportion.
      if (kept > 0) break;
      at = int(double(at) * 0.8 * double(target) / double(cost));
      if (at < 1) break;
      continue;
    }
    kept = at;
    if (at >= end) return false;
    // The next beginning is at most four times as long, and costs half the
    // bound at the pace so far; once that is not a quarter more, the last is
    // one that costs nine tenths of it at that pace.
    const double room = double(target) / double(std::max<qint64>(cost, 1));
    double grow = std::min(4.0, room / 2);
    // The whole page is laid out whole when the pace says it fits the bound
    // (it is then shown with no more layouts than that), or half of it when
    // it is up to eight times the beginning laid out.
    const double whole = double(end) / double(at);
    const double bound = double(budgetMs) * 1e6;
    const double projected = whole * double(cost);
    if (!inPlace && steps->wholeLeftToCaller) {
      // The whole is left once a beginning of an eighth of the page at least
      // says it fits the bound, with room for a pace that grows with the
      // page: the pace times how far it is foretold at most four times the
      // bound (half of it from an eighth, all of it from a quarter).
      if (whole <= 8 && projected <= bound && projected * whole <= 4 * bound) return false;
      // The next beginning is the shortest that would leave it at this pace
      // (a tenth more), rather than four times this one: an honest page is
      // measured in copies of a sixth of it or so, not of most of it.
      const double leaving = 1.1 * std::max(1.0 / 8, projected / (4 * bound)) * whole;
      if (projected <= bound && leaving >= 1.25 && leaving < grow) grow = leaving;
    } else if (grow * at < end && projected <= (whole <= 4 ? bound : bound / 2) && whole <= 8) {
      grow = whole;
    }
    if (grow < 1.25) {
      if (lastTry) break;
      lastTry = true;
      grow = room * 0.9;
    }
    // Measuring in copies has its share of the time; the whole page laid
    // out in place is the page's own layout, which the rest is for.
    // Either is followed by the cut's edit when what it measures is not kept
    // whole, which takes at most what follows this beginning.
    const double elapsed = double(ThreadCpuNs() - start);
    const double pace = double(std::max<qint64>(cost, 1));
    const double edit = editPace * double(end - at);
    if (inPlace && grow * at >= end) grow = std::min(grow, (double(spare) - elapsed - edit) / pace);
    if (!inPlace || grow * at < end) grow = std::min(grow, (double(measuring) - elapsed - edit) / pace);
    if (grow < 1.05) break;
    const int next = int(std::min<double>(end, double(at) * grow + 1));
    // A beginning within a tenth of the end goes on to the end, when four times the last reaches it.
    at = next < end && qint64(next) * 10 >= qint64(end) * 9 && qint64(at) * 4 + 1 >= end ? end : next;
  }
  Cut cut;
  PlanBeginning(document, kept, &cut);
  cut.Make(document);
  if (inPlace) {
    document->setPageSize(QSizeF(width, -1));
    document->documentLayout();
  }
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
  Holdings holds;
  CountTables(document->rootFrame(), false, &holds);
  if (holds.cells > kCheapLayoutCells || holds.nestedTables) return false;
  // Read in place, up to the first character that is not Latin (half of a
  // pair of surrogates is none).
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    const QString text = block.text();
    if (!std::all_of(text.cbegin(), text.cend(), [](QChar c) { return Latin(c.unicode()); })) return false;
  }
  return true;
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
