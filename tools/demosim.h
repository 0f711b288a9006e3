#pragma once
// Makes a demo installation of the simulation inside a Wine-style prefix, so
// that the editor's start-up finds it the normal way (WINEPREFIX=DIR).
#include <QString>
#include <QTextStream>

namespace demosim {

// Runs the maker on its command-line arguments (without the program name).
// Progress goes to out, with the simulation folder's full path as the last
// line; refusals and failures go to err. Returns the exit code: 0 done,
// 1 failed (nothing of ours left behind), 2 wrong usage.
int Run(const QStringList& args, QTextStream& out, QTextStream& err);

// The simulation's car folder: cars/cars67 with the seven team folders, each
// with its ".dat" and a placeholder model and texture for each car number of
// the default drivers. Raises platform::vb::Error.
void WriteCarFolder(const QString& simFolder);
// The sample add-on package of ours ("Add-ons/Scarlet Arrow 67" under the
// drive folder): a complete car for the Ferrari team and an accessory set.
// Returns the package folder. Raises platform::vb::Error.
QString WriteSamplePackage(const QString& driveC);

}  // namespace demosim
