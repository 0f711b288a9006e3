// The eleven race lists against their listing (raceexpected.h), slot by slot:
// the data files are checked through what the writer makes of them.
#include <gtest/gtest.h>

#include <QSet>
#include <algorithm>
#include <optional>

#include "defaults/defaultdriverfile.h"
#include "platform/files.h"
#include "racefiles/racefiles.h"
#include "racelisting.h"

namespace {

using namespace tavrin;
using namespace racelisting;

// The keys of a record in file order; magic_grip where the record has one.
QStringList KeyOrder(bool magicGrip, bool magicBeforeSmoothness) {
  // Every record has the same keys in the same order except magic_grip, which is either absent or
  // stands directly before or after smoothness. The two flags choose among these three forms.
  QStringList keys = {"team_number", "team_order",  "car_number",   "first_name", "last_name",
                      "home_town",   "nationality", "helmet_color", "bump_order", "aggression",
                      "alertness",   "experience",  "hype",         "qualifying", "quickness"};
  if (magicGrip && magicBeforeSmoothness) keys << "magic_grip";
  keys << "smoothness";
  if (magicGrip && !magicBeforeSmoothness) keys << "magic_grip";
  keys << "global_hype_scaling";
  for (std::string_view k : defaults::kDriverChanceKeys) keys << QString::fromLatin1(k.data(), qsizetype(k.size()));
  keys << "photo";
  return keys;
}

// The column of ";", counted from 1, where the listing states no exception. The 45 returned for
// the name keys is not used, since their columns come from nameColumns.
int UsualColumn(const QString& key) {
  if (key == QLatin1String("team_order") || key == QLatin1String("magic_grip") || key == QLatin1String("photo"))
    return 49;
  if (key == QLatin1String("global_hype_scaling")) return 37;
  return 45;
}

QString UsualComment(const QString& key) {
  return key == QLatin1String("photo") ? QStringLiteral("; photo_file") : QStringLiteral("; ") + key;
}

// "1.070" has 5 characters with the dot at 1, which gives 3. Without a dot indexOf is -1 and the
// result is the whole length.
int Decimals(const QString& value) { return int(value.size() - value.indexOf(QLatin1Char('.')) - 1); }

// Numbers compared as decimals, never through binary fractions.
bool Less(const QString& a, const QString& b) {
  // Splits into the whole number and the decimals padded to 8 digits, so that text order equals
  // number order: "1.07" and "1.0700" both become {1, "07000000"}, and "0.98" sorts before
  // "0.985". This needs numbers that have a dot, are not negative and have at most 8 decimals.
  auto parts = [](const QString& s) {
    const int dot = int(s.indexOf(QLatin1Char('.')));
    return std::pair{s.left(dot).toInt(), s.mid(dot + 1).leftJustified(8, QLatin1Char('0'))};
  };
  return parts(a) < parts(b);
}
bool SameNumber(const QString& a, const QString& b) { return !Less(a, b) && !Less(b, a); }

QString Photo(const Record& r) { return r.value(QStringLiteral("photo")); }
// A driver wears his own photo when its code is the first four letters of his last name in lower
// case, as "marl" would be for Marlin.
bool OwnPhoto(const Record& r) { return r.value(QStringLiteral("last_name")).left(4).toLower() == Photo(r); }

// Runs each test once per race; the parameter is the race's index in AllFacts.
class RaceList : public ::testing::TestWithParam<int> {
 protected:
  // A fatal failure here keeps the test body from running, so the bodies can index records from 0
  // to 18 without checking again.
  void SetUp() override {
    facts = AllFacts()[GetParam()];
    race = &racefiles::RaceByKey(facts.key);
    lines = racefiles::Race1967DriverFile(*race);
    records = Records(lines);
    ASSERT_EQ(records.size(), 19);
  }
  RaceFacts facts;
  // Points at the entry that RaceByKey returns; the fixture does not own it.
  const racefiles::RaceList* race = nullptr;
  QList<QByteArray> lines;
  QList<Record> records;
};

TEST_P(RaceList, FileShape) {
  EXPECT_EQ(race->fileTypeText, facts.fileTypeText);
  EXPECT_EQ(lines.size(), facts.lines);
  EXPECT_EQ(lines.last().isEmpty(), facts.emptyLineAfterLast);
  // Header, key lines, one empty line between records (and after the last where asked).
  int at = 0;
  // "at" is the index where the next header must stand. A record with 31 key lines moves it from 0
  // to 32, the empty line is found at 32, and the next header is due at 33.
  for (int slot = 1; slot <= 19; ++slot) {
    ASSERT_LT(at, lines.size());
    EXPECT_EQ(lines[at], QByteArray("[driver_") + QByteArray::number(slot) + ']');
    at += 1 + int(records[slot - 1].lines.size());
    if (slot < 19 || facts.emptyLineAfterLast) {
      // Fatal, because the next line reads lines[at].
      ASSERT_LT(at, lines.size());
      EXPECT_TRUE(lines[at++].isEmpty()) << "after record " << slot;
    }
  }
  // Nothing may follow the last record, or the last empty line where one is due.
  EXPECT_EQ(at, lines.size());
  for (const QByteArray& line : lines) {
    EXPECT_LE(line.size(), 72) << line.constData();
    EXPECT_FALSE(line.contains('\t'));
    EXPECT_FALSE(line.startsWith(' ') || line.endsWith(' ')) << line.constData();
    EXPECT_FALSE(line.contains("starting_grid_seed"));
  }
}

TEST_P(RaceList, EverySlotsFixedFieldsKeyOrderColumnsAndComments) {
  for (int slot = 1; slot <= 19; ++slot) {
    SCOPED_TRACE(slot);
    const Record& r = records[slot - 1];
    const Entry& e = facts.entries[slot];
    // toInt turns a missing line into 0, so these comparisons alone do not prove that the line
    // exists; the key order check below does.
    EXPECT_EQ(r.value("team_number").toInt(), e.team_number);
    EXPECT_EQ(r.value("team_order").toInt(), e.team_order);
    EXPECT_EQ(r.value("car_number").toInt(), e.car_number);
    EXPECT_EQ(r.value("nationality").toInt(), e.nationality);
    EXPECT_EQ(r.value("helmet_color").toInt(), e.helmet_color);
    EXPECT_EQ(r.value("bump_order").toInt(), e.bump_order);
    EXPECT_EQ(r.value("magic_grip"), e.magic_grip);  // the text as it stands, or no line at all

    QStringList keys;
    for (const KeyLine& l : r.lines) keys << l.key;
    // Comparing whole lists finds missing, extra, doubled and misplaced keys at once, as well as
    // lines that could not be split, whose key is empty.
    EXPECT_EQ(keys, KeyOrder(!e.magic_grip.isEmpty(), facts.magicBeforeSmoothness.contains(slot)));

    for (const KeyLine& l : r.lines) {
      // The first value() gives an empty map for a key without exceptions, so the second one then
      // falls back on the usual column. Name lines have no usual column and take theirs from
      // nameColumns just below.
      int column = facts.columns.value(l.key).value(slot, UsualColumn(l.key));
      if (l.key == QLatin1String("first_name")) column = facts.nameColumns[slot].first_name;
      if (l.key == QLatin1String("last_name")) column = facts.nameColumns[slot].last_name;
      if (l.key == QLatin1String("home_town")) column = facts.nameColumns[slot].home_town;
      EXPECT_EQ(l.column, column) << l.bytes.constData();
      EXPECT_EQ(l.comment, facts.comments.value(l.key).value(slot, UsualComment(l.key))) << l.bytes.constData();
      const bool nameLine = l.key == QLatin1String("first_name") || l.key == QLatin1String("last_name") ||
                            l.key == QLatin1String("home_town");
      // A lower bound only: the exact place of ";" is already fixed by the column.
      EXPECT_GE(l.blanks, nameLine ? facts.nameBlanks : 6) << l.bytes.constData();
    }
  }
}

TEST_P(RaceList, ChanceSetsBySlot) {
  const PoolTable pool = Pool();
  QMap<int, QStringList> chances;
  for (int slot = 1; slot <= 19; ++slot) {
    const Record& r = records[slot - 1];
    // Follows slot -> pool driver -> name of his chance set -> values. The table is const, so a
    // gap in this chain yields an empty list instead of adding an entry, and the size check below
    // stops the test.
    const QList<int> set = pool.sets[pool.chanceSet[pool.poolOfSlot[facts.key][slot]]];
    ASSERT_EQ(set.size(), 13);
    for (int i = 0; i < 13; ++i) {
      const QString key = QString::fromLatin1(defaults::kDriverChanceKeys[size_t(i)].data());
      // Chances are whole numbers in the listing and are written with six decimals: 25 must read
      // "25.000000".
      EXPECT_EQ(r.value(key), QString::number(set[i]) + QStringLiteral(".000000")) << slot << key.toStdString();
      chances[slot] << r.value(key);
    }
  }
  // Slots the description groups together share their values; separate groups differ.
  for (const QList<int>& group : facts.chanceGroups)
    for (int slot : group) EXPECT_EQ(chances[slot], chances[group.first()]) << slot;
  // The first slot can speak for its group because the loop above has compared the others with it.
  // Slots outside the groups are not compared here.
  for (int a = 0; a < facts.chanceGroups.size(); ++a)
    for (int b = a + 1; b < facts.chanceGroups.size(); ++b)
      EXPECT_NE(chances[facts.chanceGroups[a].first()], chances[facts.chanceGroups[b].first()]);
}

TEST_P(RaceList, RatingsTextFormsAndRanges) {
  for (int slot = 1; slot <= 19; ++slot) {
    const Record& r = records[slot - 1];
    EXPECT_EQ(r.value("smoothness"), QStringLiteral("1.000000"));
    for (const char* key : {"aggression", "alertness", "experience", "hype", "qualifying"})
      EXPECT_EQ(Decimals(r.value(key)), 6) << slot << key;
    // Six decimals are usual here too; the listing names the slots that have another count.
    EXPECT_EQ(Decimals(r.value("quickness")), facts.quicknessDecimals.value(slot, 6)) << slot;
    // The shortest decimal text: no trailing zero but the one of "1.0".
    const QString ghs = r.value("global_hype_scaling");
    EXPECT_TRUE(ghs.contains('.') && (!ghs.endsWith('0') || ghs.endsWith(QLatin1String(".0")))) << ghs.toStdString();
    EXPECT_LE(Decimals(ghs), 3);
  }
  // Finds the lowest and highest value over all 19 records and compares them with the stated
  // bounds. Both bounds must be reached, so a range that is merely wide enough fails. SameNumber
  // lets "1.07" stand for "1.070000".
  for (auto it = facts.ranges.cbegin(); it != facts.ranges.cend(); ++it) {
    QString lo = records[0].value(it.key()), hi = lo;
    for (const Record& r : records) {
      const QString v = r.value(it.key());
      if (Less(v, lo)) lo = v;
      if (Less(hi, v)) hi = v;
    }
    EXPECT_TRUE(SameNumber(lo, it.value().first)) << it.key().toStdString() << " lowest " << lo.toStdString();
    EXPECT_TRUE(SameNumber(hi, it.value().second)) << it.key().toStdString() << " highest " << hi.toStdString();
  }
  // For these four ratings each added driver must hold the lowest value of the whole list, which
  // is the first text of the stated range.
  if (facts.addedHoldLowest) {
    for (const char* key : {"aggression", "alertness", "experience", "hype"})
      for (int slot : facts.added)
        EXPECT_TRUE(SameNumber(records[slot - 1].value(key), facts.ranges[key].first)) << slot << key;
  }
}

TEST_P(RaceList, PeoplesRules) {
  const PoolTable pool = Pool();
  QList<int> countryAlone;
  for (int slot = 1; slot <= 19; ++slot) {
    SCOPED_TRACE(slot);
    const Record& r = records[slot - 1];
    const QString first = r.value("first_name"), last = r.value("last_name"), home = r.value("home_town");
    // Letters with at most one hyphen; the accented letter is allowed only in the part before it.
    static const QRegularExpression word(QStringLiteral("^[A-Za-z\\x{e9}]+(-[A-Za-z]+)?$"));
    EXPECT_TRUE(word.match(first).hasMatch()) << first.toStdString();
    EXPECT_TRUE(word.match(last).hasMatch()) << last.toStdString();
    // A maximum of 0 means the listing states no length for this race, and the check is left out.
    if (facts.firstMax) EXPECT_TRUE(first.size() >= facts.firstMin && first.size() <= facts.firstMax);
    if (facts.lastMax) EXPECT_TRUE(last.size() >= facts.lastMin && last.size() <= facts.lastMax);
    if (facts.homeMax) EXPECT_TRUE(home.size() >= facts.homeMin && home.size() <= facts.homeMax);
    // For a slot without a stated count the fallback is the count just found, so the comparison
    // holds by itself.
    EXPECT_EQ(home.split(QStringLiteral(", ")).size(),
              facts.homeParts.value(slot, home.split(QStringLiteral(", ")).size()));
    static const QRegularExpression photo(QStringLiteral("^[a-z]{4}$"));
    EXPECT_TRUE(photo.match(Photo(r)).hasMatch());
    // Pool drivers 20 to 41 wear another driver's photo, and exactly they are at home in a country alone.
    const int poolDriver = pool.poolOfSlot[facts.key][slot];
    EXPECT_EQ(OwnPhoto(r), poolDriver < 20);
    EXPECT_EQ(!home.contains(QLatin1Char(',')), poolDriver >= 20);
    // Gathered in rising slot order, so the listing has to give its slots in that order too.
    if (!home.contains(QLatin1Char(','))) countryAlone << slot;
    // The accented letter is one byte of the 8-bit file; no other line leaves ASCII.
    for (const KeyLine& l : r.lines) {
      // char may be signed, and byte 0xE9 would then be negative and never above 127; hence the
      // cast to uchar.
      const bool accented = std::any_of(l.bytes.begin(), l.bytes.end(), [](char c) { return uchar(c) > 127; });
      // With accentSlot 0 this is false for every slot, so the whole file must be ASCII.
      const bool expected = slot == facts.accentSlot && l.key == QLatin1String("first_name");
      EXPECT_EQ(accented, expected) << l.bytes.constData();
      if (expected) EXPECT_TRUE(l.bytes.contains('\xe9'));
    }
  }
  if (!facts.countryAlone.isEmpty()) EXPECT_EQ(countryAlone, facts.countryAlone);
  // Slots of one group share a photo code; no two other slots do.
  auto groupOf = [&](int slot) {
    // Returns the group's index, from 0 up.
    for (int g = 0; g < facts.samePhoto.size(); ++g)
      if (facts.samePhoto[g].contains(slot)) return g;
    // A slot without a group gets a negative number of its own, such as -4 for slot 3, so it
    // equals neither a group nor another slot.
    return -slot - 1;
  };
  for (int a = 1; a <= 19; ++a)
    for (int b = a + 1; b <= 19; ++b)
      EXPECT_EQ(Photo(records[a - 1]) == Photo(records[b - 1]), groupOf(a) == groupOf(b)) << a << " " << b;
}

TEST_P(RaceList, TheMessageNamesTheAddedDriversInItsOrder) {
  QStringList expected;
  // Follows the order of facts.added, which need not be the slot order. Each name is indented by
  // four blanks, and the line end stands only between names.
  for (int slot : facts.added)
    expected << QStringLiteral("    ") + records[slot - 1].value("first_name") + QLatin1Char(' ') +
                    records[slot - 1].value("last_name");
  EXPECT_EQ(racefiles::AddedDriversText(*race), expected.join(QStringLiteral("\r\n")));
  QList<int> marked;
  // The map runs in rising slot order, so marked can be compared with a sorted copy of
  // facts.added.
  for (auto it = facts.entries.cbegin(); it != facts.entries.cend(); ++it)
    if (it->added) marked << it.key();
  // Sorted in a copy, since the order in facts is that of the message. Three added drivers must
  // give 17, 18 and 19 here.
  QList<int> sorted = facts.added;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(marked, sorted);
  // The added drivers take the last slots.
  for (int i = 0; i < sorted.size(); ++i) EXPECT_EQ(sorted[i], 19 - int(sorted.size()) + 1 + i);
}

// The range excludes its end, so the indexes are 0 to 10. Each test is named after its race key,
// and the test library accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Eleven, RaceList, ::testing::Range(0, 11),
                         [](const auto& info) { return AllFacts()[info.param].key.toStdString(); });

