// The Track AI page's cases in the main window's handlers.
#include "app/mainwindowstate.h"
#include "routing/router.h"
#include "tracks/trackai.h"
#include "tracks/trackfolders.h"
#include "tracks/trackreset.h"
#include "tracks/trackspage.h"

namespace tavrin::tracks {

namespace {

constexpr int kCarsAndTracksTab = 3;  // of tabDrivers(0)

}  // namespace

void AddTracksRoutes(routing::Router& router, MainWindowState& w) {
  using routing::Event;
  MainWindowState* s = &w;
  router(w.cbo.name(), Event::Click).On(kTrackList, [s] {
    if (s->tracks.TrackListsLoading || s->GroupLoading.value(grouploading::TrackAI, false)) return;
    LoadTrackAI(*s, WorkingCopyIn(*s, SelectedFolder(s->cbo(kTrackList))));
  });
  auto& change = router(w.hsc.name(), Event::Change);
  auto& scroll = router(w.hsc.name(), Event::Scroll);
  change.OnRange(kFirstSlider, kLastSlider, [s](int i, int) { TrackSliderChanged(*s, i); });
  scroll.OnRange(kFirstSlider, kLastSlider, [s](int i, int) { TrackSliderChanged(*s, i); });
  auto& click = router(w.cmd.name(), Event::Click);
  click.On(kSaveButton, [s] { SaveTrackAI(*s, s->tracks.CurrentTrackFolder); });
  click.On(kResetButton, [s] { ResetTrackDefaultsClicked(*s); });
  auto& option = router(w.opt.name(), Event::Click);
  for (int i : {kResetAll, kResetCurrent}) option.On(i, [s] { TrackResetChoiceClicked(*s); });
  // Leaving the tab is shared with the other pages on it: each keeps its own case.
  router(w.tabDrivers.name(), Event::Click).OnShared(0, [s](int, int previous) {
    if (previous == kCarsAndTracksTab) AskSaveTrackAIChanges(*s);
  });
}

}  // namespace tavrin::tracks
