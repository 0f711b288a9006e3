#pragma once
// The page a web pane shows is built by the pane itself. The received markup
// is parsed by libxml2's HTML parser (made for untrusted input, it mends
// broken markup and stops at 256 levels) and the document is then built from a
// short list of elements with every number clamped to what a 625-pixel pane
// can show; no length comes from a style sheet. The layout's time then
// depends only on what the builder makes, so no second reading of the markup
// is needed to keep a page from freezing the window.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringView>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>
#include <climits>
#include <functional>

#include "app/rasterpicture.h"
#include "web/markroom.h"
#include "web/pagecuts.h"
#include "web/pagedocument.h"

namespace tavrin::web {

// The widest a pane is laid out for; widths and pictures are clamped to it.
inline constexpr int kPaneWidth = 625;
// The widest a pane lays a page out (a browser window maximised on a large
// screen): a page's pictures are scaled to its text's width up to this.
inline constexpr int kWidestPane = 4 * kPaneWidth;
// The tallest a picture is shown.
inline constexpr int kMaxPictureHeight = 4 * kPaneWidth;
// Of a page's markup, the part that is parsed; the rest is not shown.
inline constexpr qsizetype kMaxParsedBytes = 1024 * 1024;
// What the document holds at most: past either, the page is cut.
inline constexpr qsizetype kMaxDocumentCharacters = 200000;
inline constexpr int kMaxDocumentBlocks = 20000;
// A paragraph is laid out as a whole: a longer one goes on in the next.
inline constexpr qsizetype kMaxBlockCharacters = 20000;
// Line breaks inside one paragraph; past them a new paragraph starts.
inline constexpr int kMaxLineBreaksInBlock = 200;
// The longest run of text with nowhere to break a line; a longer one gets a
// place to break (wider than a pane's line in any font).
inline constexpr qsizetype kMaxUnbrokenCharacters = 200;
// The narrowest a paragraph's text or a table is made: quotes' margins and
// list indents leave a paragraph at least this much of the pane, and a table
// is at least this wide (or a quarter of what holds it), so that no line
// holds only a character or two.
inline constexpr qreal kMinTextRoom = 150;
inline constexpr int kMinTablePercent = 25;
// The items of one list that are list items; those after them are kept as
// paragraphs with their bullet or number written out.
inline constexpr int kMaxListItems = 300;
inline constexpr int kMaxTableColumns = 20;
inline constexpr int kMaxTableRows = 500;
// A longer table goes on in parts of its form. Each part after the first is
// drawn over the border and spacing below the part before it (a top margin
// of minus this much, at most kMaxTableSeamOverlap), so that a seam looks
// like the line between two rows; the worker gives every part the column
// widths its first part was laid out with (`TableColumnWidths`).
inline qreal TableSeamOverlap(const QTextTableFormat& format) { return 2 * format.border() + format.cellSpacing(); }
inline constexpr qreal kMaxTableSeamOverlap = 2 * 4 + 10;
// Cells of all the page's tables together.
inline constexpr int kMaxTableCells = 10000;
// A cell spanning rows is laid out once for each row it spans: a table's
// spanning cells hold at most this many characters, each counted once a row
// it spans (a cell that would pass it spans fewer rows).
inline constexpr qint64 kMaxSpannedCharacters = 200000;
// The characters a cell holds as its spans count them (its paragraphs' ends too).
inline qint64 SpannedCharacters(const QTextTableCell& cell) {
  return qint64(cell.lastPosition() - cell.firstPosition() + 1) * cell.rowSpan();
}
// Tables inside tables; a deeper table's cells are kept as paragraphs (the
// table layout's time grows exponentially with the depth).
inline constexpr int kMaxTableNesting = 3;
// Pictures a page may show, every reference counted (one address repeated
// counts each time); later ones are left out (their alt text kept).
inline constexpr int kMaxPictures = 64;
// What the pictures of one page together may hold in the window, scaled for
// the pane (four bytes a pixel); each picture's decoding (before any scaling)
// is held to it too.
inline constexpr qint64 kMaxPictureBytes = 128 * 1024 * 1024;

// The tallest a page is laid out; a taller one is cut there, with the line
// below (about 2,500 screens of the pane).
inline constexpr qreal kMaxPageHeight = 1000000;

// The line that ends a page cut at the budget.
extern const QString kRestNotShown;
// Ends `document` with kRestNotShown in a paragraph of its own.
void EndWithRestNotShown(QTextDocument* document);

struct BuiltPage {
  QList<QUrl> pictures;  // the pictures the document names, absolute, in page order, each once
  bool cut = false;      // the page was longer than the budget: kRestNotShown ends it
  bool parsed = true;    // false when the markup could not be parsed at all
};

// Which picture addresses the document may name (the pane fetches them).
using PictureFilter = std::function<bool(const QUrl& picture)>;

// Builds `document` (emptied first) from an HTML page in UTF-8. Links keep
// their address as written; pictures are named by their address resolved
// against `base`, and only when `allowPicture` allows it. `more`: the page
// went on past these bytes, so its end is not shown.
BuiltPage BuildHtmlPage(const QByteArray& utf8, const QUrl& base, const PictureFilter& allowPicture,
                        QTextDocument* document, bool more = false);
// A paragraph of one of the pane's own pages (the loading page, the page that
// says why a page cannot be shown): a heading of that level (0: a plain
// paragraph) of runs of text, each plain, bold or a link.
struct OwnRun {
  QString text;
  bool bold = false;
  QString link = {};
};
struct OwnParagraph {
  QList<OwnRun> runs;
  int heading = 0;
};
// Builds `document` (emptied first) from the pane's own paragraphs as
// BuildHtmlPage builds the same markup, without the parser: the window never
// runs the parser for its own pages, so its code and tables stay out of the
// window's memory.
void BuildOwnPage(const QList<OwnParagraph>& paragraphs, QTextDocument* document);
// Builds `document` from plain text: long lines broken, cut at the budget.
BuiltPage BuildTextPage(QStringView text, QTextDocument* document);

// How a page's raster picture (PNG, JPEG, GIF or BMP, told by its bytes) is
// decoded within `room` bytes (four a pixel of the picture as its format holds
// it) and scaled at the screen's pixel ratio `scale` to `width`, the width
// the page's text is shown at (at most kWidestPane), and the tallest height.
RasterRule PictureRule(qint64 room, qreal scale, int width = kPaneWidth);
// The size in pixels a page's picture is scaled down to: `width` (no more
// than the widest pane's) and the tallest height, at the screen's pixel ratio.
QSize PictureFit(int width = kPaneWidth, qreal scale = 1);
// Gives a decoded picture wider than `width` (at most kWidestPane) or taller
// than the tallest picture the pixel ratio that shows it within them; false
// for a null picture and for one larger in pixels than PictureRule scales
// to at `scale`, which no honest decoding makes.
bool ShownWithinPane(QImage& picture, int width = kPaneWidth, qreal scale = 1);

// A raster picture (PNG, JPEG, GIF or BMP, told by its bytes) decoded when it
// fits in `room` (bytes, lessened by its decoded size, four bytes a pixel),
// scaled down, while it is decoded where the format can, to `width` (at most
// the widest pane's) and the tallest height at the screen's pixel ratio `scale`.
// Null when it cannot be read or does not fit.
QImage ReadPictureImage(const QByteArray& bytes, qint64& room, qreal scale = 1, int width = kPaneWidth);
// The same in the screen's format.
QPixmap ReadPicture(const QByteArray& bytes, qint64& room);

}  // namespace tavrin::web
