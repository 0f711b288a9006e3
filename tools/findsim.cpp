/*
 * Checks the recorded path on disk before trusting it, so a stale setting falls through to the
 * search of the default folders.
 */
#include "findsim.h"

#include "app/clsreg.h"
#include "app/startup.h"
#include "platform/files.h"
#include "platform/installpaths.h"

namespace demosim {

QString FindInstalledSimulation() {
  const QString stored = tavrin::RegRead(tavrin::reg::SectionTavrin, tavrin::reg::AIIniFile);
  if (!stored.isEmpty() && platform::files::FileExists(stored)) return stored;
  return tavrin::FindInDefaultInstallFolders(platform::installpaths::AIFileName);
}

}  // namespace demosim
