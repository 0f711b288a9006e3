#include "cars/recovery.h"

#include <QStringList>

#include "app/globals.h"
#include "cars/carfolderswap.h"
#include "cars/installer.h"
#include "platform/dialogs.h"
#include "platform/files.h"

namespace tavrin::cars {

QString RecoverInterruptedWork() {
  if (SimFolder.isEmpty()) return {};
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
