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
  const auto commit = [&](FileKind kind, const QString& chosen, const QString& workingCopy, bool* simWritten) {
    const QString simFile =
        SimFolder + (kind == FileKind::AI ? platform::installpaths::AIFileName : platform::installpaths::DriverFileName);
    *simWritten = false;
    if (!SaveIniFile(chosen, workingCopy, false)) return false;
    if (platform::files::SameFile(chosen, simFile)) {
      *simWritten = true;
      return true;
    }
    if (!w.OverwriteTicked(kind)) return true;
    const QString target = platform::files::ResolveCaseInsensitive(simFile);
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

    // A commit refused because another program changed the working copy would
    // be refused again: it is not asked again (the close names the kept copy).
    const QStringList refused = RefusedWorkingCopies(w);
    const bool askable = (w.saving.AIFileChanged && !refused.contains(AIWorkingCopy)) ||
                         (w.saving.DriverFileChanged && !refused.contains(DriverWorkingCopy));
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
  return !EditsOnlyOnPages(w, files);
}

bool WorkingCopyMustStay(const MainWindowState& w, FileKind kind) {
  return kind == FileKind::AI ? w.saving.AICommitFailed : w.saving.DriverCommitFailed;
}

QString KeptWorkingCopiesMessage(const MainWindowState& w) {
  QStringList kept;
  // A working copy another program replaced holds none of this copy's edits.
  if (w.saving.AICommitFailed && IsOwnWorkingCopy(AIWorkingCopy)) kept << AIWorkingCopy;
  if (w.saving.DriverCommitFailed && IsOwnWorkingCopy(DriverWorkingCopy)) kept << DriverWorkingCopy;
  if (kept.isEmpty()) return {};
  return QStringLiteral("Your changes could not be written to the chosen files, so they have been kept in:\n") +
         kept.join(QLatin1Char('\n')) +
         QStringLiteral("\nTavrin will set them aside under a name of their own when it next starts.");
}

QStringList RefusedWorkingCopies(const MainWindowState& w) {
  QStringList refused;
  for (const auto& [failed, copy] : {std::pair{w.saving.AICommitFailed, AIWorkingCopy},
                                     std::pair{w.saving.DriverCommitFailed, DriverWorkingCopy}})
    if (failed && platform::files::FileExists(copy) && !IsOwnWorkingCopy(copy)) refused << copy;
  return refused;
}

QString RefusedWorkingCopiesMessage(const QStringList& workingCopies) {
  return QStringLiteral("Your changes are in these working copies, kept as they stand (another program has changed "
                        "them since Tavrin wrote them):\n") +
         workingCopies.join(QLatin1Char('\n')) +
         QStringLiteral("\nTavrin will set them aside under a name of their own when it next starts.");
}

}  // namespace tavrin::saving
