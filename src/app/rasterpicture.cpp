#include "app/rasterpicture.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>

namespace tavrin {

namespace {

QByteArray FormatByFirstBytes(const QByteArray& bytes, std::span<const RasterFormat> formats) {
  for (const RasterFormat& f : formats)
    if (!f.firstBytes.isEmpty() && bytes.startsWith(f.firstBytes)) return f.name.toByteArray();
  return {};
}

}  // namespace

QImage DecodeRasterPicture(const QByteArray& bytes, const RasterRule& rule) {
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
  const QSize size = reader.size();
  if (rule.needsSize && size.isEmpty()) return {};
  if (size.isValid() && qint64(size.width()) * size.height() > rule.maxPixels) return {};
  // The limit is the whole program's: it is put back once this read is done,
  // so readers that set none (the portraits) keep Qt's own bound.
  const int before = QImageReader::allocationLimit();
  QImageReader::setAllocationLimit(rule.allocationMiB);
  QImage picture = reader.read();
  QImageReader::setAllocationLimit(before);
  return picture;
}

}  // namespace tavrin
