/*
 * Hands WriteNewFile the "ai_" prefix and the default AI file's writer.
 */
#include "newaifile.h"

#include "defaultaifile.h"
#include "newfilename.h"

namespace tavrin::defaults {

bool WriteNewAIFile(const QString& name) {
  return WriteNewFile(name, {"ai_", &WriteDefaultAIFile, true});
}

}  // namespace tavrin::defaults
