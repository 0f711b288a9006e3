#include "web/pagebuilder.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>
#include <algorithm>
#include <memory>
#include <vector>

#include "app/rasterpicture.h"
#include "web/tagattributes.h"

namespace tavrin::web {

const QString kRestNotShown = QStringLiteral("The rest of this page is too long to show.");

namespace {

// Elements whose content is never shown.
bool IsDropped(const QByteArray& name) {
  static const char* const dropped[] = {"head",  "script", "style", "title", "template", "svg",    "math",
                                        "object", "embed", "iframe", "frame", "canvas",   "audio", "video"};
  return std::any_of(std::begin(dropped), std::end(dropped), [&](const char* d) { return name == d; });
}

// Elements that stand as blocks of their own but add nothing else.
bool IsPlainBlock(const QByteArray& name) {
  static const char* const blocks[] = {"div",  "section", "article", "header", "footer",     "nav",
                                       "main", "aside",   "address", "form",   "fieldset",   "figure",
                                       "dl",   "dt",      "dd",      "details", "figcaption", "summary",
                                       "body", "html",    "center",  "caption", "tr",        "td",
                                       "th",   "thead",   "tbody",   "tfoot",   "noscript",  "legend"};
  return std::any_of(std::begin(blocks), std::end(blocks), [&](const char* b) { return name == b; });
}

QByteArray Name(xmlNodePtr node) { return QByteArray(reinterpret_cast<const char*>(node->name)); }

QString Attribute(xmlNodePtr node, const char* name) {
  for (xmlAttrPtr a = node->properties; a; a = a->next) {
    if (xmlStrcasecmp(a->name, reinterpret_cast<const xmlChar*>(name)) != 0) continue;
    QString value;
    for (xmlNodePtr t = a->children; t; t = t->next)
      if (t->type == XML_TEXT_NODE && t->content) value += QString::fromUtf8(reinterpret_cast<const char*>(t->content));
    // No attribute a page needs is longer; a longer one is cut.
    value.truncate(2048);
    return value.trimmed();
  }
  return {};
}

// A whole number attribute clamped to [low, high]; `fallback` when absent or unreadable.
int Number(xmlNodePtr node, const char* name, int low, int high, int fallback) {
  const QString text = Attribute(node, name);
  qsizetype digits = 0;
  while (digits < text.size() && digits < 9 && text[digits].isDigit()) ++digits;
  if (digits == 0) return fallback;
  return std::clamp(text.left(digits).toInt(), low, high);
}

Qt::Alignment Alignment(const QString& align) {
  const QString a = align.toLower();
  if (a == QLatin1String("center")) return Qt::AlignHCenter;
  if (a == QLatin1String("right")) return Qt::AlignRight;
  if (a == QLatin1String("justify")) return Qt::AlignJustify;
  if (a == QLatin1String("left")) return Qt::AlignLeft;
  return {};
}

bool IsCollapsedSpace(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
         c == QLatin1Char('\f');
}

// Characters the document would read as its own structure (paragraph and
// frame marks, the picture placeholder) or that show as nothing but boxes.
bool IsStructureOrControl(QChar c) {
  const char16_t u = c.unicode();
  return (u < 0x20 && u != '\t' && u != '\n') || u == 0x7f || u == 0x2028 || u == 0x2029 || u == 0xfdd0 ||
         u == 0xfdd1 || u == 0xfffc;
}

constexpr QChar kBreakHere(0x200b);  // a place to break a line that shows as nothing

// Where `text` cut at `at` keeps no part of a word: `at` itself when the cut
// falls on a blank or a place to break, else the start of the word it falls in.
qsizetype WordBoundary(QStringView text, qsizetype at) {
  const auto breaks = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == kBreakHere; };
  if (at >= text.size() || breaks(text[at])) return at;
  while (at > 0 && !breaks(text[at - 1])) --at;
  return at;
}

struct Heading {
  int sizeAdjustment;
  qreal top;
  qreal bottom;
};
// The sizes and spacing of the headings as the help pages have always shown them.
constexpr Heading kHeadings[] = {{3, 18, 12}, {2, 16, 12}, {1, 14, 12}, {0, 12, 12}, {-1, 12, 4}, {-2, 12, 4}};
constexpr qreal kParagraphMargin = 12;
constexpr qreal kQuoteIndent = 40;
// A list's indent in pixels per level (the document's own indent width).
constexpr qreal kListIndent = 40;
// Formats count only this deep; deeper elements keep their text.
constexpr int kMaxFormatDepth = 100;

class Builder {
 public:
  Builder(QTextDocument* document, const QUrl& base, const PictureFilter* allowPicture)
      : cursor_(document), base_(base), allowPicture_(allowPicture) {}

