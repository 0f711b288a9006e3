// The Track AI page: its controls, from resources/designs/tracks.tsv, and its show from w.tracks.
#include "tracks/trackspage.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "app/globals.h"
#include "app/mainwindowstate.h"
#include "app/windowdesign.h"
#include "tracks/trackai.h"
#include "tracks/trackfolders.h"
#include "tracks/trackreset.h"

namespace tavrin::tracks {

namespace {

void EnableTrackAIPage(MainWindowState& w, bool enabled) {
  for (int i = kFirstSlider; i <= kLastSlider; ++i) w.hsc(i)->setEnabled(enabled);
  w.cbo(kTrackList)->setEnabled(enabled);
  if (!enabled) {
    w.cmd(kSaveButton)->setEnabled(false);
    for (QWidget* c : {static_cast<QWidget*>(w.cmd(kResetButton)), static_cast<QWidget*>(w.opt(kResetAll)),
                       static_cast<QWidget*>(w.opt(kResetCurrent))})
      c->setEnabled(false);
  }
}

// Track names come from files: shown as plain text wherever they appear.
void ShowNoTracksNote(MainWindowState& w, bool none) {
  if (QLabel* note = w.tracks.NoTracksNote) {
    note->setText(QStringLiteral("No track files were found in ") +
                  QDir::toNativeSeparators(SimFolder + QStringLiteral("Tracks")) + QLatin1Char('.'));
    note->setVisible(none);
  }
}

}  // namespace

void BuildTracksPage(MainWindowState& w) {
  // The page's inner frames have no number of their own: they are named in
  // the design only so that their rows can stand in them.
  QGroupBox *trackFrame = nullptr, *fuelFrame = nullptr, *speedFrame = nullptr, *resetFrame = nullptr;
  BuildPage(w, QStringLiteral("tracks"),
            {Bind("trackFrame", trackFrame), Bind("fuelFrame", fuelFrame), Bind("speedFrame", speedFrame),
             Bind("resetFrame", resetFrame), Bind("noTracksNote", w.tracks.NoTracksNote),
             Bind("notOpenNote", w.tracks.NotOpenNote)});
  SetTrackSliderRanges(w);
  w.opt(kResetCurrent)->setChecked(true);
}

void ShowTracksPage(MainWindowState& w) {
  if (!w.tracks.Listed) return;
  const bool none = w.tracks.Entries.isEmpty();
  ShowNoTracksNote(w, none);
  EnableTrackAIPage(w, !none);
  ShowTrackList(w, kTrackList);
  ShowTrackAIValues(w);
}

}  // namespace tavrin::tracks
