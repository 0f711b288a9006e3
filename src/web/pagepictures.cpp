// A page's pictures: the rule they are decoded by and the size they are
// shown at, for the picture jobs and for the window that takes their pixels.
#include <QImage>
#include <QPixmap>
#include <algorithm>

#include "app/rasterpicture.h"
#include "web/pagebuilder.h"

namespace tavrin::web {

QSize PictureFit(int width, qreal scale) {
  scale = std::clamp<qreal>(scale, 1, 4);
  return {qRound(std::clamp(width, 1, kWidestPane) * scale), qRound(kMaxPictureHeight * scale)};
}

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
  width = std::clamp(width, 1, kWidestPane);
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
