#include "app/startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QPixmapCache>
#include <malloc.h>

#include "app/clsreg.h"
#include "app/errorreport.h"
#include "app/globals.h"
#include "app/resources.h"
#include "app/workingcopies.h"
#include "platform/dialogs.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/installpaths.h"
#include "platform/settingsstore.h"
#include "platform/vb.h"

namespace tavrin {

namespace {

// A stored path whose file is gone counts as not stored: loading it would
// report every one of its values as missing.
QString StoredPath(const QString& key) {
  const QString stored = RegRead(reg::SectionTavrin, key);
  return platform::files::FileExists(stored) ? stored : QString();
}

QString ProbeBesideAIFile(const QString& aiFile) {
  const QString folder = GetFolderOfPath(aiFile);
  if (folder.isEmpty()) return {};
  const QString probe = platform::files::ResolveCaseInsensitive(folder + platform::installpaths::DriverFileName);
  return platform::files::FileExists(probe) ? QFileInfo(probe).canonicalFilePath() : QString();
}

QString Locate(const QString& fileName, int notFoundMessage, const QString& caption) {
  QString found = FindInDefaultInstallFolders(fileName);
  if (!found.isEmpty()) return found;
  platform::dialogs::Current().SkinnedMessage(LoadResString(notFoundMessage), std::nullopt);
  return platform::dialogs::Current().SelectFile(platform::drives::Current().StartFolder(), fileName, caption);
}

}  // namespace

void SetProgramFolder() {
  QString folder = QCoreApplication::applicationDirPath();
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  ProgramFolder = folder;
}

QString FindInDefaultInstallFolders(const QString& fileName) {
  for (const QString& installFolder : platform::installpaths::DefaultInstallFolders()) {
    for (const platform::drives::Drive& drive : platform::drives::Current().drives()) {
      // A drive that cannot be read (no medium, no folder) only means the file
      // is not on it: the next drive is still searched.
      const QString base = drive.folder == QLatin1String("/") ? QString() : drive.folder;
      const QString probe = platform::files::ResolveCaseInsensitive(base + QLatin1Char('/') + installFolder +
                                                                    QLatin1Char('/') + fileName);
      if (platform::files::FileExists(probe)) {
        const QString canonical = QFileInfo(probe).canonicalFilePath();
        if (!canonical.isEmpty()) return canonical;
      }
    }
  }
  return {};
}

bool CheckAgentInstalled() {
  try {
    clsReg r;
    r.AppName(reg::App);
    r.Section(reg::SectionVeskMerlin);
    r.Key(reg::RunMerlinPrograms);
    r.RegGet();
    if (r.Setting().isEmpty()) {
      // Nothing to install here: the assistant is our own. Record the first run.
      r.Setting(QStringLiteral("False"));
      r.RegSave();
    }
    return true;
  } catch (const platform::vb::Error& e) {
    ShowErrorBox(e, ErrorBoxForm::Critical);
    return false;
  }
}

namespace {

// Drafts a killed save left beside the AI and driver files: of each file, its
// backup and its working copies, each folder listed once (the two files often
// share one).
void RemoveStaleDraftsBeside(const QStringList& files) {
  QMap<QString, QStringList> namesByFolder;
  for (const QString& file : files) {
    const QFileInfo fi(QDir::fromNativeSeparators(file));
    const QString path = fi.absoluteFilePath();
    for (const QString& written : {path, BackupName(path), WorkingCopyName(path), StandardWorkingCopyName(path)})
      namesByFolder[fi.absolutePath()] << QFileInfo(written).fileName();
  }
  for (auto folder = namesByFolder.cbegin(); folder != namesByFolder.cend(); ++folder)
    platform::files::RemoveStaleDrafts(folder.key(), folder.value());
}

}  // namespace

StartupOutcome Main() {
  // The style keeps each control face it draws, by size and state, in the
  // pixmap cache (10 MB by default): a window that has shown every page held
  // some 700 kB of them. A face that has left the cache is drawn again alike.
  QPixmapCache::setCacheLimit(64);
  // Once a large block is freed (a window's backing store), the allocator
  // raises its thresholds to that size and keeps up to twice it free for good;
  // fixed at their first values, freed memory goes back to the system.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  mallopt(M_TRIM_THRESHOLD, 128 * 1024);
  try {
    platform::vb::Randomize();
    // Drafts of the settings store left by a killed run would gather beside it.
    platform::settingsstore::RemoveStaleDrafts(reg::App);
    SetProgramFolder();
    AppTitle = LoadResString(107);
    AIFilePath.clear();
    DriverFilePath.clear();
    StandardAIFilePath.clear();
    StandardDriverFilePath.clear();

    AIFilePath = StoredPath(reg::AIIniFile);
    DriverFilePath = StoredPath(reg::DriverIniFile);
    WebsiteURL = RegRead(reg::SectionVesk, reg::VeskURL);
    if (WebsiteURL.isEmpty()) {
      WebsiteURL = DefaultWebsiteURL;
      RegWrite(reg::SectionVesk, reg::VeskURL, WebsiteURL);
    }

    const bool aiFlag = AIFilePath.isEmpty();
    if (aiFlag)
      AIFilePath =
          Locate(platform::installpaths::AIFileName, 105, QStringLiteral(" Please select the orvo_ai.ini file..."));
    // $WINEPREFIX only says where to look for a simulation; once there is one,
    // its own prefix gives the drives (the driver file's search and picker included).
    if (!AIFilePath.isEmpty()) platform::drives::FollowSimulation(GetFolderOfPath(AIFilePath));

    const bool driverFlag = DriverFilePath.isEmpty();
    if (driverFlag) {
      DriverFilePath = ProbeBesideAIFile(AIFilePath);
      if (DriverFilePath.isEmpty())
        DriverFilePath = Locate(platform::installpaths::DriverFileName, 106,
                                QStringLiteral(" Please select the driver.ini file..."));
    }

    if (!AIFilePath.isEmpty() && !DriverFilePath.isEmpty()) {
      SimFolder = GetFolderOfPath(AIFilePath);
      if (!SimFolder.endsWith(QLatin1Char('/')) && !SimFolder.endsWith(QLatin1Char('\\')))
        SimFolder += QLatin1Char('/');
      // Files another running copy has open are its own, and a leftover this
      // user cannot read or set aside is an earlier run's edits: this copy
      // says so in one box and ends, before any window shows. The circuits
      // are not looked at: a circuit's page makes its copy when first used,
      // and says there what keeps it from being opened.
      if (!MakeWorkingCopiesCurrentOrSay({{AIFilePath, WorkingCopyName(AIFilePath), QStringLiteral("ai_")},
                                          {DriverFilePath, WorkingCopyName(DriverFilePath), QStringLiteral("driver_")}},
                                         MakeCurrentAt::Start, false))
        return StartupOutcome::Exit;
      QList<RegValue> found;
      if (aiFlag) found.append({reg::AIIniFile, AIFilePath});
      if (driverFlag) found.append({reg::DriverIniFile, DriverFilePath});
      if (!found.isEmpty()) RegWrite(reg::SectionTavrin, found);
      RemoveStaleDraftsBeside({AIFilePath, DriverFilePath});
      if (!CheckAgentInstalled()) return StartupOutcome::Exit;
      FirstRun = RegRead(reg::SectionTavrin, reg::FirstTime).isEmpty();
      ShowAssistant = RegRead(reg::SectionTavrin, reg::ShowMerlin) != QLatin1String("False");
      return StartupOutcome::ShowSplash;
    }
    if (!AIFilePath.isEmpty()) {
      if (aiFlag) RegWrite(reg::SectionTavrin, reg::AIIniFile, AIFilePath);
      platform::dialogs::Current().SkinnedMessage(LoadResString(115), std::nullopt);
    } else if (DriverFilePath.isEmpty()) {
      platform::dialogs::Current().SkinnedMessage(LoadResString(113), std::nullopt);
    } else {
      if (driverFlag) RegWrite(reg::SectionTavrin, reg::DriverIniFile, DriverFilePath);
      platform::dialogs::Current().SkinnedMessage(LoadResString(114), std::nullopt);
    }
    return StartupOutcome::Exit;
  } catch (const platform::vb::Error& e) {
    ShowErrorBox(e, ErrorBoxForm::Information);
    return StartupOutcome::Exit;
  }
}

}  // namespace tavrin
