#include "cars/recovery.h"

#include <QDir>
#include <QStringList>

#include "app/globals.h"
#include "cars/carfolderswap.h"
#include "cars/installer.h"
#include "cars/journal.h"
#include "platform/dialogs.h"
#include "platform/files.h"

namespace tavrin::cars {

namespace files = platform::files;

namespace {

QString CarFolder() { return files::ResolveCaseInsensitive(journal::CarsFolder() + QStringLiteral("/cars67")); }

// Whether anything an earlier run left may want putting right: a journal (or
// one set aside), a record, a scratch folder, a finished run's token, a folder
// set aside beside the car folder, an outcome not yet told. A start with none
// of these takes no lock and says nothing.
bool SomethingToRepair() {
  const QString cars = journal::CarsFolder();
  const QStringList beside =
      QDir(cars).entryList({QStringLiteral(".tavrin-*"), QFileInfo(CarFolder()).fileName() + QStringLiteral(".tavrin-*")},
                           QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  // The lock file (and a draft of it that a swap left) is nothing to repair.
  for (const QString& name : beside)
    if (!name.startsWith(QLatin1String(".tavrin-lock"))) return true;
  namespace keys = journal::keys;
  for (const QString& key :
       {keys::kInstall, keys::kSwap, keys::kFinished, keys::kNotRemoved, keys::kInstallUntold, keys::kSwapUntold,
        keys::kWaitingTold})
    if (!journal::Recorded(key).isEmpty()) return true;
  return false;
}

}  // namespace

QString ChangeWaiting(journal::Doing doing) {
  if (const QString path = InstallJournalPath(); journal::Present(path))
    return journal::WaitingRefusal(path, doing, InstallRecordedHere());
  if (const QString path = CarFolderSwapJournal(CarFolder()); journal::Present(path))
    return journal::WaitingRefusal(path, doing, CarFolderSwapRecordedHere(CarFolder()));
  return {};
}

QString RecoverInterruptedWork() {
  // Without a cars folder there is no journal to repair.
  if (SimFolder.isEmpty() || !files::FolderExists(journal::CarsFolder()) || !SomethingToRepair()) return {};
  QString text;
  {
    // Another copy changing the cars owns its journals: nothing of it is repaired here, and a lock
    // file that stands in the way counts as held by one.
    journal::OwnerLock lock;
    if (!lock.Owned()) {
      const QString held = lock.Refusal(journal::Doing::Repair);
      lock.Release();
      platform::dialogs::Current().SkinnedMessage(held, std::nullopt);
      return held;
    }
    QStringList said;
    QString swap = RecoverCarFolderSwap(CarFolder());
    // A repair stopped after its last step, before its box: its outcome is told now.
    if (swap.isEmpty()) swap = journal::KeptOutcome(journal::keys::kSwapUntold);
    if (!swap.isEmpty()) said << swap;
    const QString installs = RecoverInstallsAndRemovals();
    if (!installs.isEmpty()) said << installs;
    text = said.join(QStringLiteral("\r\n\r\n"));
  }
  // The lock is given back before the box; what it tells is kept until the box has been shown.
  if (!text.isEmpty()) platform::dialogs::Current().SkinnedMessage(text, std::nullopt);
  RepairToldOfCarFolderSwap();
  RepairToldOfInstalls();
  return text;
}

}  // namespace tavrin::cars
