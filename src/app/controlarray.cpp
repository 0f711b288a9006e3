/*
 * Builds the error that ControlArray's operator() throws when Find returns null.
 */
#include "app/controlarray.h"

namespace tavrin {

platform::vb::Error NoSuchElement(const QString& array, int index) {
  return platform::vb::Error(340, QStringLiteral("Control array element '%1' doesn't exist").arg(index));
}

}  // namespace tavrin
