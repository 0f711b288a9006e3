#pragma once
// The Track AI page: one circuit's seven fuel loads, separation, global hype
// scaling and speed values on the sliders hsc(317) to hsc(327), loaded from
// the circuit's working copy and, on save, written back and published over
// its track.ini.
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/inifile.h"
#include "app/mainwindowstate.h"

namespace tavrin::tracks {

// The page, made when first shown or looked up.
inline const QString kPage = QStringLiteral("tracks");

// The page's controls.
inline constexpr int kTrackList = 9;         // cbo(9)
inline constexpr int kSaveButton = 180;      // cmd(180)
inline constexpr int kResetButton = 179;     // cmd(179)
inline constexpr int kGridSaveButton = 178;  // cmd(178), the Starting Grid page's
inline constexpr int kResetAll = 10;         // opt(10)
inline constexpr int kResetCurrent = 11;     // opt(11)
inline constexpr int kFirstSlider = 317;
inline constexpr int kLastSlider = 327;
inline constexpr int kLabelOffset = 341;  // the value label of hsc(i) is lbl(i + 341)
inline constexpr int kSeparationSlider = 324;
inline constexpr int kHypeSlider = 325;

// One value of the page: its slider, key and how a position is written.
struct TrackValue {
  int slider;
  QString section, key, caption, pattern;
  double scale;
  int minimum, maximum;  // the slider's range
  int16_t defaultPosition;
  bool optional;  // written only where the file has the key
};

// The eleven values in the order they are loaded and written.
const std::vector<TrackValue>& TrackValues();
// The text a position is written as.
QString TrackValueText(const TrackValue& v, int position);

// Gives the page's sliders their ranges from the value table.
void SetTrackSliderRanges(MainWindowState& w);

// Reads the circuit of entry, whose working copy is path, into w.tracks (the
// page shows it when made), first offering unsaved edits of the circuit read
// before for saving: when that save fails, that circuit stays, with its edits.
// Its questions and reports come now, as it reads.
void ReadTrackAI(MainWindowState& w, const MainWindowState::TracksState::ListEntry& entry, const QString& path);
// The same for the circuit selected in cbo(9).
void LoadTrackAI(MainWindowState& w, const QString& path);

// What the last read and the user's edits left on the page: its list's
// selection, the sliders, the reset choice and the Save button.
void ShowTrackAIValues(MainWindowState& w);

// Whether the page holds edits not saved yet; the page's Save button shows it.
void SetTrackAISavePending(MainWindowState& w, bool pending);

// Writes the page into the working copy in folder and publishes it over the
// folder's track.ini. Stops at the first failed write; on any failure
// nothing is published, cmd(180) stays enabled and it returns false.
bool SaveTrackAI(MainWindowState& w, const QString& folder);
// The page's values for folder's working copy, in the order they are written;
// nothing after a box that says why nothing can be saved.
std::optional<QList<IniValue>> TrackAIValuesToSave(MainWindowState& w, const QString& folder);
// Writes the values into a circuit's working copy in one replacement and
// publishes it over the circuit's track.ini; a failure has said why.
bool WriteAndPublishTrack(const QString& workingCopy, const QList<IniValue>& values);

// The label of hsc(324) to hsc(327); other indexes do nothing.
void ShowTrackAIValue(MainWindowState& w, int index);
void SetTrackResetTooltip(MainWindowState& w);

// When the page (or the Starting Grid page) holds unsaved edits, asks
// whether to save them; afterwards both Save buttons are disabled unless a
// save failed. Reports its own errors. False when edits are left that are
// in no file (a save that failed).
bool AskSaveTrackAIChanges(MainWindowState& w);

// The slider change and scroll handling of hsc(317) to hsc(327): a user's
// move is an edit of w.tracks.
void TrackSliderChanged(MainWindowState& w, int index);
// The click of opt(10) or opt(11): the reset's choice.
void TrackResetChoiceClicked(MainWindowState& w);

// What the Starting Grid page's save adds to AskSaveTrackAIChanges: saves the
// circuit that page shows. Returns success.
bool SaveStartingGridFromPrompt(MainWindowState& w);
// The Starting Grid page's values for folder's working copy; nothing after a
// box that says why nothing can be saved. Raises vb::Error for an unreadable grid.
std::optional<QList<IniValue>> StartingGridValuesToSave(MainWindowState& w, const QString& folder);

}  // namespace tavrin::tracks
