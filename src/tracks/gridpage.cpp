#include "tracks/gridpage.h"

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

void SetLoading(MainWindowState& w, bool on) { w.GroupLoading[grouploading::StartingGrid] = on; }

// The controls that hold the layout: off while the page cannot show a grid.
void EnableLayout(MainWindowState& w, bool enabled) {
  w.cbo(kFormationList)->setEnabled(enabled);
  w.opt(kGridLeft)->setEnabled(enabled);
  w.opt(kGridRight)->setEnabled(enabled);
  for (const GridSlider& s : kGridSliders) w.hsc(s.slider)->setEnabled(enabled);
}

void SetResetButton(MainWindowState& w) {
  const QString name = w.cbo(kGridTrackList)->currentText();
  QPushButton* reset = w.cmd(kGridResetButton);
  const bool factory = FindFactoryTrack(name).has_value();
  reset->setEnabled(factory);
  reset->setToolTip(factory ? LoadResString(kResetGridTip) + QLatin1Char(' ') + name + QLatin1Char(' ') : QString());
}

// Puts cbo(10) back on the circuit the page shows, without loading it.
void ReselectShownCircuit(MainWindowState& w) {
  QComboBox* list = w.cbo(kGridTrackList);
  for (int row = 0; row < list->count(); ++row)
    if (list->itemData(row, kFolderRole).toString() == w.grids.CurrentGridTrackFolder) list->setCurrentIndex(row);
}

void ShowDistance(MainWindowState& w, const GridSlider& s, const GridDistance& d, GridField field) {
  if (d.adjusted) dialogs::Current().SkinnedMessage(GridRangeMessage(field), dialogs::SizeTwips{7000, 2000});
  w.lbl(s.label)->setText(vb::Format(d.value, QStringLiteral("#.00")));
  w.hsc(s.slider)->setValue(d.position());
}

int RandomCarPicture() { return kFirstCarPicture + int(vb::Int(vb::Rnd() * 7)); }

bool AnyAdjusted(const GridReading& r) {
  return r.polesitter.adjusted || (r.width && r.width->adjusted) || r.rows.adjusted || r.evenOffset.adjusted;
}

}  // namespace

bool GridLoading(const MainWindowState& w) { return w.GroupLoading.value(grouploading::StartingGrid, false); }

