// Shaped pictures: the region of the pixels that differ from the transparent
// colour, built from one-pixel-high runs, on small synthetic pictures.
#include "app/regions.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <vector>

#include "app/controls.h"
#include "app/twips.h"

using namespace tavrin;

namespace {

// Rows of '.', 'r', 'g', 'k' (white, red, green, black); one pixel a character.
QImage Picture(const std::vector<const char*>& rows) {
  // The width comes from the first row alone and every row is read to that width, so all rows of a
  // picture must be equally long; a shorter one would be read past its end.
  QImage img(int(strlen(rows[0])), int(rows.size()), QImage::Format_RGB32);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const char c = rows[y][x];
      // A character without a colour of its own, '.' among them, becomes white, so a misspelt
      // letter turns into background without a failure.
      img.setPixel(x, y,
                   c == 'r'   ? qRgb(255, 0, 0)
                   : c == 'g' ? qRgb(0, 128, 0)
                   : c == 'k' ? qRgb(0, 0, 0)
                              : qRgb(255, 255, 255));
    }
  return img;
}

// The holder's size that fits the picture exactly: a picture 7 pixels wide gets a holder of 7 *
// kPerPixel twips.
QSize HolderTwips(const QImage& img) { return img.size() * twips::kPerPixel; }

// The colour goes in and comes out: with 0 or a negative number the top-left pixel's colour is
// taken and handed back, while a positive one is used as given.
QRegion Region(const QImage& img, int32_t& colour) { return MakeRegionFromPicture(img, HolderTwips(img), colour); }

// These numbers hold red in the low byte and blue in the high one, the reverse of the qRgb values
// that Picture() sets.
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kRed = 0x0000FF;  // red in the low byte
constexpr int32_t kGreen = 0x008000;

TEST(RegionTest, RunsOfOpaquePixelsMakeTheRegion) {
  const QImage img = Picture({
      "..rr..g",  // two runs; the second reaches the right edge
      ".......",
      "rrrrrrr",
  });
  int32_t colour = 0;
  const QRegion r = Region(img, colour);
  EXPECT_EQ(colour, kWhite) << "the top-left colour is handed back";
  QRegion expected;
  expected += QRect(2, 0, 2, 1);
  expected += QRect(6, 0, 1, 1);
  expected += QRect(0, 2, 7, 1);
  EXPECT_EQ(r, expected);
  EXPECT_TRUE(r.contains(QPoint(6, 0)));
  // The picture is 7 pixels wide, so column 6 is the last; a run that reaches the edge must end
  // there and not one pixel further.
  EXPECT_FALSE(r.contains(QPoint(7, 0)));
}

TEST(RegionTest, EdgeCasesOfTheTransparentColour) {
  struct Case {
    const char* what;
    std::vector<const char*> rows;
    int32_t colourIn;
    int32_t colourOut;
    QRegion expected;
  };
  const Case cases[] = {
      {"all pixels like the top-left one: empty", {"rrr", "rrr"}, 0, kRed, QRegion()},
      {"a colour that does not occur: the whole rectangle",
       {".r.", "g.r"},
       kGreen + 1,
       kGreen + 1,
       QRegion(0, 0, 3, 2)},
      {"a single opaque pixel", {"...", "..r", "..."}, -5, kWhite, QRegion(2, 1, 1, 1)},
      {"a black top-left pixel makes black transparent", {"kr", "kk"}, 0, 0, QRegion(1, 0, 1, 1)},
      {"an explicit colour is used unchanged", {"rg", ".."}, kGreen, kGreen, QRegion(0, 0, 1, 1) + QRegion(0, 1, 2, 1)},
  };
  for (const Case& c : cases) {
    // The call writes to its colour argument, so each case works on a copy of its constant input.
    int32_t colour = c.colourIn;
    EXPECT_EQ(Region(Picture(c.rows), colour), c.expected) << c.what;
    EXPECT_EQ(colour, c.colourOut) << c.what;
  }
}

TEST(RegionTest, PixelSizeComesFromTheHolderInTwipsAndKeepsTheLastCall) {
  int32_t colour = 0;
  // The pixels are left unset, since this call is checked for its size alone: 480 by 465 twips at
  // 15 a pixel give 32 by 31.
  const QImage big(32, 31, QImage::Format_RGB32);
  MakeRegionFromPicture(big, QSize(480, 465), colour);
  EXPECT_EQ(RegionPixelWidth, 32);
  EXPECT_EQ(RegionPixelHeight, 31);
  // The first call left the colour it found in the variable; 0 makes the next call look at its own
  // top-left pixel again.
  colour = 0;
  const QImage small = Picture({"r.", ".r"});
  MakeRegionFromPicture(small, HolderTwips(small), colour);
  EXPECT_EQ(RegionPixelWidth, 2);
  EXPECT_EQ(RegionPixelHeight, 2);
  // Halves go to the even number: 37.5 and 22.5 pixels.
  MakeRegionFromPicture(small, QSize(562, 337), colour);
  EXPECT_EQ(RegionPixelWidth, 37);
  EXPECT_EQ(RegionPixelHeight, 22);
}

TEST(RegionTest, HolderWithoutAPictureGivesAnEmptyRegion) {
  PictureControl holder;
  // The holder has a size but no picture, so an empty region here cannot come from a holder of no
  // size.
  twips::Move(&holder, 0, 0, 150, 150);
  int32_t colour = 0;
  EXPECT_TRUE(MakeRegionFromPicture(holder, colour).isEmpty());
  EXPECT_EQ(colour, kInvalidColour);
}

TEST(RegionTest, ShapedControlIsHitOnlyInsideItsOutline) {
  QWidget window;
  window.resize(40, 40);
  // A child starts at its parent's corner, so the window's coordinates below are also the
  // picture's: (1,1) is red and (0,0) is white.
  auto* holder = new PictureControl(&window);
  holder->setAutoSize(true);
  holder->setPicture(QPixmap::fromImage(Picture({"....", ".rr.", ".rr.", "...."})));
  int32_t colour = 0;
  SetWindowRgn(holder, MakeRegionFromPicture(*holder, colour));
  // childAt() passes over hidden children, so the window has to be shown before the control can be
  // hit.
  window.show();
  EXPECT_EQ(window.childAt(1, 1), holder);
  EXPECT_EQ(window.childAt(0, 0), nullptr);

  // An empty region leaves nothing of the control, rather than all of it.
  SetWindowRgn(holder, QRegion());
  EXPECT_EQ(window.childAt(1, 1), nullptr);
  EXPECT_EQ(window.childAt(0, 0), nullptr);
}

}  // namespace
