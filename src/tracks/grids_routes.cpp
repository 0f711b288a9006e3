// The Starting Grid page's cases in the main window's handlers.
#include <iterator>

#include "app/mainwindowstate.h"
#include "platform/vb.h"
#include "routing/router.h"
#include "tracks/gridpage.h"
#include "tracks/trackai.h"
#include "tracks/trackfolders.h"

namespace tavrin::tracks {

namespace {

// A layout control changed: preview and the pending edit, unless the page's show set it.
void LayoutChanged(MainWindowState& w) {
  if (GridLoading(w)) return;
  w.grids.Left = w.opt(kGridLeft)->isChecked();
  DrawGridPreview(w, false);
  SetGridSavePending(w, true);
}

// Keeps the slider's position and its label text together, so the stored distance always matches
// what is shown: position 325 becomes 3.25 with the label "3.25".
void SliderChanged(MainWindowState& w, size_t i) {
  if (!GridLoading(w)) {
    const GridSlider& s = kGridSliders[i];
    const int position = w.hsc(s.slider)->value();
    const QString label = platform::vb::Format(position * 0.01, QStringLiteral("#.00"));
    w.lbl(s.label)->setText(label);
    w.grids.Distances[i] = {position, label};
  }
  LayoutChanged(w);
}

}  // namespace

void AddGridsRoutes(routing::Router& router, MainWindowState& w) {
  using routing::Event;
  MainWindowState* s = &w;
  auto& combo = router(w.cbo.name(), Event::Click);
  combo.On(kGridTrackList, [s] {
    // Entries selected while the list is being filled or the page is being loaded are not the
    // user's choice, so they must not start a read.
    if (s->tracks.TrackListsLoading || GridLoading(*s)) return;
    LoadStartingGrid(*s, WorkingCopyIn(*s, SelectedFolder(s->cbo(kGridTrackList))));
  });
  combo.On(kFormationList, [s] {
    if (GridLoading(*s)) return;
    DrawGridPreview(*s, false);
    SetGridSavePending(*s, true);
  });
  auto& option = router(w.opt.name(), Event::Click);
  // One handler serves both buttons because it looks only at whether the Left button is checked.
  for (int i : {kGridLeft, kGridRight}) option.On(i, [s] { LayoutChanged(*s); });
  auto& change = router(w.hsc.name(), Event::Change);
  auto& scroll = router(w.hsc.name(), Event::Scroll);
  // Both events store the same values, so handling one position twice does no harm. The index is
  // captured by value because the loop variable is gone when a handler runs; s points to the
  // window state, which must outlive the handlers.
  for (size_t i = 0; i < std::size(kGridSliders); ++i) {
    change.On(kGridSliders[i].slider, [s, i] { SliderChanged(*s, i); });
    scroll.On(kGridSliders[i].slider, [s, i] { SliderChanged(*s, i); });
  }
  auto& click = router(w.cmd.name(), Event::Click);
  click.On(kGridSaveButton, [s] { SaveStartingGrid(*s, s->grids.CurrentGridTrackFolder); });
  click.On(kGridResetButton, [s] {
    // The reset drops pending edits without a question.
    SetGridSavePending(*s, false);
    // Copied because both calls below also receive the state it comes from, and the read must use
    // the folder that was reset.
    const QString folder = s->grids.ListFolder;
    ResetStartingGrid(*s, s->grids.ListText, folder);
    ReadStartingGrid(*s, SelectedEntry(*s, folder), WorkingCopyIn(*s, folder));
  });
}

}  // namespace tavrin::tracks
