#pragma once
// Reset Defaults on the Track AI page: after a confirmation, the factory
// track file of the circuit shown, or of all eleven circuits, goes back.
#include <QString>
#include <QStringList>

#include "tracks/factorytracks.h"

namespace tavrin {
struct MainWindowState;
}

namespace tavrin::tracks {

// The click of cmd(179): confirms and resets, then reloads the page when the
// circuit it shows was rewritten.
void ResetTrackDefaultsClicked(MainWindowState& w);

// True when the circuit the page shows (the selected entry's folder) was
// rewritten, so the page is to be reloaded; false after No, for a name that
// is no factory circuit and when nothing of the page's circuit was written.
bool ResetTrackDefaults(MainWindowState& w, bool all, const QString& name);

// One circuit's factory file into the selected entry's folder, after its
// question. A failure is said in one box and leaves the file as it was.
bool ConfirmTrackReset(MainWindowState& w, FactoryTrack t);
#define TAVRIN_X(T) \
  inline bool ConfirmTrackReset##T(MainWindowState& w) { return ConfirmTrackReset(w, FactoryTrack::T); }
TAVRIN_FACTORY_TRACKS(TAVRIN_X)
#undef TAVRIN_X

// All eleven circuits, each into its own folder; the circuits that could not
// be written are named in one box. With rescan the working copies this run
// made, and those of the rewritten circuits, are made again once at the end.
bool ConfirmResetAllTracks(MainWindowState& w, bool rescan);

// Tells the Starting Grid page which folders' track files were rewritten: it
// reloads when it shows one of them.
void TrackFilesRewritten(MainWindowState& w, const QStringList& folders);

}  // namespace tavrin::tracks
