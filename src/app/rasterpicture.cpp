#include "app/rasterpicture.h"

#include <QBuffer>
#include <QImageReader>
#include <QList>
#include <algorithm>

#include "app/workerprocess.h"

namespace tavrin {

namespace {

QByteArray FormatByFirstBytes(const QByteArray& bytes, std::span<const RasterFormat> formats) {
  for (const RasterFormat& f : formats)
    if (!f.firstBytes.isEmpty() && bytes.startsWith(f.firstBytes)) return f.name.toByteArray();
  return {};
}

// A picture scaled down to `size`: smooth scaling costs by the source's
// pixels, so a much larger one is first brought to twice the size quickly.
QImage Shrunk(QImage picture, QSize size) {
  if (picture.width() > 4 * size.width() && picture.height() > 4 * size.height())
    picture = picture.scaled(size * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool IsJpeg(const QByteArray& format) { return format == "jpeg" || format == "jpg"; }

}  // namespace

int CountJpegScans(QByteArrayView jpeg, int most) {
  const auto byte = [&jpeg](qsizetype i) { return static_cast<unsigned char>(jpeg[i]); };
  const qsizetype n = jpeg.size();
  if (n < 2 || byte(0) != 0xFF || byte(1) != 0xD8) return 0;
  int scans = 0;
  qsizetype i = 2;
  while (i + 1 < n && scans <= most) {
    // Coded data, or bytes between segments that the decoder skips too.
    if (byte(i) != 0xFF) {
      ++i;
      continue;
    }
    const unsigned char marker = byte(i + 1);
    if (marker == 0xFF) {  // fill before a marker
      ++i;
      continue;
    }
    if (marker == 0xD9) break;  // the end of the picture
    // A stuffed 0xFF in coded data, a restart marker, and the markers that
    // stand alone without a length.
    if (marker == 0x00 || (marker >= 0xD0 && marker <= 0xD8) || marker == 0x01) {
      i += 2;
      continue;
    }
    if (i + 3 >= n) break;
    // A length under its own two bytes skips nothing more: the decoder reads on after it.
    const qsizetype length = (qsizetype(byte(i + 2)) << 8) | byte(i + 3);
    if (marker == 0xDA) ++scans;
    i += 2 + std::max<qsizetype>(length, 2);
  }
  return scans;
}

QImage DecodeRasterPicture(const QByteArray& bytes, const RasterRule& rule, QSize* told) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  if (rule.formatBy == FormatBy::FirstBytes) {
    const QByteArray format = FormatByFirstBytes(bytes, rule.formats);
    if (format.isEmpty()) return {};
    reader.setFormat(format);
    reader.setAutoDetectImageFormat(false);
  } else {
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format().toLower();
    if (std::none_of(rule.formats.begin(), rule.formats.end(),
                     [&format](const RasterFormat& f) { return f.name == format; }))
      return {};
  }
  // The scans are counted before the decoder reads anything: it bounds neither their number nor their work.
  if (IsJpeg(reader.format().toLower()) && CountJpegScans(bytes, kMaxJpegScans) > kMaxJpegScans) return {};
  const QSize size = reader.size();
  if (rule.needsSize && size.isEmpty()) return {};
  if (size.isValid() && qint64(size.width()) * size.height() > rule.maxPixels) return {};
  // The limit is the whole program's: it is put back once this read is done,
  // so readers that set none (the portraits) keep Qt's own bound.
  const QSize fitted = rule.fit.isValid() && size.isValid() && (size.width() > rule.fit.width() || size.height() > rule.fit.height())
                           ? size.scaled(rule.fit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1))
                           : QSize();
  if (fitted.isValid() && reader.supportsOption(QImageIOHandler::ScaledSize)) reader.setScaledSize(fitted);
  // A picture that must tell its size is held to it while it is decoded: a
  // decoder that makes more (a GIF's screen behind a small first frame) fails.
  // It is held at the bytes a pixel of the image the decoder makes of it:
  // eight for a PNG of 16 bits a channel, never fewer than four.
  int allocation = rule.allocationMiB;
  if (rule.needsSize) {
    const qint64 pixelBytes = std::max(4, QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel() / 8);
    allocation = int(std::min<qint64>(allocation, qint64(size.width()) * size.height() * pixelBytes / (1024 * 1024) + 1));
  }
  const int before = QImageReader::allocationLimit();
  QImageReader::setAllocationLimit(allocation);
  QImage picture = reader.read();
  QImageReader::setAllocationLimit(before);
  if (told) *told = picture.isNull() ? size : size.expandedTo(picture.size());
  if (fitted.isValid() && !picture.isNull() && picture.size() != fitted) picture = Shrunk(picture, fitted);
  if (rule.fit.isValid() && !picture.isNull() &&
      (picture.width() > rule.fit.width() || picture.height() > rule.fit.height()))
    picture = Shrunk(picture, picture.size().scaled(rule.fit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
  return picture;
}

void WriteRawPicture(QDataStream& out, const QImage& picture) {
  const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  out << qint32(pixels.width()) << qint32(pixels.height()) << pixels.devicePixelRatio();
  for (int y = 0; y < pixels.height(); ++y)
    out.writeRawData(reinterpret_cast<const char*>(pixels.constScanLine(y)), pixels.width() * 4);
}

QImage ReadRawPicture(QDataStream& in, qint64 maxPixels, QSize fit) {
  qint32 width = 0;
  qint32 height = 0;
  qreal ratio = 1;
  in >> width >> height >> ratio;
  if (in.status() != QDataStream::Ok || width <= 0 || height <= 0 || qint64(width) * height > maxPixels ||
      !(ratio >= 1 && ratio <= 8))
    return {};
  // Refused from its header and the answer's length, before a pixel is held:
  // larger than the size it is shown at, or more pixels than the answer holds.
  if (fit.isValid() && (width > fit.width() || height > fit.height())) return {};
  if (QIODevice* device = in.device(); device && !device->isSequential() && device->bytesAvailable() < qint64(width) * height * 4)
    return {};
  QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
  if (picture.isNull()) return {};
  for (int y = 0; y < height; ++y)
    if (in.readRawData(reinterpret_cast<char*>(picture.scanLine(y)), width * 4) != width * 4) return {};
  picture.setDevicePixelRatio(ratio);
  return picture;
}

QByteArray PictureRequest(const QByteArray& bytes, const RasterRule& rule) {
  QByteArray request;
  QDataStream out(&request, QIODevice::WriteOnly);
  out << kPictureJob << bytes << qint32(rule.formats.size());
  for (const RasterFormat& f : rule.formats) out << f.name.toByteArray() << f.firstBytes.toByteArray();
  out << qint32(rule.formatBy) << rule.maxPixels << qint32(rule.allocationMiB) << rule.needsSize << rule.fit;
  return request;
}

QByteArray RunPictureJob(const QByteArray& request) {
  QDataStream in(request);
  quint32 job = 0;
  QByteArray bytes;
  qint32 count = 0;
  in >> job >> bytes >> count;
  if (job != kPictureJob || count < 0 || count > 16) return {};
  QList<QByteArray> names(count);
  QList<QByteArray> firstBytes(count);
  for (qint32 i = 0; i < count; ++i) in >> names[i] >> firstBytes[i];
  QList<RasterFormat> formats;
  for (qint32 i = 0; i < count; ++i) formats.append({names[i], firstBytes[i]});
  qint32 formatBy = 0;
  qint32 allocation = 0;
  RasterRule rule;
  in >> formatBy >> rule.maxPixels >> allocation >> rule.needsSize >> rule.fit;
  if (in.status() != QDataStream::Ok) return {};
  rule.formats = formats;
  rule.formatBy = formatBy == qint32(FormatBy::Content) ? FormatBy::Content : FormatBy::FirstBytes;
  rule.maxPixels = std::min(rule.maxPixels, kMaxPicturePixels);
  rule.allocationMiB = allocation;
  const QImage picture = DecodeRasterPicture(bytes, rule);
  QByteArray answer;
  QDataStream out(&answer, QIODevice::WriteOnly);
  out << kPictureJob << !picture.isNull();
  if (!picture.isNull()) WriteRawPicture(out, picture);
  return answer;
}

QImage PictureFromAnswer(const QByteArray& answer, qint64 maxPixels, QSize fit) {
  QDataStream in(answer);
  quint32 job = 0;
  bool decoded = false;
  in >> job >> decoded;
  if (job != kPictureJob || !decoded || in.status() != QDataStream::Ok) return {};
  return ReadRawPicture(in, std::min(maxPixels, kMaxPicturePixels), fit);
}

qint64 PictureAnswerBytes(QSize fit, qint64 maxPixels) {
  // Its header as RunPictureJob writes it, then four bytes a pixel.
  QByteArray header;
  QDataStream out(&header, QIODevice::WriteOnly);
  out << kPictureJob << true << qint32(0) << qint32(0) << qreal(1);
  qint64 pixels = std::clamp<qint64>(maxPixels, 0, kMaxPicturePixels);
  if (fit.isValid()) pixels = std::min(pixels, qint64(fit.width()) * fit.height());
  return header.size() + pixels * 4;
}

}  // namespace tavrin
