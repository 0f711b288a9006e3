// The default driver file as a new driver file holds it: every line checked
// against the file's tables, the people in it, and the bytes on disk.
#include <gtest/gtest.h>

#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <clocale>

#include "defaults/defaultdriverfile.h"
#include "defaults/inventedpeople.h"
#include "driverexpected.h"
#include "platform/files.h"
#include "platform/vb.h"
#include "support/fixtures.h"

namespace {

using namespace tavrin::defaults;
using driverexpected::KeyLine;
using driverexpected::ParseKeyLine;

// The size is passed because a string_view need not end in a null character.
QString Text(std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

// The records without a dash in the ratings table. Slot 10 is not among them, though it is in the
// 1967 set.
const QSet<int> kMagicGrip = {4, 5, 7, 9, 11, 13, 17, 19};

// The ";" column of a key in record n, as the file's column table gives it.
int ExpectedColumn(const QString& key, int n) {
  // The column does not depend on the value's length, as blanks fill the line up to it.
  // "global_hype_scaling = 0.05" is 26 characters, so 10 blanks bring the semicolon to column 37.
  const auto in = [n](std::initializer_list<int> l) { return std::find(l.begin(), l.end(), n) != l.end(); };
  if (key == QLatin1String("team_order") || key == QLatin1String("home_town")) return 49;
  if (key == QLatin1String("photo")) return n == 13 ? 33 : 49;
  if (key == QLatin1String("magic_grip")) return n == 5 ? 33 : 49;
  if (key == QLatin1String("global_hype_scaling")) return 37;
  if (key == QLatin1String("chance_tire_problem")) return in({10, 12}) ? 49 : 45;
  // The conditions are tried from left to right: record 5 gets 33, the listed records 49 and the
  // others 45.
  if (key == QLatin1String("first_name")) return n == 5 ? 33 : in({2, 4, 7, 9, 10, 13, 14, 18, 19}) ? 49 : 45;
  if (key == QLatin1String("last_name")) return n == 5 ? 33 : in({4, 6, 8, 10, 16, 19}) ? 49 : 45;
  return 45;
}

QString ExpectedComment(const QString& key, int n) {
  // A comment is one blank and the key, apart from the odd ones picked out here. Record 5 has no
  // blank before its last_name comment, a difference that shows because KeyLine keeps the leading
  // blank.
  if (key == QLatin1String("photo")) return n == 9 ? QStringLiteral(" photo file") : QStringLiteral(" photo_file");
  if (key == QLatin1String("magic_grip") && n == 5) return QStringLiteral(" magic grip");
  if (key == QLatin1String("last_name") && n == 5) return QStringLiteral("last_name");
  return QLatin1Char(' ') + key;
}

class DefaultDriverFile : public testsupport::TempFolderTest {
 protected:
  // The file as written to disk, cut at CR LF only.
  QStringList WrittenLines() {
    const QString path = Path(QStringLiteral("driver.ini"));
    WriteDefaultDriverFile(path);
    bytes_ = Read(QStringLiteral("driver.ini"));
    EXPECT_TRUE(bytes_.endsWith("; photo_file\r\n"));
    QStringList lines = QString::fromLatin1(bytes_).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.takeLast(), QString()) << "the last line ends with CR LF";
    return lines;
  }
  // Filled by WrittenLines, so a test has to call that before it looks at the bytes.
  QByteArray bytes_;
};

TEST_F(DefaultDriverFile, EveryWrittenLineIsTheTablesLine) {
  const QStringList lines = WrittenLines();
  // 19 headers, 597 key lines and 18 empty lines. The check is fatal because the walk below
  // indexes the list.
  ASSERT_EQ(lines.size(), 634);
  EXPECT_FALSE(bytes_.contains('\t'));
  EXPECT_EQ(bytes_.count('\n'), bytes_.count("\r\n")) << "no lone line feed";
  EXPECT_EQ(bytes_.count('\r'), bytes_.count("\r\n")) << "no lone carriage return";

  const auto values = driverexpected::DefaultValues();
  // Moves on by one for each line accounted for, so the order of records and keys is checked along
  // with their content.
  qsizetype i = 0;
  int keyLines = 0;
  for (int n = 1; n <= 19; ++n) {
    SCOPED_TRACE("driver_" + std::to_string(n));
    ASSERT_EQ(lines[i++], QStringLiteral("[ driver_%1 ]").arg(n));
    // The number is padded to two digits, so record 7 is looked up as pool-07.
    const InventedPerson* person =
        FindInventedPerson(QStringLiteral("pool-%1").arg(n, 2, 10, QLatin1Char('0')).toStdString());
    ASSERT_NE(person, nullptr);
    for (const QString& key : driverexpected::kKeyOrder) {
      // The position does not move here, so a magic_grip line in such a record would be met where
      // global_hype_scaling is expected and fail.
      if (key == QLatin1String("magic_grip") && !kMagicGrip.contains(n)) continue;
      SCOPED_TRACE(key.toStdString());
      const std::optional<KeyLine> line = ParseKeyLine(lines[i]);
      ASSERT_TRUE(line) << lines[i].toStdString();
      EXPECT_EQ(line->key, key);
      // Empty for the four keys the tables lack; the lines below fill those from the person.
      QString expected = values[n].value(key);
      if (key == QLatin1String("first_name")) expected = Text(person->first_name);
      if (key == QLatin1String("last_name")) expected = Text(person->last_name);
      if (key == QLatin1String("home_town")) expected = Text(person->home_town);
      if (key == QLatin1String("photo")) expected = Text(person->photo);
      EXPECT_EQ(line->value, expected);
      EXPECT_EQ(line->column, ExpectedColumn(key, n)) << lines[i].toStdString();
      EXPECT_EQ(line->comment, ExpectedComment(key, n));
      // The tightest case is a line such as "chance_fuel_system_failure = 35.000000": 38
      // characters with the semicolon in column 45 leave exactly 6 blanks.
      EXPECT_GE(line->blanks, 6) << lines[i].toStdString();
      ++i;
      ++keyLines;
    }
    if (n < 19) {
      EXPECT_EQ(lines[i++], QString()) << "one empty line after each record";
    }
  }
  EXPECT_EQ(i, lines.size());
  // 31 keys in 19 records are 589, and eight magic_grip lines make 597.
  EXPECT_EQ(keyLines, 597);
  EXPECT_FALSE(bytes_.contains("starting_grid_seed"));
}

TEST_F(DefaultDriverFile, KeepsTheExampleAndOddLinesAsTheyStand) {
  const QStringList lines = WrittenLines();
  const QSet<QString> set(lines.begin(), lines.end());
  // The texts keep uneven digit counts, such as 0.9700000 for record 13 and 1.02000 for record 18,
  // which a formatter with a fixed number of decimals would level out.
  for (const char* exact :
       {"team_number = 5                             ; team_number",
        "team_order = 1                                  ; team_order",
        "global_hype_scaling = 0.05          ; global_hype_scaling",
        "chance_fuel_system_failure = 35.000000      ; chance_fuel_system_failure",
        "quickness = 0.9700000                       ; quickness",
        "quickness = 1.02000                         ; quickness",
        "global_hype_scaling = 1.0           ; global_hype_scaling",
        "global_hype_scaling = 0.075         ; global_hype_scaling",
        "magic_grip = 1.070                              ; magic_grip", "magic_grip = 1.005              ; magic grip",
        "chance_tire_problem = 15.000000                 ; chance_tire_problem"})
    EXPECT_TRUE(set.contains(QLatin1String(exact))) << exact;
  // Records without magic_grip go straight from smoothness to global_hype_scaling.
  const qsizetype smooth1 = lines.indexOf(QStringLiteral("smoothness = 1.000000                       ; smoothness"));
  // The first match belongs to record 1. If that line were missing, -1 + 1 would point to the
  // first header and the check would fail. The blank after 0.05 keeps a longer number from
  // passing.
  EXPECT_TRUE(lines[smooth1 + 1].startsWith(QLatin1String("global_hype_scaling = 0.05 ")));
}

TEST_F(DefaultDriverFile, NumbersDoNotFollowTheLocale) {
  const QList<QByteArray> plain = NewDriverFileLines();
  // A default-built QLocale takes on the current default, which is kept here for putting back.
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // Copied into a string, because the next setlocale call may overwrite the text behind the
  // returned pointer.
  const std::string cBefore = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "de_DE.UTF-8");  // ignored where the locale is not installed
  const QList<QByteArray> german = NewDriverFileLines();
  std::setlocale(LC_ALL, cBefore.c_str());
  QLocale::setDefault(before);
  EXPECT_EQ(german, plain);
  // Two equal lists could share the same wrong decimal comma, so one line is also compared with
  // its fixed text.
  EXPECT_TRUE(german.contains("chance_brake_failure = 35.000000            ; chance_brake_failure"));
}

