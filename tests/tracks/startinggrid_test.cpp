// The grid model without a window: generation, reading back and the preview's twips.
#include "tracks/startinggrid.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <clocale>

#include "platform/vb.h"
#include "tracks/factorytracks.h"
#include "tracks/gridpage.h"

namespace {

using namespace tavrin::tracks;

// One layout, the front row's distance and a sample of the texts expected back. The places are
// keyed by stall number from 0, so a case can pick the stalls where a row begins or the field ends
// instead of listing all twenty.
struct GenerateCase {
  const char* name;
  GridLayout layout;
  float front;
  std::vector<std::pair<int, const char*>> places;  // stall number, text
};

TEST(GridGeneration, FormationsSidesAndTheNumberForm) {
  // GridLayout counts in hundredths: polesitter, width, row distance, offset of the even rows. In
  // "Mosport Right" stall 3 opens the second row, so it stands at 3923.3 - 8.84 = 3914.46 and at
  // -3 + 1.5 = -1.5 across. Stall 18 comes after three pairs of rows (15 cars) and one row of
  // three, so it is seven rows back: 3923.3 - 7 x 8.84 = 3861.42. Left turns the signs round.
  const GenerateCase cases[] = {
      {"Mosport Right",
       {" 3 x 2", false, 300, 300, 884, 150},
       3923.3f,
       {{0, "3923.3 -3"},
        {1, "3923.3 0"},
        {2, "3923.3 3"},
        {3, "3914.46 -1.5"},
        {4, "3914.46 1.5"},
        {5, "3905.62 -3"},
        {18, "3861.42 -1.5"},
        {19, "3861.42 1.5"}}},
      {"Mosport Left",
       {" 3 x 2", true, 300, 300, 884, 150},
       3923.3f,
       {{0, "3923.3 3"}, {1, "3923.3 0"}, {2, "3923.3 -3"}, {3, "3914.46 1.5"}}},
      {"Silverstone",
       {" 4 x 3", false, 450, 300, 884, 150},
       4712.15f,
       {{0, "4712.15 -4.5"},
        {1, "4712.15 -1.5"},
        {2, "4712.15 1.5"},
        {3, "4712.15 4.5"},
        {5, "4703.31 0"},
        {18, "4667.95 -3"},
        {19, "4667.95 0"}}},
      {"2 x 2",
       {" 2 x 2", false, 388, 517, 884, 259},
       3959.8f,
       {{0, "3959.8 -3.88"}, {1, "3959.8 1.29"}, {2, "3950.96 -1.29"}, {3, "3950.96 3.88"}, {19, "3880.24 3.88"}}},
      {"polesitter on the line, Left",
       {" 2 x 2", true, 0, 300, 884, 150},
       100.0f,
       {{0, "100 0"}, {1, "100 -3"}, {2, "91.16 -1.5"}}},
      {"polesitter on the line, Right", {" 2 x 2", false, 0, 300, 884, 150}, 100.0f, {{0, "100 0"}, {1, "100 3"}}},
      {"width 3.33",
       {" 4 x 3", true, 150, 333, 884, 150},
       22756.3f,
       {{0, "22756.3 1.5"}, {1, "22756.3 -1.83"}, {2, "22756.3 -5.16"}, {3, "22756.3 -8.49"}, {4, "22747.46 0"}}},
      // Single file: each row one car, stall_n in row n, even rows at the offset.
      {"1 x 1",
       {" 1 x 1", false, 388, 517, 884, 259},
       3959.8f,
       {{0, "3959.8 -3.88"}, {1, "3950.96 -1.29"}, {2, "3942.12 -3.88"}, {19, "3791.84 -1.29"}}},
  };
  // The texts must have a decimal point under any locale, so the cases run with both C and German
  // settings, in the C library and in Qt. left(5) cuts "de_DE.UTF-8" down to "de_DE" and leaves
  // "C" as it is.
  for (const char* locale : {"C", "de_DE.UTF-8"}) {
    std::setlocale(LC_ALL, locale);
    QLocale::setDefault(QLocale(QString::fromLatin1(locale).left(5)));
    for (const GenerateCase& c : cases) {
      QString refusal;
      const auto grid = GenerateGrid(c.layout, c.front, &refusal);
      // ASSERT ends the test here, because the loop below dereferences the grid.
      ASSERT_TRUE(grid) << c.name << refusal.toStdString();
      for (const auto& [n, text] : c.places)
        EXPECT_EQ((*grid)[size_t(n)], QString::fromLatin1(text)) << c.name << " " << n;
    }
  }
  // Both settings hold for the whole process, so they are put back, or later tests in the same
  // program would run with German number forms.
  std::setlocale(LC_ALL, "C");
  QLocale::setDefault(QLocale::c());
}

TEST(GridGeneration, RefusesWhatWouldBeNoGrid) {
  QString refusal;
  // An empty formation gives no row sizes to place cars by, and the refusal text has to name that
  // field.
  EXPECT_FALSE(GenerateGrid({QString(), false, 300, 300, 884, 150}, 3923.3f, &refusal));
  EXPECT_TRUE(refusal.contains(QStringLiteral("formation")));
  // Rows 0 to 2 still lie ahead of the line, row 3 behind it.
  EXPECT_FALSE(GenerateGrid({" 2 x 2", false, 300, 300, 884, 150}, 20.0f, &refusal));
  // The message counts rows from 1. The fourth row would stand at 20 - 3 x 8.84 = -6.52.
  EXPECT_TRUE(refusal.startsWith(QStringLiteral("Row 4 "))) << refusal.toStdString();
}

// What the page should show for one factory grid. The four distances are texts in the form Shown
// gives, so .25 has no leading zero.
struct Expected {
  FactoryTrack track;
  const char* formation;
  bool left;
  const char *polesitter, *width, *rows, *even;
};

// The "#.00" form rounds to two decimals and drops a zero before the point: 0.25 becomes ".25" and
// 0 becomes ".00".
QString Shown(const GridDistance& d) { return platform::vb::Format(d.value, QStringLiteral("#.00")); }

TEST(GridReading, TheElevenFactoryGridsReadWithoutMessages) {
  const Expected rows[] = {
      {FactoryTrack::Kyalami, " 2 x 2", false, "3.88", "5.17", "8.84", "2.59"},
      {FactoryTrack::MexicoCity, " 2 x 2", false, "7.28", "5.17", "8.84", "2.59"},
      {FactoryTrack::Monaco, " 2 x 2", false, ".25", "3.00", "8.84", "1.50"},
      {FactoryTrack::Monza, " 3 x 2", true, "10.82", "5.18", "8.84", "2.59"},
      {FactoryTrack::Mosport, " 3 x 2", false, "3.00", "3.00", "8.84", "1.50"},
      {FactoryTrack::Nurburgring, " 4 x 3", true, "6.80", "3.00", "8.84", "1.50"},
      {FactoryTrack::Rouen, " 3 x 2", false, "3.20", "3.20", "8.84", "1.60"},
      {FactoryTrack::Silverstone, " 4 x 3", false, "4.50", "3.00", "8.84", "1.50"},
      // On the centreline with the field to its right: Left.
      {FactoryTrack::Spa, " 3 x 2", true, ".00", "3.00", "8.84", "1.50"},
      {FactoryTrack::WatkinsGlen, " 2 x 2", false, "3.88", "5.17", "8.84", "2.59"},
      {FactoryTrack::Zandvoort, " 3 x 2", false, "3.10", "3.10", "8.84", "1.55"},
  };
  for (const Expected& e : rows) {
    const auto r = ReadGridLayout(FactoryGridTexts(e.track));
    const std::string name = Info(e.track).name.toStdString();
    // The width is optional on top of the layout itself, since a front row of one car has none.
    // Both are checked before the lines below dereference them.
    ASSERT_TRUE(r && r->width) << name;
    EXPECT_EQ(r->formation, QString::fromLatin1(e.formation)) << name;
    EXPECT_EQ(r->left, e.left) << name;
    EXPECT_EQ(Shown(r->polesitter), QString::fromLatin1(e.polesitter)) << name;
    EXPECT_EQ(Shown(*r->width), QString::fromLatin1(e.width)) << name;
    EXPECT_EQ(Shown(r->rows), QString::fromLatin1(e.rows)) << name;
    EXPECT_EQ(Shown(r->evenOffset), QString::fromLatin1(e.even)) << name;
    // A value outside its range is moved to the nearest limit and marked adjusted, so four clear
    // marks mean that the factory distances were taken as they are.
    EXPECT_FALSE(r->polesitter.adjusted || r->width->adjusted || r->rows.adjusted || r->evenOffset.adjusted) << name;
  }
}

// Builds a full grid from its first places. The others get one common text, by default a distance
// of 10.00, which keeps them out of the front rows the tests describe. The list must not be longer
// than the grid, as the copy does not check.
GridTexts Grid(std::initializer_list<const char*> first, const char* rest = nullptr) {
  GridTexts g;
  size_t i = 0;
  for (const char* t : first) g[i++] = QString::fromLatin1(t);
  for (; i < g.size(); ++i) g[i] = rest ? QString::fromLatin1(rest) : QString::fromLatin1("10.00 0.00");
  return g;
}

TEST(GridReading, AdjustmentsEachWithItsField) {
  // A grid with one distance out of range, the field that should be marked and the limit it should
  // end at. The value of field is also used as an index below.
  struct Case {
    const char* name;
    GridTexts grid;
    GridField field;
    const char* shown;
  };
  // Each case leaves the three other fields in range. Rows: 100 - 87.70 = 12.30 goes down to
  // 11.00, and 100 - 108 = -8 goes up to 5.00. In the polesitter case the offset counted from
  // -14.20 is 1.50 and in range; counted from the clamped -13 it would be 0.30, and a second mark
  // would fail the case.
  const Case cases[] = {
      {"rows 12.3 apart", Grid({"100.00 -3.00", "100.00 0.00", "87.70 -1.50", "87.70 1.50"}), GridField::Rows, "11.00"},
      {"second row ahead", Grid({"100.00 -3.00", "100.00 0.00", "108.00 -1.50", "108.00 1.50"}), GridField::Rows,
       "5.00"},
      {"width 2.50", Grid({"100.00 -3.00", "100.00 -0.50", "91.16 -1.50", "91.16 1.50"}), GridField::Width, "3.00"},
      {"width 7", Grid({"100.00 -3.00", "100.00 4.00", "91.16 -1.50", "91.16 1.50"}), GridField::Width, "6.50"},
      {"polesitter -14.20", Grid({"100.00 -14.20", "100.00 -10.00", "91.16 -12.70", "91.16 1.50"}),
       GridField::Polesitter, "13.00"},
      {"offset 0.80", Grid({"100.00 -3.00", "100.00 0.00", "91.16 -2.20", "91.16 0.80"}), GridField::EvenOffset,
       "1.50"},
      {"offset 7", Grid({"100.00 -3.00", "100.00 0.00", "91.16 4.00", "91.16 7.00"}), GridField::EvenOffset, "6.50"},
  };
  for (const Case& c : cases) {
    const auto r = ReadGridLayout(c.grid);
    ASSERT_TRUE(r && r->width) << c.name;
    // The order must match the values of GridField, because int(c.field) picks the entry.
    const GridDistance* fields[] = {&r->polesitter, &*r->width, &r->rows, &r->evenOffset};
    for (int f = 0; f < 4; ++f) EXPECT_EQ(fields[f]->adjusted, f == int(c.field)) << c.name << " field " << f;
    EXPECT_EQ(Shown(*fields[int(c.field)]), QString::fromLatin1(c.shown)) << c.name;
  }
  // The polesitter clamped to -13 is where the width is measured from.
  const auto far = ReadGridLayout(Grid({"100.00 -14.20", "100.00 -10.00", "91.16 -12.70"}));
  // From -13 to -10 is 3.00; measured from the -14.20 in the file it would be 4.20.
  EXPECT_EQ(Shown(*far->width), QStringLiteral("3.00"));
  // The second car is at -10, a larger number than the polesitter's, so the row runs to the right.
  EXPECT_FALSE(far->left);
  // All twenty places in one row: no formation, both row distances brought into range.
  const auto one = ReadGridLayout(Grid({"100.00 -3.00", "100.00 0.00"}, "100.00 3.00"));
  ASSERT_TRUE(one);
  // Reading still succeeds with an empty formation, although GenerateGrid refuses a layout that
  // has one.
  EXPECT_TRUE(one->formation.isEmpty());
  EXPECT_TRUE(one->rows.adjusted && one->evenOffset.adjusted);
  // Five and four cars: a formation the list does not hold.
  const auto fiveFour = ReadGridLayout(Grid({"9 -6", "9 -3", "9 0", "9 3", "9 6", "1 -1", "1 1", "1 2", "1 3", "0 1"}));
  // A change of distance ends a row: five places at 9, then four at 1, closed by the one at 0.
  EXPECT_EQ(fiveFour->formation, QStringLiteral(" 5 x 4"));
  EXPECT_EQ(GridRangeMessage(GridField::Width),
            QStringLiteral("The value for this track for the Width Between Cars cannot be assigned to the scrollbar "
                           "since it is beyond the range of the scrollbar."));
}

TEST(GridReading, UnreadablePlacesGiveNothing) {
  // Only one text is bad in each of these grids; the filler places can be read, so the refusal
  // comes from that text.
  EXPECT_FALSE(ReadGridLayout(Grid({"Not Found!", "100.00 0.00"})));
  EXPECT_FALSE(ReadGridLayout(Grid({"100.00 -3.00", "Not Found!"})));
  EXPECT_FALSE(ReadGridLayout(Grid({"100.00 -3.00", "100.00 x"})));
  // The second row's first place is read too.
  EXPECT_FALSE(ReadGridLayout(Grid({"100.00 -3.00", "100.00 0.00", "91.16 abc"})));
  // Beyond single precision (41 digits) in either number of any place read.
#define HUGE_PLACE "10000000000000000000000000000000000000000"
  EXPECT_FALSE(ReadGridLayout(Grid({"100.00 " HUGE_PLACE, "100.00 0.00"})));
  // Both front places get the same huge distance. As single precision infinities they would
  // compare equal and pass for one row.
  EXPECT_FALSE(ReadGridLayout(Grid({HUGE_PLACE " -3.00", HUGE_PLACE " 0.00"})));
  EXPECT_FALSE(ReadGridLayout(Grid({"100.00 -3.00", "100.00 -" HUGE_PLACE})));
  EXPECT_FALSE(ReadGridLayout(Grid({"100.00 -3.00", "100.00 0.00", "91.16 " HUGE_PLACE})));
#undef HUGE_PLACE
  // The counterpart to the refusals: the same short list with readable numbers is accepted.
  EXPECT_TRUE(ReadGridLayout(Grid({"100.00 -3.00", "100.00 0.00", "91.16 -1.50"})));
}

// Every layout inside the ranges, saved and read back, is the same layout.
TEST(GridRoundTrip, LayoutsInsideTheRangesComeBackUnchanged) {
  int checked = 0;
  // The polesitter starts at 1 and not 0, because at 0 both sides write the same pole place and
  // the side could not be told from it. One formation gives 2 x 14 x 13 x 12 x 9 = 39312 layouts.
  for (const QString& formation : GridFormations())
    for (bool left : {false, true})
      for (int p = 1; p <= 1300; p += 97)
        for (int width = 300; width <= 650; width += 29)
          for (int rows = 500; rows <= 1100; rows += 53)
            for (int even = 150; even <= 650; even += 61) {
              const GridLayout layout{formation, left, p, width, rows, even};
              // A front row at 5000 leaves room for the longest field here: twenty single rows
              // 10.83 apart reach back 19 x 10.83 = 205.77.
              const auto grid = GenerateGrid(layout, 5000.0f, nullptr);
              ASSERT_TRUE(grid);
              const auto r = ReadGridLayout(*grid);
              ASSERT_TRUE(r);
              const std::string at =
                  (formation + QStringLiteral(" %1 %2 %3 %4 %5").arg(left).arg(p).arg(width).arg(rows).arg(even))
                      .toStdString();
              EXPECT_EQ(r->formation, formation) << at;
              EXPECT_EQ(r->left, left) << at;
              // position() is in hundredths like GridLayout, so these compare whole numbers, and a
              // rounding slip of 0.01 on the way through the text would show.
              EXPECT_EQ(r->polesitter.position(), p) << at;
              EXPECT_EQ(r->rows.position(), rows) << at;
              EXPECT_EQ(r->evenOffset.position(), even) << at;
              // A front row of one car shows no width.
              if (formation == QStringLiteral(" 1 x 1"))
                EXPECT_FALSE(r->width) << at;
              else
                EXPECT_EQ(r->width->position(), width) << at;
              EXPECT_FALSE(r->polesitter.adjusted || r->rows.adjusted || r->evenOffset.adjusted) << at;
              ++checked;
            }
  // Fails if the list of formations is empty, when the loops would check nothing and still pass.
  EXPECT_GT(checked, 1000);
}

TEST(GridPreview, TwipsOfTheCases) {
  PreviewInput in{QStringLiteral(" 4 x 3"), true, 4.5, 3.0, 8.84, 1.5};
  const auto left = PreviewPlaces(in);
  ASSERT_EQ(left.size(), 7u);
  // The expected tops follow from 1720, the top of a car on the centreline. The polesitter at 4.5
  // is 4.5 x 89 = 400.5 below it, at 2120.5. Neighbours are 3 x 89 + 310 = 577 apart, and the
  // second row starts 1.5 x 89 + 310 = 443.5 above the polesitter, at 1677.
  const double tops[] = {2120.5, 1543.5, 966.5, 389.5, 1677, 1100, 523};
  for (size_t i = 0; i < 7; ++i) {
    // The picture numbers start at 3 and run on from the front row into the second.
    EXPECT_EQ(left[i].image, int(i) + 3);
    EXPECT_DOUBLE_EQ(left[i].top, tops[i]) << i;
    EXPECT_DOUBLE_EQ(left[i].left, i < 4 ? 801 : 2685) << i;
  }
  in.left = false;
  const auto right = PreviewPlaces(in);
  // The other side mirrors the polesitter about 1720, to 1720 - 400.5 = 1319.5, and the next car
  // is now 577 further down instead of up.
  EXPECT_DOUBLE_EQ(right[0].top, 1319.5);
  EXPECT_DOUBLE_EQ(right[1].top, 1896.5);
  // Centred whatever the side; positions are not kept inside the frame.
  EXPECT_DOUBLE_EQ(PreviewPlaces({QStringLiteral(" 4 x 3"), false, 0, 3, 8.84, 1.5})[0].top, 1720);
  // The fourth car is three steps of 6.5 x 89 + 310 = 888.5 above 1720, which ends at -945.5.
  EXPECT_DOUBLE_EQ(PreviewPlaces({QStringLiteral(" 4 x 3"), true, 0, 6.5, 8.84, 1.5})[3].top, -945.5);
  EXPECT_DOUBLE_EQ(PreviewPlaces({QStringLiteral(" 2 x 2"), true, 0, 3, 11, 1.5})[2].left, 3069);
  const auto single = PreviewPlaces({QStringLiteral(" 1 x 1"), true, 3, 3, 8.84, 1.5});
  ASSERT_EQ(single.size(), 2u);
  EXPECT_EQ(single[1].image, 4);
  // Without a formation only one place comes back, not an empty list.
  EXPECT_EQ(PreviewPlaces({QString(), true, 3, 3, 8.84, 1.5}).size(), 1u);
}

}  // namespace
