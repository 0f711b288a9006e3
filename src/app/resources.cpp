#include "app/resources.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QResource>
#include <QSvgRenderer>
#include <QtEndian>
#include <algorithm>
#include <map>

#include "app/controls.h"
#include "app/skinneddialog.h"
#include "platform/datatable.h"
#include "platform/vb.h"

namespace tavrin {

namespace {

platform::vb::Error NoResource(int id) {
  return platform::vb::Error(326, QStringLiteral("Resource with identifier '%1' not found").arg(id));
}

// "105<TAB>"text"": the text is everything between the first and the last quote.
std::map<int, QString> ReadStringTable() {
  std::map<int, QString> table;
  QFile f(QStringLiteral(":/strings/strings.txt"));
  if (!f.open(QIODevice::ReadOnly)) return table;
  for (const QByteArray& raw : f.readAll().split('\n')) {
    const QString line = QString::fromUtf8(raw);
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    const int tab = line.indexOf(QLatin1Char('\t'));
    const int open = line.indexOf(QLatin1Char('"'));
    const int close = line.lastIndexOf(QLatin1Char('"'));
    if (tab < 0 || open < 0 || close <= open) continue;
    bool ok = false;
    const int id = line.left(tab).toInt(&ok);
    if (ok) table[id] = line.mid(open + 1, close - open - 1);
  }
  return table;
}

const std::map<int, QString>& StringTable() {
  static const std::map<int, QString> table = ReadStringTable();
  return table;
}

// Pictures drawn from SVG are rendered over a plain background colour; edge
// pixels are made either fully the picture's or fully the background's, so
// that a shaped control cut at the background colour has a clean outline.
// On a scaled screen they are drawn at its pixel ratio, so they stay sharp.
QImage RenderSvg(const QString& file, QSize size, QColor background, qreal ratio) {
  const QSize pixels = (QSizeF(size) * ratio).toSize();
  QImage art(pixels, QImage::Format_ARGB32);
  art.fill(Qt::transparent);
  QSvgRenderer svg(file);
  {
    QPainter p(&art);
    svg.render(&p, QRectF(QPointF(0, 0), pixels));
  }
  // Whole rows at a time: the banners are drawn at every start.
  QImage out(pixels, QImage::Format_RGB32);
  const QRgb fill = background.rgb();
  for (int y = 0; y < pixels.height(); ++y) {
    const QRgb* from = reinterpret_cast<const QRgb*>(art.constScanLine(y));  // not premultiplied
    QRgb* to = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < pixels.width(); ++x) to[x] = qAlpha(from[x]) >= 128 ? from[x] | 0xff000000u : fill;
  }
  out.setDevicePixelRatio(ratio);
  return out;
}

// The artwork table, resources/pictures/pictures.tsv: number -> file, size, background.
struct Artwork {
  QString file;
  QSize size;
  QColor background;
  int line;  // in the table
};

constexpr char kArtworkTable[] = ":/pictures/pictures.tsv";

platform::datatable::BadTable BadRow(int line) {
  return platform::datatable::BadTable(QStringLiteral("%1:%2: bad picture row").arg(kArtworkTable).arg(line).toStdString());
}

const std::map<int, Artwork>& ArtworkTable() {
  static const std::map<int, Artwork> table = [] {
    namespace dt = platform::datatable;
    static constexpr dt::Column kColumns[] = {{"id", dt::Type::Int},          {"file", dt::Type::Text},
                                              {"width", dt::Type::Int},       {"height", dt::Type::Int},
                                              {"background", dt::Type::Text}, {"shownBy", dt::Type::Text}};
    std::map<int, Artwork> rows;
    const dt::Table t = dt::Read(QString::fromLatin1(kArtworkTable), kColumns);
    for (const auto& r : t) {
      bool ok = r.text("background").startsWith(QLatin1String("0x"));
      const uint colour = ok ? r.text("background").mid(2).toUInt(&ok, 16) : 0;
      const Artwork art{QStringLiteral(":/pictures/") + r.text("file"), QSize(r.integer("width"), r.integer("height")),
                        FromColorRef(colour), r.line()};
      // A row's file is looked for when it is drawn: a look for each of them
      // here would cost the start more than drawing the one it needs.
      if (!ok || !rows.emplace(r.integer("id"), art).second) throw BadRow(r.line());
    }
    return rows;
  }();
  return table;
}

// The pictures of every start, drawn in advance for a screen at pixel ratio 1.
constexpr int kShippedDrawn[] = {res::SplashBanner, res::SplashUpright, res::HelpBook};

// A drawing is its picture's rows of 0xffRRGGBB pixels, little-endian, at its
// size in the artwork table, compiled in uncompressed: read in place, with no
// decoder.
QString DrawingFile(const Artwork& art) {
  return QStringLiteral(":/pictures/drawn/%1.rgb32").arg(QFileInfo(art.file).completeBaseName());
}

// Pixels as 32-bit little-endian words, row by row, of an image of this size
// and format; a null image when the drawing is missing or of another size.
QImage ReadPixels(const QString& file, QSize size, QImage::Format format) {
  const QByteArray bytes = QResource(file).uncompressedData();
  if (bytes.size() != qsizetype(size.width()) * size.height() * 4) return {};
  QImage out(size, format);
  const qsizetype row = size.width() * 4;
  for (int y = 0; y < out.height(); ++y)
    qFromLittleEndian<quint32>(bytes.constData() + y * row, size.width(), out.scanLine(y));
  return out;
}

QImage ReadDrawing(const Artwork& art) { return ReadPixels(DrawingFile(art), art.size, QImage::Format_RGB32); }

QImage DrawFromSvg(const Artwork& art, qreal ratio) {
  if (!QFile::exists(art.file)) throw BadRow(art.line);
  return RenderSvg(art.file, art.size, art.background, ratio);
}

QImage MakePicture(int id, qreal ratio) {
  auto it = ArtworkTable().find(id);
  if (it == ArtworkTable().end()) return SkinPicture(id);
  if (ratio == 1.0 && std::find(std::begin(kShippedDrawn), std::end(kShippedDrawn), id) != std::end(kShippedDrawn)) {
    const QImage drawn = ReadDrawing(it->second);
    if (!drawn.isNull()) return drawn;
  }
  return DrawFromSvg(it->second, ratio);
}

}  // namespace

