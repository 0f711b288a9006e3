#include "saving/leaving.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>

#include "app/errorreport.h"
#include "app/globals.h"
#include "app/mainwindowservices.h"
#include "app/mainwindowstate.h"
#include "app/resources.h"
#include "app/workingcopies.h"
#include "catalogue/catalogue.h"
#include "platform/dialogs.h"
#include "platform/eventyield.h"
#include "platform/files.h"
#include "platform/installpaths.h"
#include "platform/vb.h"
#include "saving/endediting.h"
#include "saving/groupwriters.h"
#include "saving/pendingchanges.h"

namespace tavrin {

namespace {

// The assistant answers by speech; a question left unanswered this long
// does not hold the program.
constexpr qint64 kAssistantWaitMs = 60000;

DriverPromptsHandler& DriverPrompts() {
  static DriverPromptsHandler handler;
  return handler;
}

CreateDriverCarFilesHandler& CarFiles() {
  static CreateDriverCarFilesHandler handler;
  return handler;
}

bool SaveEnabled(MainWindowState& w, catalogue::Group g) {
  QPushButton* b = w.cmd.Find(catalogue::Info(g).save);
  return b && b->isEnabled();
}

platform::dialogs::YesNoRequest Question(const QString& message) {
  return {message, 4300, 1700, LoadResString(120), LoadResString(121)};
}

void WaitUntil(MainWindowState& w, const bool& done, int request) {
  QElapsedTimer waited;
  waited.start();
  while (!done && w.AssistantCharacter && !w.AssistantCharacter->Completed(request) &&
         waited.elapsed() < kAssistantWaitMs)
    platform::eventyield::YieldToEventLoop();
}

}  // namespace

void AskSaveAIChanges(MainWindowState& w, bool overwrite) {
  try {
    QList<catalogue::Group> pending;
    for (const catalogue::GroupRow& g : catalogue::Groups())
      if (SaveEnabled(w, g.group)) pending.append(g.group);
    if (pending.isEmpty()) return;

    if (platform::dialogs::Current().SkinnedYesNo(Question(SaveAIChangesQuestion))) {
      bool allWritten = true;
      for (catalogue::Group g : pending) allWritten = SaveGroup(w, g) && allWritten;
      // A group that could not be written keeps its Save button: it is still pending.
      if (!allWritten) return;
      if (overwrite) {
        if (SaveIniFile(AIFilePath, AIWorkingCopy, false)) {
          w.AIFileChanged = false;
          w.AICommitFailed = false;
        } else {
          w.AICommitFailed = true;
        }
      }
    } else {
      for (catalogue::Group g : pending) {
        if (w.catalogue) w.catalogue->LoadGroup(g);
        if (QPushButton* b = w.cmd.Find(catalogue::Info(g).save)) b->setEnabled(false);
      }
    }
    ClearPendingChanges(w, true, false);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

void CommitWorkingCopies(MainWindowState& w) {
  try {
    if (w.CommitAIFile) {
      w.CommitAIFile = false;
      if (w.AIFileChanged) {
        const QString simFile = SimFolder + platform::installpaths::AIFileName;
        bool ok = SaveIniFile(AIFilePath, AIWorkingCopy, false);
        if (ok && w.Ticked(11) && !platform::files::SameFile(AIFilePath, simFile))
          ok = SaveIniFile(platform::files::ResolveCaseInsensitive(simFile), AIWorkingCopy, true);
        w.AICommitFailed = !ok;
      }
    }
    if (w.CommitDriverFile) {
      w.CommitDriverFile = false;
      const QString simFile = SimFolder + platform::installpaths::DriverFileName;
      if (w.DriverFileChanged) {
        bool ok = SaveIniFile(DriverFilePath, DriverWorkingCopy, false);
        w.DriverCommitFailed = !ok;
        if (ok && w.Ticked(12) && !platform::files::SameFile(DriverFilePath, simFile)) {
          w.DriverCommitFailed = !SaveIniFile(platform::files::ResolveCaseInsensitive(simFile), DriverWorkingCopy, true);
          if (!w.DriverCommitFailed && CarFiles()) CarFiles()(w);
        } else if (ok && platform::files::SameFile(DriverFilePath, simFile) && CarFiles()) {
          CarFiles()(w);
        }
      }
    }
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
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

void EndEditing(MainWindowState& w, bool aiFile, bool driverFile, bool sayGoodbye) {
  try {
    w.CommitAIFile = aiFile;
    w.CommitDriverFile = driverFile;
    if (aiFile) AskSaveAIChanges(w, false);
    if (driverFile && DriverPrompts()) DriverPrompts()(w);

    if (w.AIFileChanged || w.DriverFileChanged) {
      if (w.AssistantVisible()) {
        // The assistant asks; its bookmark brings up the commit prompt, and
        // the request's completion sets OverwriteQuestionDone.
        if (QTimer* idle = w.tmr.Find(2)) idle->stop();
        w.OverwriteQuestionDone = false;
        w.OverwriteQuestionRequest = w.AssistantCharacter->Speak(LoadResString(188));
        WaitUntil(w, w.OverwriteQuestionDone, w.OverwriteQuestionRequest);
      } else if (platform::dialogs::Current().SkinnedYesNo(Question(LoadResString(119)))) {
        CommitWorkingCopies(w);
      } else {
        // The user chose to leave the chosen files as they are.
        w.AICommitFailed = w.DriverCommitFailed = false;
      }
    }

    if (sayGoodbye && w.AssistantVisible()) {
      w.FarewellDone = false;
      const int n = int(platform::vb::Int(5 * platform::vb::Rnd())) + 1;
      w.AssistantCharacter->Play(n == 1 ? QStringLiteral("Greet") : QStringLiteral("Wave"));
      w.FarewellRequest = w.AssistantCharacter->Speak(Farewells()[n - 1]);
      WaitUntil(w, w.FarewellDone, w.FarewellRequest);
    }
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

void InstallSaving(MainWindowState& w) {
  MainWindowState* window = &w;
  SetEndEditingHandler([window](bool aiFile, bool driverFile, bool sayGoodbye) {
    EndEditing(*window, aiFile, driverFile, sayGoodbye);
  });
  SetWorkingCopyKeptQuery([window](bool aiFile) { return aiFile ? window->AICommitFailed : window->DriverCommitFailed; });
  SetClearPendingChangesHandler([](MainWindowState& s, bool aiPages, bool driverPages) {
    if (aiPages && s.catalogue) s.catalogue->DisableSaveButtons();
    if (driverPages) DisableDriverSaveButtons(s);
  });
}

void SetDriverPromptsHandler(DriverPromptsHandler handler) { DriverPrompts() = std::move(handler); }

void SetCreateDriverCarFilesHandler(CreateDriverCarFilesHandler handler) { CarFiles() = std::move(handler); }

QString KeptWorkingCopiesMessage(const MainWindowState& w) {
  QStringList kept;
  if (w.AICommitFailed && platform::files::FileExists(AIWorkingCopy)) kept << AIWorkingCopy;
  if (w.DriverCommitFailed && platform::files::FileExists(DriverWorkingCopy)) kept << DriverWorkingCopy;
  if (kept.isEmpty()) return {};
  return QStringLiteral("Your changes could not be written to the chosen files, so they have been kept in:\n") +
         kept.join(QLatin1Char('\n')) +
         QStringLiteral("\nTavrin will set them aside under a name of their own when it next starts.");
}

}  // namespace tavrin
