// Our own portrait artwork: one head-and-shoulders figure per PortraitTable
// row (a driver of the period in an open helmet with goggles), its shapes
// and shades chosen by a hash of the row's name, so that every run draws the
// same pixels; the three tints are that one drawing through a luminance ramp.
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <array>

#include "platform/datatable.h"
#include "profiles/portraits.h"

namespace tavrin::profiles {

namespace {

// The coordinates in DrawBase are pixels laid out for this size. Changing it alone would crop or
// misplace the figure.
constexpr QSize kPortraitSize(105, 124);

// FNV-1a over the name's UTF-8 bytes: the same on every machine and run
// (qHash is seeded per process).
quint32 NameHash(const QString& name) {
  // The unsigned multiplication is meant to wrap around at 32 bits. Any change to the hash would
  // give every portrait a new look.
  quint32 h = 2166136261u;
  for (char c : name.toUtf8()) {
    // The cast keeps bytes above 127, as in accented names, from being sign-extended where char is
    // signed.
    h ^= quint8(c);
    h *= 16777619u;
  }
  return h;
}

// Successive small choices taken from the hash.
class Choices {
 public:
  // A state of zero would stay zero through the shifts and make every choice 0, so that seed is
  // replaced by 1.
  explicit Choices(quint32 seed) : state_(seed ? seed : 1u) {}
  // Steps the state by shifts and exclusive ors, then reduces it to 0 up to count - 1. count must
  // be positive. Each call moves the state on, so a result depends on how many calls came before.
  int Next(int count) {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return int(state_ % quint32(count));
  }

