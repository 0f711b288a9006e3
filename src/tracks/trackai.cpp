#include "tracks/trackai.h"

#include <QDir>
#include <QTextDocument>
#include <algorithm>
#include <functional>
#include <vector>

#include "app/errorreport.h"
#include "app/globals.h"
#include "app/inifile.h"
#include "app/mainwindowstate.h"
#include "app/mousepointer.h"
#include "app/resources.h"
#include "app/workingcopies.h"
#include "catalogue/catalogue.h"
#include "catalogue/parameters.h"
#include "platform/datatable.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/vb.h"
#include "tracks/factorytracks.h"
#include "tracks/gridpage.h"
#include "tracks/trackfolders.h"

namespace tavrin::tracks {

namespace {

namespace dt = platform::datatable;

constexpr int kSaveTrackYesTip = 143, kSaveTrackNoTip = 144, kSaveTrackQuestion = 145;
constexpr int kResetAllTip = 146, kSaveButtonTip = 182;
constexpr int kAskSaveQuestion = 196, kAskSaveYesTip = 120, kAskSaveNoTip = 121;
const QString kGroupCaption = QStringLiteral("Track AI / General");

const TrackValue* ValueOf(int slider) {
  for (const TrackValue& v : TrackValues())
    if (v.slider == slider) return &v;
  return nullptr;
}

bool Loading(const MainWindowState& w) { return w.GroupLoading.value(grouploading::TrackAI, false); }

// Track names come from files: a name that looks like markup is still shown as it stands.
QString PlainToolTip(const QString& text) {
  if (!Qt::mightBeRichText(text)) return text;
  return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

void SayNotOpenHere(const QString& trackFile) {
  platform::dialogs::Current().MessageBox(
      QStringLiteral("This circuit is not open here (another copy of Tavrin may have it open), so nothing has been "
                     "written to\n%1\n\nChoose the circuit again once it is free, then make your changes.")
          .arg(QDir::toNativeSeparators(trackFile)),
      AppTitle, platform::dialogs::Icon::Exclamation);
}

QString NotOpenHereTip() { return QStringLiteral(" This circuit is not open here: the page says why "); }

QString NoSuchValueTip(const TrackValue& v) {
  return QStringLiteral(" This track file has no ") + v.key +
         QStringLiteral(" value, so this slider is not used for this track ");
}

}  // namespace

void ShowTrackAIValue(MainWindowState& w, int index) {
  if (index < kSeparationSlider || index > kLastSlider) return;
  const TrackValue* v = ValueOf(index);
  if (v) w.lbl(index + kLabelOffset)->setText(TrackValueText(*v, w.hsc(index)->sliderPosition()));
}

void SetTrackAISavePending(MainWindowState& w, bool pending) {
  w.tracks.SavePending = pending;
  w.pages.IfMade(kPage, [&w, pending] { w.cmd(kSaveButton)->setEnabled(pending); });
}

void TrackSliderChanged(MainWindowState& w, int index) {
  if (index < kFirstSlider || index > kLastSlider) return;
  if (index < kSeparationSlider)
    w.lbl(index + kLabelOffset)
        ->setText(platform::vb::Format(w.hsc(index)->sliderPosition() / 100.0, QStringLiteral("0.00")));
  else
    ShowTrackAIValue(w, index);
  // The page's show places its sliders inside the loading flag: that is no edit.
  if (Loading(w)) return;
  w.tracks.Sliders[index].position = w.hsc(index)->value();
  SetTrackAISavePending(w, true);
}

void SetTrackResetTooltip(MainWindowState& w) {
  if (w.tracks.ResetAll) {
    w.cmd(kResetButton)->setToolTip(LoadResString(kResetAllTip));
    return;
  }
  if (const auto t = FindFactoryTrack(w.tracks.CurrentTrackName))
    w.cmd(kResetButton)->setToolTip(LoadResString(Info(*t).yesTooltip));
}

void TrackResetChoiceClicked(MainWindowState& w) {
  w.tracks.ResetAll = w.opt(kResetAll)->isChecked();
  SetTrackResetTooltip(w);
}

void ShowTrackAIValues(MainWindowState& w) {
  SelectTrackListEntry(w, kTrackList, w.tracks.CurrentTrackFolder);
  if (!w.tracks.TrackRead) return;
  const bool loading = Loading(w);
  w.GroupLoading[grouploading::TrackAI] = true;
  for (const TrackValue& v : TrackValues()) {
    const MainWindowState::TracksState::SliderValue value = w.tracks.Sliders.value(v.slider);
    QScrollBar* slider = w.hsc(v.slider);
    slider->setEnabled(value.enabled);
    if (value.toolTip) slider->setToolTip(*value.toolTip);
    if (value.position) {
      slider->setValue(*value.position);
      TrackSliderChanged(w, v.slider);
    }
  }
  // No value of a circuit not open here is shown: its labels stand empty, and the page says why.
  if (w.tracks.NotOpenHere)
    for (const TrackValue& v : TrackValues()) w.lbl(v.slider + kLabelOffset)->clear();
  ShowNotOpenNote(w.tracks.NotOpenNote, w.tracks.NotOpenHere ? w.tracks.NotOpenText : QString());
  w.opt(w.tracks.ResetAll ? kResetAll : kResetCurrent)->setChecked(true);
  const QString& name = w.tracks.CurrentTrackName;
  const bool factory = FindFactoryTrack(name).has_value() && !w.tracks.NotOpenHere;
  for (QWidget* c : {static_cast<QWidget*>(w.cmd(kResetButton)), static_cast<QWidget*>(w.opt(kResetAll)),
                     static_cast<QWidget*>(w.opt(kResetCurrent))})
    c->setEnabled(factory);
  if (factory) SetTrackResetTooltip(w);
  w.cmd(kSaveButton)->setToolTip(PlainToolTip(LoadResString(kSaveButtonTip) + name));
  w.cmd(kSaveButton)->setEnabled(w.tracks.SavePending);
  w.GroupLoading[grouploading::TrackAI] = loading;
}

namespace {

void ShowReadTrackAI(MainWindowState& w) {
  w.pages.IfMade(kPage, [&w] { ShowTrackAIValues(w); });
}

}  // namespace

void LoadTrackAI(MainWindowState& w, const QString& path) {
  ReadTrackAI(w, SelectedEntry(w, SelectedFolder(w.cbo(kTrackList))), path);
}

void ReadTrackAI(MainWindowState& w, const MainWindowState::TracksState::ListEntry& entry, const QString& path) {
  catalogue::Catalogue* cat = w.catalogue;
  if (!cat) return;
  SetScreenPointer(ScreenPointer::Hourglass);
  w.GroupLoading[grouploading::TrackAI] = true;
  cat->DefaultAccepted = false;
  try {
    if (w.tracks.SavePending) {
      // The values still belong to the circuit read before: Yes writes them there.
      SetTrackAISavePending(w, false);
      platform::dialogs::YesNoRequest box(platform::dialogs::EnterAnswers::Yes);
      box.yesTooltip = LoadResString(kSaveTrackYesTip);
      box.noTooltip = LoadResString(kSaveTrackNoTip);
      box.message = LoadResString(kSaveTrackQuestion) + QLatin1Char(' ') + w.tracks.CurrentTrackName + QLatin1Char('?');
      SetScreenPointer(ScreenPointer::Default);
      const bool yes = platform::dialogs::Current().SkinnedYesNo(box);
      SetScreenPointer(ScreenPointer::Hourglass);
      if (yes && !SaveTrackAI(w, w.tracks.CurrentTrackFolder)) {
        // The edits are in no file yet: the circuit they belong to stays shown.
        SetTrackAISavePending(w, true);
        w.GroupLoading[grouploading::TrackAI] = false;
        ShowReadTrackAI(w);
        SetScreenPointer(ScreenPointer::Default);
        return;
      }
      SetTrackAISavePending(w, false);
    }
    w.tracks.CurrentTrackName = entry.text;
    w.tracks.CurrentTrackIndex = entry.index;
    w.tracks.CurrentTrackFolder = entry.folder;
    w.tracks.TrackRead = true;
    w.tracks.ResetAll = false;
    // A circuit whose working copy is not this copy's is neither shown nor saved here.
    w.tracks.NotOpenHere = !HoldsWorkingCopy(path);
    w.tracks.NotOpenText = w.tracks.NotOpenHere ? NotOpenTextOf(w, entry.folder) : QString();
    if (w.tracks.NotOpenHere) {
      for (const TrackValue& v : TrackValues()) w.tracks.Sliders[v.slider] = {std::nullopt, false, NotOpenHereTip()};
      w.GroupLoading[grouploading::TrackAI] = false;
      ShowReadTrackAI(w);
      SetScreenPointer(ScreenPointer::Default);
      return;
    }

    // The tooltip that said so goes with the circuit not open here.
    for (const TrackValue& v : TrackValues()) {
      std::optional<QString>& tip = w.tracks.Sliders[v.slider].toolTip;
      if (tip == NotOpenHereTip()) tip = QString();
    }

    bool accepted = false;
    {
      // One broken track file gives one box, not one for each slider.
      const catalogue::Catalogue::ReportBatch batch(*cat, path, QStringLiteral("track file"), 1);
      for (const TrackValue& v : TrackValues()) {
        MainWindowState::TracksState::SliderValue& slider = w.tracks.Sliders[v.slider];
        if (v.optional) {
          if (GetIniValue(v.section, v.key, path) == NotFound) {
            // Never added to a file that lacks it, so the slider is not offered.
            slider.enabled = false;
            slider.toolTip = NoSuchValueTip(v);
            slider.position = 100;
            continue;
          }
          slider.toolTip = QString();
        }
        const auto read = cat->ReadSlider(
            {v.section, v.key, path, v.caption, kGroupCaption, v.scale, v.minimum, v.maximum, v.defaultPosition});
        if (!read) continue;
        if (read->position) slider.position = read->position;
        slider.enabled = read->enabled;
        if (read->defaultAccepted) accepted = true;
      }
    }
    // A default taken in place of a value out of range is an edit to save.
    if (accepted) SetTrackAISavePending(w, true);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
  w.GroupLoading[grouploading::TrackAI] = false;
  ShowReadTrackAI(w);
  SetScreenPointer(ScreenPointer::Default);
}

std::optional<QList<IniValue>> TrackAIValuesToSave(MainWindowState& w, const QString& folder) {
  if (folder.isEmpty() || !platform::files::FolderExists(folder)) {
    platform::dialogs::Current().MessageBox(QStringLiteral("The folder of the track ") + w.tracks.CurrentTrackName +
                                                QStringLiteral(" (") + QDir::toNativeSeparators(folder) +
                                                QStringLiteral(") is no longer there, so nothing was saved."),
                                            AppTitle, platform::dialogs::Icon::Exclamation);
    return std::nullopt;
  }
  const QString path = WorkingCopyIn(w, folder);
  QList<IniValue> values;
  for (const TrackValue& v : TrackValues()) {
    if (v.optional && GetIniValue(v.section, v.key, path) == NotFound) continue;
    // A slider left disabled holds no value of this file.
    const MainWindowState::TracksState::SliderValue slider = w.tracks.Sliders.value(v.slider);
    if (!slider.enabled) continue;
    // One no read has placed stands where the page makes it: at its range's end nearest 0.
    const int position = slider.position.value_or(std::clamp(0, v.minimum, v.maximum));
    values.append({v.section, v.key, TrackValueText(v, position)});
  }
  return values;
}

bool WriteAndPublishTrack(const QString& workingCopy, const QList<IniValue>& values) {
  // The values go into the working copy in one replacement: a failure (said
  // by WriteIniValues) leaves none of them there, and nothing is published.
  // A circuit this copy does not hold is left to the copy that does, and a
  // track file changed since this copy read it is never published over.
  const QString folder = QFileInfo(workingCopy).absolutePath();
  const QString trackFile = TrackFileIn(folder);
  if (!HoldCircuit(folder, false).held) {
    SayNotOpenHere(trackFile);
    return false;
  }
  if (TrackFileChangedSinceRead(trackFile)) {
    platform::dialogs::Current().MessageBox(
        QStringLiteral("The track file\n%1\nhas changed since Tavrin read it (another copy of Tavrin or another "
                       "program wrote it), so these values have not been written over it.\n\nChoose the circuit "
                       "again to see the file as it is now.")
            .arg(QDir::toNativeSeparators(trackFile)),
        AppTitle, platform::dialogs::Icon::Exclamation);
    return false;
  }
  if (!values.isEmpty() && !WriteIniValues(values, workingCopy)) return false;
  if (!SaveIniFile(trackFile, workingCopy, false)) return false;
  NoteTrackFile(trackFile);
  return true;
}

bool SaveTrackAI(MainWindowState& w, const QString& folder) {
  SetTrackAISavePending(w, false);
  // A page that shows no values (its circuit is not open here) saves nothing.
  if (w.tracks.NotOpenHere && folder == w.tracks.CurrentTrackFolder) {
    SayNotOpenHere(TrackFileIn(folder));
    return false;
  }
  try {
    const auto values = TrackAIValuesToSave(w, folder);
    if (values && WriteAndPublishTrack(WorkingCopyIn(w, folder), *values)) return true;
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
  // The page stays pending.
  SetTrackAISavePending(w, true);
  return false;
}

bool AskSaveTrackAIChanges(MainWindowState& w) {
  try {
    const bool ai = w.tracks.SavePending;
    const bool grid = w.grids.SavePending;
    if (!ai && !grid) return true;
    platform::dialogs::YesNoRequest box(platform::dialogs::EnterAnswers::Yes);
    box.yesTooltip = LoadResString(kAskSaveYesTip);
    box.noTooltip = LoadResString(kAskSaveNoTip);
    box.message = LoadResString(kAskSaveQuestion);
    const bool yes = platform::dialogs::Current().SkinnedYesNo(box);
    bool aiFailed = false, gridFailed = false;
    const QString& folder = w.tracks.CurrentTrackFolder;
    if (yes && ai && grid && !folder.isEmpty() && platform::files::SameFile(folder, w.grids.CurrentGridTrackFolder)) {
      // Both pages of one circuit: one write of its working copy and one
      // publish, so that the backup keeps the circuit as it was before both.
      const auto aiValues = TrackAIValuesToSave(w, folder);
      const auto gridValues = aiValues ? StartingGridValuesToSave(w, folder) : std::nullopt;
      aiFailed = gridFailed = !gridValues || !WriteAndPublishTrack(WorkingCopyIn(w, folder), *aiValues + *gridValues);
    } else {
      if (yes && ai) aiFailed = !SaveTrackAI(w, folder);
      if (yes && grid) gridFailed = !SaveStartingGridFromPrompt(w);
    }
    // A save that failed stays pending.
    SetTrackAISavePending(w, aiFailed);
    SetGridSavePending(w, gridFailed);
    return !aiFailed && !gridFailed;
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
    return !w.tracks.SavePending && !w.grids.SavePending;
  }
}

void SetTrackSliderRanges(MainWindowState& w) {
  for (const TrackValue& v : TrackValues()) w.hsc(v.slider)->setRange(v.minimum, v.maximum);
}

const std::vector<TrackValue>& TrackValues() {
  static const std::vector<TrackValue> rows = [] {
    static constexpr dt::Column kColumns[] = {
        {"slider", dt::Type::Int},    {"section", dt::Type::Text}, {"key", dt::Type::Text},
        {"caption", dt::Type::Text},  {"scale", dt::Type::Int},    {"minimum", dt::Type::Int},
        {"maximum", dt::Type::Int},   {"default", dt::Type::Int},  {"pattern", dt::Type::Text},
        {"optional", dt::Type::Flag},
    };
    std::vector<TrackValue> out;
    for (const dt::Row& r : dt::Read(QStringLiteral(":/data/tracks/trackai.tsv"), kColumns))
      out.push_back({r.integer("slider"), r.text("section"), r.text("key"), r.text("caption"), r.text("pattern"),
                     double(r.integer("scale")), r.integer("minimum"), r.integer("maximum"),
                     int16_t(r.integer("default")), r.flag("optional")});
    return out;
  }();
  return rows;
}

QString TrackValueText(const TrackValue& v, int position) {
  return platform::vb::Format(double(position) / v.scale, v.pattern);
}

}  // namespace tavrin::tracks
