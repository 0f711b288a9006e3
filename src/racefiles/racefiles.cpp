/*
 * Reads the pool of drivers and the season's races from tables in the program's resources and
 * turns a race into the text of a driver file. One Data object, built on first use, holds what was
 * read, and the lookups hand out references into it. RaceRecords copies a race's pool records and
 * applies its departures, Race1967DriverFile renders them, and WriteRace1967DriverFile puts the
 * result over an existing working copy. Later steps lean on the checks made while the tables were
 * read.
 */
#include "racefiles/racefiles.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "platform/datatable.h"
#include "platform/files.h"
#include "platform/vb.h"

namespace tavrin::racefiles {

namespace {

using defaults::DriverRecordData;
using defaults::InventedPerson;
using platform::datatable::BadTable;
using platform::datatable::Column;
using platform::datatable::Type;

constexpr Column kRaceColumns[] = {{"race", Type::Text},
                                   {"file_type", Type::Text},
                                   {"pool_drivers", Type::Text},
                                   {"empty_line_after_last", Type::Flag},
                                   {"added_slots", Type::Text, true}};

constexpr Column kPoolColumns[] = {{"pool", Type::Int},
                                   {"person", Type::Text},
                                   {"team_number", Type::Int},
                                   {"team_order", Type::Int},
                                   {"car_number", Type::Int},
                                   {"nationality", Type::Int},
                                   {"helmet_color", Type::Int},
                                   {"bump_order", Type::Int},
                                   {"aggression", Type::Number},
                                   {"alertness", Type::Number},
                                   {"experience", Type::Number},
                                   {"hype", Type::Number},
                                   {"qualifying", Type::Number},
                                   {"quickness", Type::Number},
                                   {"smoothness", Type::Number},
                                   {"magic_grip", Type::Number, true},
                                   {"magic_grip_before_smoothness", Type::Flag},
                                   {"global_hype_scaling", Type::Number},
                                   {"chance_set", Type::Text},
                                   {"first_name_column", Type::Int},
                                   {"last_name_column", Type::Int},
                                   {"home_town_column", Type::Int}};

constexpr Column kOddLineColumns[] = {
    {"pool", Type::Int}, {"key", Type::Text}, {"column", Type::Int, true}, {"comment", Type::Text, true}};

constexpr Column kDepartureColumns[] = {
    {"race", Type::Text}, {"pool", Type::Int}, {"key", Type::Text}, {"value", Type::Int}, {"column", Type::Int}};

const QString kFolder = QStringLiteral(":/data/racefiles/");

[[noreturn]] void Bad(const platform::datatable::Row& row, const QString& file, const QString& why) {
  throw BadTable(QStringLiteral("%1:%2: %3").arg(file).arg(row.line()).arg(why).toStdString());
}

// A part that is no integer becomes -1 instead of being dropped, so the count stays true and the
// callers' range checks refuse it: "3 x 5" gives 3, -1, 5. Blank text gives an empty list.
QList<int> Numbers(const QString& text) {
  QList<int> out;
  for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    bool ok = false;
    const int n = part.toInt(&ok);
    out.append(ok ? n : -1);
  }
  return out;
}

// The identity and order fields a race may set apart from the pool record.
constexpr std::string_view kIntegerKeys[] = {"team_number", "team_order",   "car_number",
                                             "nationality", "helmet_color", "bump_order"};

// The key's name as a view that outlives every record; empty for other keys.
std::string_view IntegerKey(const QString& key) {
  for (std::string_view k : kIntegerKeys)
    if (key == QLatin1String(k.data(), qsizetype(k.size()))) return k;
  return {};
}

// Pairs the fields with kIntegerKeys by position, so both lists must keep the same order and
// length. Another key gives null, which the callers do not test; ReadRaces refuses departures with
// such keys.
int* IntegerField(DriverRecordData& r, std::string_view key) {
  int* fields[] = {&r.team_number, &r.team_order, &r.car_number, &r.nationality, &r.helmet_color, &r.bump_order};
  for (size_t i = 0; i < std::size(kIntegerKeys); ++i)
    if (kIntegerKeys[i] == key) return fields[i];
  return nullptr;
}

// What the tables gave. The records hold views into texts, so this object must outlive every
// record copied out of it; TheData keeps it until the program ends.
struct Data {
  std::deque<std::string> texts;  // storage behind the records' and people's views
  std::array<DriverRecordData, kPoolSize> pool{};
  QList<RaceList> races;

  // A deque leaves its elements where they are when it grows at the end. In a vector, growth would
  // move the strings, and views of short ones, whose characters can sit inside the string object,
  // would dangle.
  std::string_view Keep(const QString& text) { return texts.emplace_back(text.toStdString()); }

  Data() {
    ReadPool();
    ReadRaces();
  }

