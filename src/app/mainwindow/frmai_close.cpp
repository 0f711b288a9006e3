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

// A working copy that is not there, or has no name, is passed over.
void DeleteIfPresent(const QString& path, void (*remove)()) {
  if (path.isEmpty() || !platform::files::FileExists(path)) return;
  try {
    remove();
  } catch (...) {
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
    platform::dialogs::YesNoRequest box;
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

void frmAI::Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  if (tmrBeta) tmrBeta->stop();
  if (QTimer* t = tmr.Find(0)) t->stop();
  // Closing never waits for a lesson or command to end: what the character
  // still has to say goes unsaid, and the follow-ups of its unsaid lines
  // (a lesson's presses, the help file) do not happen.
  assistant.ForgetRequests();
  if (assistant.AssistantCharacter) assistant.AssistantCharacter->Stop();
  for (int i : {1, 2, 3})
    if (QTimer* t = tmr.Find(i)) t->stop();
  try {
    // Unsaved pages and uncommitted working copies are offered before
    // anything is written or deleted.
    saving::EndEditing(*this, FileKind::AI | FileKind::Driver, Farewell::Yes);
    tracks::AskSaveTrackAIChanges(*this);

    clsReg store;
    store.AppName(reg::App);
    store.Section(reg::SectionTavrin);
    auto put = [&store](const QString& key, const QString& value) {
      store.Key(key);
      store.Setting(value);
      store.RegSave();
    };
    put(reg::AIOverwrite, OptionText(OverwriteTicked(FileKind::AI)));
    put(reg::DriverOverwrite, OptionText(OverwriteTicked(FileKind::Driver)));
    put(reg::FirstTime, QStringLiteral("False"));
    put(reg::ShowMerlin, AssistantVisible() ? QStringLiteral("True") : QStringLiteral("False"));
    put(reg::InternetHelp, OptionText(chk(23)));
    put(reg::AddOnsOnly, OptionText(chk(22)));
    if (!cars.FolderChosen) cars::ChooseCarManagerFolder(*this);  // a load stopped before its choice
    put(reg::CarManagerDirectory, cars.Folder);
    put(reg::AutoLogon, OptionText(chk(25)));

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

  // From here on every error is passed over, so that the working copies go.
  drivers.DriverNames.clear();
  // A working copy whose commit failed holds the user's only copy of the
  // edits: it stays, and the user is told where.
  const QString kept = saving::KeptWorkingCopiesMessage(*this);
  if (!saving.AICommitFailed) DeleteIfPresent(AIWorkingCopy, &DeleteAIWorkingCopy);
  if (!saving.DriverCommitFailed) DeleteIfPresent(DriverWorkingCopy, &DeleteDriverWorkingCopy);
  DeleteIfPresent(StandardAIWorkingCopy, &DeleteStandardAIWorkingCopy);
  DeleteIfPresent(StandardDriverWorkingCopy, &DeleteStandardDriverWorkingCopy);
  if (!kept.isEmpty()) platform::dialogs::Current().MessageBox(kept, AppTitle, platform::dialogs::Icon::Information);
  assistant.AssistantCharacter.reset();
  assistant.ForgetRequests();
}

}  // namespace tavrin
