#pragma once
// Installing one item of a car package (a complete car or an accessory set)
// into a team folder of the simulation, and taking it out again. Every change
// is staged and journalled, so a failure leaves the car folder as it was.
#include <QDateTime>
#include <QString>
#include <functional>

namespace tavrin::cars {

// Names of the installed-state files in a team folder.
inline const QString InstalledCarDescription = QStringLiteral("veskcardesc.vesk");
inline const QString InstalledCarPicture = QStringLiteral("veskcarbmp.bmp");
inline QString AccessoryStateFile(const QString& caption) {
  return QStringLiteral("veskacc_") + caption + QStringLiteral(".vesk");
}
inline QString AccessoryDescription(const QString& caption) {
  return QStringLiteral("veskdesc_") + caption + QStringLiteral(".vesk");
}
inline QString AccessoryPicture(const QString& caption) {
  return QStringLiteral("veskbmp_") + caption + QStringLiteral(".bmp");
}

// The remove view's name for an installed complete car.
inline const QString CompleteCarItem = QStringLiteral("Complete Car");

// Whether a package file has a name that only the installer may write.
bool IsStateFileName(const QString& name);

// Where a complete car's backup folder is recorded: outside the team folder.
QString ReplacedCarRecord(const QString& teamFolder);

enum class InstallResult {
  NoTeam,     // not one of the seven teams: nothing happened, nothing shown
  Installed,  // the success message was shown
  Refused,    // a refusal message was shown; nothing changed
  Failed,     // the error box was shown; nothing changed
};

// What names the backup folders; an empty clock is the system's (tests give their own).
using Clock = std::function<QDateTime()>;

// Installs the item: the item's files are copied into a staging folder and
// flushed once, then renames alone change the team folder, each one planned
// in a journal file (SimFolder/cars/.tavrin-journal) before the first runs.
// Shows its own messages (success, refusal, error box) and
// asks for the team when teamFolderName is empty.
InstallResult InstallAddOnCar(bool isAccessory, const QString& teamFolderName, const QString& itemFolder,
                              const QString& itemCaption, const QString& packageCarFolder, const QString& packageFolder,
                              const Clock& clock = {});

// "d m yyyy h n s" run together without leading zeros.
QString BackupStamp(const QDateTime& t);

// Takes an installed item out of the team folder named by the display name
// ("Complete Car" or an accessory caption), staged and journalled as an
// install is. Raises platform::vb::Error on a failure, after putting back
// every file it had moved. Returns why nothing was removed (a standard car, a car whose standard car's
// backup is missing), empty when the item is out; then `notRestored` names the replaced files that had
// no backup to come back from (they are deleted), empty when every one came back.
QString RemoveAddOnFiles(const QString& teamDisplayName, const QString& item, QString* notRestored = nullptr);

// Rolls back an install or removal that a crash stopped (or clears up after
// one that had finished) and removes leftover staging folders. Returns what
// was done, empty when nothing was.
QString RecoverInstallsAndRemovals();
// The repair's outcome has been shown: it is no longer kept for the next start.
void RepairToldOfInstalls();
// Where the install's and the removal's journal lies.
QString InstallJournalPath();
// Whether the journal there was recorded by this settings store (its start carries it on).
bool InstallRecordedHere();

}  // namespace tavrin::cars