  void Page(xmlNodePtr root) {
    for (xmlNodePtr n = root; n && !full_; n = n->next) Node(n, QTextCharFormat(), 0);
  }

  void Text(QStringView text) {
    pre_ = true;
    AddText(text, QTextCharFormat());
  }

  // A paragraph of the pane's own, as its element and the runs in it would be built.
  void Own(const OwnParagraph& paragraph) {
    QTextCharFormat format;
    QTextBlockFormat block;
    qreal top = kParagraphMargin;
    qreal bottom = kParagraphMargin;
    if (paragraph.heading >= 1 && paragraph.heading <= 6) {
      const Heading& h = kHeadings[paragraph.heading - 1];
      format.setProperty(QTextFormat::FontSizeAdjustment, h.sizeAdjustment);
      format.setFontWeight(QFont::Bold);
      block.setHeadingLevel(paragraph.heading);
      top = h.top;
      bottom = h.bottom;
    }
    block.setTopMargin(top);
    OpenBlock(block, format);
    for (const OwnRun& run : paragraph.runs) {
      QTextCharFormat inner = format;
      if (run.bold) inner.setFontWeight(QFont::Bold);
      if (!run.link.isEmpty()) LinkTo(run.link, {}, &inner);
      AddText(run.text, inner);
    }
    CloseBlock(bottom);
  }

  void Cut() {
    if (full_) return;
    full_ = true;
    cursor_.movePosition(QTextCursor::End);
    QTextBlockFormat line;
    line.setTopMargin(kParagraphMargin);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    if (cursor_.block().length() > 1 || cursor_.block().textList() || cursor_.currentTable())
      cursor_.insertBlock(line, italic);
    else
      cursor_.setBlockFormat(line);
    cursor_.insertText(kRestNotShown, italic);
    page_.cut = true;
  }

  BuiltPage Result() const { return page_; }