  // The default records come first and the table's rows follow without a gap, so pool driver n
  // sits at index n - 1.
  void ReadPool() {
    const auto defaults = defaults::DefaultDriverFileText();
    std::copy(defaults.begin(), defaults.end(), pool.begin());

    QHash<QString, std::array<int, 13>> sets;
    const QString setFile = kFolder + QStringLiteral("chancesets.tsv");
    std::vector<Column> setColumns{{"set", Type::Text}};
    for (std::string_view key : defaults::kDriverChanceKeys) setColumns.push_back({key.data(), Type::Int});
    for (const auto& row : platform::datatable::Read(setFile, setColumns)) {
      std::array<int, 13> values{};
      for (size_t i = 0; i < values.size(); ++i) values[i] = row.integer(defaults::kDriverChanceKeys[i].data());
      sets.insert(row.text("set"), values);
    }

    const QString poolFile = kFolder + QStringLiteral("pool.tsv");
    // With 19 default records the first row must be pool driver 20, and each row after it the next
    // number; a gap, a repeat or a swapped pair stops the load.
    int expected = static_cast<int>(defaults.size()) + 1;
    for (const auto& row : platform::datatable::Read(poolFile, kPoolColumns)) {
      if (row.integer("pool") != expected) Bad(row, poolFile, QStringLiteral("expected pool driver %1").arg(expected));
      if (!sets.contains(row.text("chance_set"))) Bad(row, poolFile, QStringLiteral("no such chance set"));
      DriverRecordData& r = pool[expected - 1];
      r.person = Keep(row.text("person"));
      if (!defaults::FindInventedPerson(r.person)) Bad(row, poolFile, QStringLiteral("no such person"));
      for (std::string_view key : kIntegerKeys) *IntegerField(r, key) = row.integer(key.data());
      // The traits stay text though their columns are typed Number, so the record keeps the
      // table's spelling and no conversion can round it.
      r.aggression = Keep(row.text("aggression"));
      r.alertness = Keep(row.text("alertness"));
      r.experience = Keep(row.text("experience"));
      r.hype = Keep(row.text("hype"));
      r.qualifying = Keep(row.text("qualifying"));
      r.quickness = Keep(row.text("quickness"));
      r.smoothness = Keep(row.text("smoothness"));
      r.magic_grip = Keep(row.text("magic_grip"));
      r.magic_grip_before_smoothness = row.flag("magic_grip_before_smoothness");
      r.global_hype_scaling = Keep(row.text("global_hype_scaling"));
      r.chances = sets.value(row.text("chance_set"));
      r.first_name_column = row.integer("first_name_column");
      r.last_name_column = row.integer("last_name_column");
      r.home_town_column = row.integer("home_town_column");
      ++expected;
    }
    // Catches a table that stops early: with driver 40 as its last row, expected is 41 here and
    // not 42.
    if (expected != kPoolSize + 1) throw BadTable((poolFile + QStringLiteral(": not every pool driver")).toStdString());

    const QString oddFile = kFolder + QStringLiteral("oddlines.tsv");
    for (const auto& row : platform::datatable::Read(oddFile, kOddLineColumns)) {
      const int n = row.integer("pool");
      if (n <= static_cast<int>(defaults.size()) || n > kPoolSize)
        Bad(row, oddFile, QStringLiteral("not a pool driver of the race lists' own"));
      // An odd line with an empty key is a free place. RaceRecords later needs one more of them
      // for a departure whose key has no odd line yet.
      auto& odd = pool[n - 1].odd_lines;
      auto free = std::find_if(odd.begin(), odd.end(), [](const auto& l) { return l.key.empty(); });
      if (free == odd.end()) Bad(row, oddFile, QStringLiteral("too many odd lines for one record"));
      *free = {Keep(row.text("key")), row.integer("column"), Keep(row.text("comment"))};
    }
  }

  void ReadRaces() {
    const QString raceFile = kFolder + QStringLiteral("races.tsv");
    for (const auto& row : platform::datatable::Read(raceFile, kRaceColumns)) {
      RaceList race;
      race.key = row.text("race");
      race.fileTypeText = row.text("file_type");
      const QList<int> drivers = Numbers(row.text("pool_drivers"));
      if (drivers.size() != 19) Bad(row, raceFile, QStringLiteral("a list has 19 drivers"));
      for (int slot = 0; slot < 19; ++slot) {
        if (drivers[slot] < 1 || drivers[slot] > kPoolSize) Bad(row, raceFile, QStringLiteral("no such pool driver"));
        race.poolDrivers[slot] = drivers[slot];
      }
      race.emptyLineAfterLast = row.flag("empty_line_after_last");
      race.addedSlots = Numbers(row.text("added_slots"));
      for (int slot : race.addedSlots)
        if (slot < 1 || slot > 19) Bad(row, raceFile, QStringLiteral("no such slot"));
      races.append(race);
    }

    const QString departureFile = kFolder + QStringLiteral("departures.tsv");
    for (const auto& row : platform::datatable::Read(departureFile, kDepartureColumns)) {
      auto race =
          std::find_if(races.begin(), races.end(), [&](const RaceList& r) { return r.key == row.text("race"); });
      if (race == races.end()) Bad(row, departureFile, QStringLiteral("no such race"));
      const int n = row.integer("pool");
      // RaceRecords passes over a departure for a driver the race does not hold, so without this
      // check a wrong number would have no effect and give no message.
      if (std::find(race->poolDrivers.begin(), race->poolDrivers.end(), n) == race->poolDrivers.end())
        Bad(row, departureFile, QStringLiteral("the race does not hold this pool driver"));
      // RaceRecords dereferences IntegerField's result unchecked, so the key must be one of the
      // six.
      if (IntegerKey(row.text("key")).empty()) Bad(row, departureFile, QStringLiteral("not a key a race may change"));
      race->departures.append({n, row.text("key"), row.integer("value"), row.integer("column")});
    }
  }
};

// Built on the first call and shared from then on. If a table is bad, the exception leaves the
// static unbuilt, and the next call reads the tables again.
const Data& TheData() {
  static const Data data;
  return data;
}

}  // namespace

