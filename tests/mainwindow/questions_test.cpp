// Every question of the program, asked where the program asks it and answered
// with Enter in the real yes/no box: where Yes deletes, replaces or overwrites
// a file or a driver, Enter answers No; elsewhere Yes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <type_traits>

#include "app/frmyesno.h"
#include "app/qtdialogs.h"
#include "assistant/assistant.h"
#include "cars/carmanager.h"
#include "cars/frmcarfolder.h"
#include "catalogue/catalogue.h"
#include "catalogue/cataloguetable.h"
#include "compare/compare.h"
#include "drivers/drivereditor.h"
#include "files/filemanagement.h"
#include "files/newaifile.h"
#include "mainwindow_fixture.h"
#include "saving/leaving.h"
#include "saving/pendingchanges.h"
#include "seasons/seasondata.h"
#include "seasons/seasons.h"
#include "support/input.h"
#include "tracks/factorytracks.h"
#include "tracks/gridpage.h"
#include "tracks/trackai.h"
#include "tracks/trackreset.h"

namespace mainwindowtest {
namespace {

using platform::dialogs::YesNoRequest;

// A question states what Enter answers: it cannot be made without saying so.
static_assert(!std::is_default_constructible_v<YesNoRequest>);

// The questions go to the real box and are answered with Enter; the answers a
// row scripts first go to the questions asked before its own.
class EnterInTheRealBox : public testsupport::ScriptedDialogs {
 public:
  // A scripted question is answered by the base class and leaves no trace in the lists. Any other
  // opens the real box, gets Enter, and has its text and answer recorded as a pair.
  bool SkinnedYesNo(const YesNoRequest& r) override {
    if (scriptedFirst > 0) {
      --scriptedFirst;
      return ScriptedDialogs::SkinnedYesNo(r);
    }
    // Handed over before the box opens, because the call that opens it returns only once the box
    // is answered. No button is named here: the box itself decides what Enter means.
    testsupport::WhenModal([](QWidget* m) {
      auto* box = qobject_cast<frmYesNo*>(m);
      ASSERT_NE(box, nullptr);
      testsupport::PressKeyInWindow(box, Qt::Key_Return);
    });
    const bool yes = real_.SkinnedYesNo(r);
    asked << r.message;
    answers << yes;
    return yes;
  }
  // How many of the coming questions still take a scripted answer. It counts down by one per
  // question, and from 0 on they go to the real box.
  int scriptedFirst = 0;
  // Kept in step with the answers: entry i of one belongs to entry i of the other.
  QStringList asked;
  QList<bool> answers;

