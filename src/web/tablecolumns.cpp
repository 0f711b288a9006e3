#include "web/tablecolumns.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextLength>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tavrin::web {

// Between two columns of a table, and at each side: a cell's border on either
// side of the spacing.
static qreal ColumnGap(const QTextTableFormat& format) { return 2 * format.border() + format.cellSpacing(); }

// What a table of `columns` takes besides its columns: the gaps between and
// beside them, and a pixel a column for the layout's rounding of each width up.
static qreal ColumnsFrame(const QTextTableFormat& format, int columns) {
  return (columns + 1) * ColumnGap(format) + columns;
}

// The column widths `table` was laid out with, each a cell's width with its
// padding (the first cell of each column whose first paragraph has no margin
// tells where the column starts); none when the layout does not tell them.
static QList<QTextLength> LaidOutColumnWidths(QTextDocument* document, QTextTable* table) {
  QAbstractTextDocumentLayout* layout = document->documentLayout();
  const int columns = table->columns();
  const QTextTableFormat format = table->format();
  const qreal gap = ColumnGap(format);
  std::vector<qreal> left(size_t(columns), -1);
  int found = 0;
  for (int r = 0; r < table->rows() && found < columns; ++r)
    for (int c = 0; c < columns; ++c) {
      const QTextTableCell cell = table->cellAt(r, c);
      if (left[size_t(c)] >= 0 || cell.row() != r || cell.column() != c) continue;
      const QTextBlock block = cell.firstCursorPosition().block();
      if (block.blockFormat().leftMargin() != 0 || block.blockFormat().indent() != 0 || block.textList()) continue;
      left[size_t(c)] = layout->blockBoundingRect(block).left();
      ++found;
    }
  if (found < columns) return {};
  const qreal right = layout->frameBoundingRect(table).right();
  QList<QTextLength> widths;
  for (int c = 0; c < columns; ++c) {
    const qreal end = c + 1 < columns ? left[size_t(c) + 1] - gap : right - 2 * gap;
    const qreal width = end - left[size_t(c)];
    if (!std::isfinite(width) || width < 0) return {};
    widths.append(QTextLength(QTextLength::FixedLength, width));
  }
  return widths;
}

// What a table of `columns` takes as a whole (the width at which ColumnsRoom
// gives them just that).
static qreal TableOfColumns(const QTextTableFormat& format, const std::vector<qreal>& columns) {
  return std::accumulate(columns.begin(), columns.end(), qreal(0)) + ColumnsFrame(format, int(columns.size()));
}

// The narrowest and the widest `cell` can be laid out in, as the layout finds
// them: its narrowest line (a character, a picture) with its paragraph's
// margins, or a table in it as wide as laid out (one whose columns are
// `known` as narrow as they may be), and its widest unwrapped, likewise.
static std::pair<qreal, qreal> CellNeeds(QTextDocument* document, const QTextTableCell& cell, const KnownColumns& known) {
  QAbstractTextDocumentLayout* layout = document->documentLayout();
  qreal narrowest = 0;
  qreal widest = 0;
  for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
    if (it.currentFrame()) {
      const auto* inner = qobject_cast<const QTextTable*>(it.currentFrame());
      if (const auto columns = inner ? known.constFind(inner) : known.constEnd(); columns != known.constEnd()) {
        narrowest = std::max(narrowest, TableOfColumns(inner->format(), columns->least));
        widest = std::max(widest, TableOfColumns(inner->format(), columns->most));
        continue;
      }
      const qreal width = layout->frameBoundingRect(it.currentFrame()).width();
      narrowest = std::max(narrowest, width);
      widest = std::max(widest, width);
      continue;
    }
    const QTextBlock block = it.currentBlock();
    const QTextBlockFormat format = block.blockFormat();
    const int indent = format.indent() + (block.textList() ? block.textList()->format().indent() : 0);
    const qreal inset = format.leftMargin() + format.rightMargin() + indent * document->indentWidth();
    if (const QTextLayout* lines = block.layout()) {
      narrowest = std::max(narrowest, lines->minimumWidth() + inset);
      widest = std::max(widest, lines->maximumWidth() + inset);
    }
  }
  // The layout rounds a cell's narrowest and widest up to a whole pixel.
  return {std::ceil(narrowest), std::ceil(widest)};
}

