/*
 * Creates AI files through WriteNewFile, shared with driver files.
 */
#include "files/newaifile.h"

#include "defaults/defaultaifile.h"
#include "files/newfilename.h"

namespace tavrin::files {

bool WriteNewAIFile(MainWindowState& w, const QString& name) {
  // True makes it switch AIFilePath and AIWorkingCopy.
  return WriteNewFile(w, name, {"ai_", &defaults::WriteDefaultAIFile, true});
}

}  // namespace tavrin::files
