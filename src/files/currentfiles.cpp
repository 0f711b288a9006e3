#include "files/currentfiles.h"

#include "app/clsreg.h"
#include "app/errorreport.h"
#include "app/globals.h"
#include "app/mainwindowservices.h"
#include "app/startup.h"
#include "app/workingcopies.h"
#include "platform/eventyield.h"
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

}  // namespace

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
    if (!CopyIniFile(DriverFilePath, DriverWorkingCopy)) return;
    eventyield::YieldToEventLoop();
    if (!CopyIniFile(AIFilePath, AIWorkingCopy)) return;
    eventyield::YieldToEventLoop();

    // The page flags the main window's load clears itself stay as they are.
    for (auto it = w.GroupLoading.begin(); it != w.GroupLoading.end(); ++it)
      if (it.key() != grouploading::StartingGrid && it.key() != grouploading::TrackAI &&
          it.key() != grouploading::MagicFlags)
        it.value() = false;
    w.GroupLoading[grouploading::DriverPage] = false;
    w.AIFileChanged = false;
    w.DriverFileChanged = false;
    ClearPendingChanges(w, true, true);
    Service<CatalogueService>().ClearValueLabels(w);

    StandardAIFilePath = RegRead(reg::SectionTavrin, reg::StandardAIFile);
    StandardDriverFilePath = RegRead(reg::SectionTavrin, reg::StandardDriverFile);
    MakeStandardAIWorkingCopy(StandardAIFilePath);
    MakeStandardDriverWorkingCopy(StandardDriverFilePath);
    SetStandardBox(w, 13, w.StandardAIBoxLock, !StandardAIFilePath.isEmpty() && AIFilePath == StandardAIFilePath);
    SetStandardBox(w, 14, w.StandardDriverBoxLock,
                   !StandardDriverFilePath.isEmpty() && DriverFilePath == StandardDriverFilePath);

    eventyield::YieldToEventLoop();
    Service<CatalogueService>().LoadAllGroups(w);
    eventyield::YieldToEventLoop();
  } catch (const vb::Error& e) {
    ErrorReport(e);
  }
}

}  // namespace tavrin