QString LoadResString(int id) {
  const auto& table = StringTable();
  auto it = table.find(id);
  if (it == table.end()) throw NoResource(id);
  return it->second;
}

bool HasResString(int id) { return StringTable().count(id) != 0; }

QList<int> ResStringNumbers() {
  QList<int> out;
  for (const auto& [id, text] : StringTable()) out.append(id);
  return out;
}

bool HasResPicture(int id) { return ArtworkTable().count(id) != 0 || !SkinPicture(id).isNull(); }

std::vector<std::pair<int, QString>> ShippedDrawings() {
  std::vector<std::pair<int, QString>> out;
  for (int id : kShippedDrawn) out.emplace_back(id, DrawingFile(ArtworkTable().at(id)));
  return out;
}

QImage DrawResPicture(int id, qreal ratio) {
  auto it = ArtworkTable().find(id);
  if (it == ArtworkTable().end()) throw NoResource(id);
  return DrawFromSvg(it->second, ratio);
}

QPixmap LoadResPicture(int id) {
  static std::map<std::pair<int, qreal>, QPixmap> cache;
  const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
  auto it = cache.find({id, ratio});
  if (it != cache.end()) return it->second;
  if (!HasResPicture(id)) throw NoResource(id);
  const QPixmap pm = QPixmap::fromImage(MakePicture(id, ratio));
  cache.emplace(std::pair(id, ratio), pm);
  return pm;
}

namespace {

constexpr QSize kCursorSize(32, 32);

}  // namespace

QString HandCursorDrawing() { return QStringLiteral(":/pictures/drawn/hand-cursor.argb32"); }

QImage DrawHandCursor() {
  QImage art(kCursorSize, QImage::Format_ARGB32);
  art.fill(Qt::transparent);
  QSvgRenderer svg(QStringLiteral(":/pictures/hand-cursor.svg"));
  QPainter p(&art);
  svg.render(&p, QRectF(QPointF(0, 0), kCursorSize));
  p.end();
  return art;
}

QCursor LoadResCursor(int id) {
  if (id != res::HandCursor) throw NoResource(id);
  static const QCursor cursor = [] {
    QImage art = ReadPixels(HandCursorDrawing(), kCursorSize, QImage::Format_ARGB32);
    if (art.isNull()) art = DrawHandCursor();
    return QCursor(QPixmap::fromImage(art), 12, 1);
  }();
  return cursor;
}

QIcon LoadResIcon(int id) {
  if (id != res::ProgramIcon) throw NoResource(id);
  static const QIcon icon = [] {
    QIcon i;
    QSvgRenderer svg(QStringLiteral(":/pictures/program-icon.svg"));
    for (int side : {16, 32, 48}) {
      QImage art(side, side, QImage::Format_ARGB32);
      art.fill(Qt::transparent);
      QPainter p(&art);
      svg.render(&p, QRectF(0, 0, side, side));
      p.end();
      i.addPixmap(QPixmap::fromImage(art));
    }
    return i;
  }();
  return icon;
}

}  // namespace tavrin
