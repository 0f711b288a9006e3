#include "web/pageanswer.h"

#include <QAbstractTextDocumentLayout>
#include <QBrush>
#include <QColor>
#include <QDataStream>
#include <QFont>
#include <QHash>
#include <QPointer>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextLength>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

#include "app/rasterpicture.h"
#include "app/workerprocess.h"
#include "web/answerformats.h"

namespace tavrin::web {

static_assert(kMaxWorkerAnswer >= kMaxAnswerDocument + kMaxPicturePixels * 4 + kMaxAnswerNames,
              "the worker's answer holds a page's document and a picture shown as the page");

namespace {

using answer::FormatTable;
using answer::ReadFormat;
using answer::ReadText;
using answer::ReadUrl;

constexpr quint32 kAnswer = 0x54565041;  // "TVPA"

// The operations of a built document, in document order. Formats come first,
// each once, and the operations name them by their place in that table.
enum Op : quint8 { kBlock = 1, kText, kImage, kTable, kCell, kEndTable, kEndFrame };

// What the replay takes at most: the builder's budget with room for the
// paragraphs and cells it adds.
constexpr qsizetype kMaxReplayCharacters = kMaxDocumentCharacters + 4096;
constexpr int kMaxReplayBlocks = kMaxDocumentBlocks + kMaxTableCells + 64;
// The tallest the known heights of a page may add up to: the worker cuts a
// page at kMaxPageHeight and ends it with a line; room for that line.
constexpr qreal kMaxReplayHeight = kMaxPageHeight + kMaxPictureHeight;
// What one paragraph holds at most: the builder's characters with its line
// breaks and pictures; its runs with nowhere to break (a surrogate pair may
// end one a character late), and so the marks on one letter.
constexpr qsizetype kMaxParagraphCharacters = kMaxBlockCharacters + kMaxLineBreaksInBlock + kMaxPictures + 64;
constexpr qsizetype kMaxReplayRun = kMaxUnbrokenCharacters + 1;
// The places a line may break that the builder counts a run from.
bool EndsRun(char16_t u) { return u == ' ' || u == '\t' || u == '-' || u == '/' || u == 0x200b || u == 0x2028; }

class DocumentWriter {
 public:
  // The formats, then the operations of the document's frame.
  void Write(QDataStream& out, QTextDocument* document) {
    // Only a laid-out page tells its columns (a page too small to cost its
    // layout has no table long enough to come in parts).
    if (document->pageSize().width() > 0) JoinTableParts(document, document->rootFrame());
    QDataStream ops(&ops_, QIODevice::WriteOnly);
    ops.setVersion(QDataStream::Qt_6_4);
    Frame(ops, document->rootFrame()->begin());
    formats_.Write(out);
    out.writeRawData(ops_.constData(), static_cast<int>(ops_.size()));
  }

 private:
  void Frame(QDataStream& out, QTextFrame::iterator it, bool cell = false) {
    for (; !it.atEnd(); ++it) {
      if (QTextFrame* frame = it.currentFrame()) {
        if (auto* table = qobject_cast<QTextTable*>(frame)) Table(out, table);
        cell = false;
      } else {
        Block(out, it.currentBlock(), cell);
        cell = false;
      }
    }
    out << quint8(kEndFrame);
  }

  // Only a cell's first paragraph holds its cell's format; a paragraph the
  // text edit left with one (the paragraph after a table takes the format of
  // its last cell, as when a cut ends the page there) goes without it.
  void Block(QDataStream& out, const QTextBlock& block, bool cellFirst) {
    QTextCharFormat chars = block.charFormat();
    if (!cellFirst) chars.clearProperty(QTextFormat::ObjectType);
    // Its own key when its cell's format is taken out of it.
    const qint64 charsKnown = block.charFormatIndex() + (cellFirst ? 0 : qint64(1) << 32);
    out << quint8(kBlock) << formats_.Index(block.blockFormat(), block.blockFormatIndex())
        << formats_.Index(chars, charsKnown);
    qint32 list = -1;
    bool first = false;
    if (QTextList* l = block.textList()) {
      auto it = lists_.constFind(l);
      first = it == lists_.constEnd();
      list = first ? qint32(lists_.size()) : *it;
      if (first) lists_.insert(l, list);
    }
    out << list << first;
    if (first) out << formats_.Index(block.textList()->format());
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QTextCharFormat format = fragment.charFormat();
      if (format.isImageFormat()) {
        for (QChar c : fragment.text()) {
          if (c != QChar::ObjectReplacementCharacter) continue;
          out << quint8(kImage) << formats_.Index(format);
        }
        continue;
      }
      out << quint8(kText) << formats_.Index(format, fragment.charFormatIndex()) << fragment.text();
    }
  }

