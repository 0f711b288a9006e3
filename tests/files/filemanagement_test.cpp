#include "files/filemanagement.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTabBar>
#include <QTabWidget>
#include <map>
#include <memory>

#include "app/clsreg.h"
#include "app/globals.h"
#include "app/inifile.h"
#include "app/resources.h"
#include "app/workingcopies.h"
#include "catalogue/catalogue.h"
#include "catalogue/catalogueview.h"
#include "defaults/defaultaifile.h"
#include "defaults/defaultdriverfile.h"
#include "defaults/driverfile1967.h"
#include "defaults/filetypes.h"
#include "platform/filelock.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "racefiles/racefiles.h"
#include "routing/router.h"
#include "routing/wiring.h"
#include "saving/groupwriters.h"
#include "saving/leaving.h"
#include "saving/pendingchanges.h"
#include "support/fixtures.h"

namespace {

using namespace tavrin;
using namespace tavrin::files;
using namespace tavrin::saving;
using testsupport::ReadBytes;

constexpr const char* kEditedKey = "nominal_downforce_coeff";

// The Programs page with the parameter pages on a plain host, wired to a
// router as the main window wires its arrays, over a simulation folder with
// its own files, one alternative AI file and one alternative driver file.
class FileManagementTest : public testsupport::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    host = std::make_unique<QWidget>();
    for (int t : {0, 4}) w.tabDrivers.Set(t, new QTabWidget(host.get()));
    w.form = host.get();
    w.fra.Set(15, new QGroupBox(host.get()));
    w.cmd.Set(4, new QPushButton(host.get()));  // a driver page's Save button
    for (int i : {13, 14}) w.cbo.Set(i, new QComboBox(host.get()));
    for (int f : catalogue::PageFrames()) frames[f] = new QWidget(host.get());
    catalogue::BuildCataloguePages([this](int i) { return frames.count(i) ? frames.at(i) : nullptr; }, w.hsc, w.lbl,
                                   w.chk, w.cmd);
    BuildFileManagementPage(w);

    cat = std::make_unique<catalogue::Catalogue>(w.hsc, w.lbl, w.chk, w.cmd, w.GroupLoading);
    cat->ConnectDirect(host.get());
    w.catalogue = cat.get();
    routing::WireButtons(w.cmd, router, host.get());
    routing::WireCheckBoxes(w.chk, router, host.get());
    routing::WireOptionButtons(w.opt, router, host.get());
    routing::WireComboBoxes(w.cbo, router, host.get());
    routing::WireTextBoxes(w.txt, router, host.get());
    AddFileManagementRoutes(router, w);  // the "Overwrite" boxes' cases among them

    QDir().mkpath(Path(QStringLiteral("sim")));
    SimFolder = Path(QStringLiteral("sim/"));
    defaults::WriteDefaultAIFile(Sim("orvo_ai.ini"));
    defaults::WriteDefaultDriverFile(Sim("driver.ini"));
    platform::files::CopyFile(Sim("orvo_ai.ini"), Sim("ai_fast.ini"));
    ASSERT_TRUE(WriteIniValue(QStringLiteral(" physics "), QString::fromLatin1(kEditedKey),
                              QStringLiteral("6000.000000"), Sim("ai_fast.ini")));
    testsupport::WriteBytes(Sim("driver_mine.ini"), "[ driver_1 ]\r\nfirst_name = Odile\r\nlast_name = Fenwarre\r\n");

    AIFilePath = Sim("orvo_ai.ini");
    DriverFilePath = Sim("driver.ini");
    AIWorkingCopy = WorkingCopyName(AIFilePath);
    DriverWorkingCopy = WorkingCopyName(DriverFilePath);
    w.txt(0)->setText(AIFilePath);
    w.txt(1)->setText(DriverFilePath);
    OpenCurrentFiles(w);
  }
  void TearDown() override {
    w.catalogue = nullptr;
    cat.reset();
    host.reset();
    TempFolderTest::TearDown();
  }

  QString Sim(const char* name) const { return SimFolder + QString::fromLatin1(name); }
  void Press(int index) { routing::Press(router, w.cmd, index); }
  QString Stored(const QString& key) const { return RegRead(reg::SectionTavrin, key); }

  const catalogue::SliderRow& EditedRow() const {
    for (const catalogue::SliderRow& row : catalogue::Sliders())
      if (row.key && qstrcmp(row.key, kEditedKey) == 0) return row;
    throw std::runtime_error(kEditedKey);
  }
  QScrollBar* EditedSlider() { return w.hsc(EditedRow().slider); }
  QPushButton* EditedSave() { return w.cmd(catalogue::Info(EditedRow().group).save); }
  // Moves the slider as a user would: the page's Save button becomes the pending mark.
  void EditAIPage() {
    EditedSlider()->setValue(EditedSlider()->value() + 1);
    ASSERT_TRUE(EditedSave()->isEnabled());
  }
  // An edit saved into the driver working copy and not yet committed.
  QByteArray EditDriverWorkingCopy() {
    EXPECT_TRUE(WriteIniValue(QStringLiteral(" driver_1 "), QStringLiteral("first_name"), QStringLiteral("Ysolde"),
                              DriverWorkingCopy));
    w.saving.DriverFileChanged = true;
    w.cmd(4)->setEnabled(true);
    return ReadBytes(DriverWorkingCopy);
  }
  QByteArray EditAIWorkingCopy() {
    EXPECT_TRUE(WriteIniValue(QStringLiteral(" physics "), QString::fromLatin1(kEditedKey),
                              QStringLiteral("5555.000000"), AIWorkingCopy));
    w.saving.AIFileChanged = true;
    return ReadBytes(AIWorkingCopy);
  }
  QString OverwriteQuestion() const { return LoadResString(119); }

  MainWindowState w;
  std::unique_ptr<QWidget> host;
  std::map<int, QWidget*> frames;
  std::unique_ptr<catalogue::Catalogue> cat;
  routing::Router router;
};