TEST_F(DefaultDriverFile, AFailedWriteLeavesTheOldFileWhole) {
  const QString path = Write(QStringLiteral("driver.ini"), "old");
  // Writes are let through and the rename is refused, so the old bytes survive only if nothing
  // changed the target file before that step.
  platform::files::SetFaultRule([](platform::files::Op o, const QString&) { return o == platform::files::Op::Rename; });
  EXPECT_THROW(WriteDefaultDriverFile(path), platform::vb::Error);
  EXPECT_EQ(Read(QStringLiteral("driver.ini")), QByteArray("old"));
}

// The people the files show: the forms the files ask for, and the tighter
// limits of the other driver files that reuse them.
TEST(InventedPeople, MeetTheFormsOfEveryFileThatShowsThem) {
  const QRegularExpression word(QStringLiteral("^[A-Za-z]+$"));
  const QRegularExpression hyphenated(QStringLiteral("^[A-Za-z]+-[A-Za-z]+$"));
  const QRegularExpression townCountry(QStringLiteral("^[A-Za-z ]+, [A-Za-z ]+$"));
  // This form needs two commas and the one above admits one, so no town can pass as both.
  const QRegularExpression townStateCountry(QStringLiteral("^[A-Za-z ]+, [A-Z]{2}, [A-Za-z ]+$"));
  // Longest first and last names where the race lists are the tighter limit.
  const QMap<int, std::pair<int, int>> limits = {
      {1, {6, 7}},   {2, {6, 7}},  {3, {6, 9}},   {4, {6, 7}},    {5, {6, 7}},  {6, {6, 8}},
      {7, {9, 8}},   {8, {6, 7}},  {9, {11, 10}}, {10, {11, 10}}, {11, {6, 7}}, {12, {6, 7}},
      {13, {11, 8}}, {14, {6, 7}}, {15, {6, 7}},  {16, {6, 7}},   {17, {6, 7}}, {18, {6, 9}},
      {19, {6, 9}},  {20, {6, 7}}, {21, {6, 7}},  {23, {6, 9}},   {29, {6, 8}}};
  QSet<QString> ids, names, photos;
  for (const InventedPerson& p : InventedPeople()) {
    const QString id = Text(p.id), first = Text(p.first_name), last = Text(p.last_name);
    const QString town = Text(p.home_town), photo = Text(p.photo);
    SCOPED_TRACE(id.toStdString());
    EXPECT_FALSE(ids.contains(id));
    ids.insert(id);
    EXPECT_FALSE(names.contains(first + ' ' + last)) << "full names key the game-default values";
    names.insert(first + ' ' + last);
    // The digits after "pool-": "pool-07" gives 7, as the number is read in base 10.
    const int n = id.mid(5).toInt();
    if (!limits.contains(n)) continue;  // in race lists only: their own check holds their names
    // Person 13 has a hyphenated first name, and the hyphen counts towards the limit of 11.
    EXPECT_TRUE((n == 13 ? hyphenated : word).match(first).hasMatch()) << first.toStdString();
    EXPECT_TRUE(word.match(last).hasMatch());
    EXPECT_GE(first.size(), 2);
    EXPECT_LE(first.size(), limits[n].first);
    EXPECT_GE(last.size(), 4);
    EXPECT_LE(last.size(), limits[n].second);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-z]{4}$")).match(photo).hasMatch());
    if (n <= 19) {
      // The photo is the first four letters of the last name in lower case, so two of these people
      // whose last names begin alike would clash in the next check.
      EXPECT_EQ(photo, last.left(4).toLower());
      EXPECT_FALSE(photos.contains(photo));
      photos.insert(photo);
      EXPECT_GE(town.size(), 12);
      EXPECT_LE(town.size(), 23);
      EXPECT_TRUE(((n == 9 || n == 16) ? townStateCountry : townCountry).match(town).hasMatch()) << town.toStdString();
    } else {
      // People past 19 give a single word as home town, the form without a comma that the 1967
      // test asks of the exchanged slots.
      EXPECT_TRUE(word.match(town).hasMatch()) << "a country alone";
      EXPECT_GE(town.size(), 6);
      EXPECT_LE(town.size(), 13);
    }
  }
  // An absent id raises nothing in the loop, so this total is what shows that none of the first 19
  // people is missing.
  EXPECT_EQ(photos.size(), 19);
  // An unknown id gives null, which is why the test of the written lines checks the pointer before
  // using it.
  EXPECT_EQ(FindInventedPerson("pool-99"), nullptr);
}

}  // namespace
