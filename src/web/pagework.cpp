#include "web/pagework.h"

#include <QAbstractTextDocumentLayout>
#include <QBrush>
#include <QColor>
#include <QDataStream>
#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextLength>
#include <QTextList>
#include <QTextTable>
#include <algorithm>

#include "app/rasterpicture.h"
#include "app/workerprocess.h"

namespace tavrin::web {

namespace {

constexpr quint32 kAnswer = 0x54565041;  // "TVPA"

// The operations of a built document, in document order.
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
      default:
        if (v.metaType() != QMetaType::fromType<QList<QTextLength>>()) continue;
        s << id << quint8(kLengths) << qint32(v.value<QList<QTextLength>>().size());
        for (const QTextLength& length : v.value<QList<QTextLength>>()) s << qint32(length.type()) << length.rawValue();
    }
    ++count;
  }
  out << qint32(format.type()) << count;
  out.writeRawData(items.constData(), static_cast<int>(items.size()));
}

// What a length-prefixed value of the answer may take: no more than the
// bytes left, so that a malformed count never makes a large allocation.
bool PrefixFits(QDataStream& in, qint64 unit) {
  QIODevice* device = in.device();
  const QByteArray prefix = device ? device->peek(4) : QByteArray();
  if (prefix.size() < 4) return false;
  const quint32 length = (quint32(uchar(prefix[0])) << 24) | (quint32(uchar(prefix[1])) << 16) |
                         (quint32(uchar(prefix[2])) << 8) | quint32(uchar(prefix[3]));
  return length == 0xffffffffu || qint64(length) * unit <= device->bytesAvailable() - 4;
}

// A string (its prefix counts bytes) or an address (a byte array) of the answer, within what is left.
bool ReadText(QDataStream& in, QString* text) {
  if (!PrefixFits(in, 1)) return false;
  in >> *text;
  return in.status() == QDataStream::Ok;
}
bool ReadUrl(QDataStream& in, QUrl* url) {
  if (!PrefixFits(in, 1)) return false;
  in >> *url;
  return in.status() == QDataStream::Ok;
}
// A list of strings, each read as above; at most `most` of them.
bool ReadTexts(QDataStream& in, QStringList* texts, qint32 most) {
  qint32 count = 0;
  in >> count;
  if (in.status() != QDataStream::Ok || count < 0 || count > most) return false;
  for (qint32 i = 0; i < count; ++i) {
    QString text;
    if (!ReadText(in, &text)) return false;
    texts->append(text);
  }
  return true;
}

QTextLength ReadLength(QDataStream& in) {
  qint32 type = 0;
  qreal value = 0;
  in >> type >> value;
  if (type < QTextLength::VariableLength || type > QTextLength::PercentageLength || !(value >= 0 && value <= 1e5))
    return {};
  return QTextLength(QTextLength::Type(type), value);
}

// A format of the given type, or an invalid one when the stream does not hold one.
QTextFormat ReadFormat(QDataStream& in, int type) {
  qint32 written = 0;
  qint32 count = 0;
  in >> written >> count;
  if (written != type || count < 0 || count > 200 || in.status() != QDataStream::Ok) return {};
  QTextFormat format(type);
  for (qint32 i = 0; i < count; ++i) {
    qint32 id = 0;
    quint8 tag = 0;
    in >> id >> tag;
    QVariant value;
    switch (tag) {
      case kBool: {
        bool b = false;
        in >> b;
        value = b;
        break;
      }
      case kInt: {
        qint64 n = 0;
        in >> n;
        value = int(std::clamp<qint64>(n, -100000, 100000));
        break;
      }
      case kDouble: {
        double d = 0;
        in >> d;
        value = std::isfinite(d) ? std::clamp(d, -1e5, 1e5) : 0.0;
        break;
      }
      case kString: {
        QString text;
        if (!ReadText(in, &text)) return {};
        value = text.left(4096);
        break;
      }
      case kStrings: {
        QStringList list;
        if (!ReadTexts(in, &list, 16)) return {};
        value = list;
        break;
      }
      case kColor: {
        QRgb rgba = 0;
        in >> rgba;
        value = QBrush(QColor::fromRgba(rgba));
        break;
      }
      case kLength:
        value = QVariant::fromValue(ReadLength(in));
        break;
      case kLengths: {
        qint32 n = 0;
        in >> n;
        if (n < 0 || n > kMaxTableColumns) return {};
        QList<QTextLength> lengths;
        for (qint32 k = 0; k < n; ++k) lengths.append(ReadLength(in));
        value = QVariant::fromValue(lengths);
        break;
      }
      default:
        return {};
    }
    if (in.status() != QDataStream::Ok) return {};
    if (!IsStructural(id) && id > 0) format.setProperty(id, value);
  }
  return format;
}

