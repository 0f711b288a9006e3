#pragma once
// Pictures that come from outside the program (a car package, a web page)
// are decoded only as raster formats of a caller's allow list and only up to
// a pixel bound: a drawing format's work is not bounded by its size, and a
// few bytes of a compressed picture can stand for gigabytes of pixels.
#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <span>

namespace tavrin {

// A format a caller allows: Qt's name for it and, when the format is told by
// a table of first bytes, the bytes a picture of it starts with (a format
// may stand in several rows).
struct RasterFormat {
  QByteArrayView name;
  QByteArrayView firstBytes;
};

// How a picture's format is told: by the allow list's first bytes alone, or
// by Qt's reading of the content, kept when its name is on the list.
enum class FormatBy { FirstBytes, Content };

struct RasterRule {
  std::span<const RasterFormat> formats;
  FormatBy formatBy = FormatBy::FirstBytes;
  qint64 maxPixels = 0;   // more pixels than this, read from the header, refuse the picture
  int allocationMiB = 0;  // the decoder's bound while it reads (a header may say less than is read)
  // The picture must tell a size (not empty) before it is decoded; otherwise
  // one that does not tell it is held to the allocation bound alone.
  bool needsSize = false;
};

// The most pixels a picture from outside may have, whoever decodes it.
inline constexpr qint64 kMaxPicturePixels = 4096 * 4096;

// The decoded picture, or a null image when its format is not allowed, it is
// too large or it cannot be read.
QImage DecodeRasterPicture(const QByteArray& bytes, const RasterRule& rule);

}  // namespace tavrin
