#pragma once
// The drives the simulation's home platform would list: on Linux the drive
// letters of the Wine prefix, each mapped to its folder.
#include <QList>
#include <QString>

namespace platform::drives {

struct Drive {
  QString name;    // "c:" ... "z:", or "/" for the file system root
  QString folder;  // host folder, without a trailing "/" (except "/")
};

class DriveList {
 public:
  DriveList() = default;
  explicit DriveList(QList<Drive> drives) : drives_(std::move(drives)) {}

  // The drives of a Wine prefix (its dosdevices links, in letter order).
  // Without a prefix the list holds the root "/" alone.
  static DriveList FromWinePrefix(const QString& prefix);
  // The user's prefix: $WINEPREFIX, else ~/.wine.
  static DriveList FromEnvironment();

  const QList<Drive>& drives() const { return drives_; }

  // The drive whose folder contains the path (the longest match), else the
  // entry for "/" (made up when the list has none).
  Drive DriveOf(const QString& path) const;

  // The picker's start folder: the first drive's folder, else the home folder.
  QString StartFolder() const;

 private:
  QList<Drive> drives_;
};

// The list the program uses; tests replace it.
const DriveList& Current();
void SetCurrent(const DriveList& list);
void ResetCurrent();  // back to FromEnvironment()

// The folder of the user's Wine prefix ($WINEPREFIX, else ~/.wine).
QString WinePrefix();

// The Wine prefix a path lies in: the nearest folder at or above it that holds
// both "drive_c" and "dosdevices", along the path as given and then along its
// canonical form. Empty when there is none.
QString PrefixHolding(const QString& path);

// The one rule for the drives of a simulation: when its folder lies in a Wine
// prefix, the program's list becomes that prefix's drives, whatever
// $WINEPREFIX says, so every start on the same simulation shows the same
// drives; outside a prefix the list stays as it is.
void FollowSimulation(const QString& simFolder);

}  // namespace platform::drives
