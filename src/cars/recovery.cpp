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
  if (SimFolder.isEmpty()) return {};
  // Another copy changing the cars owns its journals: nothing of it is repaired here.
  const journal::OwnerLock lock;
  if (!lock.Owned()) {
    const QString held = journal::HeldByAnotherCopyText();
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
