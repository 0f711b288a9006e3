// Closing the main window: the exit question, then the unload, which ends
// the editing before anything is written or deleted, writes the options
// back, lets the assistant say goodbye and removes the working copies.
#include <QElapsedTimer>

#include "app/clsreg.h"
#include "app/errorreport.h"
#include "app/globals.h"
#include "app/resources.h"
#include "app/workingcopies.h"
#include "assistant/assistant.h"
#include "cars/carmanager.h"
#include "mainwindow/frmai.h"
#include "platform/dialogs.h"
#include "platform/eventyield.h"
#include "platform/files.h"
#include "saving/leaving.h"
#include "tracks/trackai.h"

namespace tavrin {

namespace {

constexpr int kExitQuestion = 116;
constexpr int kExitTip = 117;
constexpr int kReturnTip = 118;
constexpr int kExitBoxWidth = 4100;
// How long the unload waits for the assistant to report that it is hidden.
constexpr int kHideWaitMs = 10000;

QString Goodbye(int n) {
  switch (n) {
    case 10:
      return QStringLiteral("Goodbye for now.");
    case 9:
      return QStringLiteral("Come again soon!");
    case 8:
      return QStringLiteral("See you later!");
    case 7:
      return QStringLiteral("Goodbye!");
    case 6:
      return QStringLiteral("It's been good working with you, you're a true professional!");
    default:
      return {};
  }
}

QString OptionText(bool ticked) { return ticked ? QStringLiteral("1") : QStringLiteral("0"); }
QString OptionText(const QCheckBox* box) { return OptionText(box->isChecked()); }

// A working copy that is not there, or has no name, is passed over; one that
// cannot be deleted needs no box: the next start sets it aside. One this copy
// did not last write (another program replaced it), or whose lock it does not
// hold (another copy's; one whose lock file went meanwhile is taken again), is never deleted.
void DeleteQuietly(const QString& path) {
  if (path.isEmpty() || !IsWorkingCopyName(path) || !platform::files::FileExists(path)) return;
  if (!KeepsWorkingCopy(path) || !IsOwnWorkingCopy(path)) return;
  try {
    platform::files::DeleteFile(path);
  } catch (const platform::vb::Error&) {
  }
}

}  // namespace

bool frmAI::QueryUnload() {
  // A close before the character came finds it there, as after it.
  WaitForCharacter();
  // An assistant that cannot ask is no reason to close without the exit box.
  try {
    if (AssistantVisible() && !assistant.ExitQuestionSpoken)
      assistant.AssistantCharacter->Speak(tavrin::assistant::ShutDownQuestion());
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
  if (ConfirmExit()) return true;
  assistant.ExitQuestionSpoken = false;
  return false;
}

bool frmAI::ConfirmExit() {
  try {
    platform::dialogs::YesNoRequest box(platform::dialogs::EnterAnswers::Yes);
    box.myWidth = kExitBoxWidth;
    box.myHeight = 0;  // the box's own height
    box.yesTooltip = LoadResString(kExitTip);
    box.noTooltip = LoadResString(kReturnTip);
    box.message = LoadResString(kExitQuestion);
    return platform::dialogs::Current().SkinnedYesNo(box);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
    return false;
  }
}

bool frmAI::Unload() {
  if (unloaded_) return true;
  unloaded_ = true;
  // The timers stopped here run again when the close stops for unsaved edits.
  QList<QTimer*> stopped;
  auto stop = [&stopped](QTimer* t) {
    if (!t || !t->isActive()) return;
    t->stop();
    stopped.append(t);
  };
  stop(tmrBeta);
  stop(tmr.Find(0));
  // Closing never waits for a lesson or command to end: what the character
  // still has to say goes unsaid, and the follow-ups of its unsaid lines
  // (a lesson's presses, the help file) do not happen.
  assistant.ForgetRequests();
  if (assistant.AssistantCharacter) assistant.AssistantCharacter->Stop();
  for (int i : {1, 2, 3}) stop(tmr.Find(i));
  // What fails during the close is said in one box at its end, with where the
  // edits are kept.
  QStringList failures;
  bool left = true;
  {
    platform::dialogs::Gathered gathered;
    left = UnloadSteps();
    failures = gathered.texts();
  }
  if (!left) {
    // An edit whose save failed is in no file: closing now would lose it.
    unloaded_ = false;
    for (QTimer* t : stopped) t->start();
    failures.append(saving::EditsStayOpenMessage());
    // The skinned box of the close's other messages, over this window.
    platform::dialogs::Current().SkinnedMessage(failures.join(QStringLiteral("\n\n")), std::nullopt);
    return false;
  }
  // From here on every error is passed over, so that the working copies go.
  drivers.DriverNames.clear();
  // A working copy whose commit failed holds the user's only copy of the
  // edits: it stays, and the user is told where.
  const QString kept = saving::KeptWorkingCopiesMessage(*this);
  const QStringList refused = saving::RefusedWorkingCopies(*this);
  if (!saving.AICommitFailed) DeleteQuietly(AIWorkingCopy);
  if (!saving.DriverCommitFailed) DeleteQuietly(DriverWorkingCopy);
  DeleteQuietly(StandardAIWorkingCopy);
  DeleteQuietly(StandardDriverWorkingCopy);
  // The files are no longer open here: another copy may take them.
  ReleaseWorkingCopies();
  if (!kept.isEmpty()) failures.append(kept);
  if (!refused.isEmpty()) failures.append(saving::RefusedWorkingCopiesMessage(refused));
  if (!failures.isEmpty()) platform::dialogs::Current().SkinnedMessage(failures.join(QStringLiteral("\n\n")), std::nullopt);
  assistant.AssistantCharacter.reset();
  assistant.ForgetRequests();
  return true;
}

// The close's own work: the leaving, the options and the goodbye.
bool frmAI::UnloadSteps() {
  try {
    // Unsaved pages and uncommitted working copies are offered before
    // anything is written or deleted; a save that fails stops the close.
    if (!saving::EndEditing(*this, FileKind::AI | FileKind::Driver, Farewell::Yes)) return false;
    if (!tracks::AskSaveTrackAIChanges(*this)) return false;

    if (!cars.FolderChosen) cars::ChooseCarManagerFolder(*this);  // a load stopped before its choice
    // The options in one change of the store: a close cut short leaves all of them old or all new.
    RegWrite(reg::SectionTavrin,
             {{reg::AIOverwrite, OptionText(OverwriteTicked(FileKind::AI))},
              {reg::DriverOverwrite, OptionText(OverwriteTicked(FileKind::Driver))},
              {reg::FirstTime, QStringLiteral("False")},
              {reg::ShowMerlin, AssistantVisible() ? QStringLiteral("True") : QStringLiteral("False")},
              {reg::InternetHelp, OptionText(web.InternetHelp)},
              {reg::AddOnsOnly, OptionText(chk(22))},
              {reg::CarManagerDirectory, cars.Folder},
              {reg::AutoLogon, OptionText(chk(25))}});

    if (AssistantVisible()) {
      const int n = int(platform::vb::Int(10 * platform::vb::Rnd())) + 1;
      const QString words = Goodbye(n);
      if (!words.isEmpty()) assistant.AssistantCharacter->Speak(words);
      assistant.AssistantCharacter->Play(QStringLiteral("Wave"));
      assistant.AssistantCharacter->Hide();
      QElapsedTimer waited;
      waited.start();
      while (assistant.AssistantCharacter->Visible() && waited.elapsed() < kHideWaitMs)
        platform::eventyield::WaitTurn();
    }
  } catch (const platform::vb::Error& e) {
    ShowErrorBox(e, ErrorBoxForm::Information);
  }
  return true;
}

}  // namespace tavrin
