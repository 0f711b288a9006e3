#include "cars/recovery.h"

#include <QStringList>

#include "app/globals.h"
#include "cars/carfolderswap.h"
#include "cars/installer.h"
#include "cars/journal.h"
#include "platform/dialogs.h"
#include "platform/files.h"

namespace tavrin::cars {

QString RecoverInterruptedWork() {
  // Without a cars folder there is no journal to repair.
  if (SimFolder.isEmpty() || !platform::files::FolderExists(SimFolder + QStringLiteral("cars"))) return {};
  // Another copy changing the cars owns its journals: nothing of it is repaired here, and a lock
  // that cannot be taken counts as held by one.
  const journal::OwnerLock lock;
  if (!lock.Owned()) {
    const QString held = lock.Refusal(journal::Doing::Repair);
    platform::dialogs::Current().SkinnedMessage(held, std::nullopt);
    return held;
  }
  QStringList said;
  const QString carFolder = platform::files::ResolveCaseInsensitive(SimFolder + QStringLiteral("cars/cars67"));
  const QString swap = RecoverCarFolderSwap(carFolder);
  if (!swap.isEmpty()) said << swap;
  const QString installs = RecoverInstallsAndRemovals();
  if (!installs.isEmpty()) said << installs;
  const QString text = said.join(QStringLiteral("\r\n\r\n"));
  if (!text.isEmpty()) platform::dialogs::Current().SkinnedMessage(text, std::nullopt);
  return text;
}

}  // namespace tavrin::cars
