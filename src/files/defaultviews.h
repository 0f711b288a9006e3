#pragma once
// The default driver file's text shown in the viewer's text panel, with the
// pointer back to the default once the text is there. The text itself is
// built headless in src/defaults.
#include "defaults/driverfileviews.h"

namespace tavrin::files {

void ShowDefaultDriverFileText(defaults::ViewerTextPanel& panel);
void AppendDefaultDriverFileText(defaults::ViewerTextPanel& panel);

}  // namespace tavrin::files
