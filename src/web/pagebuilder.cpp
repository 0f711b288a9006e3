#include "web/pagebuilder.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <QColor>
#include <QGuiApplication>
#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QtMath>
#include <QPointer>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>
#include <algorithm>
#include <ctime>
#include <memory>
#include <optional>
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
    const QString href = Attribute(node, "href");
    QString name = Attribute(node, "name");
    if (name.isEmpty()) name = Attribute(node, "id");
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
    // Each cell is a paragraph of the document too.
    const int room = std::min(kMaxTableCells - cells_, kMaxDocumentBlocks - blocks_ - 2) / columns;
    const int count = std::min({static_cast<int>(rows.size()), kMaxTableRows, std::max(room, 0)});
    if (count > 0) {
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
      QTextTable* table = cursor_.insertTable(count, columns, style);
      ++tables_;
      std::vector<char> taken(static_cast<size_t>(count) * columns, 0);
      auto at = [&](int r, int c) -> char& { return taken[static_cast<size_t>(r) * columns + c]; };
      int lastRow = -1;  // the cell written last
      int lastColumn = -1;
      for (int r = 0; r < count && !full_; ++r) {
        int c = 0;
        for (xmlNodePtr cell : rows[r]) {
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
      if (full_) return;
      cursor_ = table->lastCursorPosition();
      cursor_.movePosition(QTextCursor::NextBlock);
      // The paragraph after the table is a new one, whatever the one before it was.
      cursor_.setBlockFormat(QTextBlockFormat());
      cursor_.setBlockCharFormat(QTextCharFormat());
      blockOpen_ = false;
      blockHasContent_ = false;
    }
    // Rows past what a table may hold: each a paragraph of its cells' text.
    for (size_t r = count; r < rows.size() && !full_; ++r) {
      blockOpen_ = false;
      for (xmlNodePtr cell : rows[r]) {
        if (blockOpen_) AddText(u" ", format);
        EnsureBlock(format);
        Children(cell, format, depth + 1);
      }
      blockOpen_ = false;
    }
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
  int blocks_ = 1;
  int lineBreaks_ = 0;
  int cells_ = 0;
  int pictureReferences_ = 0;
  int tables_ = 0;
  int quotes_ = 0;
  Qt::Alignment align_;
  std::vector<ListState> lists_;
};

void Reset(QTextDocument* document) {
  document->clear();
  document->setUndoRedoEnabled(false);
}

}  // namespace

PageDocument::PageDocument(QObject* parent) : QTextDocument(parent) {
  setUndoRedoEnabled(false);
  // The wrap a text edit gives the document it shows: the pane then need not
  // lay the page out again to change it, and the worker lays it out as the
  // pane will.
  QTextOption option = defaultTextOption();
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setDefaultTextOption(option);
}

void PageDocument::SetPicture(const QUrl& name, const QPixmap& picture) { pictures_.insert(name, picture); }

QVariant PageDocument::loadResource(int type, const QUrl& name) {
  if (type != QTextDocument::ImageResource) return QByteArray();
  if (auto it = pictures_.constFind(name); it != pictures_.constEnd()) return *it;
  // A picture not (yet) here: a blank one, never null, so that the layout
  // does not go looking for a file of that name.
  static const QPixmap* blank = [] {
    auto* p = new QPixmap(1, 1);  // kept for the run: pixmaps must not outlive the application's end
    p->fill(Qt::transparent);
    return p;
  }();
  return *blank;
}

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

BuiltPage BuildTextPage(QStringView text, QTextDocument* document) {
  Reset(document);
  Builder builder(document, QUrl(), nullptr);
  QTextCursor edit(document);
  edit.beginEditBlock();
  builder.Text(text);
  edit.endEditBlock();
  return builder.Result();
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

// Removes everything from `position` to the end of the document.
void RemoveFrom(QTextDocument* document, int position) {
  QTextCursor cut(document);
  cut.setPosition(position);
  cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  cut.removeSelectedText();
}

}  // namespace

