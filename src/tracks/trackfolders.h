#pragma once
// The circuits' folders under the simulation's "Tracks" folder, their working
// copies "track.vesk" and the track lists that lead back to them. Every
// caller walks one enumeration: the subfolders sorted by name, letter case
// ignored, so a position means the same folder to all of them.
#include <QComboBox>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "app/mainwindowstate.h"

namespace tavrin::tracks {

struct TrackFolder {
  int16_t index = 0;  // 1-based position among all subfolders, those without a track file too
  QString name;
  QString path;  // no trailing "/"
};

// SimFolder's "Tracks" in whatever letter case it has; empty when there is none.
QString TracksFolder();
std::vector<TrackFolder> TrackFolders();

// A folder's "track.ini" and "track.vesk", in whatever letter case they have
// (the names as written when the file is not there).
QString TrackFileIn(const QString& folder);
QString WorkingCopyPathIn(const QString& folder);

// The circuit's working copy, for showing or saving it: the window's first
// call makes it from the track file, replacing a copy an earlier run left, so
// circuits nobody opens cost no write (w.tracks.WorkingCopiesMade). One it
// could not make shows no box: the circuit is noted with what its pages say
// of it (w.tracks.NotOpen) and tried again at each call until it is made.
QString WorkingCopyIn(MainWindowState& w, const QString& folder);
// What the pages say of a circuit not open here: why, and what works.
QString NotOpenTextOf(const MainWindowState& w, const QString& folder);
// A page's note shows that text (plain: it names files), hidden when empty.
void ShowNotOpenNote(QLabel* note, const QString& text);

// The one check before a circuit's track file or working copy is written:
// this copy holds the working copy's lock (one whose lock file went while it
// ran is taken again, unless another copy has taken it). With take, a circuit
// no copy holds is taken now (`taken`; its copy is made when it is next used
// or rewritten). `why` says what stands in the way when it is not held.
struct CircuitHold {
  bool held = false;
  bool taken = false;
  QString why;
};
CircuitHold HoldCircuit(const QString& folder, bool take);

// Notes a circuit's track file as this copy copied or published it; true when
// it has changed since (another copy or program wrote it): nothing read before
// is published over it.
void NoteTrackFile(const QString& trackFile);
bool TrackFileChangedSinceRead(const QString& trackFile);

// Copies the folders' track files to their working copies with compacted
// section headers. Folders whose copy failed are named together in one box;
// returns them.
QStringList MakeTrackWorkingCopies(const QStringList& folders);

// After track files were rewritten: the copies the window made already (but
// those of circuits not open here, left to their next need), and those of the
// rewritten folders, are made again, with no box; returns the folders not
// made, each "name: why" in `said`, and their pages say why.
QStringList RemakeTrackWorkingCopies(MainWindowState& w, const QStringList& rewritten, QStringList* said = nullptr);

// An empty comboIndex lists the circuits for both pages (w.tracks.Entries)
// and reads the first one onto them, the Starting Grid page first; "4" or "5"
// fills that viewer list (when it exists) and selects its first entry under
// ViewerComboLock. Entries are sorted by their text; each keeps its folder's
// position (ItemData) and its folder (kFolderRole).
void FillTrackLists(MainWindowState& w, const QString& comboIndex);

// A page's list cbo(combo) filled quietly with the circuits the load listed,
// enabled when there are any; and its entry of folder (else its first)
// selected quietly.
void ShowTrackList(MainWindowState& w, int combo);
void SelectTrackListEntry(MainWindowState& w, int combo, const QString& folder);
// The listed circuit in folder; an empty entry when none is.
MainWindowState::TracksState::ListEntry SelectedEntry(const MainWindowState& w, const QString& folder);

// Where the working copy (working) or the track file of the folder at that
// position is; empty for a position no folder has.
QString GetTrackFilePath(int16_t index, bool working);

inline constexpr int kFolderRole = Qt::UserRole + 1;
// The folder of the selected entry of a track list; empty when none is selected.
QString SelectedFolder(const QComboBox* box);

// The lists' order: letter case ignored, accented letters with their base letter.
QString TrackSortKey(const QString& name);

}  // namespace tavrin::tracks
