// Redraws the pictures that ship drawn (resources/pictures/drawn/) from their
// SVG files; run it after changing one of those files:
//   QT_QPA_PLATFORM=offscreen build/tools/tavrin-draw-pictures resources/pictures/drawn
// The resources test fails while a drawing differs from its SVG file.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>
#include <QtEndian>
#include <utility>
#include <vector>

#include "app/resources.h"

namespace {

// The image's pixels as 32-bit little-endian words, row by row.
bool WritePixels(const QImage& picture, const QString& file) {
  QByteArray bytes;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      char pixel[4];
      qToLittleEndian<quint32>(picture.pixel(x, y), pixel);
      bytes.append(pixel, 4);
    }
  QFile out(file);
  return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QTextStream err(stderr);
  if (argc != 2) {
    err << "usage: tavrin-draw-pictures FOLDER\n";
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  std::vector<std::pair<QImage, QString>> drawings;
  for (const auto& [id, drawing] : tavrin::ShippedDrawings())
    drawings.emplace_back(tavrin::DrawResPicture(id, 1.0).convertToFormat(QImage::Format_RGB32), drawing);
  drawings.emplace_back(tavrin::DrawHandCursor(), tavrin::HandCursorDrawing());
  for (const auto& [picture, drawing] : drawings) {
    const QString file = folder.filePath(QFileInfo(drawing).fileName());
    if (!WritePixels(picture, file)) {
      err << "could not write " << file << "\n";
      return 1;
    }
  }
  return 0;
}
