#include "files/filemanagement.h"

#include <QFileInfo>
#include <QTabBar>

#include "app/clsreg.h"
#include "app/controls.h"
#include "app/errorreport.h"
#include "app/globals.h"
#include "app/mousepointer.h"
#include "app/workingcopies.h"
#include "defaults/driverfile1967.h"
#include "defaults/filetypes.h"
#include "files/newaifile.h"
#include "files/newdriverfile.h"
#include "files/newfilename.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/installpaths.h"
#include "racefiles/racefiles.h"
#include "saving/leaving.h"

namespace tavrin::files {

namespace {

FileKind KindOf(bool ai) { return ai ? FileKind::AI : FileKind::Driver; }

constexpr int kFileFrame = 64;
constexpr int kFileTypeList = 11;

// The driver file types: " 1967", then the season's races in their list's
// order, each with its writer (true when the working copy was replaced) and
// the drivers it adds to the field to reach the simulation's nineteen (empty:
// none added).
struct DriverFileType {
  QString text;
  std::function<bool()> write;
  QString addedDrivers;
};

bool WriteRaceFile(const racefiles::RaceList& race);

const QList<DriverFileType>& kDriverFileTypes() {
  static const QList<DriverFileType> types = [] {
    QList<DriverFileType> t{{QStringLiteral(" 1967"), &WriteDefault1967DriverFile, QString()}};
    for (const racefiles::RaceList& race : racefiles::Races())
      t.append({race.fileTypeText, [&race] { return WriteRaceFile(race); }, racefiles::AddedDriversText(race)});
    return t;
  }();
  return types;
}

// The hourglass while the panel switches; the default pointer on every way out.
struct HourglassWhileBusy {
  HourglassWhileBusy() { SetScreenPointer(ScreenPointer::Hourglass); }
  ~HourglassWhileBusy() { SetScreenPointer(ScreenPointer::Default); }
};

// Writes a race's list over the driver working copy: the hourglass while it
// writes, one box for a failure, the default pointer on every way out.
bool WriteRaceFile(const racefiles::RaceList& race) {
  HourglassWhileBusy pointer;
  try {
    // The pages' reload that follows reads the copy: what was written is known, not read back.
    platform::ini::Remember(DriverWorkingCopy, racefiles::WriteRace1967DriverFile(race, DriverWorkingCopy));
    return true;
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
    return false;
  }
}

bool Selected(MainWindowState& w, int option) {
  QRadioButton* o = w.opt.Find(option);
  return o && o->isChecked();
}

void Enable(QWidget* control, bool enabled) {
  if (control) control->setEnabled(enabled);
}

void SetText(QLineEdit* box, const QString& text) {
  if (box) box->setText(text);
}

// The main tabs stay visible but cannot be switched while a panel asks for a
// name; disabling the tab controls themselves would disable the panel inside.
void SetMainTabsEnabled(MainWindowState& w, bool enabled) {
  for (int i : {0, 4})
    if (QTabWidget* t = w.tabDrivers.Find(i)) t->tabBar()->setEnabled(enabled);
}

void ShowFileFrames(MainWindowState& w, bool shown) {
  for (int i : {kFileFrame, filepage::FileLikePanel})
    if (QGroupBox* f = w.fra.Find(i)) f->setVisible(shown);
}

void ShowNewFilePanel(MainWindowState& w, int panel, int nameBox, int save, int cancel) {
  SetMainTabsEnabled(w, false);
  ShowFileFrames(w, false);
  if (QLineEdit* name = w.txt.Find(nameBox)) {
    name->clear();
    AnswerNameKeys(name, w.cmd.Find(save), w.cmd.Find(cancel));
  }
  Enable(w.cmd.Find(save), false);
  if (QGroupBox* f = w.fra.Find(panel)) f->show();
}

void HideNewFilePanel(MainWindowState& w, int panel) {
  if (QGroupBox* f = w.fra.Find(panel)) f->hide();
  ShowFileFrames(w, true);
  SetMainTabsEnabled(w, true);
  // The focus was in the panel: it goes to the file page's first control, not nowhere.
  if (QGroupBox* files = w.fra.Find(kFileFrame)) FocusFirstControl(files);
}

// One kind of file: the AI file or the driver file.
struct FileRole {
  bool ai;
  QString& path;
  QString& workingCopy;
  QString& standardPath;
  QString& standardWorkingCopy;
  const QString& pathKey;
  const QString& standardKey;
  int pathBox, deleteButton, standardBox;
  QString pattern, caption, simFileName;
  QString prefix;  // of a set-aside leftover's name
  bool (*isAlternative)();
  void (*deleteWorkingCopy)();
  void (*deleteStandardWorkingCopy)();
  bool (*makeStandardWorkingCopy)(const QString&);
  void (*open)(MainWindowState&, bool copied);
};

FileRole Kind(bool ai) {
  if (ai)
    return {true,
            AIFilePath,
            AIWorkingCopy,
            StandardAIFilePath,
            StandardAIWorkingCopy,
            reg::AIIniFile,
            reg::StandardAIFile,
            0,
            176,
            13,
            AIFilePattern,
            SelectAIFileCaption,
            platform::installpaths::AIFileName,
            QStringLiteral("ai_"),
            &IsAlternativeAIFile,
            &DeleteAIWorkingCopy,
            &DeleteStandardAIWorkingCopy,
            &MakeStandardAIWorkingCopy,
            &OpenCurrentAIFile};
  return {false,
          DriverFilePath,
          DriverWorkingCopy,
          StandardDriverFilePath,
          StandardDriverWorkingCopy,
          reg::DriverIniFile,
          reg::StandardDriverFile,
          1,
          175,
          14,
          DriverFilePattern,
          SelectDriverFileCaption,
          platform::installpaths::DriverFileName,
          QStringLiteral("driver_"),
          &IsAlternativeDriverFile,
          &DeleteDriverWorkingCopy,
          &DeleteStandardDriverWorkingCopy,
          &MakeStandardDriverWorkingCopy,
          &OpenCurrentDriverFile};
}

bool& Changed(MainWindowState& w, bool ai) { return ai ? w.saving.AIFileChanged : w.saving.DriverFileChanged; }

// The file's leaving commit failed: its working copy holds the only copy of
// the edits, so it must stay the current file.
bool CommitFailed(MainWindowState& w, bool ai) {
  return ai ? w.saving.AIFileChanged && w.saving.AICommitFailed
            : w.saving.DriverFileChanged && w.saving.DriverCommitFailed;
}

void DeleteIfPresent(const QString& workingCopy, void (*remove)()) {
  if (!workingCopy.isEmpty() && platform::files::FileExists(workingCopy)) remove();
}

// The file, whose working copy is made already, becomes the current one of
// its kind and is opened alone: the earlier file is no longer open here.
void BecomeCurrent(MainWindowState& w, const FileRole& k, const QString& path) {
  const QString copy = WorkingCopyName(path);
  if (k.workingCopy != copy) {
    // (a copy kept after a failed commit stays as it is: only this copy's own is deleted)
    DeleteIfPresent(k.workingCopy, k.deleteWorkingCopy);
    if (!k.workingCopy.isEmpty()) ReleaseWorkingCopy(k.workingCopy);
  }
  k.path = path;
  k.workingCopy = copy;
  RegWrite(reg::SectionTavrin, k.pathKey, path);
  SetText(w.txt.Find(k.pathBox), path);
  Enable(w.cmd.Find(k.deleteButton), k.isAlternative());
  k.open(w, true);
}

// Makes a file the current one of its kind: read, claimed and copied first, so
// that a file this copy cannot open changes no path, working copy or setting.
void MakeCurrent(MainWindowState& w, const FileRole& k, const QString& path) {
  if (!MakeWorkingCopiesCurrentOrSay({{path, WorkingCopyName(path), k.prefix}}, MakeCurrentAt::Picker, true)) return;
  BecomeCurrent(w, k, path);
}

QString GetNewFile(MainWindowState& w, bool ai, const QString& path) {
  const FileRole k = Kind(ai);
  try {
    if (!saving::EndEditing(w, KindOf(ai), Farewell::No) || CommitFailed(w, ai)) return k.path;
    const QString chosen =
        path.isEmpty() ? platform::dialogs::Current().SelectFile(SimFolder, k.pattern, k.caption) : path;
    // A cancelled picker leaves the current file as it is.
    if (chosen.isEmpty()) return k.path;
    if (!platform::files::FileExists(chosen))
      throw platform::vb::Error(platform::files::FolderExists(chosen) ? platform::vb::ErrPathFileAccess
                                                                      : platform::vb::ErrFileNotFound)
          .At(chosen);
    MakeCurrent(w, k, chosen);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
  return k.path;
}

void AcceptNewFile(MainWindowState& w, bool ai, const QString& name) {
  if (name.isEmpty()) return;
  if (!(ai ? WriteNewAIFile(w, name) : WriteNewDriverFile(w, name))) return;
  const FileRole k = Kind(ai);
  try {
    SetText(w.txt.Find(k.pathBox), k.path);
    Enable(w.cmd.Find(k.deleteButton), k.isAlternative());
    RegWrite(reg::SectionTavrin, k.pathKey, k.path);
    k.open(w, false);
    HideNewFilePanel(w, ai ? filepage::NewAIFilePanel : filepage::NewDriverFilePanel);
    if (w.OverwriteTicked(KindOf(ai))) Changed(w, ai) = true;
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

void DeleteFile(MainWindowState& w, bool ai) {
  const FileRole k = Kind(ai);
  // The simulation's own files are never offered for deletion.
  if (!k.isAlternative()) return;
  try {
    // Edits that could not be saved, or whose commit just failed, live only
    // on the pages or in the working copy: keep both.
    if (!saving::EndEditing(w, KindOf(ai), Farewell::No) || saving::WorkingCopyMustStay(w, KindOf(ai))) return;
    const QString doomed = k.path;
    const QString name = QFileInfo(doomed).fileName();
    platform::dialogs::YesNoRequest question(platform::dialogs::EnterAnswers::No);
    question.message = DeleteFileQuestion(name);
    question.yesTooltip = QStringLiteral("Delete the file");
    question.noTooltip = QStringLiteral("Keep the file");
    if (!platform::dialogs::Current().SkinnedYesNo(question)) return;

    // The simulation's own file takes the deleted one's place: it is read and
    // claimed before anything is deleted, so a file held elsewhere deletes nothing.
    const QString simFile = platform::files::ResolveCaseInsensitive(SimFolder + k.simFileName);
    const QString simCopy = WorkingCopyName(simFile);
    const bool hadSimCopy = HoldsWorkingCopy(simCopy);
    if (!MakeWorkingCopiesCurrentOrSay({{simFile, simCopy, k.prefix}}, MakeCurrentAt::DeleteFile, true)) return;
    try {
      platform::files::DeleteFile(doomed);  // a refusal is reported below and changes nothing
    } catch (const platform::vb::Error&) {
      if (!hadSimCopy) DeleteOwnWorkingCopy(simCopy);
      throw;
    }
    if (!k.standardPath.isEmpty() && platform::files::SameFile(doomed, k.standardPath)) {
      RegWrite(reg::SectionTavrin, k.standardKey, QString());
      DeleteIfPresent(k.standardWorkingCopy, k.deleteStandardWorkingCopy);
      k.standardPath.clear();
      k.standardWorkingCopy.clear();
    }
    Changed(w, ai) = false;
    BecomeCurrent(w, k, simFile);
    platform::dialogs::Current().SkinnedMessage(FileDeletedMessage(name, QFileInfo(k.path).fileName()), std::nullopt);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

QString InstructionText(bool ai, bool fileType) {
  if (fileType)
    return ai ? QStringLiteral("Give the current AI file the values of a file type.")
              : QStringLiteral("Give the current driver file the field of a 1967 race.");
  return ai ? QStringLiteral("Copy all values of another AI file into the current AI file.")
            : QStringLiteral("Copy all drivers of another driver file into the current driver file.");
}

void SetInstruction(MainWindowState& w) {
  if (QLabel* l = w.lbl.Find(679)) l->setText(InstructionText(Selected(w, 14), Selected(w, 17)));
}

void FillFileTypeListAndChooseFirst(MainWindowState& w) {
  FillFileTypeCombos(w, true, false, false);
  if (QComboBox* list = w.cbo.Find(kFileTypeList)) {
    list->setEnabled(true);
    if (list->count() > 0) list->setCurrentIndex(0);  // raises the list's click handling
  }
}

const DriverFileType* FindDriverFileType(const QString& text) {
  for (const DriverFileType& t : kDriverFileTypes())
    if (t.text == text) return &t;
  return nullptr;
}

}  // namespace

bool WriteDefault1967DriverFile() {
  HourglassWhileBusy busy;
  try {
    defaults::Write1967DriverFile(DriverWorkingCopy);
    return true;
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
    return false;
  }
}

bool WriteFileTypeTemplate(const QString& speed, const QString& caution, const QString& reliability) {
  SetScreenPointer(ScreenPointer::Hourglass);  // the caller sets the default pointer back
  try {
    defaults::WriteFileTypeTemplate(SimFolder, {speed, caution, reliability});
    return true;
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
    return false;
  }
}

bool CreateFileTypeTemplates() {
  SetScreenPointer(ScreenPointer::Hourglass);  // the caller sets the default pointer back
  const defaults::TemplateSetResult result = defaults::CreateFileTypeTemplates(SimFolder);
  if (result.firstFailure) ErrorReport(*result.firstFailure);
  return result.allThere;
}

QString FileTypeTemplatePath(const defaults::FileTypeCodes& codes) {
  return defaults::FileTypeTemplatePath(SimFolder, codes);
}

QString DeleteFileQuestion(const QString& fileName) {
  return QStringLiteral("Do you really want to delete the file \"") + fileName +
         QStringLiteral("\"? Its backup copy, if there is one, is kept.");
}

QString FileDeletedMessage(const QString& fileName, const QString& nowCurrent) {
  return QStringLiteral("The file \"") + fileName + QStringLiteral("\" has been deleted. The simulation's own \"") +
         nowCurrent + QStringLiteral("\" is now the current file.");
}

// ---- the lists

QStringList FileTypeTexts() {
  QStringList texts;
  for (const defaults::FileTypeCodes& codes : defaults::AllFileTypes()) texts << defaults::FileTypeDisplayText(codes);
  return texts;
}

QStringList DriverFileTypeTexts() {
  QStringList texts;
  for (const DriverFileType& t : kDriverFileTypes()) texts << t.text;
  return texts;
}

void FillFileTypeCombos(MainWindowState& w, bool fileType, bool driverType, bool newDriver) {
  if (QComboBox* list = fileType ? w.cbo.Find(kFileTypeList) : nullptr)
    AddItemsQuietly(list, Selected(w, 15) ? DriverFileTypeTexts() : FileTypeTexts(), true);
  for (auto [wanted, index] : {std::pair{driverType, 13}, std::pair{newDriver, 14}}) {
    QComboBox* list = wanted ? w.cbo.Find(index) : nullptr;
    if (!list) continue;
    AddItemsQuietly(list, FileTypeTexts(), true);
    list->setCurrentIndex(0);
  }
}

// ---- choosing

QString GetNewAIFile(MainWindowState& w, const QString& path) { return GetNewFile(w, true, path); }
QString GetNewDriverFile(MainWindowState& w, const QString& path) { return GetNewFile(w, false, path); }

// ---- standard files

void SetAsStandard(MainWindowState& w, bool aiFile) {
  const FileRole k = Kind(aiFile);
  QCheckBox* box = w.chk.Find(k.standardBox);
  if (!box) return;
  try {
    if (box->isChecked()) {
      // The standard's copy has a name of its own (".svesk"): making the
      // current file the standard never touches its working copy.
      // No copy, no standard: the box goes back to what the record says.
      if (!k.makeStandardWorkingCopy(k.path)) {
        ShowStandardBox(w, KindOf(aiFile));
        return;
      }
      if (!k.standardPath.isEmpty() && !platform::files::SameFile(k.standardPath, k.path)) {
        // The earlier standard's copy would otherwise be left behind.
        const QString earlier = StandardWorkingCopyName(k.standardPath);
        if (platform::files::FileExists(earlier)) DeleteOwnWorkingCopy(earlier);
      }
      k.standardPath = k.path;
      RegWrite(reg::SectionTavrin, k.standardKey, k.path);
    } else if (k.standardPath.isEmpty() || platform::files::SameFile(k.standardPath, k.path)) {
      RegWrite(reg::SectionTavrin, k.standardKey, QString());
      DeleteIfPresent(k.standardWorkingCopy, k.deleteStandardWorkingCopy);
      k.standardPath.clear();
      k.standardWorkingCopy.clear();
    }
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

// ---- new files

void ShowNewAIFilePanel(MainWindowState& w) {
  ShowNewFilePanel(w, filepage::NewAIFilePanel, 3, 174, filepage::CancelNewAIFile);
  saving::AskSaveAIChanges(w, true);
  if (QLineEdit* name = w.txt.Find(3)) name->setFocus();
}

void ShowNewDriverFilePanel(MainWindowState& w) {
  ShowNewFilePanel(w, filepage::NewDriverFilePanel, 2, 172, filepage::CancelNewDriverFile);
  w.doors.drivers->AskSaveDriverChanges(w, true);
  if (QLineEdit* name = w.txt.Find(2)) name->setFocus();
}

void HideNewAIFilePanel(MainWindowState& w) { HideNewFilePanel(w, filepage::NewAIFilePanel); }
void HideNewDriverFilePanel(MainWindowState& w) { HideNewFilePanel(w, filepage::NewDriverFilePanel); }

void AcceptNewAIFile(MainWindowState& w, const QString& name) { AcceptNewFile(w, true, name); }
void AcceptNewDriverFile(MainWindowState& w, const QString& name) { AcceptNewFile(w, false, name); }

// ---- deleting

void DeleteAIFile(MainWindowState& w) { DeleteFile(w, true); }
void DeleteDriverFile(MainWindowState& w) { DeleteFile(w, false); }

// ---- the file-like panel

void SetFileLikeTarget(MainWindowState& w) {
  const bool fileType = Selected(w, 17);
  // A file picked for the other target is of the other kind.
  if (!fileType) SetText(w.txt.Find(7), QString());
  Enable(w.cmd.Find(184), fileType);
  SetInstruction(w);
  if (fileType) FillFileTypeListAndChooseFirst(w);
}

void SetFileLikeSource(MainWindowState& w) {
  HourglassWhileBusy pointer;
  SetText(w.txt.Find(7), QString());
  if (Selected(w, 16)) {
    Enable(w.cmd.Find(184), false);
    Enable(w.cbo.Find(kFileTypeList), false);
    Enable(w.chk.Find(16), false);
    Enable(w.txt.Find(7), true);
    Enable(w.cmd.Find(181), true);
    SetInstruction(w);
  } else if (Selected(w, 17)) {
    // A set that could not be written whole is tried again next time.
    if (!w.fileManagement.FileTypesCreated) w.fileManagement.FileTypesCreated = CreateFileTypeTemplates();
    Enable(w.txt.Find(7), false);
    Enable(w.cmd.Find(181), false);
    SetInstruction(w);
    FillFileTypeListAndChooseFirst(w);
    Enable(w.cmd.Find(184), true);
  }
}

void GetFileLikeFile(MainWindowState& w) {
  const bool ai = Selected(w, 14);
  const QString chosen = platform::dialogs::Current().SelectFile(SimFolder, ai ? AIFilePattern : DriverFilePattern,
                                                                 ai ? SelectAIFileCaption : SelectDriverFileCaption);
  if (!chosen.isEmpty()) SetText(w.txt.Find(7), chosen);
}

void ApplyFileLike(MainWindowState& w) {
  const bool ai = Selected(w, 14);
  try {
    if (Selected(w, 16)) {
      const QLineEdit* box = w.txt.Find(7);
      const QString source = box ? box->text() : QString();
      if (source.isEmpty()) {
        platform::dialogs::Current().SkinnedMessage(NoLikeFileMessage, std::nullopt);
        return;
      }
      // Pending edits of the driver pages are settled (and committed on Yes)
      // before their working copy is replaced, so they are neither lost nor
      // written into the new file by the reload.
      if (!ai) {
        w.doors.drivers->AskSaveDriverChanges(w, true);
        if (saving::EditsOnlyOnPages(w, FileKind::Driver)) return;
      }
      // A copy that fails has said so and left the working copy whole.
      if (!CopyIniFile(source, ai ? AIWorkingCopy : DriverWorkingCopy)) return;
      Changed(w, ai) = true;
      ReloadFilePages(w, KindOf(ai));
    } else if (Selected(w, 17)) {
      if (ApplyFileType(w, kFileTypeList)) ReloadFilePages(w, KindOf(ai));
    }
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

bool ApplyFileType(MainWindowState& w, int comboIndex) {
  try {
    const QComboBox* list = w.cbo.Find(comboIndex);
    const QString text = list ? list->currentText() : QString();
    if (Selected(w, 14)) {
      const auto codes = defaults::FileTypeFromDisplayText(text);
      if (!codes) return false;
      const QString templatePath = FileTypeTemplatePath(*codes);
      if (w.Ticked(16)) {
        CopyIniFile(AIWorkingCopy, templatePath);
        return false;
      }
      if (!CopyIniFile(templatePath, AIWorkingCopy)) return false;
      w.saving.AIFileChanged = true;
      return true;
    }
    // Driver target: nothing matched or nothing written leaves the copy unchanged.
    const DriverFileType* type = FindDriverFileType(text);
    if (!type) return false;
    w.doors.drivers->AskSaveDriverChanges(w, true);
    if (saving::EditsOnlyOnPages(w, FileKind::Driver) || !type->write()) return false;
    w.saving.DriverFileChanged = true;
    const QString& added = type->addedDrivers;
    if (!added.isEmpty())
      platform::dialogs::Current().SkinnedMessage(AddedDriversMessage + QStringLiteral("\r\n\r\n") + added,
                                                  platform::dialogs::SizeTwips{7000, 3500});
    return true;
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
    return false;
  }
}

}  // namespace tavrin::files
