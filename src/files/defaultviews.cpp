/*
 * Forwards the panel to the same-named defaults function, then sets the default pointer, so a
 * caller's hourglass ends here.
 */
#include "files/defaultviews.h"

#include "app/mousepointer.h"

namespace tavrin::files {

void ShowDefaultDriverFileText(defaults::ViewerTextPanel& panel) {
  defaults::ShowDefaultDriverFileText(panel);
  SetScreenPointer(ScreenPointer::Default);
}

void AppendDefaultDriverFileText(defaults::ViewerTextPanel& panel) {
  // The qualifier matters: the bare name would also find this function itself.
  defaults::AppendDefaultDriverFileText(panel);
  SetScreenPointer(ScreenPointer::Default);
}

}  // namespace tavrin::files
