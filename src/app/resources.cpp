#include "app/resources.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <map>

#include "platform/vb.h"

namespace tavrin {

namespace {

// The main window's pictures.
namespace pictures {
constexpr int TrackSurface = 163;     // 96 x 64, the Starting Grid page
constexpr int TrackSurfaceWet = 164;  // 96 x 64
constexpr int ArrowDown = 235;        // 16 x 16, "Move Down"
constexpr int ArrowUp = 236;          // 16 x 16, "Move Up"
constexpr int ArrowLeft = 243;        // 16 x 16, back in the user-files browser
constexpr int CarFolder = 244;        // 32 x 29, shaped
}  // namespace pictures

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
QImage RenderSvg(const QString& file, QSize size, QColor background) {
  QImage art(size, QImage::Format_ARGB32);
  art.fill(Qt::transparent);
  QSvgRenderer svg(file);
  {
    QPainter p(&art);
    svg.render(&p, QRectF(QPointF(0, 0), size));
  }
  QImage out(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) {
      const QRgb c = art.pixel(x, y);  // not premultiplied
      out.setPixel(x, y, qAlpha(c) >= 128 ? qRgb(qRed(c), qGreen(c), qBlue(c)) : background.rgb());
    }
  return out;
}

QImage PlainBar(QColor colour) {
  QImage img(63, 15, QImage::Format_RGB32);
  img.fill(colour);
  return img;
}

// A small fixed generator, so that the textures look the same on every run.
struct TextureNoise {
  quint32 state;
  int Next(int range) {
    state = state * 1664525u + 1013904223u;
    return int((state >> 16) % quint32(range));
  }
};

QImage GraniteTexture() {
  QImage img(30, 27, QImage::Format_RGB32);
  TextureNoise noise{154};
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      int v = 38 + noise.Next(22);
      if (noise.Next(9) == 0) v += 30;  // light grains
      if (noise.Next(11) == 0) v -= 18; // dark grains
      img.setPixel(x, y, qRgb(v, v - 2, v - 4 < 0 ? 0 : v - 4));
    }
  return img;
}

QImage SmoothTexture() {
  QImage img(30, 27, QImage::Format_RGB32);
  TextureNoise noise{155};
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const int v = 60 + noise.Next(7) + (x + y) % 3;
      img.setPixel(x, y, qRgb(v, v, v + 2));
    }
  return img;
}

// Team badges 139 to 145 and flags 206 to 234. A badge stands on a light
// grey that none of them uses, so a control can be cut to the badge's shape
// at its top-left pixel.
constexpr int kFirstBadge = 139, kLastBadge = 145, kFirstFlag = 206, kLastFlag = 234;

QImage MakePicture(int id) {
  if (id >= kFirstBadge && id <= kLastBadge)
    return RenderSvg(QStringLiteral(":/pictures/team-%1.svg").arg(id - kFirstBadge), QSize(165, 140),
                     QColor(226, 224, 222));
  if (id >= kFirstFlag && id <= kLastFlag)
    return RenderSvg(QStringLiteral(":/pictures/flag-%1.svg").arg(id - kFirstFlag), QSize(53, 34), Qt::white);
  switch (id) {
    case res::SplashBanner:
      return RenderSvg(QStringLiteral(":/pictures/splash-banner.svg"), QSize(363, 107), Qt::black);
    case res::SplashUpright:
      return RenderSvg(QStringLiteral(":/pictures/splash-upright.svg"), QSize(228, 352), Qt::black);
    case res::GreyBar: return PlainBar(QColor(128, 128, 128));
    case res::GreenBar: return PlainBar(QColor(0, 160, 0));
    case res::RedBar: return PlainBar(QColor(192, 0, 0));
    case res::GraniteTile: return GraniteTexture();
    case res::SmoothTile: return SmoothTexture();
    case res::HelpBook:
      return RenderSvg(QStringLiteral(":/pictures/help-book.svg"), QSize(32, 31), QColor(255, 255, 255));
    case res::AboutPicture:
      return RenderSvg(QStringLiteral(":/pictures/about.svg"), QSize(100, 61), QColor(64, 64, 64));
    case pictures::TrackSurface:
      return RenderSvg(QStringLiteral(":/pictures/track-surface-dry.svg"), QSize(96, 64), Qt::black);
    case pictures::TrackSurfaceWet:
      return RenderSvg(QStringLiteral(":/pictures/track-surface-wet.svg"), QSize(96, 64), Qt::black);
    case pictures::ArrowDown:
      return RenderSvg(QStringLiteral(":/pictures/arrow-down.svg"), QSize(16, 16), QColor(212, 208, 200));
    case pictures::ArrowUp:
      return RenderSvg(QStringLiteral(":/pictures/arrow-up.svg"), QSize(16, 16), QColor(212, 208, 200));
    case pictures::ArrowLeft:
      return RenderSvg(QStringLiteral(":/pictures/arrow-left.svg"), QSize(16, 16), QColor(212, 208, 200));
    case pictures::CarFolder:
      return RenderSvg(QStringLiteral(":/pictures/car-folder.svg"), QSize(32, 29), QColor(255, 255, 255));
    default: return {};
  }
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

bool HasResPicture(int id) {
  if ((id >= kFirstBadge && id <= kLastBadge) || (id >= kFirstFlag && id <= kLastFlag)) return true;
  switch (id) {
    case res::SplashBanner: case res::SplashUpright: case res::GreyBar: case res::GreenBar:
    case res::RedBar: case res::GraniteTile: case res::SmoothTile: case res::HelpBook:
    case res::AboutPicture: case pictures::TrackSurface: case pictures::TrackSurfaceWet: case pictures::ArrowDown:
    case pictures::ArrowUp: case pictures::ArrowLeft: case pictures::CarFolder:
      return true;
    default: return false;
  }
}

QPixmap LoadResPicture(int id) {
  static QHash<int, QPixmap> cache;
  auto it = cache.find(id);
  if (it != cache.end()) return *it;
  if (!HasResPicture(id)) throw NoResource(id);
  const QPixmap pm = QPixmap::fromImage(MakePicture(id));
  cache.insert(id, pm);
  return pm;
}

QCursor LoadResCursor(int id) {
  if (id != res::HandCursor) throw NoResource(id);
  static const QCursor cursor = [] {
    QImage art(32, 32, QImage::Format_ARGB32);
    art.fill(Qt::transparent);
    QSvgRenderer svg(QStringLiteral(":/pictures/hand-cursor.svg"));
    QPainter p(&art);
    svg.render(&p, QRectF(0, 0, 32, 32));
    p.end();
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
