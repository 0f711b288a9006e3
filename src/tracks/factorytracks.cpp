/*
 * Supplies what the eleven circuits ship with and writes a factory track file back to disk. Two
 * tables in the Qt resources, the circuits and their starting grids, are each read on first use
 * and then kept. A circuit's row number in the first table is its FactoryTrack value, so name,
 * enum and row convert by plain indexing. The grid table names its circuits, so reading it goes
 * through the first table.
 */
#include "tracks/factorytracks.h"

#include <QFile>

#include "app/inifile.h"
#include "platform/datatable.h"
#include "platform/files.h"
#include "platform/vb.h"
#include "tracks/trackfolders.h"

namespace tavrin::tracks {

namespace dt = platform::datatable;

namespace {

std::vector<FactoryTrackRow> ReadFactoryTracks() {
  static constexpr dt::Column kColumns[] = {
      {"name", dt::Type::Text},      {"folder", dt::Type::Text, true}, {"resource", dt::Type::Text},
      {"yesTooltip", dt::Type::Int}, {"noTooltip", dt::Type::Int},     {"message", dt::Type::Int},
  };
  const dt::Table table = dt::Read(QStringLiteral(":/data/tracks/factorytracks.tsv"), kColumns);
  std::vector<FactoryTrackRow> rows;
  for (const dt::Row& r : table)
    rows.push_back({r.text("name"), r.text("folder"), r.text("resource"), r.integer("yesTooltip"),
                    r.integer("noTooltip"), r.integer("message")});
  // FactoryTrack values are cast to and from row numbers, so a missing or extra row would shift or
  // lose circuits. The count is checked before a row is handed out.
  if (int(rows.size()) != kFactoryTrackCount)
    throw dt::BadTable(table.file.toStdString() + ": expected eleven circuits");
  return rows;
}

std::vector<std::array<GridPlace, 20>> ReadGrids() {
  static constexpr dt::Column kColumns[] = {
      {"circuit", dt::Type::Text}, {"place", dt::Type::Int}, {"dlong", dt::Type::Int}, {"dlat", dt::Type::Int}};
  const dt::Table table = dt::Read(QStringLiteral(":/data/tracks/grids.tsv"), kColumns);
  std::vector<std::array<GridPlace, 20>> grids(kFactoryTrackCount);
  std::vector<int> counts(kFactoryTrackCount, 0);
  for (const dt::Row& r : table) {
    const auto t = FindFactoryTrack(r.text("circuit"));
    const int place = r.integer("place");
    // Both become array indexes just below, so a misspelt circuit or a place outside 0 to 19 has
    // to stop the read here.
    if (!t || place < 0 || place > 19)
      throw dt::BadTable(QStringLiteral("%1:%2: unknown circuit or place").arg(table.file).arg(r.line()).toStdString());
    grids[size_t(*t)][size_t(place)] = {r.integer("dlong"), r.integer("dlat")};
    ++counts[size_t(*t)];
  }
  for (int c : counts)
    if (c != 20) throw dt::BadTable(table.file.toStdString() + ": every circuit needs twenty places");
  return grids;
}

// The sign is taken off first because integer division loses it for small values: -50 gives a = 50
// and "-0.50", while -50 / 100 is plain 0. The remainder is padded to two digits, so 5 gives
// "0.05".
QString Hundredths(int v) {
  const int a = v < 0 ? -v : v;
  return (v < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 100) + QLatin1Char('.') +
         QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace

// If the read throws, the static stays unset and the next call reads the table again.
const std::vector<FactoryTrackRow>& FactoryTracks() {
  static const std::vector<FactoryTrackRow> rows = ReadFactoryTracks();
  return rows;
}

const FactoryTrackRow& Info(FactoryTrack t) { return FactoryTracks().at(size_t(t)); }

std::optional<FactoryTrack> FindFactoryTrack(const QString& displayName) {
  const auto& rows = FactoryTracks();
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].name == displayName) return FactoryTrack(i);
  return std::nullopt;
}

QByteArray FactoryTrackFileBytes(FactoryTrack t) {
  QFile f(QStringLiteral(":/data/tracks/factory/") + Info(t).resource + QStringLiteral(".ini"));
  if (!f.open(QIODevice::ReadOnly)) throw platform::vb::Error(platform::vb::ErrFileNotFound);
  // Kept as UTF-8 text with LF; the simulation reads 8-bit text with CR LF.
  const QString text = QString::fromUtf8(f.readAll());
  // Splitting into lines and joining them again is what replaces the LF ends with CR LF.
  QList<QByteArray> lines = platform::files::SplitLines(platform::files::ToBytes(text));
  return platform::files::JoinLinesCrLf(lines);
}

std::array<GridPlace, 20> FactoryGrid(FactoryTrack t) {
  static const std::vector<std::array<GridPlace, 20>> grids = ReadGrids();
  return grids.at(size_t(t));
}

// The padding never cuts: 150 becomes " 1.50", while -1250 stays "-12.50" with its six characters.
QString GridPlaceText(const GridPlace& p) {
  return Hundredths(p.dlong) + QLatin1Char(' ') + Hundredths(p.dlat).rightJustified(5, QLatin1Char(' '));
}

QString FactoryFolderOf(FactoryTrack t) {
  const FactoryTrackRow& row = Info(t);
  const QString root = TracksFolder();
  if (root.isEmpty()) return {};
  if (!row.folder.isEmpty()) {
    const QString path = platform::files::ResolveCaseInsensitive(root + QLatin1Char('/') + row.folder);
    return platform::files::FolderExists(path) ? path : QString();
  }
  // With no folder name in the table, the first folder whose track file carries the display name
  // wins.
  for (const TrackFolder& f : TrackFolders()) {
    const QString file = TrackFileIn(f.path);
    if (platform::files::FileExists(file) &&
        GetIniValue(QStringLiteral("track"), QStringLiteral("track_name_short"), file) == row.name)
      return f.path;
  }
  return {};
}

bool WriteFactoryTrackFile(FactoryTrack t, const QString& folder, bool rescan, QString* error) {
  try {
    if (folder.isEmpty() || !platform::files::FolderExists(folder))
      throw platform::vb::Error(platform::vb::ErrPathNotFound);
    // The factory bytes are fetched before the write starts, so a resource that cannot be opened
    // ends in the catch below with the old file untouched.
    platform::files::WriteAtomic(TrackFileIn(folder), FactoryTrackFileBytes(t));
  } catch (const platform::vb::Error& e) {
    if (error) *error = e.description();
    return false;
  }
  // Outside the try: an error from here reaches the caller instead of becoming false, and the
  // track file is already written by then.
  if (rescan) MakeTrackWorkingCopies({folder});
  return true;
}

}  // namespace tavrin::tracks
