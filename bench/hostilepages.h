#pragma once
// Hostile pages and pictures for the web pane, made from their description:
// each is a page whose layout, parse or pictures once held the window for
// seconds or for good. One place for the benchmark and the tests; the
// pictures a page names are served by whoever shows it (`Page::pictures`).
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QPair>
#include <QString>

namespace hostile {

struct Page {
  const char* name;
  QByteArray html;
  // Each picture the page names (relative to the page) with its bytes.
  QList<QPair<QByteArray, QByteArray>> pictures;
};

inline QByteArray Encoded(const QImage& image, const char* format, bool progressive = false) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.setProgressiveScanWrite(progressive);
  writer.write(image);
  return bytes;
}

inline QImage Filled(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(QColor(40, 90, 160));
  return image;
}

// A small picture, as a page's ordinary pictures are.
inline QByteArray SmallPng() { return Encoded(Filled(40, 30), "png"); }

// The largest picture a page may have, 4096 x 4096: 64 MB decoded.
inline QByteArray LargestPng() { return Encoded(Filled(4096, 4096), "png"); }

// A progressive JPEG of `side` x `side` followed by `scans` empty scans:
// each scan walks every block of the picture although it brings no data.
inline QByteArray EmptyScansJpeg(int scans, int side = 4096) {
  QByteArray jpeg = Encoded(Filled(side, side), "jpeg", true);
  if (jpeg.endsWith("\xff\xd9")) jpeg.chop(2);
  // A first DC scan of the three components again, with no data after it.
  static const char kScan[] = "\xff\xda\x00\x0c\x03\x01\x00\x02\x11\x03\x11\x00\x00\x00";
  jpeg += QByteArray(kScan, sizeof kScan - 1).repeated(scans);
  return jpeg + "\xff\xd9";
}

// A GIF of 43 bytes that says it is 4096 x 4096.
inline QByteArray TinyGif() {
  QByteArray gif("GIF89a\x00\x10\x00\x10\x80\x00\x00", 13);  // the screen, two colours
  gif += QByteArray("\x00\x00\x00\xff\xff\xff", 6);
  gif += QByteArray("\x2c\x00\x00\x00\x00\x00\x10\x00\x10\x00", 10);  // one picture, the whole screen
  gif += QByteArray("\x02\x0a\x84\x8f\xa9\xcb\xed\x0f\xa3\x9c\xb4\xda\x00\x3b", 14);
  return gif;
}

inline QByteArray Repeat(const char* unit, int times) { return QByteArray(unit).repeated(times); }

// A table of `rows` x `columns` cells, each holding `cell`.
inline QByteArray Table(int rows, int columns, const QByteArray& cell) {
  return "<table border=1>" + ("<tr>" + ("<td>" + cell).repeated(columns)).repeated(rows) + "</table>";
}

inline QList<QPair<QByteArray, QByteArray>> Numbered(int count, const QByteArray& bytes, const char* suffix) {
  QList<QPair<QByteArray, QByteArray>> out;
  for (int i = 0; i < count; ++i) out.append({"p" + QByteArray::number(i) + suffix, bytes});
  return out;
}

inline QByteArray Images(const QList<QPair<QByteArray, QByteArray>>& pictures) {
  QByteArray html;
  for (const auto& p : pictures) html += "<img src=\"" + p.first + "\">";
  return html;
}

// One element with `count` attributes of distinct names.
inline QByteArray ManyAttributes(int count) {
  QByteArray html = "<p";
  for (int i = 0; i < count; ++i) html += " a" + QByteArray::number(i) + "=x";
  return html + ">x</p>";
}

// A table of 20 columns and `rows` rows whose first 20 rows each start with
// a cell spanning every row.
inline QByteArray RowSpanTable(int rows = 500) {
  const QByteArray span = "<td rowspan=" + QByteArray::number(rows) + ">x";
  QByteArray html = "<table border=1>";
  for (int r = 0; r < rows; ++r) html += "<tr>" + (r < 20 ? span : QByteArray()) + Repeat("<td>x", 19);
  return html + "</table>";
}

// Tables three deep, `rows` x `columns` cells at each level (4 x 5: 8,420 cells).
inline QByteArray NestedTables(int rows = 4, int columns = 5) {
  QByteArray inner = "x";
  for (int depth = 0; depth < 3; ++depth)
    inner = "<table border=1>" + ("<tr>" + ("<td>" + inner).repeated(columns)).repeated(rows) + "</table>";
  return inner;
}

// `letters` letters each carrying `accents` combining accents, in preformatted text.
inline QByteArray CombiningAccents(int letters = 39, int accents = 5000) {
  return "<pre>" + ("a" + QByteArray("\xcc\x81").repeated(accents)).repeated(letters) + "</pre>";
}

// The pages of the hostile list, each with the pictures it names.
inline QList<Page> Pages() {
  const QByteArray small = SmallPng();
  const auto largest = Numbered(64, LargestPng(), ".png");
  const auto gifs = Numbered(64, TinyGif(), ".gif");
  const auto smalls = Numbered(64, small, ".png");
  return {
      {"RepeatedTallPicture", Repeat("<img src=p height=2500>", 3400), {{"p", small}}},
      {"RepeatedHugePicture", Repeat("<img src=p width=65535 height=65535>", 5000), {{"p", small}}},
      {"EmptyScansJpeg", "<p>A picture<img src=scans.jpg>", {{"scans.jpg", EmptyScansJpeg(70000)}}},
      {"LargestPictures", Images(largest), largest},
      {"TinyGifs", Images(gifs), gifs},
      {"CellsWithPictures", Images(smalls) + Table(500, 20, "cell text"), smalls},
      {"Attributes150000", ManyAttributes(150000), {}},
      {"Attributes40000", ManyAttributes(40000), {}},
      {"RowSpanTable", RowSpanTable(), {}},
      {"NestedTables", NestedTables(), {}},
      {"CombiningAccents", CombiningAccents(), {}},
      {"ShortCells", Table(500, 20, "twenty characters ab"), {}},
  };
}

}  // namespace hostile