  // Every part of a long table (a part after the first is a table drawn
  // over the one before it) gets one set of column widths, so that its
  // columns line up down to the last part. A table that holds parts in its
  // cells, at any depth, gets what its columns need, those cells' with the
  // parts as narrow and as wide as they may be: the window then knows the
  // room each of its cells gives before it lays the page out.
  void JoinTableParts(QTextDocument* document, QTextFrame* frame) {
    const QList<QTextFrame*> children = frame->childFrames();
    const auto part = [&children](qsizetype i) {
      return i < children.size() ? qobject_cast<QTextTable*>(children[i]) : nullptr;
    };
    for (qsizetype i = 0; i < children.size(); ++i) {
      JoinTableParts(document, children[i]);
      QList<QTextTable*> parts{part(i)};
      if (!parts.front()) continue;
      while (part(i + 1) && part(i + 1)->format().topMargin() < 0 &&
             part(i + 1)->columns() == parts.front()->columns()) {
        parts.append(part(++i));
        JoinTableParts(document, parts.back());
      }
      if (parts.size() < 2) {
        HoldingParts(document, parts.front());
        continue;
      }
      const PartsColumns columns = PartsColumnWidths(document, parts, widths_);
      if (!columns.laidOut.isEmpty())
        for (QTextTable* table : parts) widths_.insert(table, columns);
    }
  }

  void HoldingParts(QTextDocument* document, QTextTable* table) {
    const QList<QTextFrame*> inner = table->childFrames();
    if (std::none_of(inner.begin(), inner.end(), [this](QTextFrame* f) { return widths_.contains(qobject_cast<QTextTable*>(f)); }))
      return;
    PartsColumns columns;
    columns.least.assign(size_t(table->columns()), 0);
    columns.most.assign(size_t(table->columns()), 0);
    RaiseToColumnNeeds(document, table, widths_, &columns.least, &columns.most);
    widths_.insert(table, columns);
  }

  void Table(QDataStream& out, QTextTable* table) {
    QTextTableFormat format = table->format();
    if (const auto it = widths_.constFind(table); it != widths_.constEnd()) {
      if (!it->laidOut.isEmpty()) format.setColumnWidthConstraints(it->laidOut);
      format.setProperty(kLeastColumnWidths, FixedLengths(it->least));
      format.setProperty(kMostColumnWidths, FixedLengths(it->most));
    }
    out << quint8(kTable) << formats_.Index(format) << qint32(table->rows()) << qint32(table->columns());
    for (int r = 0; r < table->rows(); ++r) {
      for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(r, c);
        if (cell.row() != r || cell.column() != c) continue;
        out << quint8(kCell) << qint32(r) << qint32(c) << qint32(cell.rowSpan()) << qint32(cell.columnSpan());
        Frame(out, cell.begin(), true);
      }
    }
    out << quint8(kEndTable);
  }

  FormatTable formats_;
  QByteArray ops_;
  QHash<QTextList*, qint32> lists_;
  KnownColumns widths_;
};

// Replays the document part of an answer as a grammar: every operation is
// checked against what the builder can make before it is done, and nothing
// done later can take away an object the replay still holds (a cell is merged
// before anything goes into it, and only cells nothing is in yet are merged).
class DocumentReader {
 public:
  DocumentReader(QDataStream& in, QTextDocument* document, qint64 end, qreal paneWidth)
      : in_(in), document_(document), end_(end), paneWidth_(paneWidth) {}