const QList<RaceList>& Races() { return TheData().races; }

const RaceList* FindRace(const QString& fileTypeText) {
  for (const RaceList& race : Races())
    if (race.fileTypeText == fileTypeText) return &race;
  return nullptr;
}

const RaceList& RaceByKey(const QString& key) {
  for (const RaceList& race : Races())
    if (race.key == key) return race;
  throw std::out_of_range(key.toStdString());
}

// at() bounds the number: 1 gives index 0 and 41 gives index 40, while 0 wraps to a huge index and
// throws std::out_of_range, as 42 does.
const DriverRecordData& PoolRecord(int pool) { return TheData().pool.at(static_cast<size_t>(pool - 1)); }

// Works on copies, so a departure leaves the pool record as other races see it. Departures are
// matched by pool number, not by slot, and applied in table order: the later of two for one key
// wins.
std::array<DriverRecordData, 19> RaceRecords(const RaceList& race) {
  std::array<DriverRecordData, 19> records{};
  for (size_t slot = 0; slot < records.size(); ++slot) {
    records[slot] = PoolRecord(race.poolDrivers[slot]);
    for (const Departure& d : race.departures) {
      if (d.pool != race.poolDrivers[slot]) continue;
      DriverRecordData& r = records[slot];
      const std::string_view key = IntegerKey(d.key);
      *IntegerField(r, key) = d.value;
      // The line keeps its own ";" column: an odd line of the key, or a new one.
      auto line = std::find_if(r.odd_lines.begin(), r.odd_lines.end(), [&](const auto& l) { return l.key == key; });
      // No odd line for the key yet, so the first free one is taken. Running out of them shows up
      // here, when a race is built, and not while the tables are read.
      if (line == r.odd_lines.end())
        line = std::find_if(r.odd_lines.begin(), r.odd_lines.end(), [](const auto& l) { return l.key.empty(); });
      if (line == r.odd_lines.end()) throw BadTable("departures.tsv: too many odd lines for one record");
      // Only the key and the column are set, so a comment already on the line stays.
      line->key = key;
      line->column = d.column;
    }
  }
  return records;
}

QList<QByteArray> Race1967DriverFile(const RaceList& race) {
  const auto records = RaceRecords(race);
  defaults::DriverFileForm form;
  form.headers = defaults::HeaderForm::Compact;
  form.emptyLineAfterLast = race.emptyLineAfterLast;
  return defaults::RenderDriverFile(records, form);
}

// A slot, counted from 1, leads to a pool number, that to a record, and its person to the name. A
// person not found is left out without a message.
QString AddedDriversText(const RaceList& race) {
  QStringList lines;
  for (int slot : race.addedSlots) {
    const InventedPerson* p = defaults::FindInventedPerson(PoolRecord(race.poolDrivers[slot - 1]).person);
    if (!p) continue;
    lines << QStringLiteral("    ") + QString::fromUtf8(p->first_name.data(), qsizetype(p->first_name.size())) +
                 QLatin1Char(' ') + QString::fromUtf8(p->last_name.data(), qsizetype(p->last_name.size()));
  }
  return lines.join(QStringLiteral("\r\n"));
}

QByteArray WriteRace1967DriverFile(const RaceList& race, const QString& workingCopy) {
  namespace files = platform::files;
  // The working copy exists whenever a driver file is current; one that is gone
  // or write-protected belongs to something else, so it is left as it is.
  if (workingCopy.isEmpty() || !files::FileExists(workingCopy))
    throw platform::vb::Error(platform::vb::ErrFileNotFound);
  if (files::IsReadOnly(workingCopy)) throw platform::vb::Error(platform::vb::ErrPermissionDenied);
  // The whole file is built in memory before the write, so a fault in the race's data leaves the
  // working copy untouched.
  QByteArray bytes = files::JoinLinesCrLf(Race1967DriverFile(race));
  files::WriteAtomic(workingCopy, bytes);
  return bytes;
}

// Each writer looks its race up when called, so a key missing from races.tsv throws
// std::out_of_range then and is not noticed when compiling.
#define TAVRIN_DEFINE_RACE_WRITER(name, key) \
  void name(const QString& workingCopy) { WriteRace1967DriverFile(RaceByKey(QStringLiteral(key)), workingCopy); }
TAVRIN_RACE_WRITERS(TAVRIN_DEFINE_RACE_WRITER)
#undef TAVRIN_DEFINE_RACE_WRITER

}  // namespace tavrin::racefiles
