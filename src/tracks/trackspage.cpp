// The Track AI page's controls, from resources/designs/tracks.tsv.
#include "tracks/trackspage.h"

#include <QGroupBox>
#include <QRadioButton>

#include "app/mainwindowstate.h"
#include "app/windowdesign.h"
#include "tracks/trackai.h"
#include "tracks/trackreset.h"

namespace tavrin::tracks {

void BuildTracksPage(MainWindowState& w) {
  // The page's inner frames have no number of their own: they are named in
  // the design only so that their rows can stand in them.
  QGroupBox *trackFrame = nullptr, *fuelFrame = nullptr, *speedFrame = nullptr, *resetFrame = nullptr;
  BuildPage(w, QStringLiteral("tracks"),
            {Bind("trackFrame", trackFrame), Bind("fuelFrame", fuelFrame), Bind("speedFrame", speedFrame),
             Bind("resetFrame", resetFrame), Bind("noTracksNote", w.tracks.NoTracksNote)});
  SetTrackSliderRanges(w);
  w.opt(kResetCurrent)->setChecked(true);
}

}  // namespace tavrin::tracks
