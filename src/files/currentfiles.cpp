#include "files/currentfiles.h"

#include <QDir>

#include "app/clsreg.h"
#include "app/errorreport.h"
#include "app/globals.h"
#include "app/mainwindowservices.h"
#include "app/startup.h"
#include "app/workingcopies.h"
#include "platform/files.h"
#include "platform/eventyield.h"
#include "catalogue/catalogue.h"
#include "catalogue/cataloguetable.h"
#include "files/filemanagement.h"
#include "saving/pendingchanges.h"

namespace tavrin {

namespace {

// Ticks a "Set as Standard" box with its lock held, so that the tick's click
// handling does not record the standard again.
void SetStandardBox(MainWindowState& w, int index, bool& lock, bool ticked) {
  QCheckBox* box = w.chk.Find(index);
  if (!box) return;
  lock = true;
  box->setChecked(ticked);
  lock = false;
}

bool IsStandard(const QString& chosen, const QString& standard) {
  return !standard.isEmpty() && platform::files::SameFile(chosen, standard);
}

// Moves a leftover working copy aside, then copies the chosen file into it.
bool CopyIntoWorkingCopy(const QString& chosen, const QString& workingCopy, const QString& prefix) {
  KeepLeftoverWorkingCopy(chosen, workingCopy, prefix);
  if (!CopyIniFile(chosen, workingCopy)) return false;
  platform::eventyield::YieldToEventLoop();
  return true;
}

FilePagesHandler& Pages() {
  static FilePagesHandler handler;
  return handler;
}

}  // namespace

void SetFilePagesHandler(FilePagesHandler handler) { Pages() = std::move(handler); }

void ReloadFilePages(MainWindowState& w, bool aiFile, bool driverFile) {
  if (aiFile && driverFile) {
    Service<CatalogueService>().LoadAllGroups(w);
    return;
  }
  // The parameter groups only: the catalogue's later steps belong to the
  // driver pages, which keep their state when only the AI file changed.
  if (aiFile && w.catalogue)
    for (const catalogue::GroupRow& g : catalogue::Groups()) w.catalogue->LoadGroup(g.group);
  if (Pages()) Pages()(w, aiFile, driverFile);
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
    // a missing or stale working copy would only add a box per value.
    KeepLeftoverWorkingCopy(DriverFilePath, DriverWorkingCopy, QStringLiteral("driver_"));
    if (!CopyIniFile(DriverFilePath, DriverWorkingCopy)) return;
    platform::eventyield::YieldToEventLoop();
    KeepLeftoverWorkingCopy(AIFilePath, AIWorkingCopy, QStringLiteral("ai_"));
    if (!CopyIniFile(AIFilePath, AIWorkingCopy)) return;
    platform::eventyield::YieldToEventLoop();

    // The page flags the main window's load clears itself stay as they are.
    for (auto it = w.GroupLoading.begin(); it != w.GroupLoading.end(); ++it)
      if (it.key() != grouploading::StartingGrid && it.key() != grouploading::TrackAI &&
          it.key() != grouploading::MagicFlags)
        it.value() = false;
    w.GroupLoading[grouploading::DriverPage] = false;
    w.AIFileChanged = false;
    w.DriverFileChanged = false;
    w.AICommitFailed = w.DriverCommitFailed = false;
    ClearPendingChanges(w, true, true);
    Service<CatalogueService>().ClearValueLabels(w);

    StandardAIFilePath = RegRead(reg::SectionTavrin, reg::StandardAIFile);
    StandardDriverFilePath = RegRead(reg::SectionTavrin, reg::StandardDriverFile);
    // No standard recorded: the compare pages test the copy's name for emptiness.
    if (!MakeStandardAIWorkingCopy(StandardAIFilePath) && StandardAIFilePath.isEmpty()) StandardAIWorkingCopy.clear();
    if (!MakeStandardDriverWorkingCopy(StandardDriverFilePath) && StandardDriverFilePath.isEmpty())
      StandardDriverWorkingCopy.clear();
    SetStandardBox(w, 13, w.StandardAIBoxLock, IsStandard(AIFilePath, StandardAIFilePath));
    SetStandardBox(w, 14, w.StandardDriverBoxLock, IsStandard(DriverFilePath, StandardDriverFilePath));

    platform::eventyield::YieldToEventLoop();
    Service<CatalogueService>().LoadAllGroups(w);
    platform::eventyield::YieldToEventLoop();
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

void OpenCurrentAIFile(MainWindowState& w) {
  try {
    if (!CopyIntoWorkingCopy(AIFilePath, AIWorkingCopy, QStringLiteral("ai_"))) return;
    for (const catalogue::GroupRow& g : catalogue::Groups())
      if (w.GroupLoading.contains(QLatin1String(g.key))) w.GroupLoading[QLatin1String(g.key)] = false;
    w.AIFileChanged = false;
    w.AICommitFailed = false;
    ClearPendingChanges(w, true, false);
    Service<CatalogueService>().ClearValueLabels(w);

    StandardAIFilePath = RegRead(reg::SectionTavrin, reg::StandardAIFile);
    if (!MakeStandardAIWorkingCopy(StandardAIFilePath) && StandardAIFilePath.isEmpty()) StandardAIWorkingCopy.clear();
    SetStandardBox(w, 13, w.StandardAIBoxLock, IsStandard(AIFilePath, StandardAIFilePath));

    ReloadFilePages(w, true, false);
    platform::eventyield::YieldToEventLoop();
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

void OpenCurrentDriverFile(MainWindowState& w) {
  try {
    if (!CopyIntoWorkingCopy(DriverFilePath, DriverWorkingCopy, QStringLiteral("driver_"))) return;
    w.GroupLoading[grouploading::DriverPage] = false;
    w.DriverFileChanged = false;
    w.DriverCommitFailed = false;
    ClearPendingChanges(w, false, true);

    StandardDriverFilePath = RegRead(reg::SectionTavrin, reg::StandardDriverFile);
    if (!MakeStandardDriverWorkingCopy(StandardDriverFilePath) && StandardDriverFilePath.isEmpty())
      StandardDriverWorkingCopy.clear();
    SetStandardBox(w, 14, w.StandardDriverBoxLock, IsStandard(DriverFilePath, StandardDriverFilePath));

    ReloadFilePages(w, false, true);
    platform::eventyield::YieldToEventLoop();
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

}  // namespace tavrin