  bool Read() {
    qint32 count = 0;
    in_ >> count;
    if (in_.status() != QDataStream::Ok || count < 0 || count > kMaxReplayFormats) return false;
    formats_.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
      formats_.append(ReadFormat(in_));
      if (!formats_.back().isValid() || Past()) return false;
    }
    qreal height = 0;
    return Frame(QTextCursor(document_), 0, false, &height);
  }

 private:
  // The heights the replay can know of one paragraph: the space above it
  // (margins meet: the larger counts), and at least its tallest picture, a
  // line of its tallest font, the lines it breaks (each in its font) and a
  // last one; empty, a line of its own font.
  struct Paragraph {
    qreal above = 0;
    qreal below = 0;
    qreal empty = 0;
    qreal picture = 0;
    qreal tallest = 0;
    qreal lowest = 0;
    qreal breaks = 0;
    bool runs = false;
    qsizetype characters = 0;
    int lineBreaks = 0;
    qsizetype run = 0;  // characters since the last place to break
    MarkRoom marks{};   // the room left for characters with no width
    char16_t high = 0;  // a surrogate that ended the last run, which the next may pair
    qreal Height() const {
      if (!runs) return above + (picture > 0 ? picture : empty);
      return above + std::max({picture, tallest, breaks + lowest});
    }
  };

  bool Past() const { return in_.device()->pos() > end_; }

  // Whether a run of text fits in its paragraph as the builder fills one.
  static bool Fits(QStringView text, Paragraph& paragraph) {
    paragraph.characters += text.size();
    if (paragraph.characters > kMaxParagraphCharacters) return false;
    for (QChar c : text) {
      const char16_t u = c.unicode();
      // As many marks as the builder keeps, a pair of surrogates one character (across runs too).
      const char16_t high = std::exchange(paragraph.high, c.isHighSurrogate() ? u : 0);
      if (!c.isHighSurrogate() &&
          !paragraph.marks.Take(high && c.isLowSurrogate() ? QChar::surrogateToUcs4(high, u) : char32_t(u)))
        return false;
      if (u == QChar::LineSeparator && ++paragraph.lineBreaks > kMaxLineBreaksInBlock) return false;
      paragraph.run = EndsRun(u) ? 0 : paragraph.run + 1;
      if (paragraph.run > kMaxReplayRun) return false;
    }
    return true;
  }

  // Whether a paragraph's margins and indent leave it the builder's room.
  bool Roomy(const QTextBlockFormat& format, int listIndent) const {
    const qreal inset = format.leftMargin() + format.rightMargin() +
                        document_->indentWidth() * (format.indent() + listIndent);
    return inset <= kPaneWidth - kMinTextRoom;
  }

  // The format at `index` of the table, when it is of that type.
  const QTextFormat* Format(int type) {
    qint32 index = -1;
    in_ >> index;
    if (in_.status() != QDataStream::Ok || index < 0 || index >= formats_.size() || formats_[index].type() != type)
      return nullptr;
    return &formats_[index];
  }

  // The height of one line in a character format's font, as the layout
  // makes it (fonts differ only by size, weight, slant and family).
  qreal LineHeight(const QTextCharFormat& format) {
    const int key = (format.intProperty(QTextFormat::FontSizeAdjustment) + 2) * 8 +
                    (format.fontWeight() > QFont::Normal ? 4 : 0) + (format.fontItalic() ? 2 : 0) +
                    (format.hasProperty(QTextFormat::FontFamilies) ? 1 : 0);
    if (auto it = lines_.constFind(key); it != lines_.constEnd()) return *it;
    QTextDocument probe;
    probe.setDefaultFont(document_->defaultFont());
    probe.setDocumentMargin(0);
    QTextCharFormat font;
    for (int id : {int(QTextFormat::FontSizeAdjustment), int(QTextFormat::FontWeight), int(QTextFormat::FontItalic),
                   int(QTextFormat::FontFamilies)})
      if (format.hasProperty(id)) font.setProperty(id, format.property(id));
    QTextCursor(&probe).insertText(QStringLiteral("x"), font);
    const qreal height = probe.documentLayout()->documentSize().height();
    lines_.insert(key, height);
    return height;
  }

  // The operations of one frame (the document, or a cell) up to its end;
  // `height` gets the heights known of it.
  bool Frame(QTextCursor cursor, int depth, bool cell, qreal* height) {
    bool fresh = true;  // the paragraph at the cursor is there and empty: the next takes it
    Paragraph paragraph;
    bool open = false;
    qreal below = 0;  // the space below the last paragraph
    auto close = [&] {
      if (!open) return true;
      *height += paragraph.Height();
      below = paragraph.below;
      open = false;
      return depth > 0 || *height <= kMaxReplayHeight;
    };
    for (;;) {
      quint8 op = 0;
      in_ >> op;
      if (in_.status() != QDataStream::Ok || Past()) return false;
      switch (op) {
        case kEndFrame:
          if (!close()) return false;
          *height += below;
          return depth > 0 || *height <= kMaxReplayHeight;
        case kBlock: {
          if (!close()) return false;
          const QTextFormat* chars = nullptr;
          if (!Block(cursor, fresh, cell, &chars)) return false;
          const QTextBlockFormat format = cursor.blockFormat();
          paragraph = {.above = std::max(format.topMargin(), below),
                       .below = format.bottomMargin(),
                       .empty = LineHeight(chars->toCharFormat())};
          below = 0;
          open = true;
          fresh = false;
          cell = false;
          break;
        }
        case kText: {
          const QTextFormat* format = Format(QTextFormat::CharFormat);
          QString text;
          if (!open || !format || format->hasProperty(QTextFormat::ObjectType) ||
              !ReadText(in_, &text, kMaxReplayCharacters - characters_) ||
              text.isEmpty())
            return false;
          // Nothing in a run may stand for the document's own structure.
          text.removeIf([](QChar c) {
            const char16_t u = c.unicode();
            return u == 0x2029 || u == '\n' || u == '\r' || u == 0xfdd0 || u == 0xfdd1 || u == 0xfffc;
          });
          characters_ += text.size();
          if (characters_ > kMaxReplayCharacters || !Fits(text, paragraph)) return false;
          const qreal line = LineHeight(format->toCharFormat());
          paragraph.tallest = std::max(paragraph.tallest, line);
          paragraph.lowest = paragraph.runs ? std::min(paragraph.lowest, line) : line;
          paragraph.breaks += line * text.count(QChar::LineSeparator);
          paragraph.runs = true;
          cursor.insertText(text, format->toCharFormat());
          break;
        }
        case kImage: {
          const QTextFormat* format = Format(QTextFormat::CharFormat);
          // Every reference counts against the builder's pictures, a repeated one too.
          if (!open || !format || !format->isImageFormat() || ++characters_ > kMaxReplayCharacters ||
              ++pictures_ > kMaxPictures || ++paragraph.characters > kMaxParagraphCharacters)
            return false;
          const QTextImageFormat picture = format->toImageFormat();
          paragraph.high = 0;
          paragraph.picture = std::max(paragraph.picture, picture.height());
          cursor.insertImage(picture);
          break;
        }
        case kTable: {
          if (!close()) return false;
          *height += below;
          below = 0;
          if (depth >= kMaxTableNesting || !Table(cursor, depth, height)) return false;
          if (depth == 0 && *height > kMaxReplayHeight) return false;
          fresh = true;
          cell = false;
          break;
        }
        default:
          return false;
      }
    }
  }

  bool Block(QTextCursor& cursor, bool fresh, bool cell, const QTextFormat** chars) {
    const QTextFormat* block = Format(QTextFormat::BlockFormat);
    *chars = Format(QTextFormat::CharFormat);
    qint32 list = -1;
    bool first = false;
    in_ >> list >> first;
    const QTextFormat* listFormat = first ? Format(QTextFormat::ListFormat) : nullptr;
    // Of a paragraph's own formats, only a cell's first names an object: its cell.
    if (!block || !*chars || (first && !listFormat) || in_.status() != QDataStream::Ok ||
        ((*chars)->hasProperty(QTextFormat::ObjectType) &&
         !(cell && (*chars)->intProperty(QTextFormat::ObjectType) == QTextFormat::TableCellObject)))
      return false;
    if (++blocks_ > kMaxReplayBlocks) return false;
    if (!fresh) {
      cursor.insertBlock(block->toBlockFormat(), (*chars)->toCharFormat());
    } else {
      cursor.setBlockFormat(block->toBlockFormat());
      // A cell's first paragraph holds the cell's spans in its char format: merged, not set.
      if (cell)
        cursor.mergeBlockCharFormat((*chars)->toCharFormat());
      else
        cursor.setBlockCharFormat((*chars)->toCharFormat());
    }
    if (list < 0) return Roomy(cursor.blockFormat(), 0);
    // A list goes on only in the paragraph just made for it, and only while
    // it is there: a list whose paragraphs went is refused, never used.
    if (first) {
      if (list != lists_.size()) return false;
      lists_.append(QPointer<QTextList>(cursor.createList(listFormat->toListFormat())));
    } else {
      if (list >= lists_.size() || !lists_[list]) return false;
      lists_[list]->add(cursor.block());
    }
    return Roomy(cursor.blockFormat(), lists_[list]->format().indent());
  }

  bool Table(QTextCursor& cursor, int depth, qreal* height) {
    const QTextFormat* format = Format(QTextFormat::FrameFormat);
    qint32 rows = 0;
    qint32 columns = 0;
    in_ >> rows >> columns;
    if (!format || format->intProperty(QTextFormat::ObjectType) != QTextFormat::TableObject || rows < 1 ||
        rows > kMaxTableRows || columns < 1 || columns > kMaxTableColumns)
      return false;
    cells_ += rows * columns;
    blocks_ += rows * columns;
    if (cells_ > kMaxTableCells || blocks_ > kMaxReplayBlocks) return false;
    QTextTableFormat style = format->toTableFormat();
    if (!FitColumnWidths(&style, columns, depth)) return false;
    QTextTable* table = cursor.insertTable(rows, columns, style);
    // The cells something is in or merged over: a merge takes only cells none is.
    std::vector<char> taken(size_t(rows) * columns, 0);
    // The known heights: of each row, its tallest cell of one row; of a
    // cell over several rows, its own.
    std::vector<qreal> rowHeights(size_t(rows), 0);
    qreal spanning = 0;
    qint64 spanned = 0;  // the characters of the cells spanning rows, counted once a row
    for (;;) {
      quint8 op = 0;
      in_ >> op;
      if (in_.status() != QDataStream::Ok) return false;
      if (op == kEndTable) break;
      if (op != kCell) return false;
      qint32 r = 0, c = 0, down = 0, across = 0;
      in_ >> r >> c >> down >> across;
      if (in_.status() != QDataStream::Ok || r < 0 || c < 0 || r >= rows || c >= columns || down < 1 || across < 1 ||
          down > rows - r || across > columns - c)
        return false;
      for (int rr = r; rr < r + down; ++rr)
        for (int cc = c; cc < c + across; ++cc) {
          char& cellTaken = taken[size_t(rr) * columns + cc];
          if (cellTaken) return false;
          cellTaken = 1;
        }
      if (down > 1 || across > 1) table->mergeCells(r, c, down, across);
      const QTextTableCell at = table->cellAt(r, c);
      if (at.row() != r || at.column() != c || at.rowSpan() != down || at.columnSpan() != across) return false;
      qreal cellHeight = 0;
      if (!Frame(at.firstCursorPosition(), depth + 1, true, &cellHeight)) return false;
      if (down > 1 && (spanned += SpannedCharacters(table->cellAt(r, c))) > kMaxSpannedCharacters) return false;
      if (down == 1) rowHeights[size_t(r)] = std::max(rowHeights[size_t(r)], cellHeight);
      else spanning = std::max(spanning, cellHeight);
    }
    const qreal padding = 2 * style.cellPadding();
    qreal known = rows * (padding + style.cellSpacing());
    for (qreal row : rowHeights) known += row;
    *height += std::max(known, spanning + padding);
    cursor = table->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);
    return true;
  }

  // A table's column widths, when it names them: each list one for each of
  // its columns. A long table's part at the top level takes its columns for
  // the pane's width from what they need; any other, the widths it names,
  // together with the borders and spacing between them no wider than the
  // pane (narrowed alike when they are).
  bool FitColumnWidths(QTextTableFormat* style, int columns, int depth) const {
    for (const int id : {int(QTextFormat::TableColumnWidthConstraints), kLeastColumnWidths, kMostColumnWidths})
      if (style->hasProperty(id) && style->property(id).toList().size() != columns) return false;
    if (depth == 0 && style->hasProperty(kLeastColumnWidths)) {
      style->setColumnWidthConstraints(PartColumns(*style, paneWidth_));
      return true;
    }
    QList<QTextLength> widths = style->columnWidthConstraints();
    if (widths.isEmpty()) return true;
    qreal sum = 0;
    for (const QTextLength& width : widths) sum += width.rawValue();
    const qreal room = ColumnsRoom(*style, columns, paneWidth_);
    if (sum <= room) return true;
    for (QTextLength& width : widths) width = QTextLength(QTextLength::FixedLength, width.rawValue() * room / sum);
    style->setColumnWidthConstraints(widths);
    return true;
  }

  QDataStream& in_;
  QTextDocument* document_;
  qint64 end_;  // where the document part must have ended
  qreal paneWidth_;
  QList<QTextFormat> formats_;
  QList<QPointer<QTextList>> lists_;
  QHash<int, qreal> lines_;
  qsizetype characters_ = 0;
  int blocks_ = 0;
  int cells_ = 0;
  int pictures_ = 0;
};

