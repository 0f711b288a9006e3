/*
 * Turns the tables and fact lines of raceexpected.h into values keyed by slot or pool driver, and
 * splits written key lines back into key, value, column and comment, so that a test can compare
 * both sides. TableRows cuts a table into cells; Facts and Pool then read those cells by position,
 * so the cell order of a table and the code that reads it must change together. Facts lays each
 * race's fact lines over the defaults in RaceFacts, where a fact that is not stated keeps its
 * default. Records groups the lines of a file under their headers and has ParseKeyLine split each
 * one. Numbers go through toInt, which turns unreadable text into 0 without an error.
 */
#pragma once
// Reads the listing of raceexpected.h into per-race facts, and a written race
// file into records of parsed key lines, for the race list tests.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include "raceexpected.h"

namespace racelisting {

// One table row: the cells between the bars, trimmed.
inline QList<QStringList> TableRows(const char* table) {
  QList<QStringList> rows;
  for (const QString& line : QString::fromUtf8(table).split(QLatin1Char('\n'))) {
    // Text around a table is skipped because it does not start with a bar. The rule under the
    // header has to go as well, since only one row, the header, is cut off at the end.
    if (!line.startsWith(QLatin1Char('|')) || line.startsWith(QLatin1String("|---"))) continue;
    QStringList cells = line.split(QLatin1Char('|'));
    // Splitting "| 1 | 5 |" at the bars gives four pieces, the outer two empty; mid(1, 2) keeps
    // the cells 1 and 5. A row therefore needs its closing bar, or its last cell is lost.
    cells = cells.mid(1, cells.size() - 2);
    for (QString& c : cells) c = c.trimmed();
    rows.append(cells);
  }
  return rows.mid(1);  // without the header row
}

// "5 (Lotus)" -> 5; "\"1.070\"" -> "1.070".
inline int LeadingNumber(const QString& cell) { return cell.section(QLatin1Char(' '), 0, 0).toInt(); }
inline QString Unquoted(const QString& cell) {
  QString s = cell;
  s.remove(QLatin1Char('"'));
  return s;
}

// Facts fills this by position from cells 1 to 8 of a row, so swapping two of the int fields would
// compile and silently mix up their values.
struct Entry {
  int team_number, team_order, car_number, nationality, helmet_color, bump_order;
  QString magic_grip;  // empty: none
  bool added;
};

// Columns of the ";" on the three name lines, counted from 1 like KeyLine::column. Also filled by
// position.
struct Columns {
  int first_name, last_name, home_town;
};

struct RaceFacts {
  QString key;
  QString fileTypeText;
  int lines = 0;
  bool emptyLineAfterLast = false;
  QList<int> added;                             // in the message's order
  QMap<int, Entry> entries;                     // by slot
  QMap<int, Columns> nameColumns;               // by slot
  QMap<int, int> quicknessDecimals;             // slot -> 5 or 7
  // Holds only the exceptions; for a key or slot not found here the tests fall back on their usual
  // column.
  QHash<QString, QMap<int, int>> columns;       // key -> slot -> column
  QHash<QString, QMap<int, QString>> comments;  // key -> slot -> comment text from ";"
  QList<QList<int>> chanceGroups;               // slots that share a chance set
  // key -> lowest and highest value, kept as text so that no binary rounding enters the
  // comparison.
  QMap<QString, QPair<QString, QString>> ranges;
  int firstMin = 0, firstMax = 0, lastMin = 0, lastMax = 0;  // 0: not stated
  int homeMin = 0, homeMax = 0;
  QMap<int, int> homeParts;  // slot -> parts
  QList<int> countryAlone;   // empty: not stated
  QList<QList<int>> samePhoto;
  QList<int> magicBeforeSmoothness;
  // The least number of blanks before ";" on the name lines; a "blanks" line replaces it.
  int nameBlanks = 6;
  bool addedHoldLowest = false;
  // Slots count from 1, so 0 means that no slot has an accented letter.
  int accentSlot = 0;
};

// Empty parts are skipped, so empty text gives an empty list and a doubled separator adds no 0.
// "3, 5" split at the comma gives 3 and 5.
inline QList<int> IntList(const QString& text, QChar sep) {
  QList<int> out;
  for (const QString& s : text.split(sep, Qt::SkipEmptyParts)) out.append(s.trimmed().toInt());
  return out;
}

// Reads the entries first, then the name columns, then the fact lines, whose first word picks the
// branch. A line with an unknown word is passed over. Lines for "column", "comment", "sets",
// "range" and "samephoto" add to what is there, while a second line of another kind replaces the
// first.
inline RaceFacts Facts(const raceexpected::Race& race) {
  RaceFacts f;
  f.key = QString::fromLatin1(race.key);
  for (const QStringList& row : TableRows(race.entries))
    f.entries[row[0].toInt()] = {LeadingNumber(row[1]),
                                 LeadingNumber(row[2]),
                                 LeadingNumber(row[3]),
                                 LeadingNumber(row[4]),
                                 LeadingNumber(row[5]),
                                 LeadingNumber(row[6]),
                                 row[7] == QLatin1String("none") ? QString() : Unquoted(row[7]),
                                 row[8] == QLatin1String("yes")};
  const QList<QStringList> columnRows = TableRows(race.columns);
  // The columns come in one of two forms: a table with one row per slot, or, when no table row is
  // found, a sentence with three comma lists.
  if (!columnRows.isEmpty()) {
    for (const QStringList& row : columnRows)
      f.nameColumns[row[0].toInt()] = {row[1].toInt(), row[2].toInt(), row[3].toInt()};
  } else {
    static const QRegularExpression lists(
        QStringLiteral("first_name ([\\d, ]+); last_name ([\\d, ]+); home_town ([\\d, ]+)\\."));
    // Without a match the captures are empty, so the three lists are too and nameColumns stays
    // empty.
    const auto m = lists.match(QString::fromUtf8(race.columns));
    const QList<int> first = IntList(m.captured(1), QLatin1Char(',')), last = IntList(m.captured(2), QLatin1Char(',')),
                     home = IntList(m.captured(3), QLatin1Char(','));
    // Item i of each list belongs to slot i + 1; the shortest list sets the end.
    for (int i = 0; i < first.size() && i < last.size() && i < home.size(); ++i)
      f.nameColumns[i + 1] = {first[i], last[i], home[i]};
  }
  for (const QString& line : QString::fromUtf8(race.facts).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const QString word = line.section(QLatin1Char(' '), 0, 0);
    const QString rest = line.section(QLatin1Char(' '), 1);
    const QStringList items = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // "3=5 8=7" becomes {3: 5, 8: 7}. The argument skips leading items that are not pairs, such as
    // the key name on a "column" line.
    auto pairs = [&](int from) {
      QMap<int, int> m;
      for (const QString& it : items.mid(from))
        m[it.section(QLatin1Char('='), 0, 0).toInt()] = it.section(QLatin1Char('='), 1).toInt();
      return m;
    };
    // "4-9" sets lo to 4 and hi to 9.
    auto range = [](const QString& r, int& lo, int& hi) {
      lo = r.section(QLatin1Char('-'), 0, 0).toInt();
      hi = r.section(QLatin1Char('-'), 1).toInt();
    };
    if (word == QLatin1String("race")) {
      const QStringList p = rest.split(QLatin1Char('|'));
      // The cell is trimmed and then given exactly one leading blank, because the file type texts
      // of the race lists begin with one.
      f.fileTypeText = QLatin1Char(' ') + p[1].trimmed();
      f.lines = p[2].trimmed().toInt();
      f.emptyLineAfterLast = p[3].trimmed() == QLatin1String("yes");
      f.added = IntList(p[4], QLatin1Char(' '));
    } else if (word == QLatin1String("quickness")) {
      f.quicknessDecimals = pairs(0);
    } else if (word == QLatin1String("column")) {
      // Merges into the slots already held for the key, so its exceptions may be spread over
      // several lines.
      f.columns[items[0]].insert(pairs(1));
    } else if (word == QLatin1String("comment")) {
      // Taken from the whole rest of the line, between the first two quotes, because the comment
      // text holds blanks and would be torn apart in items.
      f.comments[items[0]][items[1].toInt()] = rest.section(QLatin1Char('"'), 1, 1);
    } else if (word == QLatin1String("sets")) {
      // "1,4 2,7" gives two groups, {1, 4} and {2, 7}.
      for (const QString& g : items) f.chanceGroups.append(IntList(g, QLatin1Char(',')));
    } else if (word == QLatin1String("range")) {
      f.ranges[items[0]] = {items[1], items[2]};
    } else if (word == QLatin1String("names")) {
      range(items[0], f.firstMin, f.firstMax);
      range(items[1], f.lastMin, f.lastMax);
    } else if (word == QLatin1String("hometown")) {
      range(items[0], f.homeMin, f.homeMax);
    } else if (word == QLatin1String("parts")) {
      f.homeParts = pairs(0);
    } else if (word == QLatin1String("notown")) {
      f.countryAlone = IntList(rest, QLatin1Char(' '));
    } else if (word == QLatin1String("samephoto")) {
      for (const QString& g : items) f.samePhoto.append(IntList(g, QLatin1Char(',')));
    } else if (word == QLatin1String("magicbefore")) {
      f.magicBeforeSmoothness = IntList(rest, QLatin1Char(' '));
    } else if (word == QLatin1String("blanks")) {
      f.nameBlanks = rest.toInt();
    } else if (word == QLatin1String("addedlowest")) {
      f.addedHoldLowest = true;
    } else if (word == QLatin1String("accent")) {
      f.accentSlot = rest.toInt();
    }
  }
  return f;
}

// Keeps the order of kRaces, which the tests use as the race index. Every call parses the whole
// listing again.
inline QList<RaceFacts> AllFacts() {
  QList<RaceFacts> out;
  for (const raceexpected::Race& r : raceexpected::kRaces) out.append(Facts(r));
  return out;
}

// Pool driver of each slot, by race key; chance set by pool driver.
struct PoolTable {
  QHash<QString, QMap<int, int>> poolOfSlot;
  QMap<int, QString> chanceSet;
  QMap<int, int> photoOf;
  QHash<QString, QList<int>> sets;  // set -> 13 values
};

inline PoolTable Pool() {
  // The order must be that of the race columns in the pool table: name i is read from cell 2 + i.
  // Eleven names fill cells 2 to 12, which is why the chance set and the photo are read from 13
  // and 14.
  static const QStringList races = {
      QStringLiteral("kyalami"),     QStringLiteral("mexico"),      QStringLiteral("monaco"),
      QStringLiteral("monza"),       QStringLiteral("mosport"),     QStringLiteral("nurburgring"),
      QStringLiteral("rouen"),       QStringLiteral("silverstone"), QStringLiteral("spa"),
      QStringLiteral("watkinsglen"), QStringLiteral("zandvoort")};
  PoolTable t;
  for (const QStringList& row : TableRows(raceexpected::kPoolSlots)) {
    const int pool = row[0].toInt();
    // The table has a row per pool driver and the result is keyed the other way round: a 7 in the
    // first race cell of driver 4's row sets poolOfSlot["kyalami"][7] = 4. A "-" means he does not
    // start there.
    for (int i = 0; i < races.size(); ++i)
      if (row[2 + i] != QLatin1String("-")) t.poolOfSlot[races[i]][row[2 + i].toInt()] = pool;
    t.chanceSet[pool] = row[13];
    t.photoOf[pool] = row[14].toInt();
  }
  for (const QStringList& row : TableRows(raceexpected::kChanceSets)) {
    QList<int> values;
    // The first cell is the set's name; the values after it stand in the order of the driver
    // chance keys.
    for (const QString& c : row.mid(1)) values.append(c.toInt());
    t.sets[row[0]] = values;
  }
  return t;
}

// One key line of a written file.
struct KeyLine {
  QString key;
  QString value;
  // Counted from 1; 0 if the line could not be split.
  int column = 0;   // of ";"
  int blanks = 0;   // between the value and ";"
  QString comment;  // from ";" on
  QByteArray bytes;
};

struct Record {
  QString header;
  QList<KeyLine> lines;
  // Returns the first line with the key, or null. The pointer leads into this record's list and is
  // good only while that list is unchanged.
  const KeyLine* find(const QString& key) const {
    for (const KeyLine& l : lines)
      if (l.key == key) return &l;
    return nullptr;
  }
  // A missing key gives an empty text, the same as an empty value, so a check that a line exists
  // has to look at the keys.
  QString value(const QString& key) const {
    const KeyLine* l = find(key);
    return l ? l->value : QString();
  }
};

// "photo = abcd      ; photo_file" has " = " at 5 and ";" at 18: ten characters lie between them,
// which leaves the value abcd, 6 blanks and column 19.
inline KeyLine ParseKeyLine(const QByteArray& bytes) {
  KeyLine k;
  k.bytes = bytes;
  // Latin-1 maps each byte to one character, so an accented letter takes one column and positions
  // in the text equal positions in the bytes.
  const QString line = QString::fromLatin1(bytes);
  const int eq = line.indexOf(QLatin1String(" = "));
  const int semi = line.lastIndexOf(QLatin1Char(';'));
  // Only bytes is set then. The empty key makes such a line show up when the key order is
  // compared.
  if (eq < 0 || semi < 0) return k;
  k.key = line.left(eq);
  QString value = line.mid(eq + 3, semi - eq - 3);
  while (value.endsWith(QLatin1Char(' '))) {
    value.chop(1);
    ++k.blanks;
  }
  k.value = value;
  k.column = semi + 1;
  k.comment = line.mid(semi);
  return k;
}

// Records in file order; empty lines must stand exactly between records (and,
// where asked, after the last), which the caller checks from the line list.
inline QList<Record> Records(const QList<QByteArray>& lines) {
  QList<Record> out;
  for (const QByteArray& line : lines) {
    if (line.isEmpty()) continue;
    if (line.startsWith('[')) {
      out.append({QString::fromLatin1(line), {}});
      continue;
    }
    // Key lines ahead of the first header belong to no record and are dropped.
    if (!out.isEmpty()) out.last().lines.append(ParseKeyLine(line));
  }
  return out;
}

}  // namespace racelisting