 private:
  void Node(xmlNodePtr node, const QTextCharFormat& format, int depth) {
    if (full_) return;
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
      if (node->content) AddText(QString::fromUtf8(reinterpret_cast<const char*>(node->content)), format);
      return;
    }
    if (node->type != XML_ELEMENT_NODE && node->type != XML_DOCUMENT_NODE && node->type != XML_HTML_DOCUMENT_NODE)
      return;
    if (node->type != XML_ELEMENT_NODE || depth > kMaxFormatDepth) return Children(node, format, depth);
    const QByteArray name = Name(node);
    if (IsDropped(name)) return;
    QTextCharFormat inner = format;
    if (name == "b" || name == "strong") {
      inner.setFontWeight(QFont::Bold);
    } else if (name == "i" || name == "em") {
      inner.setFontItalic(true);
    } else if (name == "u") {
      inner.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    } else if (name == "font") {
      const QColor color = QColor::fromString(Attribute(node, "color"));
      if (color.isValid()) inner.setForeground(QColor(color.rgb()));
      const QString size = Attribute(node, "size");
      bool ok = false;
      const int n = size.toInt(&ok);
      if (ok) {
        const bool relative = size.startsWith(QLatin1Char('+')) || size.startsWith(QLatin1Char('-'));
        inner.setProperty(QTextFormat::FontSizeAdjustment, std::clamp(relative ? n : n - 3, -2, 4));
      }
    } else if (name == "a") {
      Link(node, &inner);
    } else if (name == "br") {
      return LineBreak(format);
    } else if (name == "img") {
      return Picture(node, format);
    } else if (name == "hr") {
      return Ruler();
    } else if (name == "p") {
      return Block(node, format, depth, kParagraphMargin, kParagraphMargin);
    } else if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') {
      const Heading& h = kHeadings[name[1] - '1'];
      inner.setProperty(QTextFormat::FontSizeAdjustment, h.sizeAdjustment);
      inner.setFontWeight(QFont::Bold);
      QTextBlockFormat level;
      level.setHeadingLevel(name[1] - '0');
      return Block(node, inner, depth, h.top, h.bottom, level);
    } else if (name == "pre") {
      inner.setFontFamilies({QStringLiteral("monospace")});
      const bool wasPre = pre_;
      pre_ = true;
      Block(node, inner, depth, kParagraphMargin, kParagraphMargin);
      pre_ = wasPre;
      return;
    } else if (name == "blockquote") {
      ++quotes_;
      Block(node, format, depth, kParagraphMargin, kParagraphMargin);
      --quotes_;
      return;
    } else if (name == "ul" || name == "ol" || name == "menu" || name == "dir") {
      return List(node, format, depth, name == "ol");
    } else if (name == "li") {
      return Item(node, format, depth);
    } else if (name == "table" && tables_ < kMaxTableNesting) {
      return Table(node, format, depth);
    } else if (IsPlainBlock(name)) {
      const Qt::Alignment was = align_;
      if (name == "center") align_ = Qt::AlignHCenter;
      if (const Qt::Alignment a = Alignment(Attribute(node, "align"))) align_ = a;
      Block(node, format, depth, 0, 0);
      align_ = was;
      return;
    }
    Children(node, inner, depth);
  }

  void Children(xmlNodePtr node, const QTextCharFormat& format, int depth) {
    for (xmlNodePtr child = node->children; child && !full_; child = child->next) Node(child, format, depth + 1);
  }

  void Link(xmlNodePtr node, QTextCharFormat* format) {
    QString name = Attribute(node, "name");
    if (name.isEmpty()) name = Attribute(node, "id");
    LinkTo(Attribute(node, "href"), name, format);
  }

  void LinkTo(const QString& href, const QString& name, QTextCharFormat* format) {
    if (!name.isEmpty()) {
      format->setAnchor(true);
      format->setAnchorNames({name});
    }
    if (href.isEmpty()) return;
    format->setAnchor(true);
    format->setAnchorHref(href);
    format->setForeground(QGuiApplication::palette().link());
    format->setFontUnderline(true);
  }

  // A block element: its own paragraph with its margins, then whatever comes
  // after it in a paragraph of its own.
  void Block(xmlNodePtr node, const QTextCharFormat& format, int depth, qreal top, qreal bottom,
             QTextBlockFormat block = {}) {
    const Qt::Alignment was = align_;
    if (const Qt::Alignment a = Alignment(Attribute(node, "align"))) align_ = a;
    block.setTopMargin(top);
    OpenBlock(block, format);
    Children(node, format, depth);
    CloseBlock(bottom);
    align_ = was;
  }

  // Starts a paragraph: the current one when nothing is in it yet.
  void OpenBlock(QTextBlockFormat block, const QTextCharFormat& format) {
    if (full_) return;
    if (align_) block.setAlignment(align_);
    if (quotes_) {
      const qreal indent = std::min(quotes_, 4) * kQuoteIndent;
      block.setLeftMargin(indent);
      block.setRightMargin(indent);
    }
    if (blockHasContent_) {
      if (++blocks_ >= kMaxDocumentBlocks || characters_ >= kMaxDocumentCharacters) return Cut();
      cursor_.insertBlock(block, format);
      ++characters_;
    } else {
      if (QTextList* list = cursor_.block().textList()) list->remove(cursor_.block());
      QTextBlockFormat merged = block;
      merged.setTopMargin(std::max(block.topMargin(), cursor_.blockFormat().topMargin()));
      cursor_.setBlockFormat(merged);
      // Merged: a cell keeps its spans in the char format of its first block.
      cursor_.mergeBlockCharFormat(format);
    }
    blockOpen_ = true;
    blockHasContent_ = false;
    spaceBefore_ = true;
    lineBreaks_ = 0;
    blockChars_ = 0;
    // A run of characters never goes on across paragraphs or cells: a word is
    // broken only where it alone is too long for a line.
    run_ = 0;
    marks_ = MarkRoom();
  }

  void CloseBlock(qreal bottom) {
    if (full_) return;
    if (bottom > 0) {
      QTextBlockFormat block = cursor_.blockFormat();
      block.setBottomMargin(std::max(bottom, block.bottomMargin()));
      cursor_.setBlockFormat(block);
    }
    blockOpen_ = false;
  }

  // Inline content needs an open paragraph.
  void EnsureBlock(const QTextCharFormat& format) {
    if (!blockOpen_) OpenBlock(QTextBlockFormat(), format);
  }

  // Text, its blanks collapsed (kept in preformatted text), with a place to
  // break added to every long run, cut at the budget.
  void AddText(QStringView text, const QTextCharFormat& format) {
    if (full_) return;
    if (!blockOpen_) {
      if (!pre_ && std::all_of(text.begin(), text.end(), IsCollapsedSpace)) return;
      EnsureBlock(format);
    }
    QString out;
    out.reserve(std::min<qsizetype>(text.size(), kMaxDocumentCharacters));
    auto flush = [&] {
      if (out.isEmpty()) return true;
      if (characters_ + out.size() > kMaxDocumentCharacters) {
        out.truncate(WordBoundary(out, std::max<qsizetype>(0, kMaxDocumentCharacters - characters_)));
        cursor_.insertText(out, format);
        Cut();
        return false;
      }
      characters_ += out.size();
      blockChars_ += out.size();
      if (!out.isEmpty()) blockHasContent_ = true;
      cursor_.insertText(out, format);
      out.clear();
      return true;
    };
    auto newBlock = [&] {
      if (!flush()) return false;
      QTextBlockFormat next = cursor_.blockFormat();
      next.setTopMargin(0);
      next.setBottomMargin(0);
      blockHasContent_ = true;  // the line ended is a line, even when empty
      OpenBlock(next, format);
      return !full_;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
      QChar c = text[i];
      if (pre_ && c == QLatin1Char('\r')) {
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) continue;
        c = QLatin1Char('\n');
      }
      if (pre_ && c == QLatin1Char('\n')) {
        if (!newBlock()) return;
        continue;
      }
      if (IsStructureOrControl(c) || IsCollapsedSpace(c)) {
        if (pre_ && c == QLatin1Char('\t')) {
          out += c;
        } else if (pre_ || !spaceBefore_) {
          out += QLatin1Char(' ');
        } else {
          continue;
        }
        spaceBefore_ = true;
        run_ = 0;
        // A paragraph too long for one layout goes on in the next.
        if (blockChars_ + out.size() > kMaxBlockCharacters && !newBlock()) return;
        continue;
      }
      // Marks past the paragraph's room for them are left out (a pair of
      // surrogates is one character).
      const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
      if (!marks_.Take(pair ? QChar::surrogateToUcs4(c, text[i + 1]) : c.unicode())) {
        if (pair) ++i;
        continue;
      }
      spaceBefore_ = false;
      out += c;
      if (c == QLatin1Char('-') || c == QLatin1Char('/') || c == kBreakHere) {
        run_ = 0;
      } else if (++run_ >= kMaxUnbrokenCharacters && !(c.isHighSurrogate())) {
        out += kBreakHere;
        run_ = 0;
      }
      // Text with no blanks (a script written without them) ends a long
      // paragraph at a place to break too.
      if (run_ == 0 && blockChars_ + out.size() >= kMaxBlockCharacters - kMaxUnbrokenCharacters && !newBlock())
        return;
    }
    flush();
  }

  void LineBreak(const QTextCharFormat& format) {
    if (full_) return;
    EnsureBlock(format);
    if (++lineBreaks_ > kMaxLineBreaksInBlock) {
      QTextBlockFormat next = cursor_.blockFormat();
      next.setTopMargin(0);
      blockHasContent_ = true;
      OpenBlock(next, format);
      return;
    }
    if (characters_ >= kMaxDocumentCharacters) return Cut();
    cursor_.insertText(QString(QChar::LineSeparator), format);
    ++characters_;
    blockHasContent_ = true;
    spaceBefore_ = true;
    run_ = 0;
  }

  void Ruler() {
    if (full_) return;
    QTextBlockFormat ruler;
    ruler.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth, QTextLength());
    blockOpen_ = false;
    OpenBlock(ruler, QTextCharFormat());
    blockHasContent_ = true;  // the ruler is the paragraph's content
    blockOpen_ = false;
  }

  void Picture(xmlNodePtr node, const QTextCharFormat& format) {
    const QString source = Attribute(node, "src");
    const QUrl url = source.isEmpty() ? QUrl() : base_.resolved(QUrl(source));
    const QUrl name(url.toString(QUrl::FullyEncoded));
    // Every reference counts against the cap, a repeated one too: the layout's
    // work grows with the pictures shown, not with the addresses fetched.
    if (source.isEmpty() || !url.isValid() || !allowPicture_ || !*allowPicture_ || !(*allowPicture_)(url) ||
        pictureReferences_ >= kMaxPictures) {
      // A picture the pane does not fetch: its words stand in for it.
      const QString alt = Attribute(node, "alt");
      if (!alt.isEmpty()) AddText(alt, format);
      return;
    }
    EnsureBlock(format);
    if (full_) return;
    if (characters_ >= kMaxDocumentCharacters) return Cut();
    QTextImageFormat picture;
    picture.merge(format);
    picture.setName(name.toString());
    if (const int width = Number(node, "width", 1, kPaneWidth, 0)) picture.setWidth(width);
    if (const int height = Number(node, "height", 1, kMaxPictureHeight, 0)) picture.setHeight(height);
    cursor_.insertImage(picture);
    ++characters_;
    ++pictureReferences_;
    blockHasContent_ = true;
    spaceBefore_ = false;
    if (!page_.pictures.contains(name)) page_.pictures.append(name);
  }

  void List(xmlNodePtr node, const QTextCharFormat& format, int depth, bool ordered) {
    blockOpen_ = false;
    lists_.push_back({ordered, nullptr, 0});
    const bool outermost = lists_.size() == 1;
    Children(node, format, depth);
    const bool hadItems = lists_.back().items > 0;
    lists_.pop_back();
    // The list's space below goes to its last item.
    if (!full_ && hadItems && outermost) CloseBlock(kParagraphMargin);
    blockOpen_ = false;
  }

  void Item(xmlNodePtr node, const QTextCharFormat& format, int depth) {
    if (lists_.empty()) return Block(node, format, depth, 0, 0);
    ListState& list = lists_.back();
    QTextBlockFormat block;
    if (list.items == 0 && lists_.size() == 1) block.setTopMargin(kParagraphMargin);
    OpenBlock(block, format);
    if (full_) return;
    ++list.items;
    const int indent = static_cast<int>(std::min<size_t>(lists_.size(), 8));
    // Quotes' margins give way to the list's indent, so the item keeps its room.
    QTextBlockFormat room = cursor_.blockFormat();
    const qreal side = std::min(room.leftMargin(), (kPaneWidth - kMinTextRoom - indent * kListIndent) / 2);
    if (side < room.leftMargin()) {
      room.setLeftMargin(side);
      room.setRightMargin(side);
      cursor_.setBlockFormat(room);
    }
    if (list.items <= kMaxListItems) {
      if (list.list) {
        list.list->add(cursor_.block());
      } else {
        QTextListFormat style;
        style.setStyle(list.ordered ? QTextListFormat::ListDecimal
                                    : (indent == 1   ? QTextListFormat::ListDisc
                                       : indent == 2 ? QTextListFormat::ListCircle
                                                     : QTextListFormat::ListSquare));
        style.setIndent(indent);
        list.list = cursor_.createList(style);
      }
    } else {
      // Past the items a list lays out quickly: a paragraph with its mark written out.
      QTextBlockFormat indented = cursor_.blockFormat();
      indented.setIndent(indent);
      cursor_.setBlockFormat(indented);
      AddText(list.ordered ? QStringLiteral("%1.\u00a0").arg(list.items) : QStringLiteral("\u2022\u00a0"), format);
    }
    Children(node, format, depth);
    CloseBlock(0);
  }

  // The rows of a table as the page wrote them: directly, in its sections,
  // or cells without a row.
  static std::vector<std::vector<xmlNodePtr>> Rows(xmlNodePtr table, std::vector<xmlNodePtr>* captions) {
    std::vector<std::vector<xmlNodePtr>> rows;
    bool loose = false;  // the last row holds cells that stood without a row
    auto cells = [](xmlNodePtr tr) {
      std::vector<xmlNodePtr> out;
      for (xmlNodePtr c = tr->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && (Name(c) == "td" || Name(c) == "th")) out.push_back(c);
      return out;
    };
    auto take = [&](xmlNodePtr n) {
      const QByteArray name = Name(n);
      if (name == "tr") {
        rows.push_back(cells(n));
        loose = false;
      } else if (name == "td" || name == "th") {
        if (!loose) rows.emplace_back();
        rows.back().push_back(n);
        loose = true;
      }
    };
    for (xmlNodePtr n = table->children; n; n = n->next) {
      if (n->type != XML_ELEMENT_NODE) continue;
      const QByteArray name = Name(n);
      if (name == "thead" || name == "tbody" || name == "tfoot") {
        for (xmlNodePtr r = n->children; r; r = r->next)
          if (r->type == XML_ELEMENT_NODE) take(r);
      } else if (name == "tr" || name == "td" || name == "th") {
        take(n);
      } else {
        captions->push_back(n);
      }
    }
    return rows;
  }

  void Table(xmlNodePtr node, const QTextCharFormat& format, int depth) {
    std::vector<xmlNodePtr> captions;
    const std::vector<std::vector<xmlNodePtr>> rows = Rows(node, &captions);
    blockOpen_ = false;
    for (xmlNodePtr caption : captions) Block(caption, format, depth + 1, 0, 0);
    if (full_ || rows.empty()) return;
    int columns = 1;
    for (const auto& row : rows) {
      int width = 0;
      for (xmlNodePtr cell : row) width += Number(cell, "colspan", 1, kMaxTableColumns, 1);
      columns = std::clamp(width, columns, kMaxTableColumns);
    }
    // Rows past what one table may hold go on in another of the same form,
    // as far as the page's cells go; the page is cut after the last whole row
    // that fits, so every row shown is a table row.
    for (size_t first = 0; first < rows.size() && !full_; first += kMaxTableRows) {
      // Each cell is a paragraph of the document too.
      const int room = std::min(kMaxTableCells - cells_, kMaxDocumentBlocks - blocks_ - 2) / columns;
      const int wanted = static_cast<int>(std::min<size_t>(rows.size() - first, kMaxTableRows));
      const int count = std::min(wanted, std::max(room, 0));
      if (count > 0) TablePart(node, rows, first, count, columns, format, depth);
      if (count < wanted) Cut();
    }
  }

  // Rows [first, first + count) of a table as one table of the document.
  void TablePart(xmlNodePtr node, const std::vector<std::vector<xmlNodePtr>>& rows, size_t first, int count,
                 int columns, const QTextCharFormat& format, int depth) {
    cells_ += count * columns;
    blocks_ += count * columns + 1;
    // A table starts where the current paragraph's text ends, with no empty paragraph before it.
    if (++blocks_ >= kMaxDocumentBlocks) return Cut();
    QTextTableFormat style;
    style.setBorder(Number(node, "border", 0, 4, 0));
    style.setCellPadding(Number(node, "cellpadding", 0, 10, 1));
    style.setCellSpacing(Number(node, "cellspacing", 0, 10, 2));
    const QString width = Attribute(node, "width");
    if (width.endsWith(QLatin1Char('%')))
      style.setWidth(QTextLength(QTextLength::PercentageLength, Number(node, "width", kMinTablePercent, 100, 100)));
    else if (const int pixels = Number(node, "width", int(kMinTextRoom), kPaneWidth, 0))
      style.setWidth(QTextLength(QTextLength::FixedLength, pixels));
    if (const Qt::Alignment a = Alignment(Attribute(node, "align"))) style.setAlignment(a);
    // A part after the first is drawn on the border of the part before it, so
    // that the seam looks like one more row's, not two tables' borders.
    if (first > 0) style.setTopMargin(-TableSeamOverlap(style));
    QTextTable* table = cursor_.insertTable(count, columns, style);
    ++tables_;
    ++tablesMade_;
    std::vector<char> taken(static_cast<size_t>(count) * columns, 0);
    auto at = [&](int r, int c) -> char& { return taken[static_cast<size_t>(r) * columns + c]; };
    int lastRow = -1;  // the cell written last
    int lastColumn = -1;
    int filling = 0;  // the row being written
    int madeBefore = 0;  // the tables made before it
    for (int r = 0; r < count && !full_; ++r) {
      filling = r;
      madeBefore = tablesMade_;
      int c = 0;
      for (xmlNodePtr cell : rows[first + r]) {
        if (full_) break;
        while (c < columns && at(r, c)) ++c;
        if (c >= columns) {
          // A cell past the table's columns: its text goes on in the cell written last.
          if (lastRow < 0) continue;
          cursor_ = table->cellAt(lastRow, lastColumn).lastCursorPosition();
          blockOpen_ = true;
          blockHasContent_ = true;
          spaceBefore_ = false;
          AddText(u" ", format);
          Children(cell, format, depth);
          continue;
        }
        int span = 1;
        const int wanted = Number(cell, "colspan", 1, kMaxTableColumns, 1);
        while (span < wanted && c + span < columns && !at(r, c + span)) ++span;
        const int down = Number(cell, "rowspan", 1, count - r, 1);
        for (int rr = r; rr < r + down; ++rr)
          for (int cc = c; cc < c + span; ++cc) at(rr, cc) = 1;
        if (span > 1 || down > 1) table->mergeCells(r, c, down, span);
        cursor_ = table->cellAt(r, c).firstCursorPosition();
        blockOpen_ = false;
        blockHasContent_ = false;
        QTextCharFormat inner = format;
        const Qt::Alignment was = align_;
        if (Name(cell) == "th") {
          inner.setFontWeight(QFont::Bold);
          align_ = Qt::AlignHCenter;
        }
        if (const Qt::Alignment a = Alignment(Attribute(cell, "align"))) align_ = a;
        OpenBlock(QTextBlockFormat(), inner);
        Children(cell, inner, depth + 1);
        align_ = was;
        lastRow = r;
        lastColumn = c;
        c += span;
      }
    }
    KeepSpansLayable(table);
    --tables_;
    if (full_) {
      // Cut inside a row: the rows after it go, and so does the row itself
      // unless it is the first or holds a table (which kept its whole rows).
      KeepFirstRows(table, filling > 0 && tablesMade_ == madeBefore ? filling : filling + 1);
      return;
    }
    cursor_ = table->lastCursorPosition();
    cursor_.movePosition(QTextCursor::NextBlock);
    // The paragraph after the table is a new one, whatever the one before it was.
    cursor_.setBlockFormat(QTextBlockFormat());
    cursor_.setBlockCharFormat(QTextCharFormat());
    blockOpen_ = false;
    blockHasContent_ = false;
  }

  // Cells whose spans would have the layout pass the table's bound for
  // them span fewer rows (the rows freed are empty cells).
  static void KeepSpansLayable(QTextTable* table) {
    qint64 spanned = 0;
    for (int r = 0; r < table->rows(); ++r)
      for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(r, c);
        if (cell.row() != r || cell.column() != c || cell.rowSpan() < 2) continue;
        const qint64 each = SpannedCharacters(cell) / cell.rowSpan();
        const int fits = int(std::min<qint64>(cell.rowSpan(), (kMaxSpannedCharacters - spanned) / each));
        if (fits < cell.rowSpan()) table->splitCell(r, c, std::max(fits, 1), cell.columnSpan());
        if (fits > 1) spanned += each * fits;
      }
  }

  struct ListState {
    bool ordered;
    // Gone when its only paragraph was taken back out of it (a paragraph left empty).
    QPointer<QTextList> list;
    int items;
  };

  QTextCursor cursor_;
  QUrl base_;
  const PictureFilter* allowPicture_;
  BuiltPage page_;
  bool full_ = false;
  bool pre_ = false;
  bool blockOpen_ = true;         // inline content may go into the current paragraph
  bool blockHasContent_ = false;  // the current paragraph holds something
  bool spaceBefore_ = true;       // the last character written is a blank, or none is yet
  qsizetype characters_ = 0;
  qsizetype blockChars_ = 0;
  qsizetype run_ = 0;  // characters since the last place to break
  MarkRoom marks_;     // of the paragraph open
  int blocks_ = 1;
  int lineBreaks_ = 0;
  int cells_ = 0;
  int pictureReferences_ = 0;
  int tables_ = 0;
  int tablesMade_ = 0;
  int quotes_ = 0;
  Qt::Alignment align_;
  std::vector<ListState> lists_;
};

