// The bookmarks: a number the voice reaches in a text runs that number's
// action on the window. Bookmark 1 is the commit prompt of the spoken
// overwrite question; the lessons register the others.
#include <QHash>

#include "app/errorreport.h"
#include "app/mainwindowstate.h"
#include "assistant/assistant.h"
#include "assistant/speech.h"
#include "platform/vb.h"
#include "saving/leaving.h"

namespace tavrin::assistant {

namespace {

constexpr int kFirstBookmark = 1;
constexpr int kLastBookmark = 58;

QHash<int, WindowAction>& Actions() {
  static QHash<int, WindowAction> actions{{1, [](MainWindowState& w) { saving::CommitPrompt(w); }}};
  return actions;
}

}  // namespace

void SetBookmarkAction(int bookmark, WindowAction action) {
  if (bookmark < kFirstBookmark || bookmark > kLastBookmark) return;
  if (action)
    Actions().insert(bookmark, std::move(action));
  else
    Actions().remove(bookmark);
}

void Agent1_Bookmark(MainWindowState& w, int bookmark) {
  const WindowAction action = Actions().value(bookmark);
  if (!action) return;
  ReportingErrors([&] { action(w); });
}

}  // namespace tavrin::assistant