// ---- choosing another file

TEST_F(FileManagementTest, ChoosingAnotherAIFileCommitsWhenAskedAndLeavesTheDriverFileAlone) {
  const QByteArray driverCopy = EditDriverWorkingCopy();
  EditAIPage();
  const int edited = EditedSlider()->value();
  dialogs_->AnswerYes();  // save the page into the working copy
  dialogs_->AnswerYes();  // commit it to orvo_ai.ini
  dialogs_->PickFile(Sim("ai_fast.ini"));
  Press(167);

  EXPECT_EQ(dialogs_->Texts(), (QStringList{SaveAIChangesQuestion, OverwriteQuestion(), SelectAIFileCaption}));
  EXPECT_EQ(dialogs_->shown().last().pattern, AIFilePattern);
  EXPECT_EQ(dialogs_->shown().last().title, SimFolder);
  // The leaving commit reached the old file, with its backup; the driver file was not committed.
  EXPECT_EQ(GetIniValue(QStringLiteral(" physics "), QString::fromLatin1(kEditedKey), Sim("orvo_ai.ini")),
            FileValueText(QStringLiteral("physics"), QString::fromLatin1(kEditedKey), edited, EditedRow().scale));
  EXPECT_TRUE(platform::files::FileExists(Sim("orvo_ai.ini_backup")));
  EXPECT_FALSE(platform::files::FileExists(Sim("driver.ini_backup")));

  EXPECT_EQ(w.txt(0)->text(), Sim("ai_fast.ini"));
  EXPECT_EQ(Stored(reg::AIIniFile), Sim("ai_fast.ini"));
  EXPECT_TRUE(w.cmd(176)->isEnabled());
  EXPECT_FALSE(platform::files::FileExists(Sim("orvo_ai.vesk")));
  EXPECT_EQ(ReadBytes(AIWorkingCopy), WorkingCopyBytes(ReadBytes(Sim("ai_fast.ini"))));
  EXPECT_EQ(EditedSlider()->value(), 6000);
  EXPECT_FALSE(EditedSave()->isEnabled());
  EXPECT_FALSE(w.saving.AIFileChanged);
  // The driver file's uncommitted edit is still there, still marked.
  EXPECT_EQ(ReadBytes(DriverWorkingCopy), driverCopy);
  EXPECT_TRUE(w.saving.DriverFileChanged);
  EXPECT_TRUE(w.cmd(4)->isEnabled());
}

TEST_F(FileManagementTest, ChoosingAnotherDriverFileKeepsTheAIPagesAndWorkingCopy) {
  const QByteArray aiCopy = EditAIWorkingCopy();
  EditAIPage();
  const int edited = EditedSlider()->value();
  dialogs_->AnswerNo();  // leave the chosen files as they are
  dialogs_->PickFile(Sim("driver_mine.ini"));
  Press(168);

  EXPECT_EQ(dialogs_->Texts(), (QStringList{OverwriteQuestion(), SelectDriverFileCaption}));
  EXPECT_EQ(dialogs_->shown().last().pattern, DriverFilePattern);
  EXPECT_EQ(w.txt(1)->text(), Sim("driver_mine.ini"));
  EXPECT_EQ(Stored(reg::DriverIniFile), Sim("driver_mine.ini"));
  EXPECT_TRUE(w.cmd(175)->isEnabled());
  EXPECT_FALSE(platform::files::FileExists(Sim("driver.vesk")));
  EXPECT_EQ(ReadBytes(DriverWorkingCopy), WorkingCopyBytes(ReadBytes(Sim("driver_mine.ini"))));
  EXPECT_FALSE(w.saving.DriverFileChanged);
  // The AI side: working copy, changed flag, pending page and its value untouched.
  EXPECT_EQ(ReadBytes(AIWorkingCopy), aiCopy);
  EXPECT_TRUE(w.saving.AIFileChanged);
  EXPECT_TRUE(EditedSave()->isEnabled());
  EXPECT_EQ(EditedSlider()->value(), edited);
}

TEST_F(FileManagementTest, ACancelledPickerOrAFailedCommitKeepsTheCurrentFile) {
  dialogs_->PickFile(QString());
  Press(167);
  EXPECT_EQ(w.txt(0)->text(), Sim("orvo_ai.ini"));
  EXPECT_TRUE(platform::files::FileExists(AIWorkingCopy));

  // The working copy holds the only copy of edits that could not be committed.
  const QByteArray aiCopy = EditAIWorkingCopy();
  platform::files::SetFaultRule(
      [](platform::files::Op, const QString& p) { return p.endsWith(QStringLiteral("orvo_ai.ini")); });
  dialogs_->Clear();
  dialogs_->AnswerYes();
  Press(167);  // no file is picked: the picker is never shown
  platform::files::SetFaultRule({});
  EXPECT_EQ(AIFilePath, Sim("orvo_ai.ini"));
  EXPECT_EQ(w.txt(0)->text(), Sim("orvo_ai.ini"));
  EXPECT_EQ(ReadBytes(AIWorkingCopy), aiCopy);
  EXPECT_TRUE(w.saving.AIFileChanged);
  for (const testsupport::Shown& s : dialogs_->shown()) EXPECT_NE(s.kind, testsupport::Shown::Picker);
}

