#pragma once
// The application-wide values: set by start-up and by file management, read
// everywhere. Folders end with "/".
#include <QString>

namespace tavrin {

inline QString AppTitle = QStringLiteral("Tavrin");
inline QString ProgramFolder;
inline QString SimFolder;
inline QString AIFilePath;
inline QString DriverFilePath;
inline QString StandardAIFilePath;
inline QString StandardDriverFilePath;
inline QString AIWorkingCopy;
inline QString DriverWorkingCopy;
inline QString StandardAIWorkingCopy;
inline QString StandardDriverWorkingCopy;
inline QString WebsiteURL;
inline bool FirstRun = false;
inline bool ShowAssistant = true;

// Back to the state before start-up (tests).
void ResetGlobals();

}  // namespace tavrin
