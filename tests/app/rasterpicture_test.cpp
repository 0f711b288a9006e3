// The one decoder of pictures from outside: only the allowed formats, told as
// the caller says, and never more pixels than the caller's bound.
#include "app/rasterpicture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>

#include "hostilepages.h"

using namespace tavrin;

namespace {

QByteArray Encoded(QSize size, const char* format, bool progressive = false) {
  return hostile::Encoded(hostile::Filled(size.width(), size.height()), format, progressive);
}

// A segment that starts a scan, of the least length.
const QByteArray kScan("\xff\xda\x00\x02", 4);

// A small progressive JPEG followed by scans without data up to `scans` in
// all: each such scan is decoded over every block of the picture.
QByteArray JpegOfScans(int scans) {
  const int own = CountJpegScans(Encoded({16, 16}, "jpeg", true), kMaxJpegScans);
  return hostile::EmptyScansJpeg(scans - own, 16);
}

constexpr RasterFormat kByFirstBytes[] = {{"bmp", "BM"}, {"png", "\x89PNG\r\n\x1A\n"}};
constexpr RasterFormat kByContent[] = {{"png", {}}, {"bmp", {}}};
constexpr RasterFormat kJpegByFirstBytes[] = {{"jpeg", "\xFF\xD8\xFF"}};
constexpr RasterFormat kJpegByContent[] = {{"jpeg", {}}};

TEST(RasterPicture, OnlyAllowedFormatsWithinTheBoundAreDecoded) {
  const QByteArray png = Encoded({10, 10}, "png");
  const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>";
  const RasterRule firstBytes{.formats = kByFirstBytes, .maxPixels = 100, .allocationMiB = 16};
  const RasterRule content{
      .formats = kByContent, .formatBy = FormatBy::Content, .maxPixels = 100, .allocationMiB = 16, .needsSize = true};
  const RasterRule pngOnly{.formats = std::span(kByFirstBytes).last(1), .maxPixels = 100, .allocationMiB = 16};
  const RasterRule smaller{.formats = kByFirstBytes, .maxPixels = 99, .allocationMiB = 16};
  const RasterRule jpeg{.formats = kJpegByFirstBytes, .maxPixels = 256, .allocationMiB = 16};
  const RasterRule jpegContent{
      .formats = kJpegByContent, .formatBy = FormatBy::Content, .maxPixels = 256, .allocationMiB = 16};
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
      // A JPEG's scans are bounded: the decoder walks the picture at each.
      {"a progressive JPEG", Encoded({16, 16}, "jpeg", true), jpeg, true},
      {"a JPEG of the most scans", JpegOfScans(kMaxJpegScans), jpeg, true},
      {"a JPEG of one scan more", JpegOfScans(kMaxJpegScans + 1), jpeg, false},
      {"a JPEG of one scan more told by its content", JpegOfScans(kMaxJpegScans + 1), jpegContent, false},
      {"a JPEG of 70,000 scans", JpegOfScans(70000), jpegContent, false},
  };
  for (const auto& c : cases) {
    const QImage image = DecodeRasterPicture(c.bytes, c.rule);
    EXPECT_EQ(!image.isNull(), c.decoded) << c.what;
  }
}

// The scans are counted by the JPEG's segments, as the decoder reads them:
// bytes inside a segment or inside the coded data are no markers.
TEST(RasterPicture, AJpegsScansAreCountedByItsSegments) {
  const QByteArray start("\xff\xd8", 2);
  const QByteArray end("\xff\xd9", 2);
  // A comment segment that holds what looks like 200 scans.
  const QByteArray comment = QByteArray("\xff\xfe\x03\x22", 4) + kScan.repeated(200);
  const struct {
    const char* what;
    QByteArray bytes;
    int scans;
  } cases[] = {
      {"a baseline JPEG", Encoded({16, 16}, "jpeg"), 1},
      {"a progressive JPEG", Encoded({16, 16}, "jpeg", true), -1},
      {"markers inside a segment", start + comment + kScan + end, 1},
      {"stuffed bytes and restart markers in the coded data",
       start + kScan + QByteArray("\x12\xff\x00\x34\xff\xd0\x56\xff\xd7\x78", 10) + kScan + end, 2},
      {"fill bytes before a marker", start + QByteArray("\xff\xff\xff", 3) + kScan + end, 1},
      {"scans after the end marker", start + kScan + end + kScan.repeated(200), 1},
      {"a length past the end", start + QByteArray("\xff\xda\xff\xff", 4) + kScan, 1},
      {"a length cut short", start + kScan + QByteArray("\xff\xda\x00", 3), 1},
      {"a length too small to be one", start + QByteArray("\xff\xe0\x00\x01", 4) + kScan.repeated(3) + end, 3},
      {"no start marker", kScan.repeated(200), 0},
      {"counted no further than one past the bound", start + kScan.repeated(70000), kMaxJpegScans + 1},
  };
  for (const auto& c : cases) {
    const int scans = CountJpegScans(c.bytes, kMaxJpegScans);
    // Qt's encoder writes the scans of its own progression, well under the bound.
    if (c.scans < 0)
      EXPECT_TRUE(scans > 1 && scans <= kMaxJpegScans) << c.what << ": " << scans;
    else
      EXPECT_EQ(scans, c.scans) << c.what;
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
