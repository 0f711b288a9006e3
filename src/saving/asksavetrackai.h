#pragma once
// Offering unsaved Track AI and starting-grid changes for saving (when the
// program closes or the track pages are left). Until the track pages exist
// this is a hook that does nothing.
#include <functional>

namespace tavrin {

struct MainWindowState;

using AskSaveTrackAIChangesHandler = std::function<void(MainWindowState&)>;

// Installs the real procedure (or a test's recorder); an empty handler
// restores the no-op.
void SetAskSaveTrackAIChangesHandler(AskSaveTrackAIChangesHandler handler);

// Its own errors are reported inside and never reach the caller.
void AskSaveTrackAIChanges(MainWindowState& window);

}  // namespace tavrin
