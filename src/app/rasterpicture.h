#pragma once
// Pictures that come from outside the program (a car package, a web page)
// are decoded only as raster formats of a caller's allow list and only up to
// a pixel bound: a drawing format's work is not bounded by its size, and a
// few bytes of a compressed picture can stand for gigabytes of pixels.
#include <QByteArray>
#include <QByteArrayView>
#include <QDataStream>
#include <QImage>
#include <QSize>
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
  // The picture must tell a size (not empty) before it is decoded, and is
  // held to that size while it is decoded; otherwise one that does not tell
  // it is held to the allocation bound alone.
  bool needsSize = false;
  // When valid, a larger picture is scaled down to fit in it (its shape kept),
  // while it is decoded where the format can do so (JPEG).
  QSize fit = QSize();
};

// The most pixels a picture from outside may have, whoever decodes it.
inline constexpr qint64 kMaxPicturePixels = 4096 * 4096;

// The most scans a JPEG from outside may have (a progressive picture has
// about ten): the decoder walks every block of the picture at each scan,
// even one that brings no data, and sets no bound of its own.
inline constexpr int kMaxJpegScans = 100;

// The start-of-scan markers of a JPEG, counted up to `most` + 1, by walking
// its segments (a segment's length skips it; in the coded data a stuffed
// 0xFF 0x00 and the restart markers are data) to its end marker or the end
// of the bytes. Linear, and allocates nothing.
int CountJpegScans(QByteArrayView jpeg, int most);

// The decoded picture, or a null image when its format is not allowed, it is
// too large (a JPEG of more than kMaxJpegScans scans too) or it cannot be read. `size`, when given, gets the size the
// picture was decoded at, before any scaling to `fit` (the larger of what
// its header tells and what came out).
QImage DecodeRasterPicture(const QByteArray& bytes, const RasterRule& rule, QSize* size = nullptr);

// A decoded picture as raw pixels (premultiplied ARGB, its pixel ratio kept),
// so that the window takes a worker's picture without decoding anything.
// Reading refuses more than `maxPixels` pixels, a picture wider or taller
// than `fit` when it is valid, and a picture longer than the bytes left, each
// from its header before any pixel is read; it gives a null image for
// anything malformed.
void WriteRawPicture(QDataStream& out, const QImage& picture);
QImage ReadRawPicture(QDataStream& in, qint64 maxPixels, QSize fit = QSize());

// The worker's picture job (tavrin-pageworker): a request made by
// `PictureRequest` is answered by `RunPictureJob` with the raw picture, or
// none; `PictureFromAnswer` reads that answer in the window, refusing more
// than `maxPixels` pixels and a picture larger than `fit` (as ReadRawPicture).
QByteArray PictureRequest(const QByteArray& bytes, const RasterRule& rule);
QByteArray RunPictureJob(const QByteArray& request);
QImage PictureFromAnswer(const QByteArray& answer, qint64 maxPixels = kMaxPicturePixels, QSize fit = QSize());
// The longest answer of a picture job whose picture may be no larger than
// `fit` (when valid) and have at most `maxPixels` pixels: the run that gives
// the job refuses a longer one before it reads it (WorkerLimits::answerBytes).
qint64 PictureAnswerBytes(QSize fit, qint64 maxPixels = kMaxPicturePixels);

}  // namespace tavrin
