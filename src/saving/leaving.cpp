#include "saving/leaving.h"

#include <QDir>
#include <QElapsedTimer>

#include "app/errorreport.h"
#include "app/globals.h"
#include "app/mainwindowstate.h"
#include "app/resources.h"
#include "app/workingcopies.h"
#include "catalogue/catalogue.h"
#include "platform/dialogs.h"
#include "platform/eventyield.h"
#include "platform/files.h"
#include "platform/installpaths.h"
#include "platform/vb.h"
#include "saving/groupwriters.h"
#include "saving/pendingchanges.h"

namespace tavrin::saving {

namespace {

// The character completes every request it is given, which ends the wait;
// this limit is only the last guard against one that never reports back.
constexpr qint64 kAssistantWaitMs = 60000;

bool SavePending(MainWindowState& w, catalogue::Group g) { return w.catalogue && w.catalogue->SavePending(g); }

platform::dialogs::YesNoRequest Question(const QString& message) {
  // Yes writes the user's own edits; a commit keeps the backup of what it overwrites.
  return {platform::dialogs::EnterAnswers::Yes, message, 4300, 1700, LoadResString(120), LoadResString(121)};
}

QString& CurrentWorkingCopy(FileKind kind) { return kind == FileKind::AI ? AIWorkingCopy : DriverWorkingCopy; }

// The simulation's own file in a commit of that kind: the chosen file itself,
// or (with "Overwrite orvo_ai.ini" ticked) a second file the commit writes,
// found in its letter case; neither otherwise.
struct SimFileInCommit {
  bool isChosen = false;
  QString alsoWritten;
};

SimFileInCommit SimFileIn(MainWindowState& w, FileKind kind) {
  const bool ai = kind == FileKind::AI;
  const QString simFile =
      SimFolder + (ai ? platform::installpaths::AIFileName : platform::installpaths::DriverFileName);
  if (platform::files::SameFile(ai ? AIFilePath : DriverFilePath, simFile)) return {true, {}};
  if (!w.OverwriteTicked(kind)) return {};
  return {false, platform::files::ResolveCaseInsensitive(simFile)};
}

// The box of a commit whose second file (the simulation's own) this user may
// not replace, or empty; it only decides, with the edits in `copy`.
QString SimFileRefused(const SimFileInCommit& sim, const QString& copy) {
  return sim.alsoWritten.isEmpty() ? QString() : CommitRefusedMessage(sim.alsoWritten, copy);
}

// Whether a commit of that kind that failed would fail again for a reason
// that stands (edits kept apart from a lost working copy, or in no file, a
// file this user may not replace): the question is not asked again.
bool RefusedAgain(MainWindowState& w, FileKind kind) {
  const bool ai = kind == FileKind::AI;
  const QString& copy = CurrentWorkingCopy(kind);
  if (IsKeptLostCopy(copy) || EditsInNoFile(copy)) return true;
  if (!(ai ? w.saving.AICommitFailed : w.saving.DriverCommitFailed)) return false;
  return !CommitRefusedMessage(ai ? AIFilePath : DriverFilePath, copy).isEmpty() ||
         !SimFileRefused(SimFileIn(w, kind), copy).isEmpty();
}

bool FileChanged(const MainWindowState& w, FileKind kind) {
  return kind == FileKind::AI ? w.saving.AIFileChanged : w.saving.DriverFileChanged;
}

// Edits of these files' working copies that only this copy's memory holds (their working copy removed or lost,
// and the write that would have put them in a file failed): leaving them would lose them.
bool EditsOnlyInMemory(const MainWindowState& w, FileSet files) {
  for (FileKind kind : {FileKind::AI, FileKind::Driver})
    if (files.Has(kind) && FileChanged(w, kind) && EditsInNoFile(CurrentWorkingCopy(kind))) return true;
  return false;
}

void WaitUntil(MainWindowState& w, const bool& done, int request) {
  QElapsedTimer waited;
  waited.start();
  while (!done && w.assistant.AssistantCharacter && !w.assistant.AssistantCharacter->Completed(request) &&
         waited.elapsed() < kAssistantWaitMs)
    platform::eventyield::WaitTurn();
}

}  // namespace

void AskSaveAIChanges(MainWindowState& w, bool overwrite) {
  try {
    QList<catalogue::Group> pending;
    for (const catalogue::GroupRow& g : catalogue::Groups())
      if (SavePending(w, g.group)) pending.append(g.group);
    if (pending.isEmpty()) return;

    if (platform::dialogs::Current().SkinnedYesNo(Question(SaveAIChangesQuestion))) {
      // Every pending group in one write of the working copy; groups that
      // could not be written keep their Save buttons: they are still pending.
      if (!SaveGroups(w, pending)) return;
      if (overwrite) {
        if (SaveIniFile(AIFilePath, AIWorkingCopy, false)) {
          w.saving.AIFileChanged = false;
          w.saving.AICommitFailed = false;
        } else {
          w.saving.AICommitFailed = true;
        }
      }
    } else {
      for (catalogue::Group g : pending) {
        if (!w.catalogue) continue;
        w.catalogue->LoadGroup(g);
        w.catalogue->SetSavePending(g, false);
      }
    }
    ClearPendingChanges(w, FileKind::AI);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

void CommitWorkingCopies(MainWindowState& w) {
  // The simulation's own files another copy has open are left as they are, said in one box.
  QList<std::pair<QString, WorkingCopyClaim>> left;
  // Commits the chosen file, then (ticked) the simulation's own file while this copy may claim it; true when the
  // chosen file and every file written are committed.
  // The working copies are those EndEditing found the edits in (EditsGoTo, before it decided to ask).
  const auto commit = [&](FileKind kind, const QString& chosen, const QString& workingCopy, bool* simWritten) {
    const SimFileInCommit sim = SimFileIn(w, kind);
    *simWritten = false;
    // A simulation's file this user may not replace is said before the chosen file is written: one box, nothing written.
    if (const QString refused = SimFileRefused(sim, workingCopy); !refused.isEmpty()) {
      platform::dialogs::Current().MessageBox(refused, AppTitle, platform::dialogs::Icon::Exclamation);
      return false;
    }
    if (!SaveIniFile(chosen, workingCopy, false)) return false;
    *simWritten = sim.isChosen;
    if (sim.alsoWritten.isEmpty()) return true;
    const QString& target = sim.alsoWritten;
    WorkingCopyClaim claim;
    switch (SaveIniFileBeside(target, workingCopy, true, &claim)) {
      case Beside::Written:
        *simWritten = true;
        return true;
      case Beside::LeftAsItIs:
        left.append({target, claim});
        return true;
      case Beside::Failed:
        break;
    }
    return false;
  };
  try {
    if (w.saving.CommitAIFile) {
      w.saving.CommitAIFile = false;
      if (w.saving.AIFileChanged) {
        bool simWritten = false;
        const bool ok = commit(FileKind::AI, AIFilePath, AIWorkingCopy, &simWritten);
        w.saving.AICommitFailed = !ok;
        // The working copy now equals the file: a second leaving must not
        // commit it again over the backup that holds the file before the edits.
        if (ok) w.saving.AIFileChanged = false;
      }
    }
    if (w.saving.CommitDriverFile) {
      w.saving.CommitDriverFile = false;
      if (w.saving.DriverFileChanged) {
        bool simWritten = false;
        w.saving.DriverCommitFailed = !commit(FileKind::Driver, DriverFilePath, DriverWorkingCopy, &simWritten);
        // The cars follow the simulation's driver file, and only once it is written.
        if (simWritten) w.doors.cars->CreateDriverCarFiles(w);
        if (!w.saving.DriverCommitFailed) w.saving.DriverFileChanged = false;
      }
    }
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
  if (!left.isEmpty())
    platform::dialogs::Current().MessageBox(SimulationFilesLeftMessage(left), AppTitle,
                                            platform::dialogs::Icon::Information);
}

void CommitPrompt(MainWindowState& w) {
  w.assistant.CommitPromptShown = true;
  if (platform::dialogs::Current().SkinnedYesNo(Question(LoadResString(119)))) {
    CommitWorkingCopies(w);
  } else {
    // The user chose to leave the chosen files as they are.
    w.saving.AICommitFailed = w.saving.DriverCommitFailed = false;
  }
}

QString EditsStayOpenMessage() {
  return QStringLiteral(
      "Your changes on the pages could not be saved, so Tavrin stays open with them.\n"
      "Make room on the disk or let Tavrin write to its folder, then save or close again.");
}

QStringList Farewells() {
  return {
      QStringLiteral("It's been fun.  Don't forget, you can always come back and tune those drivers again."),
      QStringLiteral("Off you go then.  I hope your opponents give you a proper race."),
      QStringLiteral("Goodbye for now.  The settings will be waiting right here for you."),
      QStringLiteral("Thanks for stopping by.  Come back whenever the field needs sharpening."),
      QStringLiteral("See you soon.  Good luck out there on the circuits."),
  };
}

bool EditsOnlyOnPages(MainWindowState& w, FileSet files) {
  for (FileKind kind : {FileKind::AI, FileKind::Driver})
    if (files.Has(kind) && HasPendingChanges(w, kind)) return true;
  return false;
}

bool EndEditing(MainWindowState& w, FileSet files, Farewell farewell) {
  const bool sayGoodbye = farewell == Farewell::Yes;
  try {
    w.saving.CommitAIFile = files.Has(FileKind::AI);
    w.saving.CommitDriverFile = files.Has(FileKind::Driver);
    if (files.Has(FileKind::AI)) AskSaveAIChanges(w, false);
    if (files.Has(FileKind::Driver)) w.doors.drivers->AskSaveDriverPages(w);
    // A save that failed has said so; its edits exist only on the pages, and
    // whatever the caller does next (a reload, a delete, the close) would drop them.
    if (EditsOnlyOnPages(w, files)) {
      w.saving.CommitAIFile = w.saving.CommitDriverFile = false;
      return false;
    }

    // Edits of a working copy lost to another copy are kept apart (or one
    // removed written again) now, each said in one box, so that what follows
    // only decides and the commit finds them where they are.
    for (FileKind kind : {FileKind::AI, FileKind::Driver})
      if (FileChanged(w, kind)) EditsGoTo(CurrentWorkingCopy(kind));

    // A commit refused because another program changed the working copy would
    // be refused again: it is not asked again (the close names the kept copy).
    // So is one refused before anything was written, for a reason that stands.
    const QStringList refused = RefusedWorkingCopies(w);
    const bool askable =
        (w.saving.AIFileChanged && !refused.contains(AIWorkingCopy) && !RefusedAgain(w, FileKind::AI)) ||
        (w.saving.DriverFileChanged && !refused.contains(DriverWorkingCopy) && !RefusedAgain(w, FileKind::Driver));
    if (askable) {
      // A question queued behind other requests would let a lesson's bookmarks
      // run inside the wait (one of them can start a second leaving), and a
      // leaving started from one of the character's own events would wait for
      // events that cannot come until it returns: ask with the box at once.
      const bool characterBusy = w.assistant.AssistantCharacter && w.assistant.AssistantCharacter->Busy();
      if (w.AssistantVisible() && !characterBusy) {
        // The assistant asks; its bookmark brings up the commit prompt, and
        // the request's completion sets OverwriteQuestionDone.
        if (QTimer* idle = w.tmr.Find(2)) idle->stop();
        w.assistant.OverwriteQuestionDone = false;
        w.assistant.CommitPromptShown = false;
        w.assistant.OverwriteRequest = w.assistant.AssistantCharacter->Speak(LoadResString(188));
        WaitUntil(w, w.assistant.OverwriteQuestionDone, w.assistant.OverwriteRequest);
        // Hidden mid-sentence or never voiced: the question is asked all the same.
        if (!w.assistant.CommitPromptShown) CommitPrompt(w);
      } else {
        CommitPrompt(w);
      }
    }

    if (sayGoodbye && w.AssistantVisible()) {
      w.assistant.FarewellDone = false;
      const int n = int(platform::vb::Int(5 * platform::vb::Rnd())) + 1;
      w.assistant.AssistantCharacter->Play(n == 1 ? QStringLiteral("Greet") : QStringLiteral("Wave"));
      w.assistant.FarewellRequest = w.assistant.AssistantCharacter->Speak(Farewells()[n - 1]);
      WaitUntil(w, w.assistant.FarewellDone, w.assistant.FarewellRequest);
    }
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
  return !EditsOnlyOnPages(w, files) && !EditsOnlyInMemory(w, files);
}

bool WorkingCopyMustStay(const MainWindowState& w, FileKind kind) {
  return kind == FileKind::AI ? w.saving.AICommitFailed : w.saving.DriverCommitFailed;
}

QString KeptWorkingCopiesMessage(const MainWindowState& w) {
  // Edits kept apart from a working copy another copy took: named, for the user to choose.
  QStringList apart;
  for (const QString& copy : {AIWorkingCopy, DriverWorkingCopy})
    if (IsKeptLostCopy(copy)) apart << QDir::toNativeSeparators(copy);
  const QString apartText =
      apart.isEmpty() ? QString()
                      : QStringLiteral("Your changes are kept in:\n") + apart.join(QLatin1Char('\n')) +
                            QStringLiteral("\nChoose that file to go on with them.");
  QStringList kept;
  // A working copy another program replaced holds none of this copy's edits.
  if (w.saving.AICommitFailed && IsOwnWorkingCopy(AIWorkingCopy)) kept << AIWorkingCopy;
  if (w.saving.DriverCommitFailed && IsOwnWorkingCopy(DriverWorkingCopy)) kept << DriverWorkingCopy;
  if (kept.isEmpty()) return apartText;
  const QString keptText =
      QStringLiteral("Your changes could not be written to the chosen files, so they have been kept in:\n") +
      kept.join(QLatin1Char('\n')) +
      QStringLiteral("\nTavrin will set them aside under a name of their own when it next starts.");
  return apartText.isEmpty() ? keptText : keptText + QStringLiteral("\n\n") + apartText;
}

QStringList RefusedWorkingCopies(const MainWindowState& w) {
  QStringList refused;
  for (const auto& [failed, copy] : {std::pair{w.saving.AICommitFailed, AIWorkingCopy},
                                     std::pair{w.saving.DriverCommitFailed, DriverWorkingCopy}})
    if (failed && !IsKeptLostCopy(copy) && platform::files::FileExists(copy) && !IsOwnWorkingCopy(copy)) refused << copy;
  return refused;
}

QString RefusedWorkingCopiesMessage(const QStringList& workingCopies) {
  return QStringLiteral("Your changes are in these working copies, kept as they stand (another program has changed "
                        "them since Tavrin wrote them):\n") +
         workingCopies.join(QLatin1Char('\n')) +
         QStringLiteral("\nTavrin will set them aside under a name of their own when it next starts.");
}

}  // namespace tavrin::saving
