#include "tracks/trackreset.h"

#include <QDir>

#include "app/errorreport.h"
#include "app/globals.h"
#include "app/mainwindowstate.h"
#include "app/mousepointer.h"
#include "app/resources.h"
#include "app/workingcopies.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "tracks/gridpage.h"
#include "tracks/trackai.h"
#include "tracks/trackfolders.h"

namespace tavrin::tracks {

namespace {

constexpr int kAllYesTip = 146, kAllNoTip = 147, kAllQuestion = 148;

bool Confirm(int yesTip, int noTip, int message) {
  // Yes writes the factory track file over the user's.
  platform::dialogs::YesNoRequest box(platform::dialogs::EnterAnswers::No);
  box.yesTooltip = LoadResString(yesTip);
  box.noTooltip = LoadResString(noTip);
  box.message = LoadResString(message);
  return platform::dialogs::Current().SkinnedYesNo(box);
}

void SayNotWritten(const QString& text) {
  platform::dialogs::Current().MessageBox(text, AppTitle + QStringLiteral("Error"),
                                          platform::dialogs::Icon::Exclamation);
}

// Why a circuit held elsewhere is left as it is, with what the user can do.
QString NotOpenHereWhy(const QString& why) {
  return QStringLiteral("this circuit is not open here: ") + why +
         QStringLiteral("; reset it in that copy, or here once that copy has closed");
}

// The circuits this reset took (no copy held them) hold nothing once their
// copies could not be made again or are not to be.
void GiveBack(const QStringList& taken, const QStringList& unmade) {
  for (const QString& folder : taken)
    if (unmade.contains(folder)) ReleaseWorkingCopy(WorkingCopyPathIn(folder));
}

}  // namespace

void TrackFilesRewritten(MainWindowState& w, const QStringList& folders) {
  // The Starting Grid page shows the rewritten file again; its own prompt asks about pending edits first.
  const QString shown = w.grids.ListFolder;
  if (!shown.isEmpty() && folders.contains(shown)) ReadStartingGrid(w, SelectedEntry(w, shown), WorkingCopyIn(w, shown));
}

bool ConfirmTrackReset(MainWindowState& w, FactoryTrack t) {
  const FactoryTrackRow& row = Info(t);
  bool done = false;
  // The shown circuit's folder, whatever it is called: the page shows that file.
  const QString folder = w.tracks.CurrentTrackFolder;
  const auto sayNotWritten = [&](const QString& why) {
    SayNotWritten(QStringLiteral("The factory track file of ") + row.name +
                  QStringLiteral(" could not be written into ") + QDir::toNativeSeparators(folder) +
                  QStringLiteral(" (") + why + QStringLiteral("). The track file and the page are as they were."));
  };
  try {
    // A circuit another copy holds is that copy's to reset: no question, one box.
    const CircuitHold hold =
        platform::files::FolderExists(folder) ? HoldCircuit(folder, true) : CircuitHold{true, false, {}};
    if (!hold.held) {
      sayNotWritten(NotOpenHereWhy(hold.why));
      return false;
    }
    const QStringList taken = hold.taken ? QStringList{folder} : QStringList();
    if (!Confirm(row.yesTooltip, row.noTooltip, row.message)) {
      GiveBack(taken, taken);
      return false;
    }
    SetScreenPointer(ScreenPointer::Hourglass);
    QString why;
    done = WriteFactoryTrackFile(t, folder, false, &why);
    // A copy not made again is said on the page, which is read again next.
    GiveBack(taken, done ? RemakeTrackWorkingCopies(w, {folder}) : taken);
    SetScreenPointer(ScreenPointer::Default);
    if (done)
      TrackFilesRewritten(w, {folder});
    else
      sayNotWritten(why);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
  SetScreenPointer(ScreenPointer::Default);
  return done;
}

bool ConfirmResetAllTracks(MainWindowState& w, bool rescan) {
  bool pageRewritten = false;
  try {
    if (!Confirm(kAllYesTip, kAllNoTip, kAllQuestion)) return false;
    SetScreenPointer(ScreenPointer::Hourglass);
    // Every circuit's folder is found before any file changes.
    std::vector<QString> folders;
    for (int i = 0; i < kFactoryTrackCount; ++i) folders.push_back(FactoryFolderOf(FactoryTrack(i)));
    const QString shown = w.tracks.CurrentTrackFolder;
    QStringList rewritten, failed, taken;
    for (int i = 0; i < kFactoryTrackCount; ++i) {
      const FactoryTrack t = FactoryTrack(i);
      const QString& folder = folders[size_t(i)];
      QString why;
      if (folder.isEmpty()) {
        failed << Info(t).name + QStringLiteral(": no folder of this circuit in ") +
                      QDir::toNativeSeparators(SimFolder + QStringLiteral("Tracks"));
        continue;
      }
      // Only the circuits this copy holds (or takes now) are reset; the others are named.
      const CircuitHold hold = HoldCircuit(folder, true);
      if (!hold.held) {
        failed << Info(t).name + QStringLiteral(": ") + NotOpenHereWhy(hold.why);
        continue;
      }
      if (hold.taken) taken << folder;
      if (!WriteFactoryTrackFile(t, folder, false, &why)) {
        failed << Info(t).name + QStringLiteral(": ") + why;
        continue;
      }
      rewritten << folder;
      if (!shown.isEmpty() && platform::files::SameFile(folder, shown)) pageRewritten = true;
    }
    // Nothing rewritten leaves every working copy as it was. One click, one
    // box: the copies not made again are named in the reset's own.
    QStringList unmade = taken, notMade;
    if (rescan && !rewritten.isEmpty()) {
      unmade = RemakeTrackWorkingCopies(w, rewritten, &notMade);
      for (const QString& folder : taken)
        if (!rewritten.contains(folder)) unmade << folder;
    }
    GiveBack(taken, unmade);
    SetScreenPointer(ScreenPointer::Default);
    QStringList said;
    if (!failed.isEmpty())
      said << QStringLiteral("The factory track files of these circuits could not be written; their track files "
                             "are as they were:\r\n\r\n") +
                  failed.join(QStringLiteral("\r\n"));
    if (!notMade.isEmpty())
      said << QStringLiteral("The working copies of these track folders could not be made again; their pages say "
                             "why and show no values until they are chosen again:\r\n\r\n") +
                  notMade.join(QStringLiteral("\r\n"));
    if (!said.isEmpty()) SayNotWritten(said.join(QStringLiteral("\r\n\r\n")));
    TrackFilesRewritten(w, rewritten);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
  SetScreenPointer(ScreenPointer::Default);
  return pageRewritten;
}

bool ResetTrackDefaults(MainWindowState& w, bool all, const QString& name) {
  if (all) return ConfirmResetAllTracks(w, true);
  if (const auto t = FindFactoryTrack(name)) return ConfirmTrackReset(w, *t);
  return false;
}

void ResetTrackDefaultsClicked(MainWindowState& w) {
  if (!ResetTrackDefaults(w, w.tracks.ResetAll, w.tracks.CurrentTrackName)) return;
  // The edits of the circuit shown are dropped without a question.
  SetTrackAISavePending(w, false);
  const QString folder = w.tracks.CurrentTrackFolder;
  ReadTrackAI(w, SelectedEntry(w, folder), WorkingCopyIn(w, folder));
}

}  // namespace tavrin::tracks
