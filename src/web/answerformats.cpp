#include "web/answerformats.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QIODevice>
#include <QTextLength>
#include <QTextList>

#include <algorithm>
#include <cmath>
#include <limits>

#include "web/pagebuilder.h"
#include "web/tablecolumns.h"

namespace tavrin::web::answer {

namespace {

// How a format's property value is written: only the kinds the builder sets.
enum Tag : quint8 { kBool = 1, kInt, kDouble, kString, kStrings, kColor, kLength, kLengths };

// Properties that name the document's own objects or a cell's span: the
// replay makes those itself.
bool IsStructural(int id) {
  return id == QTextFormat::ObjectIndex || id == QTextFormat::TableCellRowSpan ||
         id == QTextFormat::TableCellColumnSpan;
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

// The longest string a format may hold (an address, a name): the builder
// keeps 2,048 characters of an attribute, which encoding may lengthen.
constexpr qsizetype kMaxFormatString = 8192;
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

}  // namespace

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

// A string of at most `most` characters, or an address (a byte array), within what is left.
bool ReadText(QDataStream& in, QString* text, qint64 most) {
  if (!PrefixFits(in, 2 * most)) return false;
  in >> *text;
  return in.status() == QDataStream::Ok;
}
bool ReadUrl(QDataStream& in, QUrl* url) {
  if (!PrefixFits(in, std::numeric_limits<qint32>::max())) return false;
  in >> *url;
  return in.status() == QDataStream::Ok;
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

qint32 FormatTable::Indexed(const QTextFormat& format) {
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

}  // namespace tavrin::web::answer
