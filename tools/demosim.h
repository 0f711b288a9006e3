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

}  // namespace demosim
