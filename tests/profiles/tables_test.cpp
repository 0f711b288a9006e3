// The profiles' tables: the game-default values against the published
// tables, the chart's property file, a bar's value from a file's text, the
// bar pictures and the bar control's refusals.
#include <gtest/gtest.h>

#include <cmath>

#include "app/barcontrol.h"
#include "defaults/gamedefaults.h"
#include "platform/datatable.h"
#include "platform/vb.h"
#include "profiles/profiles.h"

namespace {

using namespace tavrin;
using platform::datatable::Type;
namespace vb = platform::vb;

TEST(GameDefaultDriverValues, EqualThePublishedTablesRowForRow) {
  // The decimals are read as text, so they are compared as printed, with all their digits, and no
  // rounding in reading can hide a difference.
  static constexpr platform::datatable::Column kColumns[] = {{"slot", Type::Int},
                                                             {"aggression", Type::Text},
                                                             {"alertness", Type::Text},
                                                             {"experience", Type::Text},
                                                             {"qualifying", Type::Text},
                                                             {"quickness", Type::Text},
                                                             {"global_hype_scaling", Type::Text},
                                                             {"hype", Type::Text},
                                                             {"team", Type::Int},
                                                             {"helmet", Type::Int},
                                                             {"chances", Type::Text},
                                                             {"average", Type::Int}};
  // In the order of the character array, which the loop below indexes in step with it; hype has to
  // stay last, as index 6 has its own scale.
  static const char* kCharacter[] = {"aggression", "alertness",           "experience", "qualifying",
                                     "quickness",  "global_hype_scaling", "hype"};
  const auto table = platform::datatable::Read(QStringLiteral(TAVRIN_PROFILES_TEST_DATA "/gamedefaults.tsv"), kColumns);
  ASSERT_EQ(table.size(), 19);
  const auto& rows = defaults::GameDefaultDriverValues();
  for (const auto& expected : table) {
    const int slot = expected.integer("slot");
    // Slots count from 1 and the rows from 0.
    const auto& row = rows[size_t(slot - 1)];
    SCOPED_TRACE(slot);
    // The values are stored as whole numbers, thousandths for six of them and ten-thousandths for
    // hype: 980 becomes 0.980000, and a hype of 9850 becomes 0.985000.
    for (size_t c = 0; c < 7; ++c)
      EXPECT_EQ(vb::Format(row.character[c] / (c == 6 ? 10000.0 : 1000.0), "0.000000"), expected.text(kCharacter[c]));
    EXPECT_EQ(row.team, expected.integer("team"));
    EXPECT_EQ(row.helmetColor, expected.integer("helmet"));
    QStringList chances;
    int sum = 0;
    for (int c : row.chances) {
      chances << QString::number(c);
      sum += c;
    }
    EXPECT_EQ(chances.join(QLatin1Char(' ')), expected.text("chances"));
    // The mean of the thirteen chances. A sum divided by 13 never lies exactly halfway between two
    // whole numbers, so the rounding rule for halves cannot matter.
    EXPECT_EQ(std::lround(sum / 13.0), expected.integer("average"));
    // The lookup goes by the exact name alone.
    ASSERT_TRUE(defaults::FindGameDefaultDriver(row.fullName));
    EXPECT_EQ(defaults::FindGameDefaultDriver(row.fullName)->character, row.character);
    // Near misses that a tolerant search would accept: other letter case, a blank at the end, a
    // doubled blank.
    for (const QString& near : {row.fullName.toUpper(), row.fullName + QLatin1Char(' '),
                                QString(row.fullName).replace(QLatin1Char(' '), QStringLiteral("  "))})
      EXPECT_FALSE(defaults::FindGameDefaultDriver(near)) << near.toStdString();
  }
}

TEST(ChartProperties, TheFileHoldsTheTwoKindsInTheirOrderWithKeysFromCaptions) {
  const auto& rows = profiles::ChartProperties();
  ASSERT_EQ(rows.size(), 20u);
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& p = rows[i];
    SCOPED_TRACE(p.caption.toStdString());
    // Seven character rows come first, then thirteen chances.
    EXPECT_EQ(p.character, i < 7);
    // The key follows from the caption, as the chart derives it.
    const QString key =
        p.character ? (p.caption == "Global Hype Scaling" ? QStringLiteral("global_hype_scaling") : p.caption.toLower())
                    : "chance_" + p.caption.toLower().replace(' ', '_');
    EXPECT_EQ(p.key, key);
    EXPECT_LT(p.minimum, p.maximum);
    // The scale turns the number in the file into bar units: hype 0.975 becomes 975, another
    // character value of 0.98 becomes 98, and a chance stays as it is.
    EXPECT_EQ(p.scale, p.character ? (p.key == "hype" ? 1000 : 100) : 1);
    if (!p.character) EXPECT_EQ(std::pair(p.minimum, p.maximum), std::pair(0, 100));
    // Compares addresses, so the search must hand out the row of the one lasting table and not a
    // copy.
    EXPECT_EQ(profiles::FindChartProperty(p.caption), &p);
  }
  // The limits are in bar units as well: 94 to 107 stands for 0.94 to 1.07 in the file, and hype's
  // 960 to 1015 for 0.960 to 1.015.
  EXPECT_EQ(std::pair(rows[2].minimum, rows[2].maximum), std::pair(94, 107));    // Experience
  EXPECT_EQ(std::pair(rows[5].minimum, rows[5].maximum), std::pair(0, 110));     // Global Hype Scaling
  EXPECT_EQ(std::pair(rows[6].minimum, rows[6].maximum), std::pair(960, 1015));  // Hype
  EXPECT_EQ(rows[7].caption, "Brake Failure");
  EXPECT_EQ(rows[19].caption, "Tire Problem");
}

