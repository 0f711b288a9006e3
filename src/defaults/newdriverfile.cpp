/*
 * Hands WriteNewFile the "driver_" prefix and the default driver file's writer.
 */
#include "newdriverfile.h"

#include "defaultdriverfile.h"
#include "newfilename.h"

namespace tavrin::defaults {

bool WriteNewDriverFile(const QString& name) {
  return WriteNewFile(name, {"driver_", &WriteDefaultDriverFile, false});
}

}  // namespace tavrin::defaults