// Raises `least` to the narrowest each column of `table` can be laid out in,
// and `most` to the widest each takes unwrapped: each column what its cells
// need with their padding, then a cell across columns what it needs more than
// they give it, shared alike among them.
void RaiseToColumnNeeds(QTextDocument* document, QTextTable* table, const KnownColumns& known,
                        std::vector<qreal>* least, std::vector<qreal>* most) {
  const QTextTableFormat format = table->format();
  const qreal padding = 2 * format.cellPadding();
  const qreal gap = ColumnGap(format);
  const int columns = std::min(table->columns(), int(least->size()));
  for (const bool across : {false, true})
    for (int r = 0; r < table->rows(); ++r)
      for (int c = 0; c < columns; ++c) {
        const QTextTableCell cell = table->cellAt(r, c);
        const int span = std::min(cell.columnSpan(), columns - c);
        if (cell.row() != r || cell.column() != c || (span > 1) != across) continue;
        const auto [narrowest, widest] = CellNeeds(document, cell, known);
        qreal leastGiven = (span - 1) * gap;
        qreal mostGiven = (span - 1) * gap;
        for (int k = c; k < c + span; ++k) {
          leastGiven += (*least)[size_t(k)];
          mostGiven += (*most)[size_t(k)];
        }
        const qreal leastMore = std::max<qreal>(0, narrowest + padding - leastGiven) / span;
        const qreal mostMore = std::max<qreal>(0, widest + padding - mostGiven) / span;
        for (int k = c; k < c + span; ++k) {
          (*least)[size_t(k)] += leastMore;
          (*most)[size_t(k)] = std::max((*most)[size_t(k)] + mostMore, (*least)[size_t(k)]);
        }
      }
}

// One set of columns for a long table's parts: the widths its first part
// was laid out with, each column at least as wide as every part needs it
// (else the layout widens it there), taken from the columns the first part
// gave more than they need, so that the table stays as wide where it can;
// and what each column needs at least and takes at most in any part.
PartsColumns PartsColumnWidths(QTextDocument* document, const QList<QTextTable*>& parts, const KnownColumns& known) {
  QList<QTextLength> first = LaidOutColumnWidths(document, parts.front());
  if (first.isEmpty()) return {};
  std::vector<qreal> least(size_t(first.size()), 0);
  std::vector<qreal> most(size_t(first.size()), 0);
  for (QTextTable* part : parts) RaiseToColumnNeeds(document, part, known, &least, &most);
  qreal excess = 0;
  qreal slack = 0;
  for (qsizetype c = 0; c < first.size(); ++c) {
    const qreal width = first[c].rawValue();
    excess += std::max<qreal>(0, least[size_t(c)] - width);
    slack += std::max<qreal>(0, width - least[size_t(c)]);
  }
  const qreal taken = slack > 0 ? std::min<qreal>(1, excess / slack) : 0;
  for (qsizetype c = 0; c < first.size(); ++c) {
    const qreal width = first[c].rawValue();
    const qreal need = least[size_t(c)];
    first[c] = QTextLength(QTextLength::FixedLength, need >= width ? need : width - (width - need) * taken);
  }
  return {first, least, most};
}

QVariantList FixedLengths(const std::vector<qreal>& widths) {
  QVariantList lengths;
  for (qreal width : widths) lengths.append(QVariant::fromValue(QTextLength(QTextLength::FixedLength, width)));
  return lengths;
}

static std::vector<qreal> Widths(const QVariantList& lengths) {
  std::vector<qreal> widths;
  for (const QVariant& length : lengths) widths.push_back(length.value<QTextLength>().rawValue());
  return widths;
}

// The width a table takes in `room` (the width of what holds it): its own,
// when set, within that.
static qreal TableWidth(const QTextTableFormat& format, qreal room) {
  const QTextLength set = format.width();
  return set.type() == QTextLength::VariableLength ? room : std::min(room, set.value(room));
}

// What the columns of a table `width` wide share.
qreal ColumnsRoom(const QTextTableFormat& format, int columns, qreal width) {
  return std::max<qreal>(0, width - ColumnsFrame(format, columns));
}

