#pragma once
// The budget of a fetched web page. The text document's reader takes time
// that grows with the page's parts times their nesting and with its style
// rules; its layout takes time that grows with the nesting of tables and with
// runs of text that have nowhere to break. A page is measured twice: its text
// as the reader will read it (before reading it), then the document the
// reader built (before any layout). A page over either budget is never laid
// out and the pane says why instead.
#include <QString>
#include <QStringView>

class QTextDocument;

namespace tavrin::web {

// The page's text as fetched, markup included.
inline constexpr qsizetype kMaxPageCharacters = 2 * 1024 * 1024;
// What the reader builds: its parts, how deep they nest, and the rules of the
// page's own style sheets.
inline constexpr qsizetype kMaxPageElements = 20000;
inline constexpr int kMaxPageNesting = 200;
inline constexpr qsizetype kMaxStyleRules = 2000;
// Every rule is tried on every part and the parts around it: the rules times
// the parts and the open parts above each.
inline constexpr qsizetype kMaxStyleWork = 200000000;
// What the layout lays out.
inline constexpr int kMaxDocumentBlocks = 30000;
inline constexpr qsizetype kMaxDocumentCharacters = 200000;
// One paragraph or line is laid out, and its text shaped, as a whole.
inline constexpr qsizetype kMaxBlockCharacters = 20000;
inline constexpr int kMaxTableCells = 20000;
inline constexpr int kMaxTableNesting = 8;
// The columns of one table share its width among them, each against all.
inline constexpr int kMaxTableColumns = 100;
// The longest run of text without a place to break a line in it.
inline constexpr qsizetype kMaxUnbrokenCharacters = 1000;
// A picture is decoded only when its size, read from its header, fits: a few
// bytes of a compressed picture can stand for gigabytes of pixels.
inline constexpr qint64 kMaxPicturePixels = 4096 * 4096;
// All the pictures of one page together, as decoded.
inline constexpr qint64 kMaxPictureBytes = 128 * 1024 * 1024;

struct PageShape {
  qsizetype elements = 0;    // the parts the reader makes, those it adds to mend broken tables included
  int nesting = 0;           // the deepest run of open parts
  qsizetype styleRules = 0;  // the "{" in the text of the page's style sheets
  qsizetype openAbove = 0;   // the open parts above each part, summed
};

// Reads the page's markup the way the text document's reader does, without
// building anything: every "<" starts a tag (a blank may follow it), quoted
// names and values may hold anything, an end tag closes the nearest open part
// of its name and is ignored when there is none, and the parts that the
// reader closes or moves by itself ("p", "li", table parts, empty elements)
// are closed or moved here alike. Stops counting once over the budget.
PageShape MeasurePage(QStringView html);

// Empty when the page's markup fits the budget; else the reason it is not shown.
QString PageBudgetRefusal(QStringView html);

struct DocumentShape {
  int blocks = 0;
  qsizetype characters = 0;
  int tableCells = 0;
  int tableNesting = 0;         // the deepest run of tables inside tables
  int tableColumns = 0;         // the most columns of one table
  qsizetype longestBlock = 0;
  qsizetype longestUnbroken = 0;  // the longest run between two places a line may break
};

DocumentShape MeasureDocument(const QTextDocument& document);

// Empty when a built document fits the layout's budget; else the reason.
QString DocumentBudgetRefusal(const QTextDocument& document);

// Plain text made fit to lay out: a line longer than kMaxBlockCharacters goes
// on over as many lines as it needs, broken where a line may break, and a run
// longer than kMaxUnbrokenCharacters with nowhere to break is broken into
// lines of that length. Sets
// *refusal (and returns nothing) when the text is over the budget even so.
QString BoundedPlainText(QStringView text, QString* refusal);

}  // namespace tavrin::web
