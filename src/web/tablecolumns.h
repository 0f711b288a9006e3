#pragma once
// The columns of a long table's parts: one set of widths for all its parts,
// from what each column needs at least and takes at most, given again for
// every width of the pane, as the text layout gives an ordinary table's.
#include <QHash>
#include <QList>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextLength>
#include <QTextTable>
#include <QVariantList>
#include <vector>

namespace tavrin::web {

// A long table's parts name, besides the column widths they were laid out
// with, the narrowest each column is in every part and the widest it takes
// unwrapped (lists of fixed lengths in the table's format), so that the
// window can give them one set of columns at any width of the pane.
inline constexpr int kLeastColumnWidths = QTextFormat::UserProperty + 1;
inline constexpr int kMostColumnWidths = QTextFormat::UserProperty + 2;

// The column widths a table whose columns need `least` and take at most
// `most` gets in `room` (the width its columns share), as the text layout
// gives an ordinary table's: each column its least, the rest shared alike up
// to each column's most, and past it, when `fill` (a table whose width is
// set), alike to all. Least widths that pass the room are narrowed alike to
// it (the layout then breaks words anywhere, in every part alike).
std::vector<qreal> ColumnsForRoom(const std::vector<qreal>& least, const std::vector<qreal>& most, qreal room,
                                  bool fill);

// Gives the long tables' parts their columns for a page whose text is
// `textWidth` wide (the pane's viewport inside the document's margins), one
// set for all the parts of a table: those at the page's top level, and those
// in a cell whose room is known ahead of the layout (a part's cell, or a
// table of one column). The caller lays the page out after (a document with
// a layout lays out what changed). True when a part's widths changed.
bool FitTablePartsToWidth(QTextDocument* document, qreal textWidth);

// One set of columns for a long table's parts: the widths its first part
// was laid out with (none for a table that holds parts), and what each
// column needs at least and takes at most in any part.
struct PartsColumns {
  QList<QTextLength> laidOut;
  std::vector<qreal> least;
  std::vector<qreal> most;
};
using KnownColumns = QHash<const QTextTable*, PartsColumns>;

// Raises `least` to the narrowest each column of `table` can be laid out in,
// and `most` to the widest each takes unwrapped (a laid-out table; a table in
// its cells whose columns are `known` at its least and most).
void RaiseToColumnNeeds(QTextDocument* document, QTextTable* table, const KnownColumns& known,
                        std::vector<qreal>* least, std::vector<qreal>* most);
// One set of columns for a long table's laid-out parts.
PartsColumns PartsColumnWidths(QTextDocument* document, const QList<QTextTable*>& parts, const KnownColumns& known);
QVariantList FixedLengths(const std::vector<qreal>& widths);
// What the columns of a table `width` wide share.
qreal ColumnsRoom(const QTextTableFormat& format, int columns, qreal width);
// The columns of a long table's part in `room`, from what they need.
QList<QTextLength> PartColumns(const QTextTableFormat& format, qreal room);

}  // namespace tavrin::web
