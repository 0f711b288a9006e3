#pragma once
// The eleven circuits of the 1967 season as the simulation ships them: their
// display names, folders, confirmation texts, factory track files and
// factory starting grids, all read from the program's data.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace tavrin::tracks {

// In the order of the table (and of the reset of all tracks).
enum class FactoryTrack {
  Kyalami,
  MexicoCity,
  Monaco,
  Monza,
  Mosport,
  Nurburgring,
  Rouen,
  Silverstone,
  Spa,
  WatkinsGlen,
  Zandvoort
};
inline constexpr int kFactoryTrackCount = 11;

struct FactoryTrackRow {
  QString name;                                    // display name: the track_name_short the lists show
  QString folder;                                  // the folder under "Tracks"; empty: found by its track_name_short
  QString resource;                                // the factory file's resource name
  int yesTooltip = 0, noTooltip = 0, message = 0;  // string resources of the confirmation
};

const std::vector<FactoryTrackRow>& FactoryTracks();
const FactoryTrackRow& Info(FactoryTrack t);
// Exact, case-sensitive comparison with the display names.
std::optional<FactoryTrack> FindFactoryTrack(const QString& displayName);

// The factory "track.ini": 8-bit text, CR LF line ends.
QByteArray FactoryTrackFileBytes(FactoryTrack t);

// One grid place in whole hundredths of a metre.
struct GridPlace {
  int dlong = 0;
  int dlat = 0;
};
std::array<GridPlace, 20> FactoryGrid(FactoryTrack t);
// "4712.15 -4.50", "4712.15  1.50": the dlat right-aligned in five characters.
QString GridPlaceText(const GridPlace& p);

// The folder under "Tracks" that holds the circuit's track file: its own
// folder name, the Nürburgring's the folder whose track.ini names it as its
// track_name_short. Empty when there is none.
QString FactoryFolderOf(FactoryTrack t);

// Writes the circuit's factory file as "track.ini" into folder, whole or not
// at all (the old file stays on failure; no backup is made). With rescan the
// folder's working copy is made again afterwards.
// Shows nothing; a failure's reason goes to *error.
bool WriteFactoryTrackFile(FactoryTrack t, const QString& folder, bool rescan, QString* error = nullptr);

#define TAVRIN_FACTORY_TRACKS(X)                                                                           \
  X(Kyalami)                                                                                               \
  X(MexicoCity) X(Monaco) X(Monza) X(Mosport) X(Nurburgring) X(Rouen) X(Silverstone) X(Spa) X(WatkinsGlen) \
      X(Zandvoort)
#define TAVRIN_X(T)                                                                                    \
  inline bool WriteDefaultTrackFile##T(const QString& folder, bool rescan, QString* error = nullptr) { \
    return WriteFactoryTrackFile(FactoryTrack::T, folder, rescan, error);                              \
  }
TAVRIN_FACTORY_TRACKS(TAVRIN_X)
#undef TAVRIN_X

}  // namespace tavrin::tracks