void Reset(QTextDocument* document) {
  document->clear();
  document->setUndoRedoEnabled(false);
}

}  // namespace

BuiltPage BuildHtmlPage(const QByteArray& utf8, const QUrl& base, const PictureFilter& allowPicture,
                        QTextDocument* document, bool more) {
  Reset(document);
  BuiltPage page;
  if (utf8.trimmed().isEmpty()) {
    if (more) {
      Builder builder(document, base, nullptr);
      builder.Cut();
      return builder.Result();
    }
    return page;
  }
  const QByteArray parsed = utf8.left(kMaxParsedBytes);
  // No network, no error output, mend what is broken; entities are never
  // loaded from anywhere (the HTML parser has only its built-in ones).
  const int options = HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER;
  std::unique_ptr<htmlParserCtxt, decltype(&htmlFreeParserCtxt)> parser(htmlNewParserCtxt(), &htmlFreeParserCtxt);
  if (!parser) {
    page.parsed = false;
    return page;
  }
  // The parser's time grows with the square of one tag's attributes.
  const QByteArray bounded = DropAttributesPast(parsed);
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> tree(
      htmlCtxtReadMemory(parser.get(), bounded.constData(), static_cast<int>(bounded.size()), nullptr, "UTF-8", options),
      &xmlFreeDoc);
  // The parser stops for good at what it cannot go past (nesting over 256
  // levels): what it read is shown, and the line says the rest is not.
  const bool stopped = parser->disableSAX != 0;
  // A parser that ran out of memory, or reported an error and made nothing,
  // read no page: an empty tree is then no page to show.
  if (!tree || parser->errNo == XML_ERR_NO_MEMORY || (parser->errNo != 0 && !xmlDocGetRootElement(tree.get()))) {
    page.parsed = false;
    return page;
  }
  Builder builder(document, base, &allowPicture);
  // One edit: a cursor outside an edit lays its paragraph out again at every insertion.
  QTextCursor edit(document);
  edit.beginEditBlock();
  builder.Page(tree->children);
  if (more || stopped || utf8.size() > parsed.size()) builder.Cut();
  edit.endEditBlock();
  return builder.Result();
}

void BuildOwnPage(const QList<OwnParagraph>& paragraphs, QTextDocument* document) {
  Reset(document);
  Builder builder(document, QUrl(), nullptr);
  QTextCursor edit(document);
  edit.beginEditBlock();
  for (const OwnParagraph& paragraph : paragraphs) builder.Own(paragraph);
  edit.endEditBlock();
}

BuiltPage BuildTextPage(QStringView text, QTextDocument* document) {
  Reset(document);
  Builder builder(document, QUrl(), nullptr);
  QTextCursor edit(document);
  edit.beginEditBlock();
  builder.Text(text);
  edit.endEditBlock();
  return builder.Result();
}

void EndWithRestNotShown(QTextDocument* document) { Builder(document, QUrl(), nullptr).Cut(); }

}  // namespace tavrin::web
