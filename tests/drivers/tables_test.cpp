// The driver editor's data files: every table whole and consistent, and the
// pictures they name.
#include <gtest/gtest.h>

#include <QSet>

#include "app/resources.h"
#include "defaults/defaultdriverfile.h"
#include "drivers/drivertables.h"

namespace {

using namespace tavrin;
using namespace tavrin::drivers;

// Puts each row's text at the index its listPosition names, so the result reads in the order of
// the list and not of the table. Positions must lie between 0 and rows.size() - 1, as they index a
// list of exactly that size. A place that no row claims stays an empty string.
template <class Rows, class Text>
QStringList ListOrder(const Rows& rows, Text text) {
  QStringList out(rows.size());
  for (const auto& r : rows) out[r.listPosition] = text(r);
  return out;
}

// As many distinct positions as rows, all within range, can only be a permutation. The codes are
// compared by the callers, because the field differs by table: number for teams and helmet
// colours, code for nationalities.
template <class Rows>
void ExpectCodesInOrderAndPositionsAPermutation(const Rows& rows) {
  QSet<int> positions;
  for (int i = 0; i < rows.size(); ++i) {
    positions.insert(rows[i].listPosition);
    EXPECT_GE(rows[i].listPosition, 0);
    EXPECT_LT(rows[i].listPosition, rows.size());
  }
  EXPECT_EQ(positions.size(), rows.size());
}

TEST(DriverTables, TeamsInCodeOrderListedAlphabetically) {
  const auto& teams = TeamTable();
  ASSERT_EQ(teams.size(), 7);
  for (int i = 0; i < teams.size(); ++i) {
    EXPECT_EQ(teams[i].number, i);
    // Badge pictures are numbered in step with the teams, so team 6 has picture 145. The details
    // test in views_test.cpp relies on the same sum.
    EXPECT_EQ(teams[i].badge, 139 + i);
    // The blanks on both sides are part of the captions: "Lotus" gives " Lotus " and " Lotus
    // Driver ".
    EXPECT_EQ(teams[i].caption, QLatin1Char(' ') + teams[i].name + QLatin1Char(' '));
    EXPECT_EQ(teams[i].driverCaption, QLatin1Char(' ') + teams[i].name + QStringLiteral(" Driver "));
  }
  ExpectCodesInOrderAndPositionsAPermutation(teams);
  // The order is written out because a plain QString sort is case-sensitive and would put "BRM"
  // before "Brabham".
  EXPECT_EQ(ListOrder(teams, [](const TeamRow& r) { return r.name; }),
            QStringList({"Brabham", "BRM", "Cooper", "Eagle", "Ferrari", "Honda", "Lotus"}));
  // Both indexes are team numbers, which the loop above showed to equal the table index; they are
  // not list places.
  EXPECT_EQ(teams[2].carFolder, QStringLiteral("coventry"));
  EXPECT_EQ(teams[6].carFolder, QStringLiteral("murasama"));
}

TEST(DriverTables, NationalitiesKeepTheirSpellingsAndListOrder) {
  const auto& rows = NationalityTable();
  ASSERT_EQ(rows.size(), 29);
  for (int i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].code, i);
    // With 29 rows the flag pictures run from 206 to 234 in code order.
    EXPECT_EQ(rows[i].flag, 206 + i);
  }
  ExpectCodesInOrderAndPositionsAPermutation(rows);
  // Joined into one text, so that order and spelling are compared letter for letter. Belgian comes
  // after Finnish here, so a sorted copy would not match.
  EXPECT_EQ(ListOrder(rows, [](const NationalityRow& r) { return r.listText; }).join(QLatin1Char(',')),
            QStringLiteral("American,Argentinian,Australian,Austrian,Brazilian,British,Canadian,Chilean,Colombian,"
                           "Danish,Dutch,Finnish,Belgian,French,German,Irish,Italian,Japanese,Mexican,Monacoan,"
                           "Moroccan,New Zealander,Portugese,South African,Spanish,Swedish,Swiss,Uruguan,Venezuelan"));
  // Three list texts differ from their adjectives.
  EXPECT_EQ(rows[17].adjective, QStringLiteral("Monocoan"));
  EXPECT_EQ(rows[17].country, QStringLiteral("Monoco"));
  EXPECT_EQ(rows[27].adjective, QStringLiteral("Uruguayan"));
  EXPECT_EQ(rows[28].adjective, QStringLiteral("Venzuelan"));
  EXPECT_EQ(rows[26].country, QStringLiteral("U.S.A."));
  // All other rows must use one text for both, so a fourth difference fails here with its code in
  // the message.
  for (int i = 0; i < rows.size(); ++i)
    if (i != 17 && i != 27 && i != 28) EXPECT_EQ(rows[i].listText, rows[i].adjective) << i;
}

