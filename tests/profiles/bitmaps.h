#pragma once
// A user's portrait bitmap in one colour, so that a test can tell which file was shown.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

namespace profilestest {

inline QByteArray Bitmap(QColor colour, QSize size = QSize(30, 40)) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return bytes;
}

}  // namespace profilestest