 private:
  quint32 state_;
};

QColor HelmetShade(int number) {
  // The table is read on the first call and kept for the rest of the run.
  static const QHash<int, QColor> shades = [] {
    using platform::datatable::Type;
    static constexpr platform::datatable::Column kColumns[] = {
        {"number", Type::Int}, {"name", Type::Text}, {"rgb", Type::Text}};
    QHash<int, QColor> out;
    // The table writes colours with an "0x" prefix, and QColor reads the "#" notation, so the
    // prefix is swapped.
    for (const auto& r : platform::datatable::Read(QStringLiteral(":/data/profiles/helmetshades.tsv"), kColumns))
      out.insert(r.integer("number"),
                 QColor(QString(r.text("rgb")).replace(QStringLiteral("0x"), QStringLiteral("#"))));
    return out;
  }();
  // A number that the table lacks gives a light grey.
  return shades.value(number, QColor(200, 200, 200));
}

// Makes all choices first and then paints from back to front, later shapes covering parts of
// earlier ones. The order of the drawing steps is therefore part of the picture.
QImage DrawBase(const PortraitRow& row) {
  Choices pick(NameHash(row.fullName));
  static const QColor kSkins[] = {QColor(236, 200, 170), QColor(222, 180, 145), QColor(200, 150, 115),
                                  QColor(245, 212, 190), QColor(176, 128, 96)};
  static const QColor kHair[] = {QColor(40, 30, 20), QColor(110, 70, 35), QColor(190, 150, 90), QColor(70, 70, 70),
                                 QColor(150, 60, 30)};
  static const QColor kScarves[] = {QColor(200, 40, 40),  QColor(240, 240, 235), QColor(40, 90, 170),
                                    QColor(230, 190, 60), QColor(60, 140, 80),   QColor(120, 60, 140)};
  static const QColor kOveralls[] = {QColor(225, 225, 215), QColor(60, 80, 120), QColor(90, 90, 90),
                                     QColor(150, 110, 70)};
  // The order of the picks below fixes each portrait. A pick added, removed or moved changes every
  // later one, so a new feature belongs after the last. The counts passed must match the sizes of
  // the colour lists.
  const QColor skin = kSkins[pick.Next(5)];
  const QColor hair = kHair[pick.Next(5)];
  const QColor scarf = kScarves[pick.Next(6)];
  const QColor overalls = kOveralls[pick.Next(4)];
  const QColor helmet = HelmetShade(row.helmetColor);
  // Face widths run from 38 to 46 pixels, and the heights below from 46 to 54.
  const int faceW = 38 + pick.Next(9);
  const int faceH = 46 + pick.Next(9);
  const int hairStyle = pick.Next(3);
  const bool moustache = pick.Next(3) == 0;
  const int scarfStyle = pick.Next(2);
  const bool gogglesUp = pick.Next(2) == 0;
  // Gives 170 to 229, so the gradient's darkest component, 80 less, is still at least 90 and
  // within the colour range.
  const int backShade = 170 + pick.Next(60);

  QImage image(kPortraitSize, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient back(0, 0, 0, kPortraitSize.height());
  back.setColorAt(0, QColor(backShade, backShade, backShade - 10));
  back.setColorAt(1, QColor(backShade - 70, backShade - 70, backShade - 80));
  p.fillRect(image.rect(), back);
  p.setPen(QPen(QColor(30, 30, 30), 1));
  const int cx = 52;
  // Shoulders in overalls, the neck, the scarf.
  p.setBrush(overalls);
  // The shape reaches down to y 156, past the image's edge at 124, so its lower rounded corners
  // are cut off and the shoulders run out of the picture.
  p.drawRoundedRect(QRectF(4, 96, 97, 60), 26, 22);
  p.setBrush(skin);
  // The neck overlaps the top of the shoulders, and the scarf drawn next covers the join.
  p.drawRect(QRectF(cx - 9, 78, 18, 20));
  p.setBrush(scarf);
  if (scarfStyle == 0) {
    p.drawRoundedRect(QRectF(cx - 17, 90, 34, 12), 6, 6);
    QPainterPath tail;
    tail.moveTo(cx + 6, 98);
    tail.lineTo(cx + 18, 122);
    tail.lineTo(cx + 8, 122);
    tail.closeSubpath();
    p.drawPath(tail);
  } else {
    QPainterPath knot;
    knot.moveTo(cx - 18, 92);
    knot.quadTo(cx, 106, cx + 18, 92);
    knot.lineTo(cx + 4, 118);
    knot.lineTo(cx - 4, 118);
    knot.closeSubpath();
    p.drawPath(knot);
  }
  // Face, ears, hair at the sides.
  const QRectF face(cx - faceW / 2.0, 62 - faceH / 2.0, faceW, faceH);
  p.setBrush(hair);
  // Style 0 has no hair at the sides, 1 short and 2 longer. The face painted afterwards covers the
  // middle and leaves a rim 3 pixels wide on each side.
  if (hairStyle > 0) p.drawRoundedRect(QRectF(face.left() - 3, 44, faceW + 6, hairStyle == 2 ? 30 : 20), 6, 6);
  p.setBrush(skin);
  // The ears come before the face, whose ellipse hides their inner halves.
  p.drawEllipse(QRectF(face.left() - 5, 56, 9, 13));
  p.drawEllipse(QRectF(face.right() - 4, 56, 9, 13));
  p.drawEllipse(face);
  // Eyes, nose, mouth, moustache.
  p.setBrush(QColor(30, 30, 30));
  // Goggles that are down sit at the height of the eyes and cover them, so the eyes are drawn only
  // when the goggles are up.
  if (gogglesUp) {
    p.drawEllipse(QPointF(cx - 8, 60), 2, 2);
    p.drawEllipse(QPointF(cx + 8, 60), 2, 2);
  }
  p.setBrush(Qt::NoBrush);
  p.drawLine(QPointF(cx, 62), QPointF(cx - 2, 70));
  p.drawLine(QPointF(cx - 6, 77), QPointF(cx + 6, 77));
  if (moustache) {
    p.setBrush(hair);
    p.drawRoundedRect(QRectF(cx - 8, 72, 16, 4), 2, 2);
  }
  // The open helmet over the top of the head, with a peak and a stripe.
  p.setBrush(helmet);
  QPainterPath dome;
  dome.moveTo(face.left() - 6, 58);
  // The curve arches from the left side over the head to the right. The lines after it return
  // along the brow, which rises to y 46 in the middle, where the stripe ends.
  dome.cubicTo(face.left() - 8, 14, face.right() + 8, 14, face.right() + 6, 58);
  dome.lineTo(face.right() - 2, 52);
  dome.quadTo(cx, 40, face.left() + 2, 52);
  dome.closeSubpath();
  p.drawPath(dome);
  p.setBrush(helmet.darker(140));
  p.drawRect(QRectF(cx - 3, 18, 6, 28));
  // The goggles: on the helmet or over the eyes, on their strap.
  const qreal gy = gogglesUp ? 36 : 60;
  p.setPen(QPen(QColor(20, 20, 20), 2));
  p.drawLine(QPointF(face.left() - 6, gy), QPointF(face.right() + 6, gy));
  p.setPen(QPen(QColor(20, 20, 20), 1));
  p.setBrush(QColor(120, 170, 190));
  p.drawEllipse(QPointF(cx - 9, gy), 7, 6);
  p.drawEllipse(QPointF(cx + 9, gy), 7, 6);
  // Ends the painting before the image is returned, so the painter no longer works on it.
  p.end();
  return image;
}

// The drawing through a ramp from the tint's dark to its light end.
QImage Tinted(const QImage& base, QColor dark, QColor light) {
  QImage out(base.size(), QImage::Format_RGB32);
  for (int y = 0; y < base.height(); ++y) {
    // The pixels are read as 32-bit values, so the base must be in a 32-bit format such as the
    // RGB32 that DrawBase creates.
    const auto* in = reinterpret_cast<const QRgb*>(base.constScanLine(y));
    auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < base.width(); ++x) {
      const int l = qGray(in[x]);
      // Luminance 0 gives the dark end and 255 the light end. For a red from 44 to 246 a grey of
      // 128 gives 44 + 202 * 128 / 255 = 145 in integer arithmetic.
      const auto mix = [l](int a, int b) { return a + (b - a) * l / 255; };
      to[x] = qRgb(mix(dark.red(), light.red()), mix(dark.green(), light.green()), mix(dark.blue(), light.blue()));
    }
  }
  return out;
}

}  // namespace

// The order is sepia, blue, green. PortraitPicture stores the images by these positions, so both
// must change together.
std::array<QImage, 3> DrawPortraitRow(const PortraitRow& row) {
  const QImage base = DrawBase(row);
  return {Tinted(base, QColor(44, 28, 14), QColor(246, 232, 204)),
          Tinted(base, QColor(12, 22, 52), QColor(212, 226, 250)),
          Tinted(base, QColor(12, 40, 16), QColor(216, 240, 210))};
}

// Draws on demand: the first request for any of a row's three ids paints the row once and caches
// all its tints, so the other two ids need no drawing later.
QImage PortraitPicture(int id) {
  static QHash<int, QImage> cache;
  if (const auto it = cache.constFind(id); it != cache.constEnd()) return *it;
  for (const PortraitRow& row : PortraitTable()) {
    if (id != row.sepia && id != row.blue && id != row.green) continue;
    const auto tints = DrawPortraitRow(row);
    cache.insert(row.sepia, tints[0]);
    cache.insert(row.blue, tints[1]);
    cache.insert(row.green, tints[2]);
    return cache.value(id);
  }
  // An id that no row has gives a null image. It is not cached, so each such request walks the
  // table again.
  return {};
}

// The flag chooses colours and caption together: blue with "Details", red with "Close". The
// picture is painted anew on each call.
QImage DetailsButtonPicture(bool details) {
  QImage image(63, 15, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient g(0, 0, 0, 15);
  g.setColorAt(0, details ? QColor(120, 150, 200) : QColor(200, 120, 110));
  g.setColorAt(1, details ? QColor(40, 60, 110) : QColor(110, 40, 30));
  p.fillRect(image.rect(), g);
  p.setPen(QColor(20, 20, 20));
  // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so without the
  // adjustment its right and bottom edges would fall outside the image.
  p.drawRect(image.rect().adjusted(0, 0, -1, -1));
  QFont f(QStringLiteral("DejaVu Sans"));
  // A size in pixels keeps the caption fitting the 15-pixel height whatever the screen's
  // resolution.
  f.setPixelSize(10);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(image.rect(), Qt::AlignCenter, details ? QStringLiteral("Details") : QStringLiteral("Close"));
  p.end();
  return image;
}

}  // namespace tavrin::profiles