TEST(DriverTables, HelmetColoursListedAlphabetically) {
  const auto& rows = HelmetColorTable();
  ASSERT_EQ(rows.size(), 16);
  for (int i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].number, i);
  ExpectCodesInOrderAndPositionsAPermutation(rows);
  // Unlike the team names, these already stand in QString's own sort order, so the expected list
  // can be computed from the actual one.
  QStringList list = ListOrder(rows, [](const HelmetColorRow& r) { return r.name; });
  QStringList sorted = list;
  sorted.sort();
  EXPECT_EQ(list, sorted);
  EXPECT_EQ(rows[2].listPosition, 7);  // Green (dark)
}

TEST(DriverTables, TheTwentySlidersCoverTheRatedKeysOnce) {
  // The individual page's sliders in registration order, with their labels and the
  // character page's ratio labels.
  struct Expected {
    // The slider numbers run from 4 to 23 without a gap; the label numbers follow no such rule and
    // have to be listed.
    int slider;
    const char* key;
    const char* caption;
    // A scale of 0 marks a position that is itself the value, such as 35. Otherwise the value is
    // position / scale: 1020 / 1000 is 1.02, and hype's 10100 / 10000 is 1.01.
    double scale;
    // A percentLabel of -1 means none; the chance rows have it, the character rows name a real
    // label.
    int minimum, maximum, defaultPosition, nameLabel, valueLabel, percentLabel;
  };
  const Expected expected[] = {
      {4, "chance_engine_failure", "Engine Failure", 0, 0, 100, 40, 18, 14, -1},
      {5, "chance_engine_problem", "Engine Problem", 0, 0, 100, 55, 19, 28, -1},
      {6, "chance_fuel_leak", "Fuel Leak", 0, 0, 100, 35, 20, 29, -1},
      {7, "chance_fuel_system_failure", "Fuel System Failure", 0, 0, 100, 35, 21, 30, -1},
      {8, "chance_fuel_system_problem", "Fuel System Problem", 0, 0, 100, 35, 22, 31, -1},
      {9, "chance_oil_leak", "Oil Leak", 0, 0, 100, 35, 23, 32, -1},
      {10, "chance_coolant_leak", "Coolant Leak", 0, 0, 100, 35, 17, 33, -1},
      {11, "chance_brake_failure", "Brake Failure", 0, 0, 100, 35, 15, 34, -1},
      {12, "chance_brake_problem", "Brake Problem", 0, 0, 100, 35, 16, 35, -1},
      {13, "chance_suspension_failure", "Suspension Failure", 0, 0, 100, 35, 27, 36, -1},
      {14, "chance_suspension_problem", "Suspension Problem", 0, 0, 100, 35, 26, 37, -1},
      {15, "chance_tire_failure", "Tire Failure", 0, 0, 100, 35, 25, 38, -1},
      {16, "chance_tire_problem", "Tire Problem", 0, 0, 100, 35, 24, 39, -1},
      {17, "aggression", "Aggression", 1000, 960, 1040, 1020, 57, 66, 63},
      {18, "alertness", "Alertness", 1000, 960, 1040, 1020, 58, 67, 65},
      {19, "experience", "Experience", 1000, 940, 1070, 1020, 59, 68, 72},
      {20, "qualifying", "Qualifying", 1000, 970, 1030, 1000, 61, 69, 100},
      {21, "quickness", "Quickness", 1000, 950, 1060, 1020, 62, 70, 101},
      {22, "global_hype_scaling", "Global Hype Scaling", 1000, 40, 1100, 150, 64, 71, 102},
      {23, "hype", "Hype", 10000, 9600, 10150, 10100, 60, 50, 103},
  };
  const auto& rows = DriverSliders();
  ASSERT_EQ(rows.size(), int(std::size(expected)));
  QSet<QString> keys;
  for (int i = 0; i < rows.size(); ++i) {
    const DriverSliderRow& r = rows[i];
    const Expected& e = expected[i];
    SCOPED_TRACE(e.key);
    EXPECT_EQ(r.slider, e.slider);
    EXPECT_EQ(r.key, QLatin1String(e.key));
    EXPECT_EQ(r.caption, QLatin1String(e.caption));
    EXPECT_EQ(r.scale, e.scale);
    EXPECT_EQ(r.minimum, e.minimum);
    EXPECT_EQ(r.maximum, e.maximum);
    EXPECT_EQ(r.defaultPosition, e.defaultPosition);
    // Slider 16 is the last chance and slider 17 the first character value.
    EXPECT_EQ(r.group, e.slider <= 16 ? SliderGroup::Chances : SliderGroup::Character);
    EXPECT_EQ(r.nameLabel, e.nameLabel);
    EXPECT_EQ(r.valueLabel, e.valueLabel);
    EXPECT_EQ(r.percentLabel, e.percentLabel);
    // Compares addresses: the lookup has to return the row inside the shared table, not an equal
    // copy.
    EXPECT_EQ(FindDriverSlider(e.slider), &r);
    keys.insert(r.key);
  }
  // Compared as sets, so the order of kDriverRatings does not matter, but a key missing on either
  // side fails.
  QSet<QString> rated;
  for (const char* k : kDriverRatings) rated.insert(QString::fromLatin1(k));
  EXPECT_EQ(keys, rated);
}

