#pragma once
// The entry lists of the eleven races of the 1967 season. Each is a whole
// driver file of 19 records drawn from one pool of 41 drivers: pool drivers 1
// to 19 are the default driver file's own records, 20 to 41 are kept once in
// resources/data/racefiles/. Applying a race as a driver file type replaces
// the driver working copy with its list.
#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <string_view>

#include "defaults/defaultdriverfile.h"
#include "defaults/inventedpeople.h"

namespace tavrin::racefiles {

// A line in which one race list departs from its pool driver's record.
struct Departure {
  int pool = 0;
  QString key;  // an identity or order key (bump_order, ...)
  int value = 0;
  int column = 0;  // of the line's ";"
};

struct RaceList {
  QString key;                        // "kyalami"
  QString fileTypeText;               // " Kyalami 1967", as the driver file-type list shows it
  std::array<int, 19> poolDrivers{};  // the pool driver of slots 1 to 19
  bool emptyLineAfterLast = false;
  QList<int> addedSlots;  // drivers added to fill the field, in the message's order
  QList<Departure> departures;
};

// The eleven races in the order of the driver file-type list. The data is
// checked as it is read; a fault in it raises platform::datatable::BadTable.
const QList<RaceList>& Races();
// The race whose file-type text is exactly this text (case and blanks count).
const RaceList* FindRace(const QString& fileTypeText);
const RaceList& RaceByKey(const QString& key);

inline constexpr int kPoolSize = 41;
// Pool driver n (1 to 41) as every list that holds him writes him.
const defaults::DriverRecordData& PoolRecord(int pool);

// The race's 19 records in slot order, its departures applied.
std::array<defaults::DriverRecordData, 19> RaceRecords(const RaceList& race);
// The race's file, `Race1967DriverFile`: its lines without line ends.
QList<QByteArray> Race1967DriverFile(const RaceList& race);
// The added drivers as the message lists them: per driver four blanks, the
// first and the last name; lines joined by CR LF. Empty when none was added.
QString AddedDriversText(const RaceList& race);

// Replaces the working copy by the race's file through a temporary file and a
// rename, so a failure leaves the old copy whole. A missing (53) or read-only
// (70) working copy is refused before anything is written; every failure
// raises platform::vb::Error for the caller to report. Returns the bytes written.
QByteArray WriteRace1967DriverFile(const RaceList& race, const QString& workingCopy);

// The writers of the eleven races by name, each over the race's data.
#define TAVRIN_RACE_WRITERS(X)                     \
  X(WriteKyalami1967DriverFile, "kyalami")         \
  X(WriteMexicoCity1967DriverFile, "mexico")       \
  X(WriteMonaco1967DriverFile, "monaco")           \
  X(WriteMonza1967DriverFile, "monza")             \
  X(WriteMosport1967DriverFile, "mosport")         \
  X(WriteNurburgring1967DriverFile, "nurburgring") \
  X(WriteRouen1967DriverFile, "rouen")             \
  X(WriteSilverstone1967DriverFile, "silverstone") \
  X(WriteSpa1967DriverFile, "spa")                 \
  X(WriteWatkinsGlen1967DriverFile, "watkinsglen") \
  X(WriteZandvoort1967DriverFile, "zandvoort")

#define TAVRIN_DECLARE_RACE_WRITER(name, key) void name(const QString& workingCopy);
TAVRIN_RACE_WRITERS(TAVRIN_DECLARE_RACE_WRITER)
#undef TAVRIN_DECLARE_RACE_WRITER

}  // namespace tavrin::racefiles