namespace {

qint64 ThreadCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Where an item at the top level starts, so that it goes with all after it.
int ItemStart(const QTextFrame::iterator& it) {
  if (QTextFrame* frame = it.currentFrame()) return frame->firstPosition() - 1;
  return it.currentBlock().position();
}

QTextBlock ItemEnd(const QTextFrame::iterator& it) {
  if (QTextFrame* frame = it.currentFrame()) return frame->lastCursorPosition().block();
  return it.currentBlock();
}

// Whether the layout has reached an item: a block not laid out has no lines.
bool LaidOut(const QTextFrame::iterator& it) {
  const QTextBlock first = it.currentFrame() ? it.currentFrame()->firstCursorPosition().block() : it.currentBlock();
  return first.layout() && first.layout()->lineCount() > 0;
}

// Cuts the document at an item at the top level, with everything after it;
// of a table, its first `keepRows` rows stay (none: the table goes whole).
// The line saying that the rest is not shown ends it.
void CutAt(QTextDocument* document, const QTextFrame::iterator& item, int keepRows) {
  auto* table = qobject_cast<QTextTable*>(item.currentFrame());
  // Between rows that no cell spans across: a span cut through is costly to
  // mend and mended badly, so the table keeps fewer rows (none, past them all).
  const auto spannedAcross = [table](int row) {
    for (int c = 0; c < table->columns(); ++c)
      if (table->cellAt(row, c).row() < row) return true;
    return false;
  };
  if (table) {
    keepRows = std::min(keepRows, table->rows());
    while (keepRows > 0 && keepRows < table->rows() && spannedAcross(keepRows)) --keepRows;
  }
  QTextCursor edit(document);
  edit.beginEditBlock();
  if (table && keepRows > 0) {
    if (keepRows < table->rows()) table->removeRows(keepRows, table->rows() - keepRows);
    RemoveFrom(document, table->lastPosition() + 1);
  } else {
    RemoveFrom(document, ItemStart(item));
  }
  Builder(document, QUrl(), nullptr).Cut();
  edit.endEditBlock();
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

// Cuts where the layout passed its budget. A table the costly step laid out
// keeps the rows that its measured cost per row fits in what was left of the
// budget when the step began (the items before it in the step stay); else the
// item whose step passed goes, with all after it. Made without a layout: the
// next one is measured whole.
void CutWherePassed(QTextDocument* document, const Passed& passed, qint64 left) {
  QTextFrame::iterator at = passed.item;
  int keep = 0;
  for (QTextFrame::iterator it = passed.item; !it.atEnd() && LaidOut(it); ++it) {
    auto* table = qobject_cast<QTextTable*>(it.currentFrame());
    if (!table) continue;
    // Nine tenths: the rows of a table are seldom of one cost.
    if (left > 0) keep = std::min(table->rows(), int(0.9 * table->rows() * double(left) / double(passed.cost)));
    at = it;
    break;
  }
  document->setPageSize(QSizeF(0, 0));
  CutAt(document, at, keep);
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
  // The first item at the top level that passes the height goes, with all
  // after it; of a table, only the rows that start past the height go.
  QTextFrame::iterator it = document->rootFrame()->begin();
  for (; !it.atEnd(); ++it) {
    if (QTextFrame* frame = it.currentFrame()) {
      if (layout->frameBoundingRect(frame).bottom() <= height) continue;
      auto* table = qobject_cast<QTextTable*>(frame);
      int keep = 0;
      while (table && keep < table->rows() && RowTop(layout, table, keep) < height * 0.9) ++keep;
      CutAt(document, it, keep);
      break;
    }
    if (layout->blockBoundingRect(it.currentBlock()).bottom() <= height) continue;
    CutAt(document, it, 0);
    break;
  }
  if (it.atEnd()) Builder(document, QUrl(), nullptr).Cut();
  // A row kept may itself pass the height (a cell of many lines): then the
  // table goes as a whole.
  if (layout->documentSize().height() > height) {
    for (QTextFrame::iterator item = document->rootFrame()->begin(); !item.atEnd(); ++item) {
      if (!item.currentFrame() || layout->frameBoundingRect(item.currentFrame()).bottom() <= height) continue;
      CutAt(document, item, 0);
      break;
    }
  }
  return true;
}

namespace {

// Cuts a laid-out document at the height `y`: a table keeps the rows that end
// above it, a paragraph across it the lines that do; an item that starts
// below it goes, with all after it.
void CutAtY(QTextDocument* document, qreal y) {
  QAbstractTextDocumentLayout* layout = document->documentLayout();
  for (QTextFrame::iterator it = document->rootFrame()->begin(); !it.atEnd(); ++it) {
    if (QTextFrame* frame = it.currentFrame()) {
      if (layout->frameBoundingRect(frame).bottom() <= y) continue;
      auto* table = qobject_cast<QTextTable*>(frame);
      int keep = 0;
      while (table && keep + 1 < table->rows() && RowTop(layout, table, keep + 1) <= y) ++keep;
      return CutAt(document, it, keep);
    }
    const QTextBlock block = it.currentBlock();
    const QRectF box = layout->blockBoundingRect(block);
    if (box.bottom() <= y) continue;
    const QTextLayout* lines = block.layout();
    for (int l = 1; lines && l < lines->lineCount(); ++l) {
      const QTextLine line = lines->lineAt(l);
      if (box.top() + line.y() + line.height() <= y) continue;
      QTextCursor edit(document);
      edit.beginEditBlock();
      RemoveFrom(document, block.position() + line.textStart());
      Builder(document, QUrl(), nullptr).Cut();
      edit.endEditBlock();
      return;
    }
    return CutAt(document, it, 0);
  }
}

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
         c == QChar::ObjectReplacementCharacter || c == kBreakHere.unicode();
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
      CutAtY(document, y);
      return true;
    }
  }
  return false;
}