TEST(ChartValueOf, ScalesRoundsHalvesToEvenAndStopsTheBarAtItsEnds) {
  // The caption shows the scaled and rounded value even where the bar is held at its limit:
  // aggression 1.2 gives 120, the bar stops at 104. Text without a number takes the minimum for
  // both, so "Not Found!" reads 96 while a real "0" reads 0 over the same bar. A number followed
  // by other text counts up to that text.
  const struct {
    const char* caption;
    const char* text;
    int bar;
    const char* value;
  } kCases[] = {
      {"Hype", "0.975", 975, "975"},
      {"Global Hype Scaling", "0.125", 12, "12"},  // exactly halfway: the even neighbour
      {"Global Hype Scaling", "0.135", 14, "14"},
      {"Aggression", "0.98", 98, "98"},
      {"Aggression", "Not Found!", 96, "96"},  // no number: the bar's minimum, captioned so
      {"Global Hype Scaling", "Not Found!", 0, "0"},
      {"Hype", "abc", 960, "960"},
      {"Aggression", "0.94", 96, "94"},  // outside the range: the bar stops, the caption keeps the value
      {"Aggression", "1.2", 104, "120"},
      {"Aggression", "0", 96, "0"},
      {"Brake Failure", "15.000000", 15, "15"},
      {"Brake Failure", "150", 100, "150"},
      {"Brake Failure", "-5", 0, "-5"},
      {"Brake Failure", " 42 ; note", 42, "42"},
      {"Brake Failure", "1e400", 0, "0"},
  };
  for (const auto& c : kCases) {
    const profiles::ChartProperty* p = profiles::FindChartProperty(QString::fromLatin1(c.caption));
    // An ASSERT, as the pointer is dereferenced on the next line.
    ASSERT_TRUE(p);
    const profiles::ChartValue v = profiles::ChartValueOf(*p, QString::fromLatin1(c.text));
    EXPECT_EQ(v.bar, c.bar) << c.caption << " " << c.text;
    EXPECT_EQ(v.caption, QLatin1String(c.value)) << c.caption << " " << c.text;
  }
}

TEST(BarPictures, OneGradientPerSlotAtItsSize) {
  QList<QImage> images;
  for (int slot = 0; slot < 19; ++slot) {
    const QPixmap p = profiles::BarPicture(slot);
    EXPECT_EQ(p.size(), QSize(30, 262));
    const QImage image = p.toImage();
    // Rows 0 and 261 are the top and bottom of the 262, and the next check finds both side edges
    // alike in one row.
    EXPECT_NE(image.pixel(15, 0), image.pixel(15, 261)) << slot;  // a vertical gradient
    EXPECT_EQ(image.pixel(0, 100), image.pixel(29, 100)) << slot;
    for (const QImage& other : images) EXPECT_NE(other, image) << slot;
    images << image;
    // Equal cache keys mean that both pixmaps share the same data, so the second call did not draw
    // again.
    EXPECT_EQ(profiles::BarPicture(slot).cacheKey(), p.cacheKey());  // drawn once
  }
  // Slots count from 0 here, which makes 19 the first one past the end.
  EXPECT_THROW(profiles::BarPicture(19), vb::Error);
}

TEST(BarControl, RefusesAValueOutsideItsRangeAndAMinimumAboveItsMaximum) {
  BarControl bar;
  // The maximum comes first so that 100, and then the minimum 96, meet an upper limit that lies
  // above them.
  bar.setMaximum(104);
  bar.setValue(100);
  bar.setMinimum(96);
  EXPECT_EQ(bar.value(), 100);
  // The first value beyond each end of 96 to 104.
  for (int v : {95, 105}) {
    try {
      // Must throw; the line after it is reached only if the value was accepted.
      bar.setValue(v);
      ADD_FAILURE() << v;
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.number(), 380);
    }
  }
  EXPECT_EQ(bar.value(), 100);
  EXPECT_THROW(bar.setMinimum(105), vb::Error);
  EXPECT_THROW(bar.setMaximum(95), vb::Error);
  // A refused call leaves all three numbers as they were, not just the one it was meant to change.
  EXPECT_EQ(std::tuple(bar.minimum(), bar.value(), bar.maximum()), std::tuple(96, 100, 104));
  // The filled part grows from the bottom edge.
  bar.resize(30, 202);
  // A border of one pixel leaves 28 by 200 inside. The value is (100 - 96) / (104 - 96), half of
  // the range, so 100 pixels are filled and their top is at 1 + 200 - 100 = 101.
  EXPECT_EQ(bar.filledRect(), QRect(1, 101, 28, 100));
}

}  // namespace