// What the window takes at most: the builder's budget with room for the
// paragraphs and cells it adds.
constexpr qsizetype kMaxReplayCharacters = kMaxDocumentCharacters + 4096;
constexpr int kMaxReplayBlocks = kMaxDocumentBlocks + kMaxTableCells + 64;

class DocumentWriter {
 public:
  explicit DocumentWriter(QDataStream& out) : out_(out) {}

  void Frame(QTextFrame::iterator it) {
    for (; !it.atEnd(); ++it) {
      if (QTextFrame* frame = it.currentFrame()) {
        if (auto* table = qobject_cast<QTextTable*>(frame)) Table(table);
      } else {
        Block(it.currentBlock());
      }
    }
    out_ << quint8(kEndFrame);
  }

 private:
  void Block(const QTextBlock& block) {
    out_ << quint8(kBlock);
    WriteFormat(out_, block.blockFormat());
    WriteFormat(out_, block.charFormat());
    qint32 list = -1;
    bool first = false;
    if (QTextList* l = block.textList()) {
      auto it = lists_.constFind(l);
      first = it == lists_.constEnd();
      list = first ? qint32(lists_.size()) : *it;
      if (first) lists_.insert(l, list);
    }
    out_ << list << first;
    if (first) WriteFormat(out_, block.textList()->format());
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QTextCharFormat format = fragment.charFormat();
      if (format.isImageFormat()) {
        for (QChar c : fragment.text()) {
          if (c != QChar::ObjectReplacementCharacter) continue;
          out_ << quint8(kImage);
          WriteFormat(out_, format);
        }
        continue;
      }
      out_ << quint8(kText);
      WriteFormat(out_, format);
      out_ << fragment.text();
    }
  }

  void Table(QTextTable* table) {
    out_ << quint8(kTable);
    WriteFormat(out_, table->format());
    out_ << qint32(table->rows()) << qint32(table->columns());
    for (int r = 0; r < table->rows(); ++r) {
      for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(r, c);
        if (cell.row() != r || cell.column() != c) continue;
        out_ << quint8(kCell) << qint32(r) << qint32(c) << qint32(cell.rowSpan()) << qint32(cell.columnSpan());
        Frame(cell.begin());
      }
    }
    out_ << quint8(kEndTable);
  }

  QDataStream& out_;
  QHash<QTextList*, qint32> lists_;
};

class DocumentReader {
 public:
  explicit DocumentReader(QDataStream& in) : in_(in) {}

  // The operations of one frame (the document, or a cell) up to its end.
  bool Frame(QTextCursor cursor, int depth, bool cell) {
    bool fresh = true;  // the paragraph at the cursor is there and empty: the next takes it
    for (;;) {
      quint8 op = 0;
      in_ >> op;
      if (in_.status() != QDataStream::Ok) return false;
      switch (op) {
        case kEndFrame:
          return true;
        case kBlock:
          if (!Block(cursor, fresh, cell)) return false;
          fresh = false;
          cell = false;
          break;
        case kText: {
          const QTextFormat format = ReadFormat(in_, QTextFormat::CharFormat);
          QString text;
          if (!format.isValid() || format.isImageFormat() || !ReadText(in_, &text)) return false;
          // Nothing in a run may stand for the document's own structure.
          text.removeIf([](QChar c) {
            const char16_t u = c.unicode();
            return u == 0x2029 || u == '\n' || u == '\r' || u == 0xfdd0 || u == 0xfdd1 || u == 0xfffc;
          });
          characters_ += text.size();
          if (characters_ > kMaxReplayCharacters) return false;
          cursor.insertText(text, format.toCharFormat());
          break;
        }
        case kImage: {
          const QTextFormat format = ReadFormat(in_, QTextFormat::CharFormat);
          if (!format.isImageFormat() || ++characters_ > kMaxReplayCharacters) return false;
          QTextImageFormat picture = format.toImageFormat();
          if (picture.width() > kPaneWidth) picture.setWidth(kPaneWidth);
          if (picture.height() > kMaxPictureHeight) picture.setHeight(kMaxPictureHeight);
          cursor.insertImage(picture);
          break;
        }
        case kTable:
          if (depth >= kMaxTableNesting || !Table(cursor, depth)) return false;
          fresh = true;
          cell = false;
          break;
        default:
          return false;
      }
    }
  }