namespace {

// The size in pixels a page's picture is scaled down to: `width` (no more
// than the pane's) and the tallest height, at the screen's pixel ratio.
QSize PictureFit(int width, qreal scale) {
  scale = std::clamp<qreal>(scale, 1, 4);
  return {qRound(std::clamp(width, 1, kPaneWidth) * scale), qRound(kMaxPictureHeight * scale)};
}

}  // namespace

RasterRule PictureRule(qint64 room, qreal scale, int width) {
  // Raster pictures only, told by their bytes: a drawing's work is not bounded by its size.
  static constexpr RasterFormat kFormats[] = {{"png", {}}, {"jpeg", {}}, {"gif", {}}, {"bmp", {}}};
  // Four bytes a pixel of the picture as its format holds it, whatever it is scaled to.
  return {.formats = kFormats,
          .formatBy = FormatBy::Content,
          .maxPixels = std::min(kMaxPicturePixels, room / 4),
          .allocationMiB = int(room / (1024 * 1024)) + 1,
          .needsSize = true,
          .fit = PictureFit(width, scale)};
}

bool ShownWithinPane(QImage& picture, int width, qreal scale) {
  const QSize fit = PictureFit(width, scale);
  if (picture.isNull() || picture.width() > fit.width() || picture.height() > fit.height()) return false;
  // Shown no wider than the page's text and no taller than the tallest
  // picture: its pixels beyond the screen's ratio of that are not kept.
  width = std::clamp(width, 1, kPaneWidth);
  const QSize shown = picture.size().scaled(QSize(width, kMaxPictureHeight), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
  if (picture.width() > width || picture.height() > kMaxPictureHeight)
    picture.setDevicePixelRatio(std::max<qreal>(1, qreal(picture.width()) / shown.width()));
  const QSizeF at = picture.deviceIndependentSize();
  return at.width() <= width + 1 && at.height() <= kMaxPictureHeight + 1;
}

QImage ReadPictureImage(const QByteArray& bytes, qint64& room, qreal scale, int width) {
  QSize decoded;
  QImage picture = DecodeRasterPicture(bytes, PictureRule(room, scale, width), &decoded);
  if (picture.isNull()) return {};
  // What the decoding took may be more than the header told: past the room the picture is not kept.
  const qint64 taken = 4 * std::max(qint64(decoded.width()) * decoded.height(), qint64(picture.width()) * picture.height());
  if (taken > room) return {};
  room -= taken;
  if (!ShownWithinPane(picture, width, scale)) return {};
  return picture;
}

QPixmap ReadPicture(const QByteArray& bytes, qint64& room) {
  // Converted once here, not at every paint.
  return QPixmap::fromImage(ReadPictureImage(bytes, room));
}

}  // namespace tavrin::web
