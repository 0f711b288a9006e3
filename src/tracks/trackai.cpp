#include "tracks/trackai.h"

#include <QDir>
#include <QTextDocument>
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
#include "platform/vb.h"
#include "tracks/factorytracks.h"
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

void TrackSliderChanged(MainWindowState& w, int index) {
  if (index < kFirstSlider || index > kLastSlider) return;
  if (index < kSeparationSlider)
    w.lbl(index + kLabelOffset)
        ->setText(platform::vb::Format(w.hsc(index)->sliderPosition() / 100.0, QStringLiteral("0.00")));
  else
    ShowTrackAIValue(w, index);
  w.cmd(kSaveButton)->setEnabled(!Loading(w));
}

void SetTrackResetTooltip(MainWindowState& w) {
  if (w.opt(kResetAll)->isChecked()) {
    w.cmd(kResetButton)->setToolTip(LoadResString(kResetAllTip));
    return;
  }
  if (const auto t = FindFactoryTrack(w.cbo(kTrackList)->currentText()))
    w.cmd(kResetButton)->setToolTip(LoadResString(Info(*t).yesTooltip));
}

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

void LoadTrackAI(MainWindowState& w, const QString& path) {
  catalogue::Catalogue* cat = w.catalogue;
  if (!cat) return;
  SetScreenPointer(ScreenPointer::Hourglass);
  w.GroupLoading[grouploading::TrackAI] = true;
  cat->DefaultAccepted = false;
  try {
    if (w.cmd(kSaveButton)->isEnabled()) {
      // The sliders still hold the circuit shown before: Yes writes them there.
      w.cmd(kSaveButton)->setEnabled(false);
      platform::dialogs::YesNoRequest box(platform::dialogs::EnterAnswers::Yes);
      box.yesTooltip = LoadResString(kSaveTrackYesTip);
      box.noTooltip = LoadResString(kSaveTrackNoTip);
      box.message = LoadResString(kSaveTrackQuestion) + QLatin1Char(' ') + w.tracks.CurrentTrackName + QLatin1Char('?');
      SetScreenPointer(ScreenPointer::Default);
      const bool yes = platform::dialogs::Current().SkinnedYesNo(box);
      SetScreenPointer(ScreenPointer::Hourglass);
      if (yes && !SaveTrackAI(w, w.tracks.CurrentTrackFolder)) {
        // The edits are still only on the sliders: the circuit they belong to stays shown.
        QComboBox* list = w.cbo(kTrackList);
        for (int row = 0; row < list->count(); ++row)
          if (list->itemData(row, kFolderRole).toString() == w.tracks.CurrentTrackFolder) list->setCurrentIndex(row);
        w.cmd(kSaveButton)->setEnabled(true);
        w.GroupLoading[grouploading::TrackAI] = false;
        SetScreenPointer(ScreenPointer::Default);
        return;
      }
      w.cmd(kSaveButton)->setEnabled(false);
    }
    QComboBox* list = w.cbo(kTrackList);
    w.tracks.CurrentTrackName = list->currentText();
    w.tracks.CurrentTrackIndex = int16_t(list->currentData().toInt());
    w.tracks.CurrentTrackFolder = SelectedFolder(list);

    // One broken track file gives one box, not one for each slider.
    {
      catalogue::Catalogue::ReportBatch batch(*cat, path, QStringLiteral("track file"), 1);
      for (const TrackValue& v : TrackValues()) {
        QScrollBar* slider = w.hsc(v.slider);
        if (v.optional) {
          if (GetIniValue(v.section, v.key, path) == NotFound) {
            // Never added to a file that lacks it, so the slider is not offered.
            slider->setEnabled(false);
            slider->setToolTip(NoSuchValueTip(v));
            slider->setValue(100);
            ShowTrackAIValue(w, v.slider);
            continue;
          }
          slider->setToolTip(QString());
        }
        cat->RegisterParameter(int16_t(v.slider), v.scale, v.section, v.key, path, v.caption, kGroupCaption,
                               v.defaultPosition);
      }
    }

    w.opt(kResetCurrent)->setChecked(true);
    if (cat->DefaultAccepted) {
      w.cmd(kSaveButton)->setEnabled(true);
      cat->DefaultAccepted = false;
    }
    const bool factory = FindFactoryTrack(list->currentText()).has_value();
    for (QWidget* c : {static_cast<QWidget*>(w.cmd(kResetButton)), static_cast<QWidget*>(w.opt(kResetAll)),
                       static_cast<QWidget*>(w.opt(kResetCurrent))})
      c->setEnabled(factory);
    if (factory) SetTrackResetTooltip(w);
    w.cmd(kSaveButton)->setToolTip(PlainToolTip(LoadResString(kSaveButtonTip) + list->currentText()));
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
  w.GroupLoading[grouploading::TrackAI] = false;
  SetScreenPointer(ScreenPointer::Default);
}

bool TrackAILoadIsQuiet(const MainWindowState& w, const QString& path) {
  if (!w.catalogue) return true;
  try {
    const platform::ini::ReadBatch reads;
    for (const TrackValue& v : TrackValues()) {
      const QString text = ReadIniValueSilently(v.section, v.key, path);
      if (v.optional && text == NotFound) continue;
      if (catalogue::ConvertFileText(text, v.scale, v.minimum, v.maximum).outcome != catalogue::LoadOutcome::Success)
        return false;
    }
    return true;
  } catch (const platform::vb::Error&) {
    return false;
  }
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
    if (!w.hsc(v.slider)->isEnabled()) continue;
    values.append({v.section, v.key, TrackValueText(v, w.hsc(v.slider)->value())});
  }
  return values;
}

bool WriteAndPublishTrack(const QString& workingCopy, const QList<IniValue>& values) {
  // The values go into the working copy in one replacement: a failure (said
  // by WriteIniValues) leaves none of them there, and nothing is published.
  if (!values.isEmpty() && !WriteIniValues(values, workingCopy)) return false;
  return SaveIniFile(TrackFileIn(QFileInfo(workingCopy).absolutePath()), workingCopy, false);
}

bool SaveTrackAI(MainWindowState& w, const QString& folder) {
  QPushButton* save = w.cmd(kSaveButton);
  save->setEnabled(false);
  try {
    const auto values = TrackAIValuesToSave(w, folder);
    if (values && WriteAndPublishTrack(WorkingCopyIn(w, folder), *values)) return true;
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
  // The page stays pending.
  save->setEnabled(true);
  return false;
}

bool AskSaveTrackAIChanges(MainWindowState& w) {
  // A page not made yet has nothing to save: its load, had it changed
  // anything, would have made it.
  QPushButton *aiSave = nullptr, *gridSave = nullptr;
  try {
    {
      const LazyPages::MadeOnly made(w.pages);
      aiSave = w.cmd.Find(kSaveButton);
      gridSave = w.cmd.Find(kGridSaveButton);
    }
    const bool ai = aiSave && aiSave->isEnabled();
    const bool grid = gridSave && gridSave->isEnabled();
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
    if (aiSave) aiSave->setEnabled(aiFailed);
    if (gridSave) gridSave->setEnabled(gridFailed);
    return !aiFailed && !gridFailed;
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
    return !(aiSave && aiSave->isEnabled()) && !(gridSave && gridSave->isEnabled());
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