// A page edit whose save fails (its working copy refused) exists only
// on its page: opening, deleting or making another AI file stops before it
// would reload the pages, and the current file stays with the edit.
TEST_F(FileManagementTest, AnEditThatCannotBeSavedStopsAnotherFileFromReplacingIt) {
  const struct {
    const char* name;
    std::function<void()> act;
  } cases[] = {
      {"opening another AI file", [&] { Press(167); }},
      {"deleting the AI file", [&] { Press(176); }},
      {"a new AI file",
       [&] {
         Press(169);
         w.txt(3)->setText(QStringLiteral("Stopped"));
         dialogs_->AnswerYes();  // save the changed pages: it fails again
         Press(174);
         Press(filepage::CancelNewAIFile);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GetNewAIFile(w, Sim("ai_fast.ini"));
    dialogs_->Clear();
    EditAIPage();
    const int edited = EditedSlider()->value();
    const QByteArray copy = ReadBytes(AIWorkingCopy);
    const QString copyPath = AIWorkingCopy;
    platform::files::SetFaultRule([copyPath](platform::files::Op op, const QString& p) {
      return op != platform::files::Op::Remove && p.startsWith(copyPath);
    });
    dialogs_->AnswerYes();  // save the changed pages
    c.act();
    platform::files::SetFaultRule({});
    EXPECT_EQ(AIFilePath, Sim("ai_fast.ini"));
    EXPECT_TRUE(platform::files::FileExists(Sim("ai_fast.ini")));
    EXPECT_EQ(ReadBytes(AIWorkingCopy), copy);
    EXPECT_EQ(EditedSlider()->value(), edited);
    EXPECT_TRUE(EditedSave()->isEnabled());
    for (const testsupport::Shown& s : dialogs_->shown()) {
      EXPECT_NE(s.kind, testsupport::Shown::Picker);
      EXPECT_NE(s.text, OverwriteQuestion()) << "no commit after a failed save";
    }
    // Back to a clean page for the next case.
    dialogs_->AnswerNo();
    saving::AskSaveAIChanges(w, false);
    dialogs_->Clear();
  }
}

// A file another running copy has open is not taken through the picker: one
// box names it, the current file stays current with its working copy, and the
// other copy's working copy stays as that copy wrote it.
TEST_F(FileManagementTest, AFileAnotherCopyHasOpenIsNotTaken) {
  const QByteArray mine = ReadBytes(AIWorkingCopy);
  testsupport::WriteBytes(Sim("ai_fast.vesk"), "[physics]\r\nnominal_downforce_coeff=another copy's edit\r\n");
  platform::filelock::Lock other(WorkingCopyLockPath(Sim("ai_fast.vesk")));
  ASSERT_TRUE(other.locked());
  dialogs_->PickFile(Sim("ai_fast.ini"));
  EXPECT_EQ(GetNewAIFile(w, QString()), Sim("orvo_ai.ini"));
  ASSERT_EQ(dialogs_->shown().size(), 2);  // the picker, then the box
  EXPECT_TRUE(dialogs_->shown()[1].text.startsWith(QStringLiteral("Another copy of Tavrin has these files open:\n") +
                                                   Sim("ai_fast.ini")));
  EXPECT_EQ(AIFilePath, Sim("orvo_ai.ini"));
  EXPECT_EQ(Stored(reg::AIIniFile), QString()) << "the choice is not recorded";
  EXPECT_EQ(ReadBytes(AIWorkingCopy), mine);
  EXPECT_EQ(ReadBytes(Sim("ai_fast.vesk")), QByteArray("[physics]\r\nnominal_downforce_coeff=another copy's edit\r\n"));
  EXPECT_TRUE(QDir(SimFolder).entryList({QStringLiteral("*unsaved_*")}, QDir::Files).isEmpty());

  // Once that copy has closed, the same choice goes through.
  other.Release();
  dialogs_->Clear();
  EXPECT_EQ(GetNewAIFile(w, Sim("ai_fast.ini")), Sim("ai_fast.ini"));
  EXPECT_FALSE(HoldsWorkingCopy(Sim("orvo_ai.vesk"))) << "the earlier file's lock is given back";
  EXPECT_TRUE(HoldsWorkingCopy(Sim("ai_fast.vesk")));
}

TEST_F(FileManagementTest, TheSimulationsOwnFileInAnyLetterCaseIsNeverOfferedForDeletion) {
  platform::files::MoveFile(Sim("orvo_ai.ini"), Sim("ORVO_AI.INI"));
  EXPECT_EQ(GetNewAIFile(w, Sim("ORVO_AI.INI")), Sim("ORVO_AI.INI"));
  EXPECT_FALSE(w.cmd(176)->isEnabled());
  DeleteAIFile(w);  // asks nothing, deletes nothing
  EXPECT_TRUE(platform::files::FileExists(Sim("ORVO_AI.INI")));
  for (const testsupport::Shown& s : dialogs_->shown()) EXPECT_NE(s.kind, testsupport::Shown::YesNo);
}

// ---- new files

TEST_F(FileManagementTest, CreatingANewAIFileFromTheDefaults) {
  const QByteArray driverCopy = EditDriverWorkingCopy();
  Press(169);
  EXPECT_TRUE(w.fra(filepage::NewAIFilePanel)->isVisibleTo(host.get()));
  EXPECT_FALSE(w.fra(64)->isVisibleTo(host.get()));
  EXPECT_FALSE(w.fra(filepage::FileLikePanel)->isVisibleTo(host.get()));
  EXPECT_FALSE(w.tabDrivers(0)->tabBar()->isEnabled());
  EXPECT_FALSE(w.cmd(174)->isEnabled());
  w.txt(3)->setText(QStringLiteral("Mine"));
  ASSERT_TRUE(w.cmd(174)->isEnabled());
  w.chk(11)->setChecked(true);
  w.saving.AIFileChanged = false;
  dialogs_->AnswerNo();  // the driver edit keeps the overwrite question alive: do not commit
  Press(174);

  const QString made = Sim("ai_Mine.ini");
  EXPECT_EQ(ReadBytes(made), ReadBytes(Sim("orvo_ai.ini")));
  EXPECT_EQ(w.txt(0)->text(), made);
  EXPECT_EQ(Stored(reg::AIIniFile), made);
  EXPECT_TRUE(w.cmd(176)->isEnabled());
  EXPECT_EQ(ReadBytes(AIWorkingCopy), WorkingCopyBytes(ReadBytes(made)));
  EXPECT_TRUE(w.saving.AIFileChanged);  // "Overwrite orvo_ai.ini" is ticked
  EXPECT_FALSE(w.fra(filepage::NewAIFilePanel)->isVisibleTo(host.get()));
  EXPECT_TRUE(w.fra(64)->isVisibleTo(host.get()));
  EXPECT_TRUE(w.tabDrivers(0)->tabBar()->isEnabled());
  EXPECT_EQ(ReadBytes(DriverWorkingCopy), driverCopy);
  EXPECT_TRUE(w.saving.DriverFileChanged);
}

TEST_F(FileManagementTest, CreatingANewDriverFileFromTheDefaultsKeepsTheAIPages) {
  EditAIPage();
  Press(170);
  w.txt(2)->setText(QStringLiteral("Own"));
  Press(172);

  const QString made = Sim("driver_Own.ini");
  EXPECT_EQ(ReadBytes(made), ReadBytes(Sim("driver.ini")));
  EXPECT_EQ(w.txt(1)->text(), made);
  EXPECT_EQ(Stored(reg::DriverIniFile), made);
  EXPECT_TRUE(w.cmd(175)->isEnabled());
  EXPECT_EQ(ReadBytes(DriverWorkingCopy), WorkingCopyBytes(ReadBytes(made)));
  EXPECT_FALSE(w.saving.DriverFileChanged);
  EXPECT_TRUE(EditedSave()->isEnabled());
  EXPECT_FALSE(w.fra(filepage::NewDriverFilePanel)->isVisibleTo(host.get()));
}

// A new file typed with the name of a file another running copy has open, Yes
// to replacing it: that copy's file and working copy stay byte for byte, this
// copy's paths and files stay as they were, and one box says why.
TEST_F(FileManagementTest, ANewFileNamedAsAFileAnotherCopyHasOpenChangesNothing) {
  const struct {
    const char* what;
    bool ai;
    int show, nameBox, save;
    const char* typed;
    const char* file;
  } rows[] = {
      {"New AI File", true, 169, 3, 174, "fast", "ai_fast.ini"},
      {"New Driver File", false, 170, 2, 172, "mine", "driver_mine.ini"},
  };
  for (const auto& row : rows) {
    dialogs_->Clear();
    const QString file = Sim(row.file);
    const QString copy = WorkingCopyName(file);
    testsupport::WriteBytes(copy, "[physics]\r\nnominal_downforce_coeff=another copy's 12.413\r\n");
    platform::filelock::Lock other(WorkingCopyLockPath(copy));
    ASSERT_TRUE(other.locked()) << row.what;
    const QByteArray fileBefore = ReadBytes(file);
    const QByteArray aiCopy = ReadBytes(AIWorkingCopy);
    const QByteArray driverCopy = ReadBytes(DriverWorkingCopy);
    const QStringList paths{AIFilePath, AIWorkingCopy, DriverFilePath, DriverWorkingCopy};

    Press(row.show);
    w.txt(row.nameBox)->setText(QString::fromLatin1(row.typed));
    // The claim comes first: "... already exists. Do you want to replace it ..." is
    // never asked, so no Yes can wipe the other copy's file.
    Press(row.save);

    EXPECT_EQ(ReadBytes(file), fileBefore) << row.what;
    EXPECT_EQ(ReadBytes(copy), QByteArray("[physics]\r\nnominal_downforce_coeff=another copy's 12.413\r\n"))
        << row.what;
    EXPECT_EQ((QStringList{AIFilePath, AIWorkingCopy, DriverFilePath, DriverWorkingCopy}), paths) << row.what;
    EXPECT_EQ(ReadBytes(AIWorkingCopy), aiCopy) << row.what;
    EXPECT_EQ(ReadBytes(DriverWorkingCopy), driverCopy) << row.what;
    ASSERT_EQ(dialogs_->shown().size(), 1) << row.what << dialogs_->Texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(dialogs_->shown()[0].text,
              QStringLiteral("Another copy of Tavrin has these files open:\n%1\n\n"
                             "Type another name for the new file, or go on with that file in the copy that has it "
                             "open.")
                  .arg(file))
        << row.what;
    EXPECT_FALSE(HoldsWorkingCopy(copy)) << row.what;
    EXPECT_EQ(Stored(row.ai ? reg::AIIniFile : reg::DriverIniFile), QString()) << row.what;
    Press(row.ai ? filepage::CancelNewAIFile : filepage::CancelNewDriverFile);
  }
}

TEST_F(FileManagementTest, ANewFilePanelCanBeLeftWithoutAFile) {
  Press(169);
  w.txt(3)->setText(QStringLiteral("Unwanted"));
  Press(filepage::CancelNewAIFile);
  EXPECT_FALSE(platform::files::FileExists(Sim("ai_Unwanted.ini")));
  EXPECT_EQ(AIFilePath, Sim("orvo_ai.ini"));
  EXPECT_TRUE(w.fra(64)->isVisibleTo(host.get()));
  EXPECT_TRUE(w.tabDrivers(4)->tabBar()->isEnabled());
  // An empty name creates nothing and keeps the panel.
  Press(170);
  AcceptNewDriverFile(w, QString());
  EXPECT_TRUE(w.fra(filepage::NewDriverFilePanel)->isVisibleTo(host.get()));
  EXPECT_EQ(DriverFilePath, Sim("driver.ini"));
}

// ---- standard files

TEST_F(FileManagementTest, SettingAndClearingTheStandardNeverTouchesTheCurrentWorkingCopy) {
  const QByteArray aiCopy = EditAIWorkingCopy();
  w.chk(13)->setChecked(true);
  EXPECT_EQ(Stored(reg::StandardAIFile), AIFilePath);
  EXPECT_EQ(StandardAIFilePath, AIFilePath);
  EXPECT_EQ(ReadBytes(StandardAIWorkingCopy), WorkingCopyBytes(ReadBytes(AIFilePath)));
  EXPECT_NE(StandardAIWorkingCopy, AIWorkingCopy);
  EXPECT_EQ(ReadBytes(AIWorkingCopy), aiCopy);
  EXPECT_TRUE(w.saving.AIFileChanged);

  const QString standardCopy = StandardAIWorkingCopy;
  w.chk(13)->setChecked(false);
  EXPECT_EQ(Stored(reg::StandardAIFile), QString());
  EXPECT_TRUE(StandardAIFilePath.isEmpty());
  EXPECT_TRUE(StandardAIWorkingCopy.isEmpty());
  EXPECT_FALSE(platform::files::FileExists(standardCopy));
  EXPECT_EQ(ReadBytes(AIWorkingCopy), aiCopy);
  EXPECT_TRUE(w.saving.AIFileChanged);
}

// "Set as Standard" that cannot make the standard's copy says why once, and
// the box, the record and every file stay as they were.
TEST_F(FileManagementTest, SetAsStandardThatCannotMakeItsCopySaysWhy) {
  const QString copy = StandardWorkingCopyName(AIFilePath);
  const QString lockPath = WorkingCopyLockPath(copy);
  const struct {
    const char* what;
    bool folderAtLock;  // else another copy holds a copy of an older standard file
    const char* says;
  } rows[] = {
      {"a folder refuses the lock", true, "is a folder"},
      {"another copy holds an older copy", false, "Another copy of Tavrin has its copy"},
  };
  for (const auto& row : rows) {
    dialogs_->Clear();
    platform::filelock::Lock other;
    if (row.folderAtLock) {
      ASSERT_TRUE(QDir().mkdir(lockPath)) << row.what;
    } else {
      other = platform::filelock::Lock(lockPath);
      ASSERT_TRUE(other.locked()) << row.what;
    }
    testsupport::WriteBytes(copy, "[physics]\r\nnominal_downforce_coeff=an older standard\r\n");
    w.chk(13)->setChecked(true);
    EXPECT_FALSE(w.chk(13)->isChecked()) << row.what;
    EXPECT_EQ(Stored(reg::StandardAIFile), QString()) << row.what;
    EXPECT_TRUE(StandardAIFilePath.isEmpty()) << row.what;
    EXPECT_EQ(ReadBytes(copy), QByteArray("[physics]\r\nnominal_downforce_coeff=an older standard\r\n"))
        << row.what;
    ASSERT_EQ(dialogs_->shown().size(), 1) << row.what;
    EXPECT_TRUE(dialogs_->shown()[0].text.startsWith(
        QStringLiteral("Tavrin could not make its copy of the standard file\n") + AIFilePath))
        << row.what;
    EXPECT_TRUE(dialogs_->shown()[0].text.contains(QString::fromLatin1(row.says))) << row.what;
    other.Release();
    QDir().rmdir(lockPath);
    QFile::remove(copy);
  }
  // Nothing in the way: the copy is made from the standard file as it is now.
  dialogs_->Clear();
  w.chk(13)->setChecked(true);
  EXPECT_TRUE(w.chk(13)->isChecked());
  EXPECT_EQ(ReadBytes(copy), WorkingCopyBytes(ReadBytes(AIFilePath)));
  EXPECT_TRUE(dialogs_->shown().isEmpty());
}

TEST_F(FileManagementTest, TheStandardBoxFollowsTheChosenFile) {
  w.chk(14)->setChecked(true);
  EXPECT_EQ(Stored(reg::StandardDriverFile), Sim("driver.ini"));
  GetNewDriverFile(w, Sim("driver_mine.ini"));
  EXPECT_FALSE(w.chk(14)->isChecked());
  EXPECT_EQ(Stored(reg::StandardDriverFile), Sim("driver.ini"));  // the box was unticked by code, not by the user
  GetNewDriverFile(w, Sim("driver.ini"));
  EXPECT_TRUE(w.chk(14)->isChecked());
}

// ---- lists and file types

TEST_F(FileManagementTest, TheListsHoldTheFileTypesAndTheDriverFilesWhoseWritersExist) {
  FillFileTypeCombos(w, true, true, true);
  for (int i : {11, 13, 14}) {
    QComboBox* list = w.cbo(i);
    ASSERT_EQ(list->count(), 27) << i;
    EXPECT_EQ(list->itemText(0), QStringLiteral(" Fast, Aggressive, High Reliability"));
    EXPECT_EQ(list->itemText(1), QStringLiteral(" Fast, Aggressive, Average Reliability"));
    EXPECT_EQ(list->itemText(26), QStringLiteral(" Slow, Cautious, Low Reliability"));
  }
  EXPECT_EQ(w.cbo(13)->currentIndex(), 0);
  EXPECT_EQ(w.cbo(14)->currentIndex(), 0);
  w.opt(15)->setChecked(true);
  w.opt(17)->setChecked(true);
  EXPECT_EQ(w.cbo(11)->count(), 12);  // " 1967" and the season's eleven races
  EXPECT_EQ(w.cbo(11)->currentText(), QStringLiteral(" 1967"));
  EXPECT_EQ(w.cbo(11)->itemText(11), QStringLiteral(" Zandvoort 1967"));
  EXPECT_FALSE(w.chk(16)->isEnabled());
}

TEST_F(FileManagementTest, ApplyingAFileTypeToTheAIWorkingCopy) {
  const QByteArray driverCopy = EditDriverWorkingCopy();
  w.opt(17)->setChecked(true);  // "Like Filetype" writes the templates on its first use
  EXPECT_TRUE(w.fileManagement.FileTypesCreated);
  for (const defaults::FileTypeCodes& codes : defaults::AllFileTypes())
    EXPECT_TRUE(platform::files::FileExists(files::FileTypeTemplatePath(codes)));
  EXPECT_TRUE(w.cmd(184)->isEnabled());
  EXPECT_TRUE(w.chk(16)->isEnabled());
  EXPECT_FALSE(w.cmd(181)->isEnabled());

  w.cbo(11)->setCurrentIndex(13);
  ASSERT_EQ(w.cbo(11)->currentText(), QStringLiteral(" Average Speed, Average Caution, Average Reliability"));
  const QString average = files::FileTypeTemplatePath({QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("a")});
  Press(184);
  EXPECT_EQ(ReadBytes(AIWorkingCopy), WorkingCopyBytes(ReadBytes(average)));
  EXPECT_TRUE(w.saving.AIFileChanged);
  EXPECT_EQ(ReadBytes(DriverWorkingCopy), driverCopy);

  // "Overwrite Filetype" stores the working copy as the type instead.
  EditAIWorkingCopy();
  w.saving.AIFileChanged = false;
  w.chk(16)->setChecked(true);
  Press(184);
  EXPECT_EQ(ReadBytes(average), ReadBytes(AIWorkingCopy));
  EXPECT_FALSE(w.saving.AIFileChanged);
}

TEST_F(FileManagementTest, TemplatesThatFailedAreTriedAgainAndAFailedCopyMarksNothing) {
  platform::files::SetFaultRule(
      [](platform::files::Op, const QString& p) { return p.contains(QStringLiteral("veskft_")); });
  w.opt(17)->setChecked(true);
  EXPECT_FALSE(w.fileManagement.FileTypesCreated);
  const QByteArray aiCopy = ReadBytes(AIWorkingCopy);
  dialogs_->Clear();
  Press(184);  // the template is not there
  EXPECT_EQ(ReadBytes(AIWorkingCopy), aiCopy);
  EXPECT_FALSE(w.saving.AIFileChanged);
  EXPECT_EQ(dialogs_->shown().size(), 1);

  platform::files::SetFaultRule({});
  w.opt(16)->setChecked(true);
  w.opt(17)->setChecked(true);
  EXPECT_TRUE(w.fileManagement.FileTypesCreated);
}

TEST_F(FileManagementTest, Applying1967ToTheDriverWorkingCopy) {
  const QByteArray aiCopy = EditAIWorkingCopy();
  w.opt(15)->setChecked(true);
  w.opt(17)->setChecked(true);
  ASSERT_EQ(w.cbo(11)->currentText(), QStringLiteral(" 1967"));
  Press(184);
  EXPECT_EQ(ReadBytes(DriverWorkingCopy), platform::files::JoinLinesCrLf(defaults::Default1967DriverFileLines()));
  EXPECT_TRUE(w.saving.DriverFileChanged);
  EXPECT_EQ(ReadBytes(AIWorkingCopy), aiCopy);
  EXPECT_TRUE(dialogs_->shown().isEmpty());  // the 1967 file adds no driver to the field

  // A race file that could not be written leaves the copy and the flag.
  w.saving.DriverFileChanged = false;
  const QByteArray driverCopy = EditDriverWorkingCopy();
  w.saving.DriverFileChanged = false;
  w.cmd(4)->setEnabled(false);  // the driver pages' prompt would have settled the edit
  platform::files::SetFaultRule(
      [](platform::files::Op, const QString& p) { return p.contains(QStringLiteral("driver")); });
  Press(184);
  platform::files::SetFaultRule({});
  EXPECT_EQ(ReadBytes(DriverWorkingCopy), driverCopy);
  EXPECT_FALSE(w.saving.DriverFileChanged);
  EXPECT_EQ(dialogs_->shown().size(), 1);
}

// The pages read the race's file as written: the copy is not read back.
TEST_F(FileManagementTest, ARaceAppliedIsReadAsWrittenWithoutReadingItBack) {
  w.opt(15)->setChecked(true);
  w.opt(17)->setChecked(true);
  const racefiles::RaceList& race = *racefiles::FindRace(QStringLiteral(" Kyalami 1967"));
  w.cbo(11)->setCurrentIndex(w.cbo(11)->findText(race.fileTypeText));
  Press(184);
  const QByteArray written = platform::files::JoinLinesCrLf(racefiles::Race1967DriverFile(race));
  ASSERT_EQ(ReadBytes(DriverWorkingCopy), written);
  const int afterWrite = platform::files::ReadCount(DriverWorkingCopy);
  for (const char* key : {"first_name", "last_name", "car_number"})
    EXPECT_EQ(platform::ini::ReadValue(DriverWorkingCopy, "driver_1", key),
              platform::ini::Document::Parse(written).Read("driver_1", key))
        << key;
  EXPECT_EQ(platform::files::ReadCount(DriverWorkingCopy), afterWrite);
}

TEST_F(FileManagementTest, LikeFileCopiesThePickedFileOnceOneIsPicked) {
  w.opt(17)->setChecked(true);
  w.opt(16)->setChecked(true);
  EXPECT_FALSE(w.cmd(184)->isEnabled());
  EXPECT_FALSE(w.cbo(11)->isEnabled());
  dialogs_->PickFile(Sim("ai_fast.ini"));
  Press(181);
  EXPECT_EQ(dialogs_->shown().last().pattern, AIFilePattern);
  EXPECT_EQ(w.txt(7)->text(), Sim("ai_fast.ini"));
  ASSERT_TRUE(w.cmd(184)->isEnabled());
  Press(184);
  EXPECT_EQ(ReadBytes(AIWorkingCopy), WorkingCopyBytes(ReadBytes(Sim("ai_fast.ini"))));
  EXPECT_TRUE(w.saving.AIFileChanged);
  EXPECT_EQ(EditedSlider()->value(), 6000);
  EXPECT_FALSE(w.saving.DriverFileChanged);

  // Another target: the file picked for the AI file is gone.
  w.opt(15)->setChecked(true);
  EXPECT_TRUE(w.txt(7)->text().isEmpty());
  EXPECT_FALSE(w.cmd(184)->isEnabled());
}

// ---- deleting

TEST_F(FileManagementTest, DeletingTheCurrentAlternativeFileAfterConfirming) {
  GetNewAIFile(w, Sim("ai_fast.ini"));
  w.chk(13)->setChecked(true);
  const QString standardCopy = StandardAIWorkingCopy;
  testsupport::WriteBytes(Sim("ai_fast.ini_backup"), "kept");
  ASSERT_TRUE(w.cmd(176)->isEnabled());

  dialogs_->AnswerNo();
  Press(176);
  EXPECT_TRUE(platform::files::FileExists(Sim("ai_fast.ini")));
  EXPECT_EQ(AIFilePath, Sim("ai_fast.ini"));

  dialogs_->Clear();
  dialogs_->AnswerYes();
  Press(176);
  EXPECT_EQ(dialogs_->Texts().first(), DeleteFileQuestion(QStringLiteral("ai_fast.ini")));
  EXPECT_EQ(dialogs_->Texts().last(), FileDeletedMessage(QStringLiteral("ai_fast.ini"), QStringLiteral("orvo_ai.ini")));
  EXPECT_FALSE(platform::files::FileExists(Sim("ai_fast.ini")));
  EXPECT_FALSE(platform::files::FileExists(Sim("ai_fast.vesk")));
  EXPECT_FALSE(platform::files::FileExists(standardCopy));
  EXPECT_EQ(ReadBytes(Sim("ai_fast.ini_backup")), "kept");
  EXPECT_EQ(Stored(reg::StandardAIFile), QString());
  EXPECT_EQ(Stored(reg::AIIniFile), Sim("orvo_ai.ini"));
  EXPECT_EQ(w.txt(0)->text(), Sim("orvo_ai.ini"));
  EXPECT_FALSE(w.cmd(176)->isEnabled());
  EXPECT_FALSE(w.chk(13)->isChecked());
  EXPECT_EQ(ReadBytes(AIWorkingCopy), WorkingCopyBytes(ReadBytes(Sim("orvo_ai.ini"))));
}

TEST_F(FileManagementTest, DeletingNeverLosesEditsWhoseCommitFailed) {
  GetNewAIFile(w, Sim("ai_fast.ini"));
  testsupport::WriteBytes(AIWorkingCopy, "[behavior]\r\nedited=1\r\n");
  w.saving.AIFileChanged = true;
  const QString target = AIFilePath;
  platform::files::SetFaultRule(
      [target](platform::files::Op op, const QString& p) { return op == platform::files::Op::Rename && p == target; });
  dialogs_->AnswerYes();  // overwrite the chosen file: it fails
  Press(176);
  platform::files::SetFaultRule({});
  EXPECT_TRUE(platform::files::FileExists(Sim("ai_fast.ini")));
  EXPECT_EQ(ReadBytes(Sim("ai_fast.vesk")), QByteArray("[behavior]\r\nedited=1\r\n"));
  EXPECT_EQ(AIFilePath, Sim("ai_fast.ini"));
}

TEST_F(FileManagementTest, AFileThatCannotBeDeletedStaysCurrent) {
  GetNewDriverFile(w, Sim("driver_mine.ini"));
  platform::files::SetFaultRule([](platform::files::Op op, const QString& p) {
    return op == platform::files::Op::Remove && p.endsWith(QStringLiteral("driver_mine.ini"));
  });
  dialogs_->AnswerYes();
  Press(175);
  EXPECT_TRUE(platform::files::FileExists(Sim("driver_mine.ini")));
  EXPECT_TRUE(platform::files::FileExists(DriverWorkingCopy));
  EXPECT_EQ(DriverFilePath, Sim("driver_mine.ini"));
  EXPECT_EQ(Stored(reg::DriverIniFile), Sim("driver_mine.ini"));
}

// The file picker reads and claims the chosen file before anything changes: a
// file that cannot be read or copied, or whose leftover cannot be moved aside,
// leaves every path, working copy and setting as it was, said in one box.
TEST_F(FileManagementTest, ThePickerOnAFileThatCannotBecomeCurrentChangesNothing) {
  testsupport::WriteBytes(Sim("ai_big.ini"), QByteArray(4 * 1024 * 1024 + 1, 'k'));
  const struct {
    const char* what;
    const char* file;
    bool leftover;
    platform::files::FaultRule fault;
  } rows[] = {
      {"a file too large to read", "ai_big.ini", false, {}},
      {"a working copy that cannot be written", "ai_fast.ini", false,
       [](platform::files::Op op, const QString& p) {
         return op == platform::files::Op::Write && p.endsWith(QStringLiteral("ai_fast.vesk"));
       }},
      {"a leftover that cannot be moved aside", "ai_fast.ini", true,
       [](platform::files::Op op, const QString& p) {
         return op == platform::files::Op::Rename && p.contains(QStringLiteral("unsaved_"));
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    dialogs_->Clear();
    const QString chosen = Sim(row.file);
    if (row.leftover) testsupport::WriteBytes(WorkingCopyName(chosen), "[physics]\r\nedit=1\r\n");
    const QStringList paths{AIFilePath, AIWorkingCopy, Stored(reg::AIIniFile), w.txt(0)->text()};
    const QByteArray copy = ReadBytes(AIWorkingCopy);
    platform::files::SetFaultRule(row.fault);
    EXPECT_EQ(GetNewAIFile(w, chosen), paths[0]);
    platform::files::SetFaultRule({});
    EXPECT_EQ((QStringList{AIFilePath, AIWorkingCopy, Stored(reg::AIIniFile), w.txt(0)->text()}), paths);
    EXPECT_EQ(ReadBytes(AIWorkingCopy), copy);
    EXPECT_TRUE(HoldsWorkingCopy(AIWorkingCopy));
    EXPECT_FALSE(HoldsWorkingCopy(WorkingCopyName(chosen)));
    EXPECT_EQ(dialogs_->shown().size(), 1) << dialogs_->Texts().join(QLatin1Char('\n')).toStdString();
    if (row.leftover) EXPECT_EQ(ReadBytes(WorkingCopyName(chosen)), QByteArray("[physics]\r\nedit=1\r\n"));
  }
}

// Delete File makes the simulation's own file current: while another copy has
// that file open, nothing is deleted and the current file stays, said in one box.
TEST_F(FileManagementTest, DeleteFileWithTheSimulationsOwnFileHeldElsewhereDeletesNothing) {
  GetNewAIFile(w, Sim("ai_fast.ini"));
  const QString own = Sim("orvo_ai.ini");
  const QString ownCopy = WorkingCopyName(own);
  testsupport::WriteBytes(ownCopy, "[physics]\r\nnominal_downforce_coeff=another copy's\r\n");
  auto other = std::make_unique<platform::filelock::Lock>(WorkingCopyLockPath(ownCopy));
  ASSERT_TRUE(other->locked());
  const QByteArray copy = ReadBytes(AIWorkingCopy);
  dialogs_->Clear();
  dialogs_->AnswerYes();
  Press(176);
  EXPECT_TRUE(platform::files::FileExists(Sim("ai_fast.ini")));
  EXPECT_EQ(AIFilePath, Sim("ai_fast.ini"));
  EXPECT_EQ(Stored(reg::AIIniFile), Sim("ai_fast.ini"));
  EXPECT_EQ(ReadBytes(AIWorkingCopy), copy);
  EXPECT_TRUE(HoldsWorkingCopy(AIWorkingCopy));
  EXPECT_EQ(ReadBytes(ownCopy), QByteArray("[physics]\r\nnominal_downforce_coeff=another copy's\r\n"));
  ASSERT_EQ(dialogs_->shown().size(), 2) << dialogs_->Texts().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(dialogs_->Texts()[1], FilesOpenElsewhereMessage({own}, {false, true, {}}, MakeCurrentAt::DeleteFile));

  // That copy closed (its working copy goes with it): the file is deleted and the simulation's own is current.
  other.reset();
  QFile::remove(ownCopy);
  dialogs_->Clear();
  dialogs_->AnswerYes();
  Press(176);
  EXPECT_FALSE(platform::files::FileExists(Sim("ai_fast.ini")));
  EXPECT_EQ(AIFilePath, own);
  EXPECT_EQ(ReadBytes(AIWorkingCopy), WorkingCopyBytes(ReadBytes(own)));
}

}  // namespace
