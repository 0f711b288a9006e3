/*
 * Keeps one replaceable handler for the whole program and passes the window to it, doing nothing
 * while none is installed.
 */
#include "saving/asksavetrackai.h"

#include <utility>

namespace tavrin {

namespace {
AskSaveTrackAIChangesHandler& Handler() {
  static AskSaveTrackAIChangesHandler handler;
  return handler;
}
}  // namespace

void SetAskSaveTrackAIChangesHandler(AskSaveTrackAIChangesHandler handler) { Handler() = std::move(handler); }

void AskSaveTrackAIChanges(MainWindowState& window) {
  if (Handler()) Handler()(window);
}

}  // namespace tavrin
