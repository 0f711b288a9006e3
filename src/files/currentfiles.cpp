#include "files/currentfiles.h"

#include <QDir>

#include "app/clsreg.h"
#include "app/errorreport.h"
#include "app/globals.h"
#include "app/startup.h"
#include "app/workingcopies.h"
#include "catalogue/catalogue.h"
#include "catalogue/cataloguetable.h"
#include "files/filemanagement.h"
#include "platform/dialogs.h"
#include "platform/eventyield.h"
#include "platform/files.h"
#include "saving/pendingchanges.h"

namespace tavrin::files {

namespace {

bool IsStandard(const QString& chosen, const QString& standard) {
  return !standard.isEmpty() && platform::files::SameFile(chosen, standard);
}

// A recorded standard file that is gone is said once, by its path; its record
// (path, working copy) is cleared and the load goes on; the box follows the path.
void ForgetMissingStandard(FileKind kind) {
  const bool ai = kind == FileKind::AI;
  QString& path = ai ? StandardAIFilePath : StandardDriverFilePath;
  if (path.isEmpty() || platform::files::FileExists(path)) return;
  const QString gone = path;
  path.clear();
  RegWrite(reg::SectionTavrin, ai ? reg::StandardAIFile : reg::StandardDriverFile, QString());
  QString& copy = ai ? StandardAIWorkingCopy : StandardDriverWorkingCopy;
  if (!copy.isEmpty() && platform::files::FileExists(copy))
    ai ? DeleteStandardAIWorkingCopy() : DeleteStandardDriverWorkingCopy();
  copy.clear();
  platform::dialogs::Current().MessageBox(StandardFileGoneMessage(ai, gone), AppTitle,
                                          platform::dialogs::Icon::Information);
}

// The chosen file of a kind into its working copy (a leftover set aside first).
bool CopyIntoWorkingCopy(const QString& chosen, const QString& workingCopy, const QString& prefix) {
  if (!MakeWorkingCopiesCurrentOrSay({{chosen, workingCopy, prefix}}, MakeCurrentAt::Picker, true)) return false;
  platform::eventyield::YieldToEventLoop();
  return true;
}

void LoadAllGroups(MainWindowState& w) {
  if (w.catalogue) w.catalogue->LoadAllGroups();
  for (const auto& step : w.steps.afterAllGroupsLoaded) step(w);
}

void ClearValueLabels(MainWindowState& w) {
  if (w.catalogue) w.catalogue->ClearValueLabels();
}

}  // namespace

void ShowStandardBox(MainWindowState& w, FileKind kind) {
  const bool ai = kind == FileKind::AI;
  // Only a box that stands: the page's show ticks it from the same paths when made.
  QCheckBox* box = w.chk.FindMade(ai ? 13 : 14);
  if (!box) return;
  bool& lock = ai ? w.fileManagement.StandardAIBoxLock : w.fileManagement.StandardDriverBoxLock;
  lock = true;
  box->setChecked(ai ? IsStandard(AIFilePath, StandardAIFilePath) : IsStandard(DriverFilePath, StandardDriverFilePath));
  lock = false;
}

void ReloadFilePages(MainWindowState& w, FileSet files) {
  if (files.Has(FileKind::AI) && files.Has(FileKind::Driver)) {
    LoadAllGroups(w);
    return;
  }
  // The parameter groups only: the catalogue's later steps belong to the
  // driver pages, which keep their state when only the AI file changed.
  if (files.Has(FileKind::AI) && w.catalogue) {
    catalogue::Catalogue::ReportBatch batch(*w.catalogue);
    for (const catalogue::GroupRow& g : catalogue::Groups()) w.catalogue->LoadGroup(g.group);
  }
  for (const auto& step : w.steps.afterFileReopened) step(w, files);
}

QString StandardFileGoneMessage(bool aiFile, const QString& path) {
  const QString kind = aiFile ? QStringLiteral("AI") : QStringLiteral("driver");
  return QStringLiteral(
             "The standard %1 file \"%2\" no longer exists, so it is no longer your standard file.\n\n"
             "Tick \"Set as Standard\" on another %1 file to choose a new one.")
      .arg(kind, QDir::toNativeSeparators(path));
}

bool IsAlternativeAIFile() {
  return GetBaseName(AIFilePath).compare(QStringLiteral("orvo_ai"), Qt::CaseInsensitive) != 0;
}

bool IsAlternativeDriverFile() {
  return GetBaseName(DriverFilePath).compare(QStringLiteral("driver"), Qt::CaseInsensitive) != 0;
}

void OpenCurrentFiles(MainWindowState& w) {
  try {
    // A failed copy has been reported by CopyIniFile; loading the pages from
    // a missing or stale working copy would only add a box per value. Working
    // copies another running copy holds are left to it.
    if (!MakeWorkingCopiesCurrentOrSay({{DriverFilePath, DriverWorkingCopy, QStringLiteral("driver_")},
                                        {AIFilePath, AIWorkingCopy, QStringLiteral("ai_")}},
                                       MakeCurrentAt::Start, true))
      return;
    platform::eventyield::YieldToEventLoop();

    // The page flags the main window's load clears itself stay as they are.
    for (auto it = w.GroupLoading.begin(); it != w.GroupLoading.end(); ++it)
      if (it.key() != grouploading::StartingGrid && it.key() != grouploading::TrackAI &&
          it.key() != grouploading::MagicFlags)
        it.value() = false;
    w.GroupLoading[grouploading::DriverPage] = false;
    w.saving.AIFileChanged = false;
    w.saving.DriverFileChanged = false;
    w.saving.AICommitFailed = w.saving.DriverCommitFailed = false;
    saving::ClearPendingChanges(w, FileKind::AI | FileKind::Driver);
    ClearValueLabels(w);

    StandardAIFilePath = RegRead(reg::SectionTavrin, reg::StandardAIFile);
    StandardDriverFilePath = RegRead(reg::SectionTavrin, reg::StandardDriverFile);
    ForgetMissingStandard(FileKind::AI);
    ForgetMissingStandard(FileKind::Driver);
    // No standard recorded: the compare pages test the copy's name for emptiness.
    if (!MakeStandardAIWorkingCopy(StandardAIFilePath) && StandardAIFilePath.isEmpty()) StandardAIWorkingCopy.clear();
    if (!MakeStandardDriverWorkingCopy(StandardDriverFilePath) && StandardDriverFilePath.isEmpty())
      StandardDriverWorkingCopy.clear();
    ShowStandardBox(w, FileKind::AI);
    ShowStandardBox(w, FileKind::Driver);

    platform::eventyield::YieldToEventLoop();
    LoadAllGroups(w);
    platform::eventyield::YieldToEventLoop();
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

void OpenCurrentAIFile(MainWindowState& w, bool copied) {
  try {
    if (!copied && !CopyIntoWorkingCopy(AIFilePath, AIWorkingCopy, QStringLiteral("ai_"))) return;
    for (const catalogue::GroupRow& g : catalogue::Groups())
      if (w.GroupLoading.contains(QLatin1String(g.key))) w.GroupLoading[QLatin1String(g.key)] = false;
    w.saving.AIFileChanged = false;
    w.saving.AICommitFailed = false;
    saving::ClearPendingChanges(w, FileKind::AI);
    ClearValueLabels(w);

    StandardAIFilePath = RegRead(reg::SectionTavrin, reg::StandardAIFile);
    ForgetMissingStandard(FileKind::AI);
    if (!MakeStandardAIWorkingCopy(StandardAIFilePath) && StandardAIFilePath.isEmpty()) StandardAIWorkingCopy.clear();
    ShowStandardBox(w, FileKind::AI);

    ReloadFilePages(w, FileKind::AI);
    platform::eventyield::YieldToEventLoop();
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

void OpenCurrentDriverFile(MainWindowState& w, bool copied) {
  try {
    if (!copied && !CopyIntoWorkingCopy(DriverFilePath, DriverWorkingCopy, QStringLiteral("driver_"))) return;
    w.GroupLoading[grouploading::DriverPage] = false;
    w.saving.DriverFileChanged = false;
    w.saving.DriverCommitFailed = false;
    saving::ClearPendingChanges(w, FileKind::Driver);

    StandardDriverFilePath = RegRead(reg::SectionTavrin, reg::StandardDriverFile);
    ForgetMissingStandard(FileKind::Driver);
    if (!MakeStandardDriverWorkingCopy(StandardDriverFilePath) && StandardDriverFilePath.isEmpty())
      StandardDriverWorkingCopy.clear();
    ShowStandardBox(w, FileKind::Driver);

    ReloadFilePages(w, FileKind::Driver);
    platform::eventyield::YieldToEventLoop();
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

}  // namespace tavrin::files