// ---- the pool

TEST(RacePool, ListsAreInTheDriverFileTypeOrderAndDrawOnThePoolTable) {
  const auto& races = racefiles::Races();
  ASSERT_EQ(races.size(), 11);
  const PoolTable pool = Pool();
  const QList<RaceFacts> all = AllFacts();
  for (int i = 0; i < 11; ++i) {
    // The position in Races() must match the listing's, not just the set of keys.
    EXPECT_EQ(races[i].key, all[i].key);
    for (int slot = 1; slot <= 19; ++slot)
      EXPECT_EQ(races[i].poolDrivers[slot - 1], pool.poolOfSlot[all[i].key][slot]) << all[i].key.toStdString() << slot;
  }
  // The pool's own drivers in the default file's order wherever they start.
  for (const racefiles::RaceList& r : races) {
    // Leaves out drivers from 20 up and looks only at the order of the rest: 1, 2, 5 passes
    // although 3 and 4 do not start, while 2, 1 fails.
    QList<int> own;
    for (int p : r.poolDrivers)
      if (p < 20) own << p;
    EXPECT_TRUE(std::is_sorted(own.begin(), own.end())) << r.key.toStdString();
  }
}

TEST(RacePool, EachDriverWritesTheSameLinesInEveryList) {
  // Pool driver -> his lines in the first race where he was met; every later race is compared with
  // these.
  QMap<int, QList<QByteArray>> seen;
  for (const racefiles::RaceList& race : racefiles::Races()) {
    const QList<Record> records = Records(racefiles::Race1967DriverFile(race));
    for (int slot = 1; slot <= 19; ++slot) {
      const int pool = race.poolDrivers[slot - 1];
      QList<QByteArray> lines;
      for (const KeyLine& l : records[slot - 1].lines) {
        // Monza starts pool drivers 4 and 7 from other bump positions.
        if (race.key == QLatin1String("monza") && (pool == 4 || pool == 7) && l.key == QLatin1String("bump_order")) {
          // Pool driver 7's line keeps its blanks, so its ";" moves to column 46.
          const QByteArray value = pool == 4 ? "bump_order = 1" : "bump_order = 14";
          // "bump_order = 1" has 14 characters, so with 30 blanks the ";" stands in the usual
          // column 45.
          EXPECT_EQ(l.bytes, value + QByteArray(30, ' ') + "; bump_order");
          continue;
        }
        lines << l.bytes;
      }
      // An empty stand-in where Monza's line was left out; stand-ins are not compared.
      if (race.key == QLatin1String("monza") && (pool == 4 || pool == 7)) lines.insert(8, QByteArray());
      if (!seen.contains(pool)) {
        seen[pool] = lines;
      } else {
        // bump_order is the ninth key, so the empty entry at index 8 keeps the later lines of both
        // lists side by side. It is passed over on either side, because the Monza record may be
        // the one stored or the one compared.
        for (int i = 0; i < lines.size() && i < seen[pool].size(); ++i)
          if (!lines[i].isEmpty() && !seen[pool][i].isEmpty())
            EXPECT_EQ(lines[i], seen[pool][i]) << race.key.toStdString() << " pool " << pool;
        // The loop above ends with the shorter list, so a surplus line is only found here.
        EXPECT_EQ(lines.size(), seen[pool].size()) << race.key.toStdString() << " pool " << pool;
      }
    }
  }
  EXPECT_EQ(seen.size(), racefiles::kPoolSize);  // every pool driver starts somewhere
}

TEST(RacePool, DriversOneToNineteenAreTheNewDriverFilesRecords) {
  const QList<Record> newFile = Records(defaults::NewDriverFileLines());
  ASSERT_EQ(newFile.size(), 19);
  for (int pool = 1; pool <= 19; ++pool) {
    // One side is read back from the finished new driver file, the other is built straight from
    // the pool record. Equal bytes show that both ways give the same key lines, blanks and
    // comments included.
    QList<QByteArray> expected, written;
    for (const KeyLine& l : newFile[pool - 1].lines) expected << l.bytes;
    for (const defaults::DriverKeyLine& l : defaults::DriverRecordLines(racefiles::PoolRecord(pool))) written << l.text;
    EXPECT_EQ(written, expected) << pool;
  }
}

}  // namespace
