// The game-default driver values: every field equals the default driver
// file's text of the same key, and the lookup is by exact name only.
#include "defaults/gamedefaults.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QRegularExpression>

#include "defaults/defaultdriverfile.h"

namespace {

using namespace tavrin::defaults;

// The default file as written, one key/value table per slot.
QList<QHash<QString, QString>> RecordsOfTheWrittenFile() {
  QList<QHash<QString, QString>> records;
  // The value is taken as short as possible, up to the blanks before the first ";", so
  // "team_number = 5   ; ..." gives "5" while blanks inside a value stay.
  static const QRegularExpression kLine(QStringLiteral("^(\\w+) = (.*?)\\s*;"));
  for (const QByteArray& line : NewDriverFileLines()) {
    // A header opens a new table that the key lines after it fill, so the list index is the slot
    // number minus 1. Blank lines match neither branch.
    if (line.startsWith('[')) {
      records.append(QHash<QString, QString>());
    } else if (const auto m = kLine.match(QString::fromLatin1(line)); m.hasMatch()) {
      records.back()[m.captured(1)] = m.captured(2);
    }
  }
  return records;
}

TEST(GameDefaultDriverValues, EveryFieldIsTheDefaultFilesValue) {
  const auto records = RecordsOfTheWrittenFile();
  ASSERT_EQ(records.size(), 19);
  const auto& rows = GameDefaultDriverValues();
  // The order is that of row.character, which the loop below reads by index; hype must stay last,
  // at 6, because of its own scale.
  static const char* kCharacter[] = {"aggression", "alertness",           "experience", "qualifying",
                                     "quickness",  "global_hype_scaling", "hype"};
  for (int i = 0; i < 19; ++i) {
    const auto& rec = records[i];
    const auto& row = rows[size_t(i)];
    SCOPED_TRACE(row.fullName.toStdString());
    EXPECT_EQ(row.fullName, rec["first_name"] + QLatin1Char(' ') + rec["last_name"]);
    for (size_t c = 0; c < 13; ++c)
      EXPECT_EQ(row.chances[c], rec[QString::fromLatin1(kDriverChanceKeys[c].data())].toDouble());
    // These fields are whole-number positions: thousandths, but ten-thousandths for hype. 50 /
    // 1000 is 0.05 and 10125 / 10000 is 1.0125. The comparison allows for the rounding of the
    // division.
    for (size_t c = 0; c < 7; ++c)
      EXPECT_DOUBLE_EQ(row.character[c] / (c == 6 ? 10000.0 : 1000.0), rec[QLatin1String(kCharacter[c])].toDouble());
    EXPECT_EQ(row.team, rec["team_number"].toInt());
    EXPECT_EQ(row.helmetColor, rec["helmet_color"].toInt());
  }
  // The forms the resets must read: "0.05" is position 50, "1.012500" position 10125.
  EXPECT_EQ(rows[0].character[5], 50);
  EXPECT_EQ(rows[13].character[6], 10125);
}

TEST(GameDefaultDriverValues, LookupIsExactAndByNameAlone) {
  QSet<QString> names;
  for (const auto& row : GameDefaultDriverValues()) {
    names.insert(row.fullName);
    const auto found = FindGameDefaultDriver(row.fullName);
    // Stops here if the name isn't found, before the result is read.
    ASSERT_TRUE(found);
    EXPECT_EQ(found->chances, row.chances);
    EXPECT_EQ(found->character, row.character);
  }
  // 19 different names among the rows, so a name alone settles which driver is meant.
  EXPECT_EQ(names.size(), 19);
  const QString name = GameDefaultDriverValues()[4].fullName;
  // Near misses: other case, a blank before or after, a doubled blank inside, and no name at all.
  // None may find a driver.
  for (const QString& near : {name.toUpper(), name.toLower(), QLatin1Char(' ') + name, name + QLatin1Char(' '),
                              QString(name).replace(QLatin1Char(' '), QStringLiteral("  ")), QString()})
    EXPECT_FALSE(FindGameDefaultDriver(near)) << near.toStdString();
}

}  // namespace
