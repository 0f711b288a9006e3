#pragma once
// Start-up: finds the simulation's AI file and driver file, records them and
// decides whether the splash (and then the main window) opens.
#include <QString>

namespace tavrin {

enum class StartupOutcome { ShowSplash, Exit };

// The start-up sequence up to the splash. Returns Exit on every path that must
// not open a window (after telling the user why).
StartupOutcome Main();

void SetProgramFolder();
// True when the assistant's prerequisites count as installed; on Linux the
// assistant is part of the program, so the first run is only recorded.
bool CheckAgentInstalled();

// Path procedures: they split at "/" and also at "\", so Windows-style paths
// typed or stored by users still work.
QString GetFolderOfPath(const QString& path);  // up to and including the last separator
QString GetBaseName(const QString& path);      // last component without its extension
QString GetFirstChar(const QString& text);

// Looks for a simulation file in the default install folders of every drive:
// first pass over all drives with the first folder, then the second pass.
// Returns the file's canonical path, or empty.
QString FindInDefaultInstallFolders(const QString& fileName);

// The maker website's address stored when the settings hold none.
inline const QString DefaultWebsiteURL = QStringLiteral("https://vesk.brindlecove.example");

}  // namespace tavrin
