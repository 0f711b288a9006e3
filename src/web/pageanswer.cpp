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

namespace tavrin::web {

static_assert(kMaxWorkerAnswer >= kMaxAnswerDocument + kMaxPicturePixels * 4 + 2 * kMaxPictures * 16 * 1024,
              "the worker's answer holds a page's document and a picture shown as the page");

namespace {

constexpr quint32 kAnswer = 0x54565041;  // "TVPA"

// The operations of a built document, in document order. Formats come first,
// each once, and the operations name them by their place in that table.
enum Op : quint8 { kBlock = 1, kText, kImage, kTable, kCell, kEndTable, kEndFrame };

// How a format's property value is written: only the kinds the builder sets.
enum Tag : quint8 { kBool = 1, kInt, kDouble, kString, kStrings, kColor, kLength, kLengths };

// Properties that name the document's own objects or a cell's span: the
// replay makes those itself.
bool IsStructural(int id) {
  return id == QTextFormat::ObjectIndex || id == QTextFormat::TableCellRowSpan ||
         id == QTextFormat::TableCellColumnSpan;
}

void WriteFormat(QDataStream& out, const QTextFormat& format) {
  QByteArray items;
  QDataStream s(&items, QIODevice::WriteOnly);
  s.setVersion(QDataStream::Qt_6_4);
  qint32 count = 0;
  const QMap<int, QVariant> properties = format.properties();
  for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
    if (IsStructural(it.key())) continue;
    const QVariant& v = it.value();
    const qint32 id = it.key();
    switch (v.typeId()) {
      case QMetaType::Bool:
        s << id << quint8(kBool) << v.toBool();
        break;
      case QMetaType::Int:
      case QMetaType::UInt:
      case QMetaType::LongLong:
        s << id << quint8(kInt) << v.toLongLong();
        break;
      case QMetaType::Double:
      case QMetaType::Float:
        s << id << quint8(kDouble) << v.toDouble();
        break;
      case QMetaType::QString:
        s << id << quint8(kString) << v.toString();
        break;
      case QMetaType::QStringList:
        s << id << quint8(kStrings) << v.toStringList();
        break;
      case QMetaType::QColor:
        s << id << quint8(kColor) << v.value<QColor>().rgba();
        break;
      case QMetaType::QBrush: {
        const QBrush brush = v.value<QBrush>();
        if (brush.style() != Qt::SolidPattern) continue;
        s << id << quint8(kColor) << brush.color().rgba();
        break;
      }
      case QMetaType::QTextLength: {
        const QTextLength length = v.value<QTextLength>();
        s << id << quint8(kLength) << qint32(length.type()) << length.rawValue();
        break;
      }
      case QMetaType::QVariantList: {
        // A table's column widths (the format holds them as a list of lengths).
        const QVariantList lengths = v.toList();
        if (!std::all_of(lengths.cbegin(), lengths.cend(),
                         [](const QVariant& l) { return l.metaType() == QMetaType::fromType<QTextLength>(); }))
          continue;
        s << id << quint8(kLengths) << qint32(lengths.size());
        for (const QVariant& length : lengths)
          s << qint32(length.value<QTextLength>().type()) << length.value<QTextLength>().rawValue();
        break;
      }
      default:
        continue;
    }
    ++count;
  }
  out << qint32(format.type()) << count;
  out.writeRawData(items.constData(), static_cast<int>(items.size()));
}

// The bytes a length-prefixed value of the answer says it takes; false when
// that is more than the bytes left (or `most`), so that a malformed count
// never makes a large allocation. A null value (0xffffffff) takes none.
bool PrefixFits(QDataStream& in, qint64 most) {
  QIODevice* device = in.device();
  const QByteArray prefix = device ? device->peek(4) : QByteArray();
  if (prefix.size() < 4) return false;
  const quint32 length = (quint32(uchar(prefix[0])) << 24) | (quint32(uchar(prefix[1])) << 16) |
                         (quint32(uchar(prefix[2])) << 8) | quint32(uchar(prefix[3]));
  return length == 0xffffffffu || (qint64(length) <= device->bytesAvailable() - 4 && qint64(length) <= most);
}

// A string of at most `most` characters, or an address (a byte array), within what is left.
bool ReadText(QDataStream& in, QString* text, qint64 most = std::numeric_limits<qint32>::max() / 2) {
  if (!PrefixFits(in, 2 * most)) return false;
  in >> *text;
  return in.status() == QDataStream::Ok;
}
bool ReadUrl(QDataStream& in, QUrl* url) {
  if (!PrefixFits(in, std::numeric_limits<qint32>::max())) return false;
  in >> *url;
  return in.status() == QDataStream::Ok;
}

// What the replay takes at most: the builder's budget with room for the
// paragraphs and cells it adds.
constexpr qsizetype kMaxReplayCharacters = kMaxDocumentCharacters + 4096;
constexpr int kMaxReplayBlocks = kMaxDocumentBlocks + kMaxTableCells + 64;
// The tallest the known heights of a page may add up to: the worker cuts a
// page at kMaxPageHeight and ends it with a line; room for that line.
constexpr qreal kMaxReplayHeight = kMaxPageHeight + kMaxPictureHeight;
// The longest string a format may hold (an address, a name): the builder
// keeps 2,048 characters of an attribute, which encoding may lengthen.
constexpr qsizetype kMaxFormatString = 8192;
// What one paragraph holds at most: the builder's characters with its line
// breaks and pictures; its runs with nowhere to break (a surrogate pair may
// end one a character late), and so the marks on one letter.
constexpr qsizetype kMaxParagraphCharacters = kMaxBlockCharacters + kMaxLineBreaksInBlock + kMaxPictures + 64;
constexpr qsizetype kMaxReplayRun = kMaxUnbrokenCharacters + 1;
// The places a line may break that the builder counts a run from.
bool EndsRun(char16_t u) { return u == ' ' || u == '\t' || u == '-' || u == '/' || u == 0x200b || u == 0x2028; }

// The values the builder gives, each property with its bounds: a margin is
// at most the tallest heading's space above (18 px) or four quotes' indent;
// table numbers as the builder clamps them; widths to the pane.
struct Allowed {
  int id;
  QMetaType::Type type;  // how the document holds it
  double low = 0;
  double high = 0;
};
constexpr double kMaxBlockMargin = 18;
constexpr double kMaxSideMargin = 160;
const Allowed kAllowed[] = {
    {QTextFormat::BlockAlignment, QMetaType::Int, 0, Qt::AlignHorizontal_Mask},
    {QTextFormat::BlockTopMargin, QMetaType::Double, 0, kMaxBlockMargin},
    {QTextFormat::BlockBottomMargin, QMetaType::Double, 0, kMaxBlockMargin},
    {QTextFormat::BlockLeftMargin, QMetaType::Double, 0, kMaxSideMargin},
    {QTextFormat::BlockRightMargin, QMetaType::Double, 0, kMaxSideMargin},
    {QTextFormat::BlockIndent, QMetaType::Int, 0, 8},
    {QTextFormat::BlockTrailingHorizontalRulerWidth, QMetaType::QTextLength},
    {QTextFormat::HeadingLevel, QMetaType::Int, 0, 6},
    {QTextFormat::FontFamilies, QMetaType::QStringList},
    {QTextFormat::FontSizeAdjustment, QMetaType::Int, -2, 4},
    {QTextFormat::FontWeight, QMetaType::Int, QFont::Normal, QFont::Bold},
    {QTextFormat::FontItalic, QMetaType::Bool},
    {QTextFormat::FontUnderline, QMetaType::Bool},
    {QTextFormat::TextUnderlineStyle, QMetaType::Int, 0, QTextCharFormat::SingleUnderline},
    {QTextFormat::ForegroundBrush, QMetaType::QBrush},
    {QTextFormat::IsAnchor, QMetaType::Bool},
    {QTextFormat::AnchorHref, QMetaType::QString},
    {QTextFormat::AnchorName, QMetaType::QStringList},
    {QTextFormat::ObjectType, QMetaType::Int, QTextFormat::ImageObject, QTextFormat::TableCellObject},
    {QTextFormat::ImageName, QMetaType::QString},
    {QTextFormat::ImageWidth, QMetaType::Double, 0, kPaneWidth},
    {QTextFormat::ImageHeight, QMetaType::Double, 0, kMaxPictureHeight},
    {QTextFormat::ListStyle, QMetaType::Int, QTextListFormat::ListDecimal, QTextListFormat::ListDisc},
    {QTextFormat::ListIndent, QMetaType::Int, 1, 8},
    {QTextFormat::FrameBorder, QMetaType::Double, 0, 4},
    {QTextFormat::FrameBorderBrush, QMetaType::QBrush},
    {QTextFormat::FrameBorderStyle, QMetaType::Int, QTextFrameFormat::BorderStyle_None,
     QTextFrameFormat::BorderStyle_Outset},
    {QTextFormat::FrameWidth, QMetaType::QTextLength},
    {QTextFormat::TableColumns, QMetaType::Int, 1, kMaxTableColumns},
    {QTextFormat::TableCellSpacing, QMetaType::Double, 0, 10},
    {QTextFormat::TableCellPadding, QMetaType::Double, 0, 10},
    // A long table's parts: drawn over the part before, in one set of column
    // widths (a list of lengths, each clamped to the widest pane here and the
    // whole to the pane's width when the table is made).
    {QTextFormat::FrameTopMargin, QMetaType::Double, -kMaxTableSeamOverlap, 0},
    {QTextFormat::TableColumnWidthConstraints, QMetaType::QVariantList, 0, kWidestPane},
    // And what each of their columns needs at least and takes at most, from
    // which the window gives them their columns at any width of the pane.
    {kLeastColumnWidths, QMetaType::QVariantList, 0, kWidestPane},
    {kMostColumnWidths, QMetaType::QVariantList, 0, kWidestPane},
};

const Allowed* FindAllowed(int id) {
  for (const Allowed& a : kAllowed)
    if (a.id == id) return &a;
  return nullptr;
}

// A length as the builder makes them: a ruler's (variable), a table's width
// in pixels up to the pane or in percent, never narrower than it makes one.
bool ReadLength(QDataStream& in, QTextLength* length) {
  qint32 type = 0;
  qreal value = 0;
  in >> type >> value;
  if (in.status() != QDataStream::Ok || !std::isfinite(value)) return false;
  if (type == QTextLength::VariableLength) *length = QTextLength();
  else if (type == QTextLength::FixedLength && value >= kMinTextRoom) *length = QTextLength(QTextLength::FixedLength, std::min<qreal>(value, kPaneWidth));
  else if (type == QTextLength::PercentageLength && value >= kMinTablePercent) *length = QTextLength(QTextLength::PercentageLength, std::min<qreal>(value, 100));
  else return false;
  return true;
}

// One property's value, held as the document holds it and clamped to the
// builder's bounds; false when the answer writes it as no kind it has.
bool ReadValue(QDataStream& in, quint8 tag, const Allowed& allowed, QVariant* value) {
  switch (tag) {
    case kBool: {
      bool b = false;
      in >> b;
      if (allowed.type != QMetaType::Bool) return false;
      *value = b;
      return true;
    }
    case kInt:
    case kDouble: {
      double d = 0;
      if (tag == kInt) {
        qint64 n = 0;
        in >> n;
        d = double(n);
      } else {
        in >> d;
      }
      if (!std::isfinite(d)) return false;
      d = std::clamp(d, allowed.low, allowed.high);
      if (allowed.type == QMetaType::Int) {
        int n = int(std::lround(d));
        // The weights the builder gives: normal or bold, so that a page
        // holds at most those fonts.
        if (allowed.id == QTextFormat::FontWeight) n = n < (QFont::Normal + QFont::Bold) / 2 ? QFont::Normal : QFont::Bold;
        *value = n;
      } else if (allowed.type == QMetaType::Double) {
        *value = d;
      } else {
        return false;
      }
      return true;
    }
    case kString: {
      QString text;
      if (allowed.type != QMetaType::QString || !ReadText(in, &text, kMaxFormatString)) return false;
      *value = text;
      return true;
    }
    case kStrings: {
      qint32 count = 0;
      in >> count;
      if (allowed.type != QMetaType::QStringList || count < 0 || count > 1) return false;
      QStringList texts;
      for (qint32 i = 0; i < count; ++i) {
        QString text;
        if (!ReadText(in, &text, kMaxFormatString)) return false;
        texts.append(text);
      }
      // The only family the builder names (preformatted text): any other
      // would have the layout look fonts up by names from outside.
      if (allowed.id == QTextFormat::FontFamilies && texts != QStringList{QStringLiteral("monospace")}) return false;
      *value = texts;
      return true;
    }
    case kColor: {
      QRgb rgba = 0;
      in >> rgba;
      if (allowed.type != QMetaType::QBrush) return false;
      *value = QBrush(QColor::fromRgba(rgba));
      return true;
    }
    case kLength: {
      QTextLength length;
      if (allowed.type != QMetaType::QTextLength || !ReadLength(in, &length)) return false;
      *value = QVariant::fromValue(length);
      return true;
    }
    case kLengths: {
      // Column widths: fixed, none negative, as many as a table's columns at most.
      qint32 count = 0;
      in >> count;
      if (allowed.type != QMetaType::QVariantList || in.status() != QDataStream::Ok || count < 1 ||
          count > kMaxTableColumns)
        return false;
      QVariantList widths;
      for (qint32 i = 0; i < count; ++i) {
        qint32 type = 0;
        qreal width = 0;
        in >> type >> width;
        if (in.status() != QDataStream::Ok || type != QTextLength::FixedLength || !std::isfinite(width) || width < 0)
          return false;
        widths.append(QVariant::fromValue(QTextLength(QTextLength::FixedLength, std::min(width, allowed.high))));
      }
      *value = widths;
      return true;
    }
    default:
      return false;
  }
}

// A format of the answer's table, or an invalid one when the stream does not
// hold one the builder could have made.
QTextFormat ReadFormat(QDataStream& in) {
  qint32 type = 0;
  qint32 count = 0;
  in >> type >> count;
  if (in.status() != QDataStream::Ok || count < 0 || count > qint32(std::size(kAllowed))) return {};
  if (type != QTextFormat::BlockFormat && type != QTextFormat::CharFormat && type != QTextFormat::ListFormat &&
      type != QTextFormat::FrameFormat)
    return {};
  QTextFormat format(type);
  for (qint32 i = 0; i < count; ++i) {
    qint32 id = 0;
    quint8 tag = 0;
    in >> id >> tag;
    const Allowed* allowed = FindAllowed(id);
    QVariant value;
    if (in.status() != QDataStream::Ok || !allowed || format.hasProperty(id) || !ReadValue(in, tag, *allowed, &value) ||
        in.status() != QDataStream::Ok)
      return {};
    format.setProperty(id, value);
  }
  // Objects only where the builder makes them: pictures and cells of
  // character formats, tables of frames.
  if (format.hasProperty(QTextFormat::ObjectType)) {
    const int object = format.intProperty(QTextFormat::ObjectType);
    if (!(type == QTextFormat::CharFormat && object != QTextFormat::TableObject) &&
        !(type == QTextFormat::FrameFormat && object == QTextFormat::TableObject))
      return {};
  }
  return format;
}

// Each distinct format once, in the order the operations first name them.
class FormatTable {
 public:
  // `known`: a key that names this format alone (from its index in the
  // document): a format met again is not written out again to be found.
  qint32 Index(const QTextFormat& format, qint64 known = -1) {
    if (known >= 0)
      if (const auto it = known_.constFind(known); it != known_.constEnd()) return *it;
    const qint32 index = Indexed(format);
    if (known >= 0) known_.insert(known, index);
    return index;
  }
  void Write(QDataStream& out) const {
    out << qint32(index_.size());
    out.writeRawData(table_.constData(), static_cast<int>(table_.size()));
  }

