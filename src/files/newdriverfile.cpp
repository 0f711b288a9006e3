/*
 * Supplies the driver prefix and defaults to WriteNewFile.
 */
#include "files/newdriverfile.h"

#include "defaults/defaultdriverfile.h"
#include "files/newfilename.h"

namespace tavrin::files {

bool WriteNewDriverFile(MainWindowState& w, const QString& name) {
  // "driver" becomes driver_driver.ini, since "driver.ini" lacks the prefix.
  return WriteNewFile(w, name, {"driver_", &defaults::WriteDefaultDriverFile, false});
}

}  // namespace tavrin::files
