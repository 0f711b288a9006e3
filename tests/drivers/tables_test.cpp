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

template <class Rows, class Text>
QStringList ListOrder(const Rows& rows, Text text) {
  QStringList out(rows.size());
  for (const auto& r : rows) out[r.listPosition] = text(r);
  return out;
}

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
    EXPECT_EQ(teams[i].badge, 139 + i);
    EXPECT_EQ(teams[i].caption, QLatin1Char(' ') + teams[i].name + QLatin1Char(' '));
    EXPECT_EQ(teams[i].driverCaption, QLatin1Char(' ') + teams[i].name + QStringLiteral(" Driver "));
  }
  ExpectCodesInOrderAndPositionsAPermutation(teams);
  EXPECT_EQ(ListOrder(teams, [](const TeamRow& r) { return r.name; }),
            QStringList({"Brabham", "BRM", "Cooper", "Eagle", "Ferrari", "Honda", "Lotus"}));
  EXPECT_EQ(teams[2].carFolder, QStringLiteral("coventry"));
  EXPECT_EQ(teams[6].carFolder, QStringLiteral("murasama"));
}

TEST(DriverTables, NationalitiesKeepTheirSpellingsAndListOrder) {
  const auto& rows = NationalityTable();
  ASSERT_EQ(rows.size(), 29);
  for (int i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].code, i);
    EXPECT_EQ(rows[i].flag, 206 + i);
  }
  ExpectCodesInOrderAndPositionsAPermutation(rows);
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
  for (int i = 0; i < rows.size(); ++i)
    if (i != 17 && i != 27 && i != 28) EXPECT_EQ(rows[i].listText, rows[i].adjective) << i;
}

TEST(DriverTables, HelmetColoursListedAlphabetically) {
  const auto& rows = HelmetColorTable();
  ASSERT_EQ(rows.size(), 16);
  for (int i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].number, i);
  ExpectCodesInOrderAndPositionsAPermutation(rows);
  QStringList list = ListOrder(rows, [](const HelmetColorRow& r) { return r.name; });
  QStringList sorted = list;
  sorted.sort();
  EXPECT_EQ(list, sorted);
  EXPECT_EQ(rows[2].listPosition, 7);  // Green (dark)
}

TEST(DriverTables, TheTwentySlidersCoverTheRatedKeysOnce) {
  const auto& rows = DriverSliders();
  ASSERT_EQ(rows.size(), 20);
  QSet<QString> keys;
  QSet<int> labels;
  for (int i = 0; i < rows.size(); ++i) {
    const DriverSliderRow& r = rows[i];
    EXPECT_EQ(r.slider, 4 + i) << "registration order is index order";
    EXPECT_EQ(r.group, r.slider <= 16 ? SliderGroup::Chances : SliderGroup::Character);
    EXPECT_EQ(r.scale, r.group == SliderGroup::Chances ? 0 : (r.key == QLatin1String("hype") ? 10000 : 1000));
    EXPECT_LT(r.minimum, r.maximum);
    EXPECT_GE(r.defaultPosition, r.minimum) << r.key.toStdString();
    EXPECT_LE(r.defaultPosition, r.maximum) << r.key.toStdString();
    EXPECT_EQ(r.percentLabel >= 0, r.group == SliderGroup::Character);
    keys.insert(r.key);
    for (int l : {r.nameLabel, r.valueLabel, r.percentLabel})
      if (l >= 0) EXPECT_FALSE(labels.contains(l)) << l, labels.insert(l);
  }
  QSet<QString> rated;
  for (const char* k : kDriverRatings) rated.insert(QString::fromLatin1(k));
  EXPECT_EQ(keys, rated);
  EXPECT_EQ(FindDriverSlider(22)->minimum, 40);
  EXPECT_EQ(FindDriverSlider(23)->maximum, 10150);
}

// The record layout agrees with the default driver data the program writes.
TEST(DriverTables, RecordKeysFollowTheDefaultDriverData) {
  QStringList order;
  for (const char* k : kDriverRecordKeys) order << QString::fromLatin1(k);
  for (const defaults::DriverRecordData& record : defaults::DefaultDriverFileText()) {
    int last = -1;
    for (const defaults::DriverKeyLine& line : defaults::DriverRecordLines(record)) {
      const int at = order.indexOf(QString::fromLatin1(line.key));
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
    int total = 0;
    for (int y = 0; y < badge.height(); ++y)
      for (int x = 0; x < badge.width(); ++x) total += badge.pixel(x, y) == corner;
    QImage seen(badge.size(), QImage::Format_Mono);
    seen.fill(0);
    QList<QPoint> todo{{0, 0}};
    int reached = 0;
    while (!todo.isEmpty()) {
      const QPoint p = todo.takeLast();
      if (!badge.rect().contains(p) || seen.pixelIndex(p) || badge.pixel(p) != corner) continue;
      seen.setPixel(p, 1);
      ++reached;
      todo << p + QPoint(1, 0) << p - QPoint(1, 0) << p + QPoint(0, 1) << p - QPoint(0, 1);
    }
    EXPECT_EQ(reached, total) << t.badge;
    EXPECT_NE(badge.pixel(82, 60), corner) << t.badge;
  }
  for (const NationalityRow& n : NationalityTable()) EXPECT_EQ(LoadResPicture(n.flag).size(), QSize(53, 34)) << n.flag;
}

}  // namespace
