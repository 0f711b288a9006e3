// The people of the race lists and the data tables behind the lists: every
// pool driver has his person and record, and the names of the season's 41
// drivers meet what the season's import panel expects of them.
#include <gtest/gtest.h>

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

#include "defaults/driverfile1967.h"
#include "racefiles/racefiles.h"
#include "racelisting.h"

namespace {

using namespace tavrin;

// The size is passed along because a string_view need not end in a zero byte.
QString Text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

const defaults::InventedPerson& Person(int pool) {
  const defaults::InventedPerson* p = defaults::FindInventedPerson(racefiles::PoolRecord(pool).person);
  // Throwing makes the test fail with a message where a null pointer would otherwise be followed.
  if (!p) throw std::runtime_error("no person");
  return *p;
}

QString FullName(int pool) { return Text(Person(pool).first_name) + QLatin1Char(' ') + Text(Person(pool).last_name); }

TEST(RaceData, EveryPoolDriverHasARecordAPersonAndHisChanceSet) {
  const racelisting::PoolTable table = racelisting::Pool();
  for (int pool = 1; pool <= racefiles::kPoolSize; ++pool) {
    SCOPED_TRACE(pool);
    const defaults::DriverRecordData& r = racefiles::PoolRecord(pool);
    // The number is padded to two digits, so driver 7 is "pool-07". Another test below reads the
    // number back from the sixth character on.
    EXPECT_EQ(Text(r.person), QStringLiteral("pool-%1").arg(pool, 2, 10, QLatin1Char('0')));
    ASSERT_NE(defaults::FindInventedPerson(r.person), nullptr);
    const QList<int> set = table.sets[table.chanceSet[pool]];
    // Compared as lists, so the order of the chances counts as well as their values.
    EXPECT_EQ(QList<int>(r.chances.begin(), r.chances.end()), set);
    // Pool drivers 1 to 19 are the default file's own records, not copies.
    if (pool <= 19)
      EXPECT_EQ(&r.aggression.front(), &defaults::DefaultDriverFileText()[size_t(pool - 1)].aggression.front());
  }
  // The leading blank is part of the text, and the case of the letters counts; anything else finds
  // no race and gives null.
  EXPECT_EQ(racefiles::FindRace(QStringLiteral(" Kyalami 1967")), &racefiles::Races().front());
  EXPECT_EQ(racefiles::FindRace(QStringLiteral("Kyalami 1967")), nullptr);  // the text exactly
  EXPECT_EQ(racefiles::FindRace(QStringLiteral(" kyalami 1967")), nullptr);
}

TEST(RacePeople, TheSeasonsNamesMeetTheImportPanelsFacts) {
  QStringList names;
  QMap<QString, int> firstWords;
  QSet<QString> surnames;
  int innerCapital = 0;
  for (int pool = 1; pool <= racefiles::kPoolSize; ++pool) {
    SCOPED_TRACE(pool);
    const QString name = FullName(pool);
    names << name;
    EXPECT_TRUE(name.size() >= 8 && name.size() <= 20) << name.toStdString();
    // With exactly one blank, the two section calls below cut the name cleanly into first and last
    // name.
    EXPECT_EQ(name.count(QLatin1Char(' ')), 1);
    const QString first = name.section(QLatin1Char(' '), 0, 0), last = name.section(QLatin1Char(' '), 1);
    ++firstWords[first];
    // Surnames must be unique over the whole pool, while first names may repeat and are only
    // counted.
    EXPECT_FALSE(surnames.contains(last)) << last.toStdString();
    surnames.insert(last);
    // Hyphens only in pool 13's first name and pool 33's surname, each before a capital.
    EXPECT_EQ(first.contains(QLatin1Char('-')), pool == 13);
    EXPECT_EQ(last.contains(QLatin1Char('-')), pool == 33);
    static const QRegularExpression hyphen(QStringLiteral("-[A-Z]"));
    if (name.contains(QLatin1Char('-'))) EXPECT_TRUE(hyphen.match(name).hasMatch());
    EXPECT_EQ(name.contains(QChar(0xe9)), pool == 32);
    EXPECT_FALSE(name.contains(QStringLiteral("e\u0301")));  // precomposed, never a combining accent
    if (pool == 32) EXPECT_TRUE(first.contains(QChar(0xe9)));
    // Finds a second capital after at least one small letter, as in "DeVane"; "Marlin" does not
    // match. Just one surname of the pool may be of this kind.
    static const QRegularExpression capitalInside(QStringLiteral("^[A-Z][a-z]+[A-Z]"));
    if (!last.contains(QLatin1Char('-')) && capitalInside.match(last).hasMatch()) ++innerCapital;
    for (QChar c : name) EXPECT_TRUE(c.unicode() < 256) << "one byte per character in the 8-bit files";
  }
  EXPECT_EQ(innerCapital, 1);
  QList<int> shared;
  for (int n : firstWords)
    if (n > 1) shared << n;
  std::sort(shared.begin(), shared.end());
  // Three first names are borne by two drivers each and one by three; sorting makes the result
  // independent of the map's order. Among 41 drivers that leaves 36 different first names.
  EXPECT_EQ(shared, (QList<int>{2, 2, 2, 3}));
  QStringList sorted = names;
  // Compares by character code without regard to locale, so the result is the same on every
  // machine.
  std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
  EXPECT_EQ(sorted.first(), FullName(28));
  EXPECT_EQ(FullName(34).size(), 18);
}

TEST(RacePeople, DriversTwentyToFortyOneAreAtHomeInACountryAndWearAnotherDriversPhoto) {
  const racelisting::PoolTable table = racelisting::Pool();
  for (int pool = 1; pool <= racefiles::kPoolSize; ++pool) {
    SCOPED_TRACE(pool);
    const defaults::InventedPerson& p = Person(pool);
    EXPECT_EQ(Text(p.home_town).contains(QLatin1Char(',')), pool < 20);
    // photoOf names the pool driver whose photo is worn, and the code is then taken from that
    // driver's person.
    EXPECT_EQ(Text(p.photo), Text(Person(table.photoOf[pool]).photo));
    // The photo matches the surname only below 20; from 20 up it must differ, which rules out a
    // borrowed code that happens to fit.
    EXPECT_EQ(Text(p.last_name).left(4).toLower() == Text(p.photo), pool < 20);
  }
}

TEST(RacePeople, TheDriversOfThe1967FileKeepTheirRatings) {
  const auto& file = defaults::Default1967DriverFile();
  for (const auto& r : file) {
    const QString id = Text(r.person);
    // "pool-23" gives 23 from the sixth character on. An id without a number there gives 0 and is
    // skipped by the next line.
    const int pool = id.mid(5).toInt();
    // Drivers below 20 are left out here; the first test of this file ties them to the default
    // file's records.
    if (pool < 20) continue;
    SCOPED_TRACE(pool);
    const defaults::DriverRecordData& p = racefiles::PoolRecord(pool);
    EXPECT_EQ(p.aggression, r.aggression);
    EXPECT_EQ(p.alertness, r.alertness);
    EXPECT_EQ(p.experience, r.experience);
    EXPECT_EQ(p.hype, r.hype);
    EXPECT_EQ(p.qualifying, r.qualifying);
    EXPECT_EQ(p.quickness, r.quickness);
    EXPECT_EQ(p.smoothness, r.smoothness);
    EXPECT_EQ(p.magic_grip, r.magic_grip);
    EXPECT_EQ(p.global_hype_scaling, r.global_hype_scaling);
  }
}

}  // namespace