 private:
  bool Block(QTextCursor& cursor, bool fresh, bool cell) {
    const QTextFormat block = ReadFormat(in_, QTextFormat::BlockFormat);
    const QTextFormat chars = ReadFormat(in_, QTextFormat::CharFormat);
    qint32 list = -1;
    bool first = false;
    in_ >> list >> first;
    QTextFormat listFormat;
    if (first) listFormat = ReadFormat(in_, QTextFormat::ListFormat);
    if (!block.isValid() || !chars.isValid() || (first && !listFormat.isValid()) || in_.status() != QDataStream::Ok)
      return false;
    if (++blocks_ > kMaxReplayBlocks) return false;
    if (!fresh) {
      cursor.insertBlock(block.toBlockFormat(), chars.toCharFormat());
    } else {
      cursor.setBlockFormat(block.toBlockFormat());
      // A cell's first paragraph holds the cell's spans in its char format: merged, not set.
      if (cell)
        cursor.mergeBlockCharFormat(chars.toCharFormat());
      else
        cursor.setBlockCharFormat(chars.toCharFormat());
    }
    if (list < 0) return true;
    if (first) {
      if (list != lists_.size()) return false;
      lists_.append(cursor.createList(listFormat.toListFormat()));
    } else {
      if (list >= lists_.size()) return false;
      lists_[list]->add(cursor.block());
    }
    return true;
  }

  bool Table(QTextCursor& cursor, int depth) {
    const QTextFormat format = ReadFormat(in_, QTextFormat::FrameFormat);
    qint32 rows = 0;
    qint32 columns = 0;
    in_ >> rows >> columns;
    if (!format.isValid() || format.intProperty(QTextFormat::ObjectType) != QTextFormat::TableObject ||
        rows < 1 || rows > kMaxTableRows || columns < 1 || columns > kMaxTableColumns)
      return false;
    cells_ += rows * columns;
    blocks_ += rows * columns;
    if (cells_ > kMaxTableCells || blocks_ > kMaxReplayBlocks) return false;
    QTextTable* table = cursor.insertTable(rows, columns, format.toTableFormat());
    for (;;) {
      quint8 op = 0;
      in_ >> op;
      if (in_.status() != QDataStream::Ok) return false;
      if (op == kEndTable) break;
      if (op != kCell) return false;
      qint32 r = 0, c = 0, down = 0, across = 0;
      in_ >> r >> c >> down >> across;
      if (r < 0 || c < 0 || r >= rows || c >= columns || down < 1 || across < 1 || r + down > rows ||
          c + across > columns)
        return false;
      const QTextTableCell at = table->cellAt(r, c);
      if (at.row() != r || at.column() != c) return false;  // inside a span already made
      if (down > 1 || across > 1) table->mergeCells(r, c, down, across);
      if (!Frame(table->cellAt(r, c).firstCursorPosition(), depth + 1, true)) return false;
    }
    cursor = table->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);
    return true;
  }

  QDataStream& in_;
  QList<QTextList*> lists_;
  qsizetype characters_ = 0;
  int blocks_ = 0;
  int cells_ = 0;
};

QDataStream& Versioned(QDataStream& stream) {
  stream.setVersion(QDataStream::Qt_6_4);
  return stream;
}

bool ReadJob(const QByteArray& request, PageJob* job) {
  QDataStream in(request);
  Versioned(in);
  quint32 magic = 0;
  qint32 kind = 0;
  in >> magic >> kind;
  if (magic != kPageJob || kind < PageJob::Html || kind > PageJob::Picture) return false;
  job->kind = PageJob::Kind(kind);
  qint32 width = 0;
  qint32 layoutMs = 0;
  in >> job->body >> job->url >> job->more >> width >> job->font >> job->scale >> layoutMs >> job->refusedHosts;
  if (in.status() != QDataStream::Ok) return false;
  job->width = std::clamp(width, 50, kPaneWidth * 4);
  job->layoutMs = std::max(layoutMs, 0);
  return true;
}

