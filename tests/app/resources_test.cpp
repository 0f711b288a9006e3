// The string table and the pictures, cursor and icon by number.
#include "app/resources.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>
#include <set>

#include "app/controls.h"
#include "platform/datatable.h"
#include "platform/vb.h"

using namespace tavrin;

namespace {

// A number of the string table with the whole text expected under it.
struct TextCase {
  int id;
  const char* text;
};

// Texts whose blanks are easy to lose: runs inside, leading and trailing ones.
const TextCase kTexts[] = {
    {105, "Unable to find orvo_ai.ini         Please locate file."},
    {106, "Unable to find driver.ini           Please locate file."},
    {107, "Tavrin"},
    {108, " Disabled (file not selected) "},
    {110, " Double-click to Select this File "},
    {129, "No Standard file is recorded.  Do you want to set a standard file now? "},
    {142, "Are you sure you wish to replace "},
    {164, " Reset Nurburgring Track Defaults "},
    {178, "Are you sure you want to reset Watkins Glen track defaults?"},
    {188, "Do you wish to overwrite\\mrk=1\\ the Orvo Files with the changes you have made?"},
    {215, " No, Do NOT Remove this Add-on Accessory"},
    {219, "          *** CONNECTED TO INTERNET! ***"},
};

TEST(StringTableTest, TextsKeepEveryBlank) {
  // The comparison is exact, with no trimming, so one blank more or less fails the row, and the
  // number printed tells which.
  for (const TextCase& c : kTexts) EXPECT_EQ(LoadResString(c.id), QString::fromUtf8(c.text)) << c.id;
}

TEST(StringTableTest, CoversTheProgramsRangeExceptTheUnusedNumbers) {
  // The 18 numbers from 102 to 221 that have no text; the other 102 numbers of that range must
  // have one.
  const std::set<int> unused = {102, 103, 104, 111, 122, 123, 124, 125, 126,
                                130, 131, 132, 133, 134, 135, 136, 139, 205};
  // Both directions are checked: a missing text fails, and so does a text that turns up under a
  // number listed as unused.
  for (int id = 102; id <= 221; ++id) EXPECT_EQ(HasResString(id), unused.count(id) == 0) << id;
  // First and last are compared with the lowest and highest number, so the list has to come in
  // rising order. It begins at 105 because 102 to 104 are unused.
  const QList<int> all = ResStringNumbers();
  EXPECT_EQ(all.front(), 105);
  EXPECT_EQ(all.back(), 221);
}

TEST(StringTableTest, UnknownNumberRaisesResourceNotFound) {
  // Three kinds of unknown number: zero, a gap inside the range, and the first one past its end.
  for (int id : {0, 102, 222}) {
    try {
      LoadResString(id);
      // Reached only when the call returns instead of throwing. The error is caught by hand
      // because its number is checked, which EXPECT_THROW alone cannot do.
      ADD_FAILURE() << id;
    } catch (const platform::vb::Error& e) {
      EXPECT_EQ(e.number(), 326);
    }
  }
}

TEST(PictureResourcesTest, SizesAreThoseTheWindowsExpect) {
  const struct {
    int id;
    QSize size;
  } cases[] = {{146, {363, 107}}, {147, {228, 352}}, {151, {63, 15}}, {152, {63, 15}}, {153, {63, 15}},
               {154, {30, 27}},   {155, {30, 27}},   {240, {32, 31}}, {241, {100, 61}}};
  for (const auto& c : cases) EXPECT_EQ(LoadResPicture(c.id).size(), c.size) << c.id;
  // A number without a picture throws as well, instead of giving an empty picture.
  EXPECT_THROW(LoadResPicture(999), platform::vb::Error);
}

// Every row of the artwork table names a file of ours and loads at its size.
TEST(PictureResourcesTest, EveryArtworkRowLoadsAtItsSize) {
  namespace dt = platform::datatable;
  static constexpr dt::Column kColumns[] = {{"id", dt::Type::Int},          {"file", dt::Type::Text},
                                            {"width", dt::Type::Int},       {"height", dt::Type::Int},
                                            {"background", dt::Type::Text}, {"shownBy", dt::Type::Text}};
  const dt::Table table = dt::Read(QStringLiteral(":/pictures/pictures.tsv"), kColumns);
  // A row added to the table or taken out of it has to change this count too.
  EXPECT_EQ(table.size(), 56);  // thirteen pictures, seven team badges, twenty-nine flags, seven grid cars
  std::set<int> ids;
  for (const auto& r : table) {
    // insert() reports false for a number already in the set, so two rows with the same id fail
    // here.
    EXPECT_TRUE(ids.insert(r.integer("id")).second) << r.integer("id");
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/pictures/") + r.text("file"))) << r.text("file").toStdString();
    EXPECT_EQ(LoadResPicture(r.integer("id")).size(), QSize(r.integer("width"), r.integer("height")))
        << r.integer("id");
  }
}

// The pictures drawn from SVG are those the pixel-by-pixel drawing gave: an
// edge pixel is wholly the picture's where it is at least half covered, else
// wholly the background's.
QImage DrawnPixelByPixel(const QString& file, QSize size, QColor background, qreal ratio) {
  // The drawing is made in device pixels and rounded: 63 by 15 at a ratio of 1.5 is 94.5 by 22.5,
  // which becomes 95 by 23.
  const QSize pixels = (QSizeF(size) * ratio).toSize();
  QImage art(pixels, QImage::Format_ARGB32);
  art.fill(Qt::transparent);
  QSvgRenderer svg(file);
  {
    // The inner block ends the painter before the pixels of the image are read.
    QPainter p(&art);
    svg.render(&p, QRectF(QPointF(0, 0), pixels));
  }
  QImage out(pixels, QImage::Format_RGB32);
  for (int y = 0; y < pixels.height(); ++y)
    for (int x = 0; x < pixels.width(); ++x) {
      // ARGB32 keeps colours apart from their alpha, so a half covered edge pixel still has its
      // full colour. Alpha 128 takes that colour and 127 takes the background.
      const QRgb c = art.pixel(x, y);
      out.setPixel(x, y, qAlpha(c) >= 128 ? qRgb(qRed(c), qGreen(c), qBlue(c)) : background.rgb());
    }
  return out;
}

TEST(PictureResourcesTest, SvgArtworkHasThePixelsOfThePixelByPixelDrawing) {
  namespace dt = platform::datatable;
  static constexpr dt::Column kColumns[] = {{"id", dt::Type::Int},          {"file", dt::Type::Text},
                                            {"width", dt::Type::Int},       {"height", dt::Type::Int},
                                            {"background", dt::Type::Text}, {"shownBy", dt::Type::Text}};
  // The loaded pictures are compared pixel for pixel, so the expected drawing needs the same ratio
  // as the running application.
  const qreal ratio = qApp->devicePixelRatio();
  for (const auto& r : dt::Read(QStringLiteral(":/pictures/pictures.tsv"), kColumns)) {
    // The first two characters are skipped and the rest is read as a hexadecimal number; a text
    // that does not parse gives 0 without an error.
    const QColor background = FromColorRef(r.text("background").mid(2).toUInt(nullptr, 16));
    const QImage expected = DrawnPixelByPixel(QStringLiteral(":/pictures/") + r.text("file"),
                                              QSize(r.integer("width"), r.integer("height")), background, ratio);
    // Images of different formats never compare equal in Qt, so the loaded picture is brought to
    // the format of the expected one.
    EXPECT_EQ(LoadResPicture(r.integer("id")).toImage().convertToFormat(QImage::Format_RGB32), expected)
        << r.integer("id");
  }
}

TEST(PictureResourcesTest, BarsArePlainAndTheHelpBookHasAPlainBackground) {
  const QImage green = LoadResPicture(152).toImage();
  // The bar is 63 by 15 pixels, so (62,14) is the corner opposite to (0,0).
  EXPECT_EQ(green.pixel(0, 0), green.pixel(62, 14));
  // The shade is left open: it is enough that green outweighs red here, and red outweighs green in
  // the bar below.
  EXPECT_GT(qGreen(green.pixel(0, 0)), qRed(green.pixel(0, 0)));
  const QImage red = LoadResPicture(153).toImage();
  EXPECT_GT(qRed(red.pixel(30, 7)), qGreen(red.pixel(30, 7)));
  // The help book is cut to shape at its top-left colour: the corners are
  // background, the middle is book.
  const QImage book = LoadResPicture(240).toImage();
  // The book is 32 by 31 pixels: (31,0) is its top right corner and (0,30) its bottom left.
  EXPECT_EQ(book.pixel(0, 0), book.pixel(31, 0));
  EXPECT_EQ(book.pixel(0, 0), book.pixel(0, 30));
  EXPECT_NE(book.pixel(16, 15), book.pixel(0, 0));
}

// The cursor ships drawn with its alpha: its drawing holds the pixels its SVG
// file gives now, and the cursor shows them.
TEST(PictureResourcesTest, TheHandCursorsDrawingIsItsSvgFilesDrawing) {
  const QImage drawn = DrawHandCursor();
  ASSERT_EQ(drawn.size(), QSize(32, 32));
  QFile f(HandCursorDrawing());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  // The file is bare pixels without a header: 4 bytes each, row after row, 4096 in all. The size
  // must hold before the loop reads up to the last byte.
  ASSERT_EQ(bytes.size(), 32 * 32 * 4);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      ASSERT_EQ(qFromLittleEndian<quint32>(bytes.constData() + (y * 32 + x) * 4), drawn.pixel(x, y)) << x << "," << y;
  // The expected drawing takes the same way through a pixmap as the cursor's, so a change of
  // format on that way affects both sides alike.
  EXPECT_EQ(LoadResCursor(101).pixmap().toImage(), QPixmap::fromImage(drawn).toImage());
}

TEST(PictureResourcesTest, HandCursorPointsWithItsFingertipAndTheIconLoads) {
  const QCursor hand = LoadResCursor(101);
  EXPECT_EQ(hand.hotSpot(), QPoint(12, 1));
  EXPECT_EQ(hand.pixmap().size(), QSize(32, 32));
  EXPECT_FALSE(LoadResIcon(101).isNull());
}

}  // namespace
