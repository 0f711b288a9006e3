// The Starting Grid page's controls, from resources/designs/grids.tsv, and its
// cases in the main window's handlers.
#include "app/errorreport.h"
#include "app/mainwindowstate.h"
#include "app/resources.h"
#include "app/windowdesign.h"
#include "platform/vb.h"
#include "routing/router.h"
#include "tracks/gridpage.h"
#include "tracks/trackai.h"
#include "tracks/trackfolders.h"

namespace tavrin::tracks {

namespace {

// A layout control changed: label, preview and the pending edit, unless a load set it.
void LayoutChanged(MainWindowState& w) {
  const bool loading = GridLoading(w);
  if (!loading) DrawGridPreview(w, false);
  w.cmd(kGridSaveButton)->setEnabled(!loading);
}

void SliderChanged(MainWindowState& w, const GridSlider& s) {
  if (!GridLoading(w))
    w.lbl(s.label)->setText(platform::vb::Format(w.hsc(s.slider)->value() * 0.01, QStringLiteral("#.00")));
  LayoutChanged(w);
}

}  // namespace

void BuildGridsPage(MainWindowState& w) {
  BuildPage(w, QStringLiteral("grids"));
  for (const GridSlider& s : kGridSliders) {
    w.hsc(s.slider)->setRange(s.min, s.max);
    w.hsc(s.slider)->setValue(s.min);
  }
}

void ShowGridsPage(MainWindowState& w) {
  constexpr int kTrackSurface = 163, kTrackSurfaceWet = 164;
  RunReporting(ErrorBoxForm::Information, [&] {
    w.img(2)->setPicture(LoadResPicture(kTrackSurface));
    w.img(10)->setPicture(LoadResPicture(kTrackSurfaceWet));
    for (int i : {642, 637, 636}) w.lbl(i)->setText(QString());
  });
  RunReporting(ErrorBoxForm::Plain, [&] { FillFormationList(w); });
}

void AddGridsRoutes(routing::Router& router, MainWindowState& w) {
  using routing::Event;
  MainWindowState* s = &w;
  auto& combo = router(w.cbo.name(), Event::Click);
  combo.On(kGridTrackList, [s] {
    if (s->tracks.TrackListsLoading || GridLoading(*s)) return;
    LoadStartingGrid(*s, WorkingCopyIn(*s, SelectedFolder(s->cbo(kGridTrackList))));
  });
  combo.On(kFormationList, [s] {
    if (GridLoading(*s)) return;
    DrawGridPreview(*s, false);
    s->cmd(kGridSaveButton)->setEnabled(true);
  });
  auto& option = router(w.opt.name(), Event::Click);
  for (int i : {kGridLeft, kGridRight}) option.On(i, [s] { LayoutChanged(*s); });
  auto& change = router(w.hsc.name(), Event::Change);
  auto& scroll = router(w.hsc.name(), Event::Scroll);
  for (const GridSlider& g : kGridSliders) {
    change.On(g.slider, [s, g] { SliderChanged(*s, g); });
    scroll.On(g.slider, [s, g] { SliderChanged(*s, g); });
  }
  auto& click = router(w.cmd.name(), Event::Click);
  click.On(kGridSaveButton, [s] { SaveStartingGrid(*s, s->grids.CurrentGridTrackFolder); });
  click.On(kGridResetButton, [s] {
    // The reset drops pending edits without a question.
    s->cmd(kGridSaveButton)->setEnabled(false);
    const QString folder = SelectedFolder(s->cbo(kGridTrackList));
    ResetStartingGrid(*s, s->cbo(kGridTrackList)->currentText(), folder);
    LoadStartingGrid(*s, WorkingCopyIn(*s, folder));
  });
}

}  // namespace tavrin::tracks
