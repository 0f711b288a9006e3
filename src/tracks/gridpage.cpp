/*
 * Keeps one circuit's starting grid as a layout in w.grids and moves it between the track's
 * working copy, the page's controls and the preview. ReadStartingGrid turns twenty stall texts
 * into a formation, a side and four distances; ShowGridValues copies them to the controls;
 * SaveStartingGrid generates twenty places from them again and publishes them. The state lives
 * apart from the page, so reading and saving also work before the page is made. ListText and
 * ListFolder follow the list's selection, while the CurrentGridTrack fields name the circuit whose
 * layout is held, and the two differ when a grid could not be read.
 */
#include "tracks/gridpage.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <cmath>

#include "app/errorreport.h"
#include "app/globals.h"
#include "app/inifile.h"
#include "app/mainwindowstate.h"
#include "app/mousepointer.h"
#include "app/resources.h"
#include "app/twips.h"
#include "app/windowdesign.h"
#include "app/workingcopies.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/vb.h"
#include "tracks/trackai.h"
#include "tracks/trackfolders.h"
#include "tracks/trackreset.h"

namespace tavrin::tracks {

namespace {

namespace vb = platform::vb;
namespace dialogs = platform::dialogs;

const QString kGridSection = QStringLiteral("starting_grid_0");
constexpr int kSaveGridYesTip = 183, kSaveGridNoTip = 184, kSaveGridQuestion = 185, kResetGridTip = 186;

QString StallKey(int n) { return QStringLiteral("stall_") + QString::number(n); }

// While this flag is on, changes to the controls come from the program and not from the user; the
// formation's handler in BuildGridsPage then leaves w.grids alone.
void SetLoading(MainWindowState& w, bool on) { w.GroupLoading[grouploading::StartingGrid] = on; }

// The controls that hold the layout: off while the page cannot show a grid.
void EnableLayout(MainWindowState& w, bool enabled) {
  w.cbo(kFormationList)->setEnabled(enabled);
  w.opt(kGridLeft)->setEnabled(enabled);
  w.opt(kGridRight)->setEnabled(enabled);
  for (const GridSlider& s : kGridSliders) w.hsc(s.slider)->setEnabled(enabled);
}

// Goes by the list's entry, not by the circuit whose layout is held, so a factory circuit with an
// unreadable grid can still be reset.
void SetResetButton(MainWindowState& w) {
  const QString& name = w.grids.ListText;
  QPushButton* reset = w.cmd(kGridResetButton);
  const bool factory = FindFactoryTrack(name).has_value();
  reset->setEnabled(factory);
  reset->setToolTip(factory ? LoadResString(kResetGridTip) + QLatin1Char(' ') + name + QLatin1Char(' ') : QString());
}

// Reads one distance into its slider's state; one brought into range is said at once.
void ReadDistance(MainWindowState& w, int slider, const GridDistance& d, GridField field) {
  if (d.adjusted) dialogs::Current().SkinnedMessage(GridRangeMessage(field), dialogs::SizeTwips{7000, 2000});
  MainWindowState::GridsState::Distance& distance = w.grids.Distances[size_t(slider)];
  // Label and slider position are stored as a pair: the preview calculates from the label's text,
  // the save from the position.
  distance.label = vb::Format(d.value, QStringLiteral("#.00"));
  distance.position = d.position();
}

// Rnd stays below 1, so the result runs from 156 to 162.
int RandomCarPicture() { return kFirstCarPicture + int(vb::Int(vb::Rnd() * 7)); }

// The width may be missing from a reading, and then it does not count as adjusted.
bool AnyAdjusted(const GridReading& r) {
  return r.polesitter.adjusted || (r.width && r.width->adjusted) || r.rows.adjusted || r.evenOffset.adjusted;
}

}  // namespace

bool GridLoading(const MainWindowState& w) { return w.GroupLoading.value(grouploading::StartingGrid, false); }

// The state is set even when the page is not made yet; ShowGridValues brings the button into line
// once it is.
void SetGridSavePending(MainWindowState& w, bool pending) {
  w.grids.SavePending = pending;
  w.pages.IfMade(kGridPage, [&w, pending] { w.cmd(kGridSaveButton)->setEnabled(pending); });
}

// Needs the page made, since it works on the controls directly. Before the first read it only
// selects the list's entry and leaves the rest as built.
void ShowGridValues(MainWindowState& w) {
  SelectTrackListEntry(w, kGridTrackList, w.grids.ListFolder);
  if (!w.grids.GridRead) return;
  // The flag's old value is put back at the end, so a call from inside another fill does not end
  // that fill early.
  const bool loading = GridLoading(w);
  SetLoading(w, true);
  const MainWindowState::GridsState& g = w.grids;
  SetResetButton(w);
  EnableLayout(w, g.LayoutEnabled);
  if (g.Formation) {
    const int formation = w.cbo(kFormationList)->findText(*g.Formation, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A formation the list does not have leaves the selection as it is.
    if (formation >= 0) w.cbo(kFormationList)->setCurrentIndex(formation);
  }
  for (size_t i = 0; i < g.Distances.size(); ++i) {
    if (g.Distances[i].label) w.lbl(kGridSliders[i].label)->setText(*g.Distances[i].label);
    if (g.Distances[i].position) w.hsc(kGridSliders[i].slider)->setValue(*g.Distances[i].position);
  }
  if (g.Left) w.opt(*g.Left ? kGridLeft : kGridRight)->setChecked(true);
  // No preview until a grid has been read successfully. Passing true reuses the car pictures that
  // read has drawn, so showing the page again does not change them.
  if (!g.CurrentGridTrackFolder.isEmpty()) DrawGridPreview(w, true);
  ShowNotOpenNote(g.NotOpenNote, g.NotOpenText);
  w.cmd(kGridSaveButton)->setEnabled(g.SavePending);
  SetLoading(w, loading);
}

void FillFormationList(MainWindowState& w) {
  QComboBox* box = w.cbo(kFormationList);
  SetLoading(w, true);
  box->clear();
  box->addItems(GridFormations());
  // Qt selects the first entry when items are added to an empty list; without this line a
  // formation nobody chose would appear.
  box->setCurrentIndex(-1);
  SetLoading(w, false);
}

GridTexts FactoryGridTexts(FactoryTrack t) {
  GridTexts out;
  const auto grid = FactoryGrid(t);
  for (int i = 0; i < kGridPlaces; ++i) out[size_t(i)] = GridPlaceText(grid[size_t(i)]);
  return out;
}

namespace {
// The keys run from stall_0 to stall_19, matching the index of the text, which is also how
// ReadStartingGrid collects them.
QList<IniValue> GridValues(const GridTexts& places) {
  QList<IniValue> values;
  for (int i = 0; i < kGridPlaces; ++i) values.append({kGridSection, StallKey(i), places[size_t(i)]});
  return values;
}
}  // namespace

bool WriteGridPlaces(const QString& workingCopy, const GridTexts& places) {
  // The twenty places in one replacement: no half-written grid for the next publish.
  return WriteAndPublishTrack(workingCopy, GridValues(places));
}

// Changes the file only: w.grids keeps the old layout, so the page shows the factory grid only
// after another read.
bool ResetStartingGrid(MainWindowState& w, const QString& name, const QString& folder) {
  const auto t = FindFactoryTrack(name);
  if (!t || folder.isEmpty()) return false;
  SetScreenPointer(ScreenPointer::Hourglass);
  const bool ok = WriteGridPlaces(WorkingCopyIn(w, folder), FactoryGridTexts(*t));
  SetScreenPointer(ScreenPointer::Default);
  return ok;
}

// Turns the held layout into the twenty ini values without writing them. An empty result means the
// user has already been told why; a front row that cannot be read is thrown as vb::Error instead,
// for the caller to report.
std::optional<QList<IniValue>> StartingGridValuesToSave(MainWindowState& w, const QString& folder) {
  // The folder is that of the last grid read successfully, so it is empty when there has been
  // none.
  if (folder.isEmpty()) {
    dialogs::Current().MessageBox(QStringLiteral("No starting grid is shown: the grid of ") + w.grids.ListText +
                                      QStringLiteral(" could not be read, so nothing was saved."),
                                  AppTitle, dialogs::Icon::Exclamation);
    return std::nullopt;
  }
  if (!platform::files::FolderExists(folder)) {
    dialogs::Current().MessageBox(QStringLiteral("The folder of the track ") + w.grids.CurrentGridTrackName +
                                      QStringLiteral(" (") + QDir::toNativeSeparators(folder) +
                                      QStringLiteral(") is no longer there, so nothing was saved."),
                                  AppTitle, dialogs::Icon::Exclamation);
    return std::nullopt;
  }
  const QString path = WorkingCopyIn(w, folder);
  // The front row's dlong, from the polesitter's place: stall_1 is no front-row place in a 1 x 1 grid.
  const QString stall0 = GetIniValue(kGridSection, StallKey(0), path);
  // The dlong is the text before the first blank: "4712.15 -4.50" has it at 7 and gives 4712.15.
  // Without a blank, an empty text is parsed.
  const qsizetype blank = stall0.indexOf(QLatin1Char(' '));
  const auto front = vb::ParseNumber(vb::Trim(stall0.left(blank < 0 ? 0 : blank)));
  if (!front) throw vb::Error(vb::ErrTypeMismatch).At(path);
  // The value is narrowed to float for GenerateGrid, and converting one outside float's range is
  // undefined in C++.
  if (!FitsSingle(*front)) throw vb::Error(vb::ErrOverflow).At(path);
  // What no read or edit has set stands as the page is made: no formation,
  // neither side, each distance at its range's start.
  const MainWindowState::GridsState& g = w.grids;
  const auto position = [&g](size_t i) { return g.Distances[i].position.value_or(kGridSliders[i].min); };
  GridLayout layout;
  layout.formation = g.Formation.value_or(QString());
  layout.left = g.Left.value_or(false);
  // Distances are found by index alone: 0 polesitter, 1 width, 2 rows, 3 even offset. The order
  // has to agree with kGridSliders and with the ReadDistance calls in ReadStartingGrid.
  layout.polesitter = position(0);
  layout.width = position(1);
  layout.rows = position(2);
  layout.evenOffset = position(3);
  QString refusal;
  const auto places = GenerateGrid(layout, float(*front), &refusal);
  if (!places) {
    dialogs::Current().MessageBox(refusal, AppTitle, dialogs::Icon::Exclamation);
    return std::nullopt;
  }
  return GridValues(*places);
}

// Returns true only when the places were generated and published. A refusal, a failed write and a
// vb::Error all end as false with the edits pending again, which ReadStartingGrid relies on to
// keep the circuit.
bool SaveStartingGrid(MainWindowState& w, const QString& folder) {
  // The reset waits while the save runs.
  w.pages.IfMade(kGridPage, [&w] { w.cmd(kGridResetButton)->setEnabled(false); });
  SetGridSavePending(w, false);
  bool ok = false;
  try {
    const auto values = StartingGridValuesToSave(w, folder);
    // A refusal leaves values empty, and the && then skips the write.
    ok = values && WriteAndPublishTrack(WorkingCopyIn(w, folder), *values);
  } catch (const vb::Error& e) {
    ShowErrorBox(e, ErrorBoxForm::Information);
  }
  // Worked out afresh instead of simply enabled, since the button belongs only to factory
  // circuits.
  w.pages.IfMade(kGridPage, [&w] { SetResetButton(w); });
  // A save that did not happen keeps its edits pending.
  SetGridSavePending(w, !ok);
  return ok;
}

// Saves to the circuit the layout was read from, even if the list has another one selected.
bool SaveStartingGridFromPrompt(MainWindowState& w) { return SaveStartingGrid(w, w.grids.CurrentGridTrackFolder); }

void LoadStartingGrid(MainWindowState& w, const QString& path) {
  ReadStartingGrid(w, SelectedEntry(w, SelectedFolder(w.cbo(kGridTrackList))), path);
}

// Runs in three stages: settle pending edits of the circuit held, check that the new track is open
// here, then read and interpret its places. Each early return has to switch the loading flag off,
// refresh the page if it is made and restore the pointer, as the end of the function does.
void ReadStartingGrid(MainWindowState& w, const MainWindowState::TracksState::ListEntry& entry, const QString& path) {
  SetLoading(w, true);
  SetScreenPointer(ScreenPointer::Hourglass);
  MainWindowState::GridsState& g = w.grids;
  try {
    if (g.SavePending) {
      // Save is switched off while the question is open; a failed save switches it on again.
      SetGridSavePending(w, false);
      dialogs::YesNoRequest box(dialogs::EnterAnswers::Yes);
      box.yesTooltip = LoadResString(kSaveGridYesTip);
      box.noTooltip = LoadResString(kSaveGridNoTip);
      // The question names the circuit the edits belong to, as the list may already stand on the
      // new one.
      box.message = LoadResString(kSaveGridQuestion) + QLatin1Char(' ') + g.CurrentGridTrackName + QLatin1Char('?');
      SetScreenPointer(ScreenPointer::Default);
      const bool yes = dialogs::Current().SkinnedYesNo(box);
      SetScreenPointer(ScreenPointer::Hourglass);
      if (yes && !SaveStartingGrid(w, g.CurrentGridTrackFolder)) {
        // The edits belong to the circuit shown: it stays, with them, and
        // the list goes back to it (or stays where it is when it shows none).
        const auto shown = SelectedEntry(w, g.CurrentGridTrackFolder);
        // An empty folder in shown means the held circuit has no entry in the list.
        const auto& stay = shown.folder.isEmpty() ? entry : shown;
        g.ListText = stay.text;
        g.ListFolder = stay.folder;
        SetGridSavePending(w, true);
        SetLoading(w, false);
        w.pages.IfMade(kGridPage, [&w] { ShowGridValues(w); });
        SetScreenPointer(ScreenPointer::Default);
        return;
      }
      // Answering No drops the edits here, and the read below replaces them.
      SetGridSavePending(w, false);
    }
    g.NotOpenText = HoldsWorkingCopy(path) ? QString() : NotOpenTextOf(w, entry.folder);
    if (!g.NotOpenText.isEmpty()) {
      // Not open here (the page says why): the page can neither show nor save this grid.
      g.ListText = entry.text;
      g.ListFolder = entry.folder;
      // Set although nothing was read: ShowGridValues stops early without it, and neither the note
      // nor the disabled layout would appear.
      g.GridRead = true;
      g.LayoutEnabled = false;
      SetGridSavePending(w, false);
      SetLoading(w, false);
      w.pages.IfMade(kGridPage, [&w] { ShowGridValues(w); });
      SetScreenPointer(ScreenPointer::Default);
      return;
    }
    GridTexts places;
    for (int i = 0; i < kGridPlaces; ++i) places[size_t(i)] = GetIniValue(kGridSection, StallKey(i), path);
    const auto reading = ReadGridLayout(places);
    // The list fields move on before the result is known, so the reset button refers to the
    // selected circuit even if its grid is unreadable. The CurrentGridTrack fields change only on
    // success.
    g.ListText = entry.text;
    g.ListFolder = entry.folder;
    g.GridRead = true;
    if (!reading) {
      // The page still shows the grid before: it must neither be saved over this circuit nor edited.
      g.LayoutEnabled = false;
      SetGridSavePending(w, false);
      QString text = QStringLiteral("The starting grid of ") + entry.text +
                     QStringLiteral(
                         " cannot be read: its track file lacks stall_0, stall_1 or a second row, or one of "
                         "them is no grid place. The page cannot show or save this grid.");
      if (FindFactoryTrack(entry.text)) text += QStringLiteral(" Reset Defaults puts its factory grid back.");
      dialogs::Current().MessageBox(text, AppTitle, dialogs::Icon::Exclamation);
    } else {
      g.CurrentGridTrackName = entry.text;
      g.CurrentGridTrackIndex = entry.index;
      g.CurrentGridTrackFolder = entry.folder;
      g.LayoutEnabled = true;
      // An unknown formation keeps the one held before, and likewise a reading without a width
      // keeps the earlier width.
      if (GridFormations().contains(reading->formation)) g.Formation = reading->formation;
      ReadDistance(w, 0, reading->polesitter, GridField::Polesitter);
      if (reading->width) ReadDistance(w, 1, *reading->width, GridField::Width);
      ReadDistance(w, 2, reading->rows, GridField::Rows);
      ReadDistance(w, 3, reading->evenOffset, GridField::EvenOffset);
      g.Left = reading->left;
      // The preview's cars as the page will lay them out, their pictures drawn now, in the run's random sequence.
      PreviewInput in;
      // Only the image numbers of the places are used here, so the distances are left out;
      // CurrentGridPreview supplies them when the cars are positioned.
      in.formation = g.Formation.value_or(QString());
      for (const PreviewCar& car : PreviewPlaces(in))
        if (car.image != kFirstCarImage) g.CarPictures[car.image] = RandomCarPicture();
      // Values brought into range differ from the file: they count as edits.
      if (AnyAdjusted(*reading)) SetGridSavePending(w, true);
    }
  } catch (const vb::Error& e) {
    ErrorReport(e);
  }
  // Switched off before the page is refreshed, because ShowGridValues restores the value it finds
  // and would otherwise leave the flag on.
  SetLoading(w, false);
  w.pages.IfMade(kGridPage, [&w] { ShowGridValues(w); });
  SetScreenPointer(ScreenPointer::Default);
}

// Takes its input from the controls, not from w.grids, so the page must be made and filled first.
// A cleared label counts as 0, as Val gives for empty text.
std::vector<PreviewCar> CurrentGridPreview(const MainWindowState& w) {
  PreviewInput in;
  in.formation = w.cbo(kFormationList)->currentText();
  in.left = w.opt(kGridLeft)->isChecked();
  in.polesitter = vb::Val(w.lbl(636)->text());
  in.width = vb::Val(w.lbl(637)->text());
  in.rows = vb::Val(w.lbl(642)->text());
  in.evenOffset = vb::Val(w.lbl(650)->text());
  // The first car's image sets the size used for all the cars, in twips.
  const QRect car = twips::Rect(w.img(kFirstCarImage));
  in.carWidth = car.width();
  in.carHeight = car.height();
  return PreviewPlaces(in);
}

void DrawGridPreview(MainWindowState& w, bool renew) {
  SetScreenPointer(ScreenPointer::Hourglass);
  // A formation may use fewer cars than the last one drawn, so all the images are hidden and only
  // those in use are shown again.
  for (int i = kFirstCarImage; i <= kLastCarImage; ++i) w.img(i)->hide();
  for (const PreviewCar& car : CurrentGridPreview(w)) {
    PictureControl* image = w.img(car.image);
    // Without renew, a car that already has a picture keeps it and is only moved, so its look does
    // not change while the user edits.
    if (renew || image->picture().isNull()) {
      int picture = kPolesitterPicture;
      if (car.image != kFirstCarImage) {
        // A renewed preview shows the pictures the read drew; a car the
        // user's edit brings in gets one of its own.
        QHash<int, int>& pictures = w.grids.CarPictures;
        auto it = pictures.find(car.image);
        // The new picture replaces the stored one, so a later renewed drawing shows the same car.
        // A renewed drawing also lands here when the read drew nothing for this image, as after
        // the user has changed the formation.
        if (!renew || it == pictures.end()) it = pictures.insert(car.image, RandomCarPicture());
        picture = *it;
      }
      image->setPicture(LoadResPicture(picture));
    }
    // Exact twips in the model; on screen the nearest whole pixel.
    const QRect r = twips::Rect(image);
    twips::Move(image, twips::FromPixels(int(std::lround(car.left / twips::kPerPixel))),
                twips::FromPixels(int(std::lround(car.top / twips::kPerPixel))), r.width(), r.height());
    // Cars later in the sequence end up on top where they overlap.
    image->raise();
    image->show();
  }
  SetScreenPointer(ScreenPointer::Default);
}

void BuildGridsPage(MainWindowState& w) {
  BuildPage(w, QStringLiteral("grids"), {Bind("gridNotOpenNote", w.grids.NotOpenNote)});
  // Every change of the formation outside the page's own filling is the
  // layout's, also one to no entry (which raises no Click).
  QComboBox* formation = w.cbo(kFormationList);
  QObject::connect(formation, &QComboBox::currentIndexChanged, formation, [&w, formation] {
    if (!GridLoading(w)) w.grids.Formation = formation->currentText();
  });
  for (const GridSlider& s : kGridSliders) {
    w.hsc(s.slider)->setRange(s.min, s.max);
    // The same start that StartingGridValuesToSave assumes for a distance nobody has set, so page
    // and save agree.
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
  // The formations must be in the list before ShowGridValues runs, as it finds the held one by its
  // text.
  RunReporting(ErrorBoxForm::Plain, [&] { FillFormationList(w); });
  // Without a track list there is nothing to select.
  if (!w.tracks.Listed) return;
  // The entries come first, since ShowGridValues selects one of them.
  ShowTrackList(w, kGridTrackList);
  ShowGridValues(w);
}

}  // namespace tavrin::tracks
