// The one decoder of pictures from outside: only the allowed formats, told as
// the caller says, and never more pixels than the caller's bound.
#include "app/rasterpicture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

using namespace tavrin;

namespace {

QByteArray Encoded(QSize size, const char* format) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

constexpr RasterFormat kByFirstBytes[] = {{"bmp", "BM"}, {"png", "\x89PNG\r\n\x1A\n"}};
constexpr RasterFormat kByContent[] = {{"png", {}}, {"bmp", {}}};

TEST(RasterPicture, OnlyAllowedFormatsWithinTheBoundAreDecoded) {
  const QByteArray png = Encoded({10, 10}, "png");
  const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>";
  const RasterRule firstBytes{.formats = kByFirstBytes, .maxPixels = 100, .allocationMiB = 16};
  const RasterRule content{
      .formats = kByContent, .formatBy = FormatBy::Content, .maxPixels = 100, .allocationMiB = 16, .needsSize = true};
  const RasterRule pngOnly{.formats = std::span(kByFirstBytes).last(1), .maxPixels = 100, .allocationMiB = 16};
  const RasterRule smaller{.formats = kByFirstBytes, .maxPixels = 99, .allocationMiB = 16};
  const struct {
    const char* what;
    QByteArray bytes;
    RasterRule rule;
    bool decoded;
  } cases[] = {
      {"a PNG told by its first bytes", png, firstBytes, true},
      {"a PNG told by its content", png, content, true},
      {"a BMP told by its first bytes", Encoded({10, 10}, "bmp"), firstBytes, true},
      {"a BMP when only PNG is allowed", Encoded({10, 10}, "bmp"), pngOnly, false},
      {"exactly the bound's pixels", Encoded({25, 4}, "png"), firstBytes, true},
      {"one pixel over the bound", png, smaller, false},
      {"a drawing by its first bytes", svg, firstBytes, false},
      {"a drawing by its content", svg, content, false},
      {"a PNG under a BMP's first bytes is read as a BMP only", "BM" + png, firstBytes, false},
      {"nothing", QByteArray(), content, false},
  };
  for (const auto& c : cases) {
    const QImage image = DecodeRasterPicture(c.bytes, c.rule);
    EXPECT_EQ(!image.isNull(), c.decoded) << c.what;
  }
}

// The decoder's bound is the whole program's in Qt: a decode leaves it as it
// found it, so a later reader that sets none (the portraits) is not held to a
// web page's last, smaller bound.
TEST(RasterPicture, ADecodeLeavesTheProgramsAllocationLimitAsItFoundIt) {
  const int before = QImageReader::allocationLimit();
  const RasterRule tight{.formats = kByFirstBytes, .maxPixels = 100, .allocationMiB = 1};
  for (const QByteArray& bytes : {Encoded({10, 10}, "png"), QByteArray("BM")}) {
    DecodeRasterPicture(bytes, tight);
    EXPECT_EQ(QImageReader::allocationLimit(), before);
  }
}

}  // namespace
