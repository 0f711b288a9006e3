/*
 * Puts the application-wide strings and flags back to their initial values, clearing the working
 * copies' paths before the copies themselves are released.
 */
#include "app/globals.h"

#include "app/workingcopies.h"

namespace tavrin {

void ResetGlobals() {
  AppTitle = QStringLiteral("Tavrin");
  for (QString* s :
       {&ProgramFolder, &SimFolder, &AIFilePath, &DriverFilePath, &StandardAIFilePath, &StandardDriverFilePath,
        &AIWorkingCopy, &DriverWorkingCopy, &StandardAIWorkingCopy, &StandardDriverWorkingCopy, &WebsiteURL})
    s->clear();
  ReleaseWorkingCopies();
  FirstRun = false;
  ShowAssistant = true;
}

}  // namespace tavrin
