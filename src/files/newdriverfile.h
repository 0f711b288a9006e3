#pragma once
// The new-driver-file panel's writer: a new driver file with the simulation's
// default drivers, made the chosen driver file.
#include <QString>

#include "app/mainwindowstate.h"

namespace tavrin::files {

// Writes SimFolder + "driver_" + the typed name's base name + ".ini" (no
// second "driver_"; "driver" itself gets the prefix, so the simulation's own
// driver.ini is never the target), then leaves the previous driver file
// (EndEditing), deletes its working copy and makes the new file the chosen
// one (DriverFilePath, DriverWorkingCopy). The caller opens it. Returns
// false, with a message, when the name is refused, the user keeps an
// existing file of that name, or the file cannot be written; nothing else
// changes then.
bool WriteNewDriverFile(MainWindowState& w, const QString& name);

}  // namespace tavrin::files