// The columns of a long table's part in `room`, from what they need.
QList<QTextLength> PartColumns(const QTextTableFormat& format, qreal room) {
  const std::vector<qreal> least = Widths(format.property(kLeastColumnWidths).toList());
  std::vector<qreal> most = Widths(format.property(kMostColumnWidths).toList());
  most.resize(least.size(), 0);
  for (size_t c = 0; c < least.size(); ++c) most[c] = std::max(most[c], least[c]);
  const bool fill = format.width().type() != QTextLength::VariableLength;
  QList<QTextLength> widths;
  for (qreal w : ColumnsForRoom(least, most, ColumnsRoom(format, int(least.size()), TableWidth(format, room)), fill))
    widths.append(QTextLength(QTextLength::FixedLength, w));
  return widths;
}

// Gives `table` in `room`, when it is a long table's part or holds one in
// its cells, its columns from what they need, and so the tables in its
// cells, where the room a cell gives is then known ahead of the layout; so
// too in a table of one column (a page laid out in a table: one cell, or a
// title, content and footer), whose column takes no less than a table in it
// needs. A table whose columns are not known keeps the widths it has.
static void FitTable(QTextTable* table, qreal room, bool* changed) {
  QTextTableFormat format = table->format();
  std::vector<qreal> columns;
  if (format.hasProperty(kLeastColumnWidths)) {
    const QList<QTextLength> widths = PartColumns(format, room);
    if (widths != format.columnWidthConstraints()) {
      format.setColumnWidthConstraints(widths);
      table->setFormat(format);
      *changed = true;
    }
    for (const QTextLength& width : widths) columns.push_back(width.rawValue());
  } else if (table->columns() == 1) {
    columns.push_back(ColumnsRoom(format, 1, TableWidth(format, room)));
  }
  if (columns.size() != size_t(table->columns())) return;
  const qreal gap = ColumnGap(format);
  for (QTextFrame* frame : table->childFrames()) {
    auto* inner = qobject_cast<QTextTable*>(frame);
    const QTextTableCell cell = table->cellAt(frame->firstPosition());
    if (!inner || !cell.isValid()) continue;
    qreal width = (cell.columnSpan() - 1) * gap - 2 * format.cellPadding();
    for (int c = cell.column(); c < cell.column() + cell.columnSpan(); ++c) width += columns[size_t(c)];
    FitTable(inner, std::max<qreal>(0, width), changed);
  }
}

std::vector<qreal> ColumnsForRoom(const std::vector<qreal>& least, const std::vector<qreal>& most, qreal room,
                                  bool fill) {
  std::vector<qreal> widths = least;
  qreal left = room;
  for (qreal w : least) left -= w;
  if (left < 0) {
    const qreal floor = room - left;
    for (qreal& w : widths) w *= std::max<qreal>(0, room) / floor;
    return widths;
  }
  const auto mostOf = [&](size_t c) { return c < most.size() ? most[c] : least[c]; };
  // Each round shares what is left alike among the columns below their
  // most: it fills at least one of them, or all that is left goes.
  for (size_t round = 0; round <= widths.size() && left > 0; ++round) {
    size_t below = 0;
    for (size_t c = 0; c < widths.size(); ++c) below += widths[c] < mostOf(c) ? 1 : 0;
    if (below == 0) break;
    const qreal share = left / qreal(below);
    for (size_t c = 0; c < widths.size(); ++c) {
      if (widths[c] >= mostOf(c)) continue;
      const qreal add = std::min(mostOf(c) - widths[c], share);
      widths[c] += add;
      left -= add;
    }
  }
  if (fill && left > 0 && !widths.empty())
    for (qreal& w : widths) w += left / qreal(widths.size());
  return widths;
}

bool FitTablePartsToWidth(QTextDocument* document, qreal textWidth) {
  bool changed = false;
  for (QTextFrame* frame : document->rootFrame()->childFrames())
    if (auto* table = qobject_cast<QTextTable*>(frame)) FitTable(table, textWidth, &changed);
  return changed;
}

}  // namespace tavrin::web
