#pragma once
// Start-up: finds the simulation's AI file and driver file, records them and
// decides whether the splash (and then the main window) opens.
#include <QString>

#include "platform/paths.h"

namespace tavrin {

enum class StartupOutcome { ShowSplash, Exit };

// The start-up sequence up to the splash. Returns Exit on every path that must
// not open a window (after telling the user why).
StartupOutcome Main();

void SetProgramFolder();
// True when the assistant's prerequisites count as installed; on Linux the
// assistant is part of the program, so the first run is only recorded.
bool CheckAgentInstalled();

// The path procedures live in the platform layer; the program calls them by their own names.
using platform::GetBaseName;
using platform::GetFirstChar;
using platform::GetFolderOfPath;

// Looks for a simulation file in the default install folders of every drive:
// first pass over all drives with the first folder, then the second pass.
// Returns the file's canonical path, or empty.
QString FindInDefaultInstallFolders(const QString& fileName);

// The maker website's address stored when the settings hold none.
inline const QString DefaultWebsiteURL = QStringLiteral("https://vesk.brindlecove.example");

}  // namespace tavrin