 private:
  QtDialogs real_;
};

class QuestionsTest : public MainWindowTest {
 protected:
  // The base set-up runs first, since the folders it provides are filled here and its dialogs are
  // replaced.
  void SetUp() override {
    MainWindowTest::SetUp();
    // Emptied before the new object is made. The assignment alone would build the new dialogs
    // while the old ones still exist.
    dialogs_.reset();
    dialogs_ = std::make_unique<EnterInTheRealBox>();
    // What the rows about files, cars and circuits need beside the demo simulation.
    Put(sim + "ai_spare.ini", "[ behavior ]\r\n");
    // A whole default file, unlike the spare one with its lone section header: the lesson row
    // names it as the file to take values from.
    defaults::WriteDefaultAIFile(sim + "ai_other.ini");
    Put(sim + "cars/cars67/ferrari/ferrari.dat", "dat");
    Put(Path("d/cars/addons/set67/ferrari/ferrari.dat"), "new dat");
    // This folder bears the name the changer is given below, so moving the cars to d/keep meets an
    // existing destination and the second question of the move can come up.
    QDir().mkpath(Path("d/keep/old67"));
    for (int i = 0; i < tavrin::tracks::kFactoryTrackCount; ++i) {
      const auto t = tavrin::tracks::FactoryTrack(i);
      // A circuit whose table entry has no folder gets its file under nurburgring, as an empty
      // name would put track.ini straight below Tracks.
      const QString folder = tavrin::tracks::Info(t).folder.isEmpty() ? QStringLiteral("nurburgring")
                                                                         : tavrin::tracks::Info(t).folder;
      Put(sim + "Tracks/" + folder + "/track.ini", tavrin::tracks::FactoryTrackFileBytes(t));
    }
  }
  // Makes the missing parent folders first, so a row's files can be named at any depth.
  static void Put(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    testsupport::WriteBytes(path, bytes);
  }
  // The cast holds only after SetUp has swapped the dialogs, so it must not be used before that.
  EnterInTheRealBox& Seam() { return static_cast<EnterInTheRealBox&>(*dialogs_); }
};

// A changer with a new name for the car folder and the folder to take its place.
std::unique_ptr<cars::frmCarFolder> CarFolderChanger(frmAI& w, const QString& keep, const QString& source) {
  // The caller owns the form. In the rows it is a temporary, destroyed at the end of the statement
  // that asks the question.
  auto changer = std::make_unique<cars::frmCarFolder>(&w);
  changer->Form_Load();
  changer->show();
  changer->dir(0)->setPath(keep);
  changer->dir(1)->setPath(source);
  changer->txt(0)->setText(QStringLiteral("old67"));
  return changer;
}

// Chooses the first entry of each list that has none chosen.
void ChooseFirst(frmAI& w, std::initializer_list<int> combos) {
  // A list with an entry chosen keeps it, and an empty list is skipped, so a row may follow
  // another that has already chosen.
  for (int i : combos)
    if (w.cbo(i)->currentIndex() < 0 && w.cbo(i)->count() > 0) w.cbo(i)->setCurrentIndex(0);
}

// All rows run in order on one window, so what a row sets stays for the later ones unless the loop
// or the row itself puts it back. Only the first question a row brings to the real box is checked;
// later ones also get Enter.
TEST_F(QuestionsTest, EnterNeverAnswersYesWhereYesDeletesReplacesOrOverwrites) {
  frmAI& w = StartAndLoad();
  w.show();
  struct Row {
    // Used in failure messages only; the comparison is made with the words in the next field.
    const char* asks;
    const char* question;  // words of the question the box shows
    bool destroys;  // Yes deletes, replaces or overwrites a file or a driver
    std::function<void(frmAI&)> ask;
  };
  const Row rows[] = {
      {"leave the program", "exit this program", false, [](frmAI& w) { w.ConfirmExit(); }},
      {"overwrite the Orvo Files with the edits (a backup is kept)", "overwrite the Orvo Files", false,
       [](frmAI& w) { saving::CommitPrompt(w); }},
      {"save the changed AI pages", "save the general AI details", false,
       [](frmAI& w) {
         // One group marked as unsaved is enough to have the question asked; no slider needs to
         // move.
         w.catalogue->SetSavePending(catalogue::Groups().front().group, true);
         saving::AskSaveAIChanges(w, false);
       }},
      {"change a value outside its range to the default", "change this value to the Orvo default", false,
       [](frmAI&) {
         catalogue::WarnValueOutOfRange(QStringLiteral("behavior"), QStringLiteral("key"), QStringLiteral("Caption"),
                                        QStringLiteral("Group"));
       }},
      {"set a Standard file now", "set a standard file now", false, [](frmAI& w) { compare::AskForStandardFile(w); }},
      {"save the Track AI edits of the circuit shown before another", "save the changes you have made to Kyalami", false,
       [](frmAI& w) {
         // The pending mark must come before the load, because it is the load that asks about the
         // edits it would drop.
         tracks::SetTrackAISavePending(w, true);
         tracks::LoadTrackAI(w, w.tracks.CurrentTrackFolder + QStringLiteral("/track.ini"));
       }},
      {"save the Track AI edits", "save the changes you have just made to the Track AI", false,
       [](frmAI& w) {
         tracks::SetTrackAISavePending(w, true);
         tracks::AskSaveTrackAIChanges(w);
       }},
      {"save the starting grid of the circuit shown before another", "to the starting grid for", false,
       [](frmAI& w) {
         tracks::SetGridSavePending(w, true);
         tracks::LoadStartingGrid(w, w.grids.CurrentGridTrackFolder + QStringLiteral("/track.ini"));
       }},
      {"save the bump order", "changes you have made to the Bump Order", false,
       [](frmAI& w) {
         w.drivers.BumpOrderChanged = true;
         drivers::AskSaveDriverChanges(w, false);
       }},
      {"overwrite the Orvo Files with the bump order (a backup is kept)", "overwrite the Orvo Files", false,
       [](frmAI& w) {
         // Same flag as in the row above; the true passed below is what leads to the other
         // question.
         w.drivers.BumpOrderChanged = true;
         drivers::AskSaveDriverChanges(w, true);
       }},
      {"save the shown driver's details", "save the details for", false,
       [](frmAI& w) {
         w.drivers.ChancesPending = true;
         drivers::AskSaveDriverChanges(w, false);
       }},
      {"save the details before the new bump order", "save the details for", false,
       [](frmAI& w) {
         // With both marks set, the driver's details are asked about before the order, and that
         // first question is the one checked.
         w.drivers.BumpOrderChanged = true;
         w.drivers.ChancesPending = true;
         drivers::SaveDriverPanel(w);
       }},
      {"save the all-drivers property", "save the values for", false,
       [](frmAI& w) {
         w.drivers.PropertyPending = true;
         drivers::AskSaveAllDriversChanges(w, false);
       }},
      {"reset one circuit's Track AI to the factory file", "reset Kyalami track defaults", true,
       [](frmAI& w) { tracks::ConfirmTrackReset(w, tracks::FactoryTrack(0)); }},
      {"reset every circuit's Track AI to the factory files", "reset all track defaults", true,
       [](frmAI& w) { tracks::ConfirmResetAllTracks(w, false); }},
      {"change the selected driver's values to a Drivertype", "change the values for Aurelien", true,
       [](frmAI& w) {
         // Unticked, the change is for the selected driver; the next row ticks it to reach the
         // question about all drivers.
         w.chk(21)->setChecked(false);
         ChooseFirst(w, {12, 13, 18});
         drivers::OverwriteDriver(w);
       }},
      {"change every driver's values", "change the values for all drivers", true,
       [](frmAI& w) {
         w.chk(21)->setChecked(true);
         ChooseFirst(w, {12, 13, 18});
         drivers::OverwriteDriver(w);
         // Unticked again so the choice of all drivers does not carry over to later rows.
         w.chk(21)->setChecked(false);
       }},
      {"replace a driver with the New Driver", "replace Aurelien Maesvelt with Aurelien", true,
       [](frmAI& w) {
         w.txt(8)->setText(QStringLiteral("Aurelien"));
         w.txt(9)->setText(QStringLiteral("Maesvelt"));
         w.txt(10)->setText(QStringLiteral("Lisle"));
         ChooseFirst(w, {12, 14, 15, 16, 17});
         drivers::ReplaceDriverSlot(w);
       }},
      {"replace a driver with a season's driver", "wish to replace \r\n", true,
       [](frmAI& w) {
         seasons::ImportPreconfiguredDriver(w, seasons::SeasonDrivers(1963).front().key, 2,
                                            w.drivers.DriverNames.value(1), QStringLiteral("1963"));
       }},
      {"delete the chosen AI file", "delete the file \"ai_spare.ini\"", true,
       [this](frmAI& w) {
         // Enter must answer No here, which also keeps the file for the next row, where the name
         // spare has to meet an existing file.
         AIFilePath = sim + QStringLiteral("ai_spare.ini");
         files::DeleteAIFile(w);
       }},
      {"replace an existing file with the default values", "replace it with the default values", true,
       [](frmAI& w) { files::WriteNewAIFile(w, QStringLiteral("spare")); }},
      {"remove an add-on car or accessory", "remove this accessory", true, [](frmAI& w) { cars::RemoveAddOn(w); }},
      {"let a lesson replace the values not yet committed", "about to replace every value", true,
       [this](frmAI& w) {
         w.opt(14)->setChecked(true);
         assistant::Agent1_Bookmark(w, 38);  // the lesson's file-like panel
         w.txt(7)->setText(sim + QStringLiteral("ai_other.ini"));
         // Set just before the last step, so that there are uncommitted values for the lesson to
         // replace.
         w.saving.AIFileChanged = true;
         assistant::Agent1_Bookmark(w, 40);
       }},
      {"move the car folders over", "will become the new Orvo Cars Folder", true,
       [this](frmAI& w) { CarFolderChanger(w, Path("d/keep"), Path("d/cars/addons/set67"))->ChangeCarFolder(); }},
      {"overwrite an existing destination folder", "overwrite this folder", true,
       [this](frmAI& w) {
         // The move asks twice. The count of 1 gives the first question the scripted Yes,
         // unrecorded; the count is then 0, the overwrite question reaches the box, and it becomes
         // the first recorded answer.
         Seam().scriptedFirst = 1;
         Seam().AnswerYes();  // the first question goes on
         CarFolderChanger(w, Path("d/keep"), Path("d/cars/addons/set67"))->ChangeCarFolder();
       }},
  };
  for (const Row& row : rows) {
    // Edits left pending by the previous row could bring up their own question first, and the
    // first is the one compared.
    w.saving.AIFileChanged = w.saving.DriverFileChanged = false;
    saving::ClearPendingChanges(w, FileKind::AI | FileKind::Driver);
    Seam().asked.clear();
    Seam().answers.clear();
    row.ask(w);
    // Stops the test here, since the checks below take the first entry of lists that would be
    // empty.
    ASSERT_FALSE(Seam().answers.isEmpty()) << row.asks << ": no question reached the box";
    EXPECT_TRUE(Seam().asked.first().contains(QString::fromUtf8(row.question)))
        << row.asks << ": asked " << Seam().asked.first().toStdString();
    // For a reset, destroys is true and the answer must be false; for leaving the program it is
    // false and the answer must be true.
    EXPECT_EQ(Seam().answers.first(), !row.destroys) << row.asks << ": " << Seam().asked.first().toStdString();
  }
  // The last rows leave edits marked too, so the window is handed back with none pending.
  w.saving.AIFileChanged = w.saving.DriverFileChanged = false;
  saving::ClearPendingChanges(w, FileKind::AI | FileKind::Driver);
}

}  // namespace
}  // namespace mainwindowtest