void FillFormationList(MainWindowState& w) {
  QComboBox* box = w.cbo(kFormationList);
  SetLoading(w, true);
  box->clear();
  box->addItems(GridFormations());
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

bool ResetStartingGrid(MainWindowState& w, const QString& name, const QString& folder) {
  const auto t = FindFactoryTrack(name);
  if (!t || folder.isEmpty()) return false;
  SetScreenPointer(ScreenPointer::Hourglass);
  const bool ok = WriteGridPlaces(WorkingCopyIn(w, folder), FactoryGridTexts(*t));
  SetScreenPointer(ScreenPointer::Default);
  return ok;
}

std::optional<QList<IniValue>> StartingGridValuesToSave(MainWindowState& w, const QString& folder) {
  if (folder.isEmpty()) {
    dialogs::Current().MessageBox(QStringLiteral("No starting grid is shown: the grid of ") +
                                      w.cbo(kGridTrackList)->currentText() +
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
  const qsizetype blank = stall0.indexOf(QLatin1Char(' '));
  const auto front = vb::ParseNumber(vb::Trim(stall0.left(blank < 0 ? 0 : blank)));
  if (!front) throw vb::Error(vb::ErrTypeMismatch).At(path);
  if (!FitsSingle(*front)) throw vb::Error(vb::ErrOverflow).At(path);
  GridLayout layout;
  layout.formation = w.cbo(kFormationList)->currentText();
  layout.left = w.opt(kGridLeft)->isChecked();
  layout.polesitter = w.hsc(316)->value();
  layout.width = w.hsc(315)->value();
  layout.rows = w.hsc(314)->value();
  layout.evenOffset = w.hsc(292)->value();
  QString refusal;
  const auto places = GenerateGrid(layout, float(*front), &refusal);
  if (!places) {
    dialogs::Current().MessageBox(refusal, AppTitle, dialogs::Icon::Exclamation);
    return std::nullopt;
  }
  return GridValues(*places);
}

bool SaveStartingGrid(MainWindowState& w, const QString& folder) {
  QPushButton* reset = w.cmd(kGridResetButton);
  QPushButton* save = w.cmd(kGridSaveButton);
  const bool resetEnabled = reset->isEnabled();
  reset->setEnabled(false);
  save->setEnabled(false);
  bool ok = false;
  try {
    const auto values = StartingGridValuesToSave(w, folder);
    ok = values && WriteAndPublishTrack(WorkingCopyIn(w, folder), *values);
  } catch (const vb::Error& e) {
    ShowErrorBox(e, ErrorBoxForm::Information);
  }
  reset->setEnabled(resetEnabled);
  // A save that did not happen keeps its edits pending.
  save->setEnabled(!ok);
  return ok;
}

bool SaveStartingGridFromPrompt(MainWindowState& w) { return SaveStartingGrid(w, w.grids.CurrentGridTrackFolder); }

void LoadStartingGrid(MainWindowState& w, const QString& path) {
  SetLoading(w, true);
  SetScreenPointer(ScreenPointer::Hourglass);
  try {
    QPushButton* save = w.cmd(kGridSaveButton);
    if (save->isEnabled()) {
      save->setEnabled(false);
      dialogs::YesNoRequest box(dialogs::EnterAnswers::Yes);
      box.yesTooltip = LoadResString(kSaveGridYesTip);
      box.noTooltip = LoadResString(kSaveGridNoTip);
      box.message =
          LoadResString(kSaveGridQuestion) + QLatin1Char(' ') + w.grids.CurrentGridTrackName + QLatin1Char('?');
      SetScreenPointer(ScreenPointer::Default);
      const bool yes = dialogs::Current().SkinnedYesNo(box);
      SetScreenPointer(ScreenPointer::Hourglass);
      if (yes && !SaveStartingGrid(w, w.grids.CurrentGridTrackFolder)) {
        // The edits belong to the circuit shown: it stays, with them.
        ReselectShownCircuit(w);
        save->setEnabled(true);
        SetLoading(w, false);
        SetScreenPointer(ScreenPointer::Default);
        return;
      }
      save->setEnabled(false);
    }
    QComboBox* list = w.cbo(kGridTrackList);
    GridTexts places;
    for (int i = 0; i < kGridPlaces; ++i) places[size_t(i)] = GetIniValue(kGridSection, StallKey(i), path);
    const auto reading = ReadGridLayout(places);
    SetResetButton(w);
    if (!reading) {
      // The page still shows the grid before: it must neither be saved over this circuit nor edited.
      EnableLayout(w, false);
      save->setEnabled(false);
      QString text = QStringLiteral("The starting grid of ") + list->currentText() +
                     QStringLiteral(
                         " cannot be read: its track file lacks stall_0, stall_1 or a second row, or one of "
                         "them is no grid place. The page cannot show or save this grid.");
      if (w.cmd(kGridResetButton)->isEnabled()) text += QStringLiteral(" Reset Defaults puts its factory grid back.");
      dialogs::Current().MessageBox(text, AppTitle, dialogs::Icon::Exclamation);
    } else {
      w.grids.CurrentGridTrackName = list->currentText();
      w.grids.CurrentGridTrackIndex = int16_t(list->currentData().toInt());
      w.grids.CurrentGridTrackFolder = SelectedFolder(list);
      EnableLayout(w, true);
      const int formation =
          w.cbo(kFormationList)->findText(reading->formation, Qt::MatchExactly | Qt::MatchCaseSensitive);
      if (formation >= 0) w.cbo(kFormationList)->setCurrentIndex(formation);
      ShowDistance(w, kGridSliders[0], reading->polesitter, GridField::Polesitter);
      if (reading->width) ShowDistance(w, kGridSliders[1], *reading->width, GridField::Width);
      ShowDistance(w, kGridSliders[2], reading->rows, GridField::Rows);
      ShowDistance(w, kGridSliders[3], reading->evenOffset, GridField::EvenOffset);
      w.opt(reading->left ? kGridLeft : kGridRight)->setChecked(true);
      DrawGridPreview(w, true);
      // Values brought into range differ from the file: they count as edits.
      if (AnyAdjusted(*reading)) save->setEnabled(true);
    }
  } catch (const vb::Error& e) {
    ErrorReport(e);
  }
  SetLoading(w, false);
  SetScreenPointer(ScreenPointer::Default);
}

bool StartingGridLoadIsQuiet(MainWindowState& w, const QString& path) {
  GridTexts places;
  try {
    const platform::ini::ReadBatch reads;
    for (int i = 0; i < kGridPlaces; ++i) places[size_t(i)] = ReadIniValueSilently(kGridSection, StallKey(i), path);
  } catch (const vb::Error&) {
    return false;
  }
  const auto reading = ReadGridLayout(places);
  if (!reading || AnyAdjusted(*reading)) return false;
  // The preview's cars as the load will lay them out: the formation counts
  // only when the list holds it.
  PreviewInput in;
  if (GridFormations().contains(reading->formation)) in.formation = reading->formation;
  w.grids.HeldCarPictures.clear();
  for (const PreviewCar& car : PreviewPlaces(in))
    if (car.image != kFirstCarImage) w.grids.HeldCarPictures.append(RandomCarPicture());
  return true;
}

std::vector<PreviewCar> CurrentGridPreview(const MainWindowState& w) {
  PreviewInput in;
  in.formation = w.cbo(kFormationList)->currentText();
  in.left = w.opt(kGridLeft)->isChecked();
  in.polesitter = vb::Val(w.lbl(636)->text());
  in.width = vb::Val(w.lbl(637)->text());
  in.rows = vb::Val(w.lbl(642)->text());
  in.evenOffset = vb::Val(w.lbl(650)->text());
  const QRect car = twips::Rect(w.img(kFirstCarImage));
  in.carWidth = car.width();
  in.carHeight = car.height();
  return PreviewPlaces(in);
}

void DrawGridPreview(MainWindowState& w, bool renew) {
  SetScreenPointer(ScreenPointer::Hourglass);
  for (int i = kFirstCarImage; i <= kLastCarImage; ++i) w.img(i)->hide();
  for (const PreviewCar& car : CurrentGridPreview(w)) {
    PictureControl* image = w.img(car.image);
    if (renew || image->picture().isNull()) {
      int picture = kPolesitterPicture;
      if (car.image != kFirstCarImage)
        picture = w.grids.HeldCarPictures.isEmpty() ? RandomCarPicture() : w.grids.HeldCarPictures.takeFirst();
      image->setPicture(LoadResPicture(picture));
    }
    // Exact twips in the model; on screen the nearest whole pixel.
    const QRect r = twips::Rect(image);
    twips::Move(image, twips::FromPixels(int(std::lround(car.left / twips::kPerPixel))),
                twips::FromPixels(int(std::lround(car.top / twips::kPerPixel))), r.width(), r.height());
    image->raise();
    image->show();
  }
  SetScreenPointer(ScreenPointer::Default);
}

}  // namespace tavrin::tracks
