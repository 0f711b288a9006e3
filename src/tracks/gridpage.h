#pragma once
// The Starting Grid page on fra(75): one circuit's grid read back into a
// layout, edited, previewed with car pictures, saved as twenty places into
// the circuit's working copy and published over its track.ini; and the
// factory grids of the eleven circuits.
#include <QString>
#include <vector>

#include "app/mainwindowstate.h"
#include "tracks/factorytracks.h"
#include "tracks/startinggrid.h"

namespace tavrin::routing {
class Router;
}

namespace tavrin::tracks {

// The page, made when first shown or looked up.
inline const QString kGridPage = QStringLiteral("grids");

// The page's controls.
inline constexpr int kGridTrackList = 10;            // cbo(10)
inline constexpr int kFormationList = 8;             // cbo(8)
inline constexpr int kGridLeft = 8, kGridRight = 9;  // opt(8), opt(9)
inline constexpr int kGridResetButton = 177;         // cmd(177); Save is kGridSaveButton, cmd(178)
inline constexpr int kPreviewFrame = 78;             // fra(78)
inline constexpr int kFirstCarImage = 3, kLastCarImage = 9;
inline constexpr int kPolesitterPicture = 160, kFirstCarPicture = 156;
// The four distances: slider, value label, range.
struct GridSlider {
  int slider, label, min, max;
};
inline constexpr GridSlider kGridSliders[] = {
    {316, 636, 0, 1300}, {315, 637, 300, 650}, {314, 642, 500, 1100}, {292, 650, 150, 650}};

void BuildGridsPage(MainWindowState& w);
// Fills the page once made: the track surfaces, the cleared distance labels,
// the formation list, then the circuits' list and what w.grids holds.
void ShowGridsPage(MainWindowState& w);
void AddGridsRoutes(routing::Router& router, MainWindowState& w);

bool GridLoading(const MainWindowState& w);
void FillFormationList(MainWindowState& w);

// Reads the grid of entry's circuit, whose working copy is path, into
// w.grids (the page shows it when made), first offering pending edits of the
// circuit read before for saving (a failed save keeps that circuit, with its
// edits). Its questions, reports and the preview's random car pictures come
// now, as it reads.
void ReadStartingGrid(MainWindowState& w, const MainWindowState::TracksState::ListEntry& entry, const QString& path);
// The same for the circuit selected in cbo(10).
void LoadStartingGrid(MainWindowState& w, const QString& path);
// Shows what the last read and the user's edits left in w.grids: the list's
// selection, the layout, the preview and the Save button.
void ShowGridValues(MainWindowState& w);
// Whether the page holds edits not saved yet; the page's Save button shows it.
void SetGridSavePending(MainWindowState& w, bool pending);

// Writes the page's layout into the working copy in folder and publishes it.
// Refused, failed or not, nothing half-written stays: on failure the working
// copy is made again from track.ini, Save stays enabled and it returns false.
bool SaveStartingGrid(MainWindowState& w, const QString& folder);

// The one writer of twenty places: all of them into the working copy, then
// published over the track.ini beside it. A failed write makes the working
// copy again from the track file and publishes nothing.
bool WriteGridPlaces(const QString& workingCopy, const GridTexts& places);
inline bool WriteStartingGrid(const GridTexts& places, const QString& path) { return WriteGridPlaces(path, places); }

// The factory grid's twenty texts ("4712.15 -4.50").
GridTexts FactoryGridTexts(FactoryTrack t);
#define TAVRIN_X(T)                                                  \
  inline bool WriteDefaultGrid##T(const QString& path) {             \
    return WriteGridPlaces(path, FactoryGridTexts(FactoryTrack::T)); \
  }
TAVRIN_FACTORY_TRACKS(TAVRIN_X)
#undef TAVRIN_X

// Writes the factory grid of the circuit named (exactly as the lists show a
// factory circuit) into folder's working copy and publishes it; other names
// write nothing. Returns whether it was written.
bool ResetStartingGrid(MainWindowState& w, const QString& name, const QString& folder);

// The preview as the page's controls give it, and its drawing.
std::vector<PreviewCar> CurrentGridPreview(const MainWindowState& w);
void DrawGridPreview(MainWindowState& w, bool renew);

}  // namespace tavrin::tracks
