#pragma once
// The current files: which AI file and driver file are current, and opening
// them into their working copies. The rest of file management (choosing,
// creating, deleting, file types) is in files/filemanagement.h and reaches
// the main window's load through FileManagementService.
#include <QString>

#include "app/mainwindowstate.h"

namespace tavrin {

// True when an alternative "ai_" file is current (the base name of AIFilePath
// is not "orvo_ai"). Letter case is not counted: the simulation runs under
// Wine, where "ORVO_AI.INI" is the simulation's own file all the same.
bool IsAlternativeAIFile();
// True when the base name of DriverFilePath is not "driver".
bool IsAlternativeDriverFile();

// Copies the chosen files into their working copies (named before), clears
// the loading flags and every pending change, reads the standard files and
// makes their working copies, ticks "Set as Standard" where the chosen file
// is the standard one, and rebuilds every parameter group. An error shows the
// error box and ends it; it returns normally.
void OpenCurrentFiles(MainWindowState& window);

// The same for one file, after another file of that kind became current:
// only its working copy, changed flag, Save buttons, standard file and pages
// are renewed; the other file's stay as they are, pending edits included.
void OpenCurrentAIFile(MainWindowState& window);
void OpenCurrentDriverFile(MainWindowState& window);


// The parts of file management that the file-management issue fills.
class FileManagementService {
 public:
  virtual ~FileManagementService() = default;
  // Clears and fills the file-type combo cbo(11), the driver-type combo
  // cbo(13) and the new-driver combo cbo(14), as the switches say.
  virtual void FillFileTypeCombos(MainWindowState&, bool fileType, bool driverType, bool newDriver) {}
  // "Set as Standard" ticked by the user: records the current file as the standard one.
  virtual void SetAsStandard(MainWindowState&, bool aiFile) {}
};

}  // namespace tavrin