// The record layout agrees with the default driver data the program writes.
TEST(DriverTables, RecordKeysFollowTheDefaultDriverData) {
  QStringList order;
  for (const char* k : kDriverRecordKeys) order << QString::fromLatin1(k);
  for (const defaults::DriverRecordData& record : defaults::DefaultDriverFileText()) {
    // Starts again for each record. Indexes must rise strictly, so a record may leave keys out but
    // can neither repeat one nor put it out of order.
    int last = -1;
    for (const defaults::DriverKeyLine& line : defaults::DriverRecordLines(record)) {
      const int at = order.indexOf(QString::fromLatin1(line.key));
      // indexOf gives -1 for a key the layout does not know; the test stops there, naming the key.
      ASSERT_GE(at, 0) << line.key.constData();
      EXPECT_GT(at, last) << line.key.constData();
      last = at;
    }
  }
}

TEST(DriverTables, BadgesAndFlagsAreOurPicturesAtTheirSizes) {
  for (const TeamRow& t : TeamTable()) {
    const QImage badge = LoadResPicture(t.badge).toImage();
    ASSERT_EQ(badge.size(), QSize(165, 140)) << t.badge;
    // The details window cuts a badge at its top-left colour: every pixel of
    // that colour belongs to the background around the badge.
    const QRgb corner = badge.pixel(0, 0);
    // Counts the corner colour over the whole picture. The fill below counts only what can be
    // reached from the corner, so an enclosed patch of that colour makes the two differ.
    int total = 0;
    for (int y = 0; y < badge.height(); ++y)
      for (int x = 0; x < badge.width(); ++x) total += badge.pixel(x, y) == corner;
    // One bit per pixel, 1 once the fill has counted it.
    QImage seen(badge.size(), QImage::Format_Mono);
    seen.fill(0);
    QList<QPoint> todo{{0, 0}};
    int reached = 0;
    while (!todo.isEmpty()) {
      const QPoint p = todo.takeLast();
      // The bounds test must come first, since the pixel reads need a point inside the picture. A
      // point can be queued by several neighbours; the seen bit makes it count once and lets the
      // loop end.
      if (!badge.rect().contains(p) || seen.pixelIndex(p) || badge.pixel(p) != corner) continue;
      seen.setPixel(p, 1);
      ++reached;
      // No diagonal steps: background that touches the rest only at a corner counts as cut off.
      todo << p + QPoint(1, 0) << p - QPoint(1, 0) << p + QPoint(0, 1) << p - QPoint(0, 1);
    }
    EXPECT_EQ(reached, total) << t.badge;
    // A point near the middle must differ from the background. Without this a picture of a single
    // colour would pass, with reached and total both 165 * 140 = 23100.
    EXPECT_NE(badge.pixel(82, 60), corner) << t.badge;
  }
  for (const NationalityRow& n : NationalityTable()) EXPECT_EQ(LoadResPicture(n.flag).size(), QSize(53, 34)) << n.flag;
}

}  // namespace