 private:
  qint32 Indexed(const QTextFormat& format) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    WriteFormat(out, format);
    const auto it = index_.constFind(bytes);
    if (it != index_.constEnd()) return *it;
    const qint32 index = qint32(index_.size());
    index_.insert(bytes, index);
    table_ += bytes;
    return index;
  }

  QHash<qint64, qint32> known_;
  QHash<QByteArray, qint32> index_;
  QByteArray table_;
};

// Between two columns of a table, and at each side: a cell's border on either
// side of the spacing.
qreal ColumnGap(const QTextTableFormat& format) { return 2 * format.border() + format.cellSpacing(); }

// What a table of `columns` takes besides its columns: the gaps between and
// beside them, and a pixel a column for the layout's rounding of each width up.
qreal ColumnsFrame(const QTextTableFormat& format, int columns) {
  return (columns + 1) * ColumnGap(format) + columns;
}

// The column widths `table` was laid out with, each a cell's width with its
// padding (the first cell of each column whose first paragraph has no margin
// tells where the column starts); none when the layout does not tell them.
QList<QTextLength> LaidOutColumnWidths(QTextDocument* document, QTextTable* table) {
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

// One set of columns for a long table's parts: the widths its first part
// was laid out with (none for a table that holds parts), and what each
// column needs at least and takes at most in any part.
struct PartsColumns {
  QList<QTextLength> laidOut;
  std::vector<qreal> least;
  std::vector<qreal> most;
};
using KnownColumns = QHash<const QTextTable*, PartsColumns>;

// What a table of `columns` takes as a whole (the width at which ColumnsRoom
// gives them just that).
qreal TableOfColumns(const QTextTableFormat& format, const std::vector<qreal>& columns) {
  return std::accumulate(columns.begin(), columns.end(), qreal(0)) + ColumnsFrame(format, int(columns.size()));
}

// The narrowest and the widest `cell` can be laid out in, as the layout finds
// them: its narrowest line (a character, a picture) with its paragraph's
// margins, or a table in it as wide as laid out (one whose columns are
// `known` as narrow as they may be), and its widest unwrapped, likewise.
std::pair<qreal, qreal> CellNeeds(QTextDocument* document, const QTextTableCell& cell, const KnownColumns& known) {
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

std::vector<qreal> Widths(const QVariantList& lengths) {
  std::vector<qreal> widths;
  for (const QVariant& length : lengths) widths.push_back(length.value<QTextLength>().rawValue());
  return widths;
}

// The width a table takes in `room` (the width of what holds it): its own,
// when set, within that.
qreal TableWidth(const QTextTableFormat& format, qreal room) {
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
void FitTable(QTextTable* table, qreal room, bool* changed) {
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