QByteArray Answer(PageAnswer::Status status, const BuiltPage& built, PageDocument* document,
                  const QList<std::pair<QUrl, QImage>>& pictures) {
  QByteArray answer;
  QDataStream out(&answer, QIODevice::WriteOnly);
  Versioned(out);
  out << kAnswer << qint32(status) << qint32(built.pictures.size());
  for (const QUrl& name : built.pictures) out << name;
  out << built.cut;
  if (status != PageAnswer::Shown) return answer;
  DocumentWriter(out).Frame(document->rootFrame()->begin());
  out << qint32(pictures.size());
  for (const auto& [name, picture] : pictures) {
    out << name;
    WriteRawPicture(out, picture);
  }
  return answer;
}

}  // namespace

QByteArray RunWorkerJob(const QByteArray& request) {
  quint32 job = 0;
  QDataStream(request) >> job;
  if (job == kPageJob) return RunPageJob(request);
  if (job == kPictureJob) return RunPictureJob(request);
  return {};
}

QByteArray WritePageJob(const PageJob& job) {
  QByteArray request;
  QDataStream out(&request, QIODevice::WriteOnly);
  Versioned(out);
  out << kPageJob << qint32(job.kind) << job.body << job.url << job.more << qint32(job.width) << job.font << job.scale
      << qint32(job.layoutMs) << job.refusedHosts;
  return request;
}

QByteArray WritePictureJob(const QByteArray& bytes, qreal scale) {
  return PictureRequest(bytes, PictureRule(kMaxPictureBytes, scale));
}

QImage ReadPictureAnswer(const QByteArray& answer, qint64 room) {
  QImage picture = PictureFromAnswer(answer, room / 4);
  return ShownWithinPane(picture) ? picture : QImage();
}

QByteArray RunPageJob(const QByteArray& request) {
  PageJob job;
  if (!ReadJob(request, &job)) return {};
  PageDocument document;
  QFont font;
  if (!job.font.isEmpty() && font.fromString(job.font)) document.setDefaultFont(font);
  document.setBaseUrl(job.url);
  BuiltPage built;
  qint64 room = kMaxPictureBytes;
  QList<std::pair<QUrl, QImage>> decoded;
  if (job.kind == PageJob::Picture) {
    const QImage picture = ReadPictureImage(job.body, room, job.scale);
    if (picture.isNull()) return Answer(PageAnswer::PictureUnreadable, built, &document, {});
    const QUrl name(job.url.toString(QUrl::FullyEncoded));
    document.SetPicture(name, QPixmap::fromImage(picture));
    QTextCursor(&document).insertImage(name.toString());
    decoded.append({name, picture});
  } else if (job.kind == PageJob::Text) {
    built = BuildTextPage(QString::fromUtf8(job.body), &document);
  } else {
    const QStringList refused = job.refusedHosts;
    const PictureFilter fetched = [&refused](const QUrl& p) {
      return (p.scheme() == QLatin1String("http") || p.scheme() == QLatin1String("https")) && !p.host().isEmpty() &&
             !refused.contains(p.host(), Qt::CaseInsensitive);
    };
    built = BuildHtmlPage(job.body, job.url, fetched, &document, job.more);
    if (!built.parsed) return Answer(PageAnswer::MarkupUnreadable, built, &document, {});
  }
  // Laid out here, at the pane's width, as the window will lay it out: a page
  // whose layout costs more than the window may spend on it is cut where it
  // passes that, one too tall where it passes the height.
  if (CutAtLayoutCost(&document, job.width, job.layoutMs)) built.cut = true;
  if (CutAtHeight(&document, kMaxPageHeight)) {
    built.cut = true;
    document.documentLayout()->documentSize();
  }
  return Answer(PageAnswer::Shown, built, &document, decoded);
}

PageAnswer ReadPageAnswer(const QByteArray& bytes, PageDocument* document) {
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
  const bool read = DocumentReader(in).Frame(QTextCursor(document), 0, false);
  edit.endEditBlock();
  qint32 pictures = 0;
  in >> pictures;
  if (!read || in.status() != QDataStream::Ok || pictures < 0 || pictures > kMaxPictures) return {};
  qint64 room = kMaxPictureBytes;
  for (qint32 i = 0; i < pictures; ++i) {
    QUrl name;
    if (!ReadUrl(in, &name)) return {};
    QImage picture = ReadRawPicture(in, std::min(kMaxPicturePixels, room / 4));
    if (!ShownWithinPane(picture) || in.status() != QDataStream::Ok) return {};
    room -= qint64(picture.width()) * picture.height() * 4;
    // Held once: the pixmap takes the image's pixels.
    document->SetPicture(name, QPixmap::fromImage(std::move(picture)));
  }
  return answer;
}

}  // namespace tavrin::web