QDataStream& Versioned(QDataStream& stream) {
  stream.setVersion(QDataStream::Qt_6_4);
  return stream;
}

}  // namespace

QByteArray WritePageAnswer(PageAnswer::Status status, const BuiltPage& built, PageDocument* document,
                  const QList<std::pair<QUrl, QImage>>& pictures) {
  QByteArray answer;
  QDataStream out(&answer, QIODevice::WriteOnly);
  Versioned(out);
  out << kAnswer << qint32(status) << qint32(built.pictures.size());
  for (const QUrl& name : built.pictures) out << name;
  out << built.cut;
  if (status != PageAnswer::Shown) return answer;
  DocumentWriter().Write(out, document);
  out << qint32(pictures.size());
  for (const auto& [name, picture] : pictures) {
    out << name;
    WriteRawPicture(out, picture);
  }
  return answer;
}


PageAnswer ReadPageAnswer(const QByteArray& bytes, PageDocument* document, int pictureWidth, qreal scale) {
  PageAnswer answer;
  QDataStream in(bytes);
  Versioned(in);
  quint32 magic = 0;
  qint32 status = 0;
  qint32 named = 0;
  in >> magic >> status >> named;
  if (magic != kAnswer || in.status() != QDataStream::Ok || status < PageAnswer::Shown || status > PageAnswer::Broken ||
      named < 0 || named > kMaxPictures)
    return {};
  for (qint32 i = 0; i < named; ++i) {
    QUrl name;
    if (!ReadUrl(in, &name)) return {};
    answer.built.pictures.append(name);
  }
  in >> answer.built.cut;
  if (in.status() != QDataStream::Ok) return {};
  answer.status = PageAnswer::Status(status);
  if (answer.status != PageAnswer::Shown) return answer;
  document->clear();
  document->setUndoRedoEnabled(false);
  QTextCursor edit(document);
  edit.beginEditBlock();
  const bool read = DocumentReader(in, document, in.device()->pos() + kMaxAnswerDocument, pictureWidth).Read();
  edit.endEditBlock();
  qint32 pictures = 0;
  in >> pictures;
  if (!read || in.status() != QDataStream::Ok || pictures < 0 || pictures > kMaxPictures) return {};
  qint64 room = kMaxPictureBytes;
  for (qint32 i = 0; i < pictures; ++i) {
    QUrl name;
    if (!ReadUrl(in, &name)) return {};
    QImage picture = ReadRawPicture(in, std::min(kMaxPicturePixels, room / 4), PictureFit(pictureWidth, scale));
    if (!ShownWithinPane(picture, pictureWidth, scale) || in.status() != QDataStream::Ok) return {};
    room -= qint64(picture.width()) * picture.height() * 4;
    // Held once: the pixmap takes the image's pixels.
    document->SetPicture(name, QPixmap::fromImage(std::move(picture)));
  }
  return answer;
}

qint64 PageAnswerBytes(int width, qreal scale) {
  // The picture's pixels and its header as a picture job's answer has them;
  // the answer's own header goes in the names' room.
  return std::min(kMaxWorkerAnswer, kMaxAnswerDocument + kMaxAnswerNames + PictureAnswerBytes(PictureFit(width, scale)));
}

}  // namespace tavrin::web
