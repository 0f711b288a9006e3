// The car folder changer as a real dialog: its controls through the input
// helpers, its questions answered from a script, the folders compared whole.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QPalette>
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>
#include <QTimer>
#include <iostream>
#include <unistd.h>
#include <memory>

#include "app/clsreg.h"
#include "app/frmyesno.h"
#include "app/globals.h"
#include "app/qtdialogs.h"
#include "busycheck.h"
#include "carfixture.h"
#include "cars/carfolderswap.h"
#include "cars/carmanager.h"
#include "cars/frmcarfolder.h"
#include "cars/journal.h"
#include "cars/recovery.h"
#include "platform/drives.h"
#include "platform/filelock.h"
#include "platform/files.h"
#include "platform/settingsstore.h"
#include "pointerwatch.h"
#include "support/input.h"

namespace carstest {
namespace {

using platform::files::Op;
using tavrin::cars::frmCarFolder;
using testsupport::Shown;

const QString kEnterName = "Please enter the new name for the Current Car Folder.";
const QString kUnchanged = "The Orvo car folder has not been changed.";
const char* const kKeptOnCarFolder =
    "The current car folder cannot be kept as the Orvo car folder itself, inside it or beside it under a name "
    "that Tavrin uses while it changes the car folder. Please choose another destination or another new name.";

QString Confirmation(const QString& start, bool move) {
  return start + " and the selected new folder will become the new Orvo Cars Folder " +
         (move ? "by being moved into the Orvo folder." : "by being copied into the Orvo folder.") +
         "\r\n\r\nDo you wish to continue?";
}

class CarFolderTest : public CarFixture {
 protected:
  void SetUp() override {
    CarFixture::SetUp();
    platform::drives::SetCurrent(platform::drives::DriveList({{"c:", QFileInfo(dir_.path()).canonicalFilePath()}}));
    Put("addons/set67/ferrari/ferrari.dat", "new dat");
    Put("addons/set67/ferrari/fer12.3do", "new model");
    Put("addons/set67/readme.txt", "a set");
    QDir().mkpath(Path("keep"));
    oldCars = Snapshot("sim/cars/cars67");
    newCars = Snapshot("addons/set67");
  }
  void TearDown() override {
    form.reset();
    platform::drives::ResetCurrent();
    CarFixture::TearDown();
  }
  // A fresh changer, shown, with its two folder boxes set.
  frmCarFolder& Open(const QString& destination = "keep", const QString& source = "addons/set67") {
    form = std::make_unique<frmCarFolder>();
    form->Form_Load();
    form->show();
    if (!destination.isEmpty()) form->dir(0)->setPath(Path(destination));
    if (!source.isEmpty()) form->dir(1)->setPath(Path(source));
    return *form;
  }
  void Put(const QString& rel, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(Path(rel)).path());
    Write(rel, bytes);
  }
  void Name(const QString& name) { testsupport::TypeInto(form->txt(0), name); }
  // Opened with one of the three ways chosen: delete the car folder, or keep it as old67 with
  // the new one copied or (move) moved in.
  frmCarFolder& OpenChoosing(bool del, bool move) {
    frmCarFolder& f = Open();
    if (del)
      testsupport::Click(f.chk(0));
    else
      Name("old67");
    if (move) testsupport::Click(f.opt(0));
    return f;
  }
  bool CarsUnchanged() { return Snapshot("sim/cars/cars67") == oldCars; }
  // The change that brings addons/set67 in (copied, or moved) and keeps the car folder as keep/old67.
  tavrin::cars::CarFolderChange KeepingAsOld67(bool move) {
    tavrin::cars::CarFolderChange c;
    c.carFolder = Path("sim/cars/cars67");
    c.source = Path("addons/set67");
    c.move = move;
    c.destinationFolder = Path("keep");
    c.newName = "old67";
    return c;
  }
  // Puts the simulation, the chosen folders and the destination back as the snapshot of the
  // whole test folder had them (names walked as bytes, so that none is left over).
  void PutBack(const QMap<QString, QByteArray>& tree) {
    for (const char* folder : {"sim/cars", "addons", "keep"})
      testsupport::RemoveTreeAsBytes(QFile::encodeName(Path(folder)));
    for (auto it = tree.begin(); it != tree.end(); ++it)
      if (it.key().endsWith('/'))
        QDir().mkpath(Path(it.key()));
      else if (!it.key().startsWith("settings/"))
        Put(it.key(), it.value());
  }
  // Nothing beside the car folder: no temporary folder left.
  QStringList Beside() {
    return QDir(Path("sim/cars")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  }

  std::unique_ptr<frmCarFolder> form;
  QMap<QString, QByteArray> oldCars, newCars;
};

TEST_F(CarFolderTest, TheDesignedStateAndTheCaptionLabels) {
  frmCarFolder& f = Open();
  EXPECT_EQ(f.windowTitle(), "Tavrin: Car Folder Changer");
  EXPECT_TRUE(f.opt(1)->isChecked());
  EXPECT_FALSE(f.chk(0)->isChecked());
  EXPECT_TRUE(f.lbl(6)->isHidden());
  EXPECT_EQ(f.lbl(6)->text(), "*** CURRENT CAR FOLDER WILL BE DELETED! ***");
  for (int i : {0, 1}) {
    EXPECT_EQ(f.img(i)->toolTip(), "");
    EXPECT_FALSE(f.img(i)->picture().isNull());
  }
  // Both pairs start on the simulation's folder.
  const QString sim = QDir::cleanPath(tavrin::SimFolder);
  frmCarFolder fresh;
  fresh.Form_Load();
  EXPECT_EQ(QDir::cleanPath(fresh.dir(0)->path()), sim);
  EXPECT_EQ(QDir::cleanPath(fresh.dir(1)->path()), sim);

  // The delete box's label ticks it and the warning follows; unticking empties and enables the name box.
  Name("old67");
  testsupport::Click(f.lbl(2));
  EXPECT_TRUE(f.chk(0)->isChecked());
  EXPECT_FALSE(f.lbl(6)->isHidden());
  EXPECT_EQ(f.lbl(0)->text(), "*** CURRENT CAR FOLDER WILL BE DELETED! ***");
  EXPECT_EQ(f.lbl(0)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_FALSE(f.txt(0)->isEnabled());
  EXPECT_EQ(f.txt(0)->text(), "");
  EXPECT_FALSE(f.dir(0)->isEnabled());
  EXPECT_FALSE(f.drv(0)->isEnabled());
  testsupport::Click(f.chk(0));
  EXPECT_TRUE(f.lbl(6)->isHidden());
  EXPECT_EQ(f.lbl(0)->text(), "Destination for Current Orvo Car Folder");
  EXPECT_EQ(f.lbl(0)->palette().color(QPalette::WindowText), QColor(224, 224, 224));
  EXPECT_TRUE(f.txt(0)->isEnabled());
  EXPECT_EQ(f.txt(0)->text(), "");
  EXPECT_TRUE(f.dir(0)->isEnabled());
  testsupport::Click(f.lbl(3));
  EXPECT_TRUE(f.opt(0)->isChecked());
  testsupport::Click(f.lbl(4));
  EXPECT_TRUE(f.opt(1)->isChecked());
}

TEST_F(CarFolderTest, TheNameBoxTakesLettersDigitsAndUnderscoresAndIsTrimmedOnLeaving) {
  frmCarFolder& f = Open();
  Name("old cars-67_b!");
  EXPECT_EQ(f.txt(0)->text(), "oldcars67_b");
  testsupport::PressKey(f.txt(0), Qt::Key_Backspace);
  EXPECT_EQ(f.txt(0)->text(), "oldcars67_");
  QApplication::clipboard()->setText("pasted");
  testsupport::PressKey(f.txt(0), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(f.txt(0)->text(), "oldcars67_");
  // Blanks come only by pasting through the menu; they go when the box is left.
  f.txt(0)->setText("  spaced  ");
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(f.txt(0), &out);
  EXPECT_EQ(f.txt(0)->text(), "spaced");
}

TEST_F(CarFolderTest, WithoutANameNothingIsAskedAndTheWindowStays) {
  frmCarFolder& f = Open();
  testsupport::Click(f.img(0));
  EXPECT_EQ(dialogs_->Texts(), QStringList{kEnterName});
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(CarsUnchanged());
}

TEST_F(CarFolderTest, NoClosesChangesNothingAndStoresBothFolders) {
  struct Case {
    bool del, move;
    QString question;
  } cases[] = {{true, false, Confirmation("The current Orvo car folder will be deleted ", false)},
               {false, true,
                Confirmation("The current Orvo car folder will be renamed as old67 and will be moved to the selected "
                             "destination ",
                             true)}};
  for (const Case& c : cases) {
    frmCarFolder& f = OpenChoosing(c.del, c.move);
    dialogs_->Clear();
    dialogs_->AnswerNo();
    testsupport::Click(f.img(0));
    ASSERT_EQ(dialogs_->shown().size(), 1);
    const Shown& q = dialogs_->shown()[0];
    EXPECT_EQ(q.kind, Shown::YesNo);
    EXPECT_EQ(q.yesNo.message, c.question);
    EXPECT_EQ(q.yesNo.myWidth, 5300);
    EXPECT_EQ(q.yesNo.myHeight, 3200);
    EXPECT_EQ(q.yesNo.yesTooltip, "");
    EXPECT_EQ(q.yesNo.noTooltip, "");
    EXPECT_TRUE(q.yesNo.NoIsDefault()) << "Yes moves the folders: Enter answers No";
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(CarsUnchanged());
    EXPECT_EQ(Snapshot("addons/set67"), newCars);
    EXPECT_EQ(tavrin::RegRead(tavrin::reg::SectionTavrin, tavrin::reg::CarFolder), Path("keep"));
    EXPECT_EQ(tavrin::RegRead(tavrin::reg::SectionTavrin, tavrin::reg::AddOnCarFolder), Path("addons/set67"));
  }
}

TEST_F(CarFolderTest, TheSettingsAreStoredOnEveryCloseAndReadAtTheNextOpening) {
  for (int how = 0; how < 2; ++how) {
    frmCarFolder& f = Open("keep", "addons");
    if (how == 0)
      testsupport::Click(f.img(1));  // the red button
    else
      f.close();  // the close box
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(tavrin::RegRead(tavrin::reg::SectionTavrin, tavrin::reg::CarFolder), Path("keep")) << how;
    EXPECT_EQ(tavrin::RegRead(tavrin::reg::SectionTavrin, tavrin::reg::AddOnCarFolder), Path("addons")) << how;
  }
  frmCarFolder& again = Open("", "");
  EXPECT_EQ(again.dir(0)->path(), Path("keep"));
  EXPECT_EQ(again.dir(1)->path(), Path("addons"));
  // A stored folder that is gone leaves its pair on the simulation's folder.
  again.close();
  QDir(Path("keep")).removeRecursively();
  frmCarFolder& gone = Open("", "");
  EXPECT_EQ(QDir::cleanPath(gone.dir(0)->path()), QDir::cleanPath(tavrin::SimFolder));
  EXPECT_EQ(gone.dir(1)->path(), Path("addons"));
  EXPECT_TRUE(dialogs_->shown().isEmpty());
}

TEST_F(CarFolderTest, TheChangesGiveTheExpectedTrees) {
  // Delete and copy: the set stays where it is.
  {
    frmCarFolder& f = Open();
    testsupport::Click(f.chk(0));
    dialogs_->AnswerYes();
    testsupport::Click(f.img(0));
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(Snapshot("sim/cars/cars67"), newCars);
    EXPECT_EQ(Snapshot("addons/set67"), newCars);
    EXPECT_EQ(Beside(), QStringList{"cars67"});
  }
  // Keep the old folder under a new name, move the set in.
  {
    const auto current = Snapshot("sim/cars/cars67");
    frmCarFolder& f = Open();
    Put("addons/set68/lotus/lotus.dat", "another set");
    f.dir(1)->setPath(Path("addons/set68"));
    const auto set68 = Snapshot("addons/set68");
    Name("old67");
    testsupport::Click(f.lbl(3));
    dialogs_->AnswerYes();
    testsupport::Click(f.img(0));
    EXPECT_EQ(Snapshot("keep/old67"), current);
    EXPECT_EQ(Snapshot("sim/cars/cars67"), set68);
    EXPECT_FALSE(QFileInfo::exists(Path("addons/set68")));
    EXPECT_EQ(Beside(), QStringList{"cars67"});
    // Stored after a change too, the moved folder's path included.
    EXPECT_EQ(tavrin::RegRead(tavrin::reg::SectionTavrin, tavrin::reg::AddOnCarFolder), Path("addons/set68"));
  }
}

TEST_F(CarFolderTest, AnExistingDestinationIsAskedAboutBeforeAnythingChanges) {
  Put("keep/old67/stale.txt", "stale");
  // A name that differs only in letter case names the same folder.
  for (bool yes : {false, true}) {
    frmCarFolder& f = Open();
    Name(yes ? "OLD67" : "old67");
    dialogs_->Clear();
    dialogs_->AnswerYes();
    yes ? dialogs_->AnswerYes() : dialogs_->AnswerNo();
    testsupport::Click(f.img(0));
    ASSERT_EQ(dialogs_->shown().size(), 2);
    EXPECT_EQ(dialogs_->shown()[1].yesNo.message,
              "The folder \r\n" + QDir::toNativeSeparators(Path("keep/old67")) +
                  "\r\n already exists.\r\n\r\nDo you wish to continue (which will overwrite this folder with the "
                  "current Orvo Car Folder)?");
    EXPECT_EQ(dialogs_->shown()[1].yesNo.myWidth, 5300);
    EXPECT_FALSE(f.isVisible());
    if (!yes) {
      EXPECT_TRUE(CarsUnchanged());
      EXPECT_EQ(Read("keep/old67/stale.txt"), "stale");
    } else {
      EXPECT_EQ(Snapshot("keep/old67"), oldCars);
      EXPECT_EQ(Snapshot("sim/cars/cars67"), newCars);
    }
  }
}

TEST_F(CarFolderTest, EachRefusalSaysWhatToChooseAndChangesNothing) {
  Put("addons/set67/inner/x.txt", "x");
  newCars = Snapshot("addons/set67");
  const struct {
    const char* what;
    QString destination, source, name;
    bool del;
    const char* says;
  } cases[] = {
      {"the car folder itself", "keep", "sim/cars/cars67", "old67", false, "cannot be the current car folder"},
      {"inside the car folder", "keep", "sim/cars/cars67/ferrari", "old67", false, "cannot be the current car folder"},
      {"the simulation's folder, which holds it", "keep", "sim", "", true, "cannot be the current car folder"},
      {"a destination inside the car folder", "sim/cars/cars67/brm", "addons/set67", "old67", false,
       "cannot be moved into itself"},
      {"a destination inside the chosen folder", "addons/set67/inner", "addons/set67", "old67", false,
       "cannot be the destination"},
      {"the chosen folder as the destination", "addons", "addons/set67", "set67", false, "cannot be the destination"},
      {"a name that is no plain name", "keep", "addons/set67", "a/b", false, "as one folder name"},
      {"the chosen folder in other letter case", "addons", "addons/set67", "SET67", false, "cannot be the destination"},
      {"the car folder's own place", "sim/cars", "addons/set67", "cars67", false, kKeptOnCarFolder},
      {"the car folder's place in other letter case", "sim/cars", "addons/set67", "CARS67", false, kKeptOnCarFolder},
      {"the swap's scratch folder", "sim/cars", "addons/set67", "Cars67.tavrin-new", false, kKeptOnCarFolder},
      {"the installer's journal", "sim/cars", "addons/set67", ".tavrin-journal", false, kKeptOnCarFolder},
      {"the installer's staging folder", "sim/cars", "addons/set67", ".Tavrin-Staging2", false, kKeptOnCarFolder},
      {"the cars lock", "sim/cars", "addons/set67", ".tavrin-lock", false, kKeptOnCarFolder},
      {"a link as the destination", "keeplink", "addons/set67", "old67", false,
       "Destination for Current Orvo Car Folder (" },
      {"a link as the folder to become the car folder", "keep", "addons/link67", "old67", false,
       "Folder That is to Become Orvo Car Folder ("},
  };
  ASSERT_TRUE(QFile::link(Path("keep"), Path("keeplink")));
  ASSERT_TRUE(QFile::link(Path("addons/set67"), Path("addons/link67")));
  for (const auto& c : cases) {
    frmCarFolder& f = Open(c.destination, c.source);
    if (c.del)
      testsupport::Click(f.chk(0));
    else
      f.txt(0)->setText(c.name);  // pasted past the key filter
    dialogs_->Clear();
    testsupport::Click(f.img(0));
    ASSERT_EQ(dialogs_->shown().size(), 1) << c.what;
    EXPECT_EQ(dialogs_->shown()[0].kind, Shown::Message) << c.what;
    EXPECT_TRUE(dialogs_->shown()[0].text.contains(QString::fromLatin1(c.says)))
        << c.what << ": " << dialogs_->shown()[0].text.toStdString();
    EXPECT_TRUE(f.isVisible()) << c.what;
    EXPECT_TRUE(CarsUnchanged()) << c.what;
    EXPECT_EQ(Snapshot("addons/set67"), newCars) << c.what;
    f.close();
  }
  // A chosen folder that has gone, and a simulation without a car folder.
  frmCarFolder& f = Open();
  testsupport::Click(f.chk(0));
  QDir(Path("addons/set67")).removeRecursively();
  dialogs_->Clear();
  testsupport::Click(f.img(0));
  EXPECT_EQ(dialogs_->Texts(),
            QStringList{"Please choose a folder that exists as the Folder That is to Become Orvo Car Folder."});
  f.close();
  Put("addons/set69/a.txt", "a");
  QDir(Path("sim/cars")).rename("cars67", "elsewhere");
  frmCarFolder& g = Open("keep", "addons/set69");
  testsupport::Click(g.chk(0));
  dialogs_->Clear();
  testsupport::Click(g.img(0));
  ASSERT_EQ(dialogs_->shown().size(), 1);
  EXPECT_TRUE(dialogs_->shown()[0].text.contains("was not found"));
  EXPECT_TRUE(QFileInfo::exists(Path("addons/set69/a.txt")));
}

// The lock in the simulation's cars folder is there while held and goes with
// it; a simulation without a cars folder has nothing of it to guard, so the
// store's lock alone is taken; a lock path that is a folder is held and said.
TEST_F(CarFolderTest, TheCarsFolderLockIsTakenWhereThereAreCars) {
  namespace journal = tavrin::cars::journal;
  {
    journal::OwnerLock lock;
    EXPECT_TRUE(lock.Owned());
    EXPECT_TRUE(QFileInfo::exists(journal::SimulationLockPath()));
  }
  EXPECT_FALSE(QFileInfo::exists(journal::SimulationLockPath()));
  QDir().mkpath(Path("bare"));
  tavrin::SimFolder = Path("bare/");
  {
    journal::OwnerLock lock;
    EXPECT_TRUE(lock.Owned());
    EXPECT_TRUE(lock.Refusal(journal::Doing::ChangeCarFolder).isEmpty());
  }
  EXPECT_FALSE(QFileInfo::exists(Path("bare/cars")));
  QDir().mkpath(Path("bare/cars/.tavrin-lock"));
  journal::OwnerLock lock;
  EXPECT_FALSE(lock.Owned());
  const QString said = lock.Refusal(journal::Doing::ChangeCarFolder);
  EXPECT_TRUE(said.startsWith("Tavrin's lock file " + QDir::toNativeSeparators(Path("bare/cars/.tavrin-lock")) +
                              " is a folder."))
      << said.toStdString();
  EXPECT_TRUE(said.contains("the car folder has not been changed. Please remove or rename that folder"))
      << said.toStdString();
  EXPECT_FALSE(said.contains("remove that file")) << said.toStdString();
}

// A start with nothing to repair takes no lock and says nothing, even where
// no lock can be taken (a folder in the lock file's place); with something to
// repair it names what stands in the way, once, and repairs nothing.
TEST_F(CarFolderTest, AStartWithNothingToRepairTakesNoLock) {
  QString storeLock = platform::settingsstore::LockFile(tavrin::reg::App);
  storeLock.chop(5);
  storeLock += ".cars.lock";
  ASSERT_TRUE(QDir().mkpath(storeLock));
  dialogs_->Clear();
  EXPECT_EQ(tavrin::cars::RecoverInterruptedWork(), "");
  EXPECT_TRUE(dialogs_->shown().isEmpty()) << dialogs_->Texts().join("|").toStdString();
  EXPECT_FALSE(QFileInfo::exists(tavrin::cars::journal::SimulationLockPath()));
  QDir().mkpath(Path("sim/cars/.tavrin-staging"));
  const QString said = tavrin::cars::RecoverInterruptedWork();
  EXPECT_TRUE(said.startsWith("Tavrin's lock file " + QDir::toNativeSeparators(storeLock) + " is a folder."))
      << said.toStdString();
  EXPECT_EQ(dialogs_->shown().size(), 1);
  EXPECT_TRUE(QFileInfo(Path("sim/cars/.tavrin-staging")).isDir());
  QDir().rmdir(storeLock);
  tavrin::cars::RecoverInterruptedWork();
  EXPECT_FALSE(QFileInfo::exists(Path("sim/cars/.tavrin-staging")));
}

TEST_F(CarFolderTest, AFailureAtEachStepLeavesTheCarFolderAsItWas) {
  Put("keep/old67/stale.txt", "stale");
  const auto keep = Snapshot("keep");
  const struct {
    const char* step;
    bool del, move;
    Op op;
    QString at;     // the fault's path ends with this
    bool destGone;  // the existing destination was deleted (as agreed) before the step
  } cases[] = {
      {"copying the set in", true, false, Op::Copy, ".tavrin-new/ferrari/fer12.3do", false},
      {"moving the set in", false, true, Op::Rename, ".tavrin-new", false},
      {"moving the set in across file systems", false, true, Op::Copy, ".tavrin-new/readme.txt", false},
      {"deleting the existing destination", false, false, Op::Remove, "keep/old67/stale.txt", false},
      {"moving the car folder to its destination", false, true, Op::Rename, "keep/old67", true},
      {"moving the car folder aside", true, true, Op::Rename, ".tavrin-old", false},
      {"renaming the set into place", false, true, Op::Rename, "cars/cars67", false},
      {"renaming the copy into place", true, false, Op::Rename, "cars/cars67", false},
  };
  for (const auto& c : cases) {
    const bool acrossDevices = QString(c.step).contains("across");
    // The step fails once; putting things back then works.
    int fired = 0;
    platform::files::SetFaultRule([&](Op op, const QString& path) {
      if (acrossDevices && op == Op::CrossDevice) return true;
      return op == c.op && path.endsWith(c.at) && fired++ == 0;
    });
    frmCarFolder& f = OpenChoosing(c.del, c.move);
    dialogs_->Clear();
    dialogs_->AnswerYes();
    if (!c.del) dialogs_->AnswerYes();
    testsupport::Click(f.img(0));
    platform::files::SetFaultRule({});
    ASSERT_EQ(dialogs_->shown().size(), c.del ? 2 : 3) << c.step;
    EXPECT_EQ(dialogs_->shown().last().kind, Shown::Box) << c.step;
    EXPECT_TRUE(dialogs_->shown().last().text.endsWith(kUnchanged))
        << c.step << dialogs_->shown().last().text.toStdString();
    EXPECT_TRUE(f.isVisible()) << c.step;
    EXPECT_TRUE(CarsUnchanged()) << c.step;
    EXPECT_EQ(Snapshot("addons/set67"), newCars) << c.step;
    EXPECT_EQ(Beside(), QStringList{"cars67"}) << c.step;
    if (c.destGone)
      EXPECT_FALSE(QFileInfo::exists(Path("keep/old67"))) << c.step;
    else
      EXPECT_EQ(Snapshot("keep"), keep) << c.step;
    f.close();
    Put("keep/old67/stale.txt", "stale");
  }
}

// The hourglass for as long as the change runs, the normal pointer at its
// questions and boxes and after it: done, failed at a step or refused.
TEST_F(CarFolderTest, TheChangeShowsTheWaitPointerWhileItRuns) {
  const struct {
    const char* what;
    PointerWatch::Fail fail;
    QString destination;
    bool works;  // the set became the car folder
  } cases[] = {
      {"a failing copy",
       [n = 0](Op op, const QString& path) mutable {
         return op == Op::Copy && path.endsWith(".tavrin-new/ferrari/fer12.3do") && n++ == 0;
       },
       "keep", false},
      {"a refusal: kept on the car folder", {}, "sim/cars/cars67", false},
      {"a change", {}, "keep", true},
  };
  for (const auto& c : cases) {
    frmCarFolder& f = Open(c.destination);
    Name("old67");
    dialogs_->Clear();
    dialogs_->AnswerYes();
    {
      PointerWatch watch(*dialogs_, c.fail);
      testsupport::Click(f.img(0));
      if (c.fail || c.works) EXPECT_TRUE(watch.WaitedWhileWorking()) << c.what;
      EXPECT_TRUE(watch.BoxesShowTheNormalPointer()) << c.what;
      EXPECT_FALSE(watch.atDialogs.isEmpty()) << c.what;
    }
    dialogs_->DropUnusedAnswers();
    EXPECT_EQ(tavrin::CurrentScreenPointer(), tavrin::ScreenPointer::Default) << c.what;
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << c.what;
    EXPECT_EQ(Snapshot("sim/cars/cars67") == newCars, c.works) << c.what;
    f.close();
  }
}

// While the change runs the changer says it is busy: its controls take no
// input and a line says why. A click on the green bar meanwhile, handed over
// at once or kept by Qt until the work has ended, never starts a second
// change (no second question) after a change that failed and left the window
// open; its controls then take input as before, one disabled before included.
TEST_F(CarFolderTest, TheChangerIsBusyWhileItWorksAndAClickMadeMeanwhileIsNeverActedOn) {
  for (const bool queued : {false, true}) {
    frmCarFolder& f = Open();
    // With no work running, a queued click reaches its control at the next turn of the loop.
    testsupport::QueueClick(f.chk(0));
    RunWaitingEvents();
    ASSERT_TRUE(f.chk(0)->isChecked()) << "a queued click acts when nothing keeps it back";
    testsupport::Click(f.chk(0));
    Name("old67");
    f.opt(0)->setEnabled(false);
    const auto before = EnabledStates(&f);
    dialogs_->Clear();
    dialogs_->AnswerYes();
    int steps = 0;
    bool busy = false;
    platform::files::SetFaultRule([&](Op op, const QString& path) {
      if ((op != Op::Rename && op != Op::Copy) || !path.contains("/cars/") || steps++ > 0) return false;
      busy = ShowsBusy(&f, tavrin::cars::kCarWorkWords);
      if (queued)
        testsupport::QueueClick(f.img(0));
      else
        testsupport::Click(f.img(0));
      return true;  // the change fails at its first step and is put back
    });
    testsupport::Click(f.img(0));
    platform::files::SetFaultRule({});
    RunWaitingEvents();
    ASSERT_GT(steps, 0) << queued;
    EXPECT_TRUE(busy) << queued;
    ASSERT_EQ(dialogs_->shown().size(), 2) << queued << ": " << dialogs_->Texts().join(" | ").toStdString();
    EXPECT_EQ(dialogs_->shown()[0].kind, Shown::YesNo) << queued;
    EXPECT_EQ(dialogs_->shown()[1].kind, Shown::Box) << queued;
    EXPECT_TRUE(f.isVisible()) << queued;
    EXPECT_TRUE(CarsUnchanged()) << queued;
    EXPECT_EQ(BusyLine(&f), nullptr) << queued;
    EXPECT_TRUE(EnabledStates(&f) == before) << queued;
    f.close();
  }
}

// Pixels of the image's inner part (inside `margin`) that stand well apart
// from its ground (the colour just inside the margin's corner): its words.
int InkPixels(const QImage& image, int margin) {
  const auto light = [](QRgb c) { return qGray(c); };
  const int ground = light(image.pixel(margin / 2 + 1, margin / 2 + 1));
  int ink = 0;
  for (int y = margin; y < image.height() - margin; ++y)
    for (int x = margin; x < image.width() - margin; ++x) ink += std::abs(light(image.pixel(x, y)) - ground) > 96;
  return ink;
}

// While the change runs the changer's busy line reads over its skin (its
// words stand out from their ground) and the OK and Cancel bars show disabled
// (their colour gone); afterwards the bars look as they did.
TEST_F(CarFolderTest, TheBusyLineReadsOverTheSkinAndTheBarsShowDisabled) {
  frmCarFolder& f = OpenChoosing(false, false);
  const QImage bars[] = {f.img(0)->picture().toImage(), f.img(1)->picture().toImage()};
  QImage line, during[2];
  platform::files::SetFaultRule([&](Op op, const QString& path) {
    if (line.isNull() && (op == Op::Rename || op == Op::Copy) && path.contains("/cars/") && BusyLine(&f)) {
      line = BusyLine(&f)->grab().toImage();
      for (int i : {0, 1}) during[i] = f.img(i)->picture().toImage();
    }
    return false;
  });
  dialogs_->AnswerYes();
  testsupport::Click(f.img(0));
  platform::files::SetFaultRule({});
  ASSERT_FALSE(line.isNull());
  EXPECT_GT(InkPixels(line, 6), 30) << "the busy line's words do not stand out";
  const auto saturation = [](const QImage& bar) {
    return QColor(bar.pixel(2, bar.height() / 2)).hsvSaturation();
  };
  for (int i : {0, 1}) {
    SCOPED_TRACE(i);
    EXPECT_GT(saturation(bars[i]), 100);
    EXPECT_LT(saturation(during[i]), 40) << "the bar keeps its colour while disabled";
    EXPECT_EQ(f.img(i)->picture().toImage(), bars[i]);
  }
}

// A chosen folder that holds no team folder (the folder above a car folder,
// chosen by mistake) is asked about before anything moves, naming what it
// holds and the folder in it that holds teams: No leaves every file as it was
// and the window open; Yes goes on to the usual question.
TEST_F(CarFolderTest, AChosenFolderWithoutTeamFoldersIsAskedAboutFirst) {
  frmCarFolder& f = Open("keep", "addons");
  Name("old67");
  const auto before = FilesButSettings();
  dialogs_->Clear();
  dialogs_->AnswerNo();
  testsupport::Click(f.img(0));
  ASSERT_EQ(dialogs_->shown().size(), 1) << dialogs_->Texts().join("|").toStdString();
  EXPECT_EQ(dialogs_->shown()[0].kind, Shown::YesNo);
  EXPECT_EQ(dialogs_->shown()[0].yesNo.message,
            "The selected new folder " + QDir::toNativeSeparators(Path("addons")) +
                " holds no team folder (such as ferrari or lotus), so Orvo would find no cars in it. It holds "
                "set67. The folder " +
                QDir::toNativeSeparators(Path("addons/set67")) +
                " in it holds team folders: perhaps that is the folder meant.\r\n\r\nDo you wish to make it the "
                "Orvo Cars Folder all the same?");
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(FilesButSettings(), before);
  dialogs_->Clear();
  dialogs_->AnswerYes();
  dialogs_->AnswerNo();
  testsupport::Click(f.img(0));
  ASSERT_EQ(dialogs_->shown().size(), 2) << dialogs_->Texts().join("|").toStdString();
  EXPECT_TRUE(dialogs_->shown()[1].yesNo.message.startsWith("The current Orvo car folder will be renamed as old67"));
  EXPECT_EQ(FilesButSettings(), before);
}

// The question asked before the change is answered on screen (the program's
// own box, answered Yes with the mouse): when the work's first file step
// comes, the box is gone from the program's windows and the event loop has
// turned since it closed, the turn in which the window system takes the box
// off the screen and the changer is drawn again; the work itself turns none.
TEST_F(CarFolderTest, TheAnsweredQuestionIsGoneAndTheWindowDrawnBeforeTheWorkStarts) {
  frmCarFolder& f = Open();
  Name("old67");
  tavrin::QtDialogs onScreen;
  platform::dialogs::Install(&onScreen);
  bool turnedSinceClose = false, closed = false;
  QTimer answer;
  answer.setInterval(0);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<tavrin::frmYesNo*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || box->property("answered").toBool()) return;
    box->setProperty("answered", true);
    QObject::connect(box, &QObject::destroyed, [&] {
      closed = true;
      QTimer::singleShot(0, [&] { turnedSinceClose = true; });
    });
    testsupport::Click(box->img(0));
  });
  answer.start();
  int steps = 0;
  bool closedAtWork = false, turnedAtWork = false;
  QStringList questionsAtWork;
  platform::files::SetFaultRule([&](Op op, const QString& path) {
    if ((op == Op::Rename || op == Op::Copy) && path.contains("/cars/") && steps++ == 0) {
      closedAtWork = closed;
      turnedAtWork = turnedSinceClose;
      for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<tavrin::frmYesNo*>(top)) questionsAtWork << top->objectName();
    }
    return false;
  });
  testsupport::Click(f.img(0));
  platform::files::SetFaultRule({});
  answer.stop();
  platform::dialogs::Install(dialogs_.get());
  ASSERT_GT(steps, 0);
  EXPECT_TRUE(closedAtWork);
  EXPECT_TRUE(questionsAtWork.isEmpty());
  EXPECT_TRUE(turnedAtWork);
  EXPECT_EQ(Snapshot("sim/cars/cars67"), newCars);
}

TEST_F(CarFolderTest, AMoveAcrossFileSystemsCopiesAndThenDeletesTheSource) {
  platform::files::SetFaultRule([](Op op, const QString&) { return op == Op::CrossDevice; });
  frmCarFolder& f = Open();
  testsupport::Click(f.chk(0));
  testsupport::Click(f.opt(0));
  dialogs_->AnswerYes();
  testsupport::Click(f.img(0));
  EXPECT_EQ(Snapshot("sim/cars/cars67"), newCars);
  EXPECT_FALSE(QFileInfo::exists(Path("addons/set67")));
  EXPECT_EQ(Beside(), QStringList{"cars67"});
}

TEST_F(CarFolderTest, AnExistingDestinationWithReadOnlyContentIsNotDeleted) {
  Put("keep/old67/locked.txt", "locked");
  platform::files::SetReadOnly(Path("keep/old67/locked.txt"), true);
  frmCarFolder& f = Open();
  Name("old67");
  dialogs_->AnswerYes();
  dialogs_->AnswerYes();
  testsupport::Click(f.img(0));
  EXPECT_TRUE(dialogs_->shown().last().text.endsWith(kUnchanged));
  EXPECT_EQ(Read("keep/old67/locked.txt"), "locked");
  EXPECT_TRUE(CarsUnchanged());
  platform::files::SetReadOnly(Path("keep/old67/locked.txt"), false);
}

}  // namespace
}  // namespace carstest

namespace carstest {
namespace {

// Thrown from the file layer's fault rule: the swap stops there as a kill would
// stop it, with no rollback running.
struct Killed {};

struct Way;

class CarFolderKillTest : public CarFolderTest {
 protected:
  void StopEverywhere(const Way& w);
  // A swap that keeps the old car folder as keep/old67, killed as it sets the car folder aside.
  void KillWithTheCarFolderAside() {
    tavrin::cars::CarFolderChange c;
    c.carFolder = Path("sim/cars/cars67");
    c.source = Path("addons/set67");
    c.destinationFolder = Path("keep");
    c.newName = "old67";
    platform::files::SetFaultRule([](Op op, const QString& path) {
      if (op == Op::Rename && path.contains(".tavrin-old")) throw Killed{};
      return false;
    });
    EXPECT_THROW(tavrin::cars::SwapCarFolder(c, false), Killed);
    platform::files::SetFaultRule({});
  }
  QMap<QString, QByteArray> start;  // every file before the first swap
};

// Stops everything at the given check of the file layer (0: never), as a kill
// would; folder renames to the chosen places are refused as across file systems.
void StopAtCheck(int stopAt, bool acrossSource = false, bool acrossKeep = false) {
  auto checks = std::make_shared<int>(0);
  platform::files::SetFaultRule([=](Op op, const QString& path) {
    if (op == Op::CrossDevice)
      return (acrossSource && path.contains(".tavrin-new")) || (acrossKeep && path.contains("keep/"));
    if (stopAt > 0 && ++*checks == stopAt) throw Killed{};
    return false;
  });
}

// Every entry under the test's folder, so that a stopped state can be set up again.
void RestoreTree(const QString& root, const QMap<QString, QByteArray>& tree) {
  QDir(root).removeRecursively();
  for (auto it = tree.begin(); it != tree.end(); ++it) {
    const QString path = root + "/" + it.key();
    if (it.key().endsWith('/')) {
      QDir().mkpath(path);
    } else {
      QDir().mkpath(QFileInfo(path).path());
      testsupport::WriteBytes(path, it.value());
    }
  }
}

// Each kind of swap is stopped at each check; the next start's repair is stopped
// at each of its own checks; a second repair then leaves the old car set or the
// new one whole in place, the kept folder whole, nothing beside the car folder.
// A swap stopped with its journal there or the car folder changed (after its
// last rename too) is told of once.
struct Way {
  const char* how;
  bool del, move, acrossSource, acrossKeep;
  const char* cars = "cars";  // the cars folder's spelling in the simulation
};

void CarFolderKillTest::StopEverywhere(const Way& w) {
  const QString root = Path("");
  const QString cars = QStringLiteral("sim/") + w.cars;
  if (start.isEmpty()) {
    Put("keep/old67/stale.txt", "agreed to overwrite");
    if (cars != "sim/cars") ASSERT_TRUE(QDir().rename(Path("sim/cars"), Path(cars)));
    start = Snapshot("");
  }
  const auto carsUnchanged = [&] { return Snapshot(cars + "/cars67") == oldCars; };
  const auto beside = [&] { return QDir(Path(cars)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); };
  bool finished = false;
  for (int stopAt = 1; !finished && stopAt < 400; ++stopAt) {
    RestoreTree(root, start);
    tavrin::cars::CarFolderChange c;
    c.carFolder = Path(cars + "/cars67");
    c.source = Path("addons/set67");
    c.move = w.move;
    c.deleteCurrent = w.del;
    c.destinationFolder = Path("keep");
    c.newName = "old67";
    StopAtCheck(stopAt, w.acrossSource, w.acrossKeep);
    try {
      tavrin::cars::SwapCarFolder(c, true);
      finished = true;
    } catch (const Killed&) {
    }
    const auto stopped = Snapshot("");
    // A change stopped with its journal there, or with the car folder changed (after its last rename
    // too), is told of at a start.
    const bool underWay = !finished && (stopped.contains(cars + "/cars67.tavrin-swap") || !carsUnchanged());
    bool repaired = false;
    for (int repairStop = 1; !repaired && repairStop < 400; ++repairStop) {
      const std::string what = std::string(w.how) + ", stopped at check " + std::to_string(stopAt) +
                               ", its repair at " + std::to_string(repairStop);
      RestoreTree(root, stopped);
      StopAtCheck(repairStop, w.acrossSource, w.acrossKeep);
      dialogs_->Clear();
      try {
        tavrin::cars::RecoverInterruptedWork();
        repaired = true;
      } catch (const Killed&) {
      }
      const qsizetype first = dialogs_->shown().size();
      StopAtCheck(0, w.acrossSource, w.acrossKeep);
      dialogs_->Clear();
      const QString said = tavrin::cars::RecoverInterruptedWork();
      platform::files::SetFaultRule({});
      // Told once: by the repair that finished, or by the next start when the box died with it.
      EXPECT_LE(dialogs_->shown().size(), 1) << what;
      if (repaired) EXPECT_EQ(dialogs_->shown().size(), 0) << what << said.toStdString();
      if (underWay) EXPECT_GE(first + dialogs_->shown().size(), 1) << what;
      if (Snapshot(cars + "/cars67") == newCars) {
        if (!w.del) EXPECT_EQ(Snapshot("keep/old67"), oldCars) << what << said.toStdString();
        if (w.move)
          EXPECT_FALSE(QFileInfo::exists(Path("addons/set67"))) << what;
        else
          EXPECT_EQ(Snapshot("addons/set67"), newCars) << what;
      } else {
        EXPECT_TRUE(carsUnchanged()) << what << said.toStdString();
        EXPECT_EQ(Snapshot("addons/set67"), newCars) << what;
        EXPECT_EQ(Read("keep/old67/stale.txt"), "agreed to overwrite") << what;
      }
      EXPECT_EQ(beside(), QStringList{"cars67"}) << what;
      if (HasFailure()) return;
    }
  }
  EXPECT_TRUE(finished) << w.how;
}

TEST_F(CarFolderKillTest, ASwapThatDeletesTheOldCarFolder) {
  StopEverywhere({"delete, copy in", true, false, false, false});
  StopEverywhere({"delete, move in", true, true, false, false});
}

TEST_F(CarFolderKillTest, ASwapThatKeepsTheOldCarFolderOnItsFileSystem) {
  StopEverywhere({"keep, copy in", false, false, false, false});
  StopEverywhere({"keep, move in", false, true, false, false});
}

TEST_F(CarFolderKillTest, ASwapThatMovesTheNewCarFolderInFromAnotherFileSystem) {
  StopEverywhere({"keep, move in from another file system", false, true, true, false});
}

TEST_F(CarFolderKillTest, ASwapThatKeepsTheOldCarFolderOnAnotherFileSystem) {
  StopEverywhere({"keep on another file system, copy in", false, false, false, true});
}

TEST_F(CarFolderKillTest, ASwapWithBothFoldersOnOtherFileSystems) {
  StopEverywhere({"keep on another file system, move in from another", false, true, true, true});
}

// The same on a simulation whose cars folder is spelt "Cars": the repair finds
// the journal, the lock and the car folder by any spelling.
TEST_F(CarFolderKillTest, ASwapInACarsFolderSpeltWithACapital) {
  StopEverywhere({"Cars, keep, move in from another file system", false, true, true, false, "Cars"});
}

TEST_F(CarFolderKillTest, ASwapThatDeletesTheOldCarFolderInACarsFolderSpeltWithACapital) {
  StopEverywhere({"Cars, delete, copy in", true, false, false, false, "Cars"});
}

TEST_F(CarFolderKillTest, AMissingCarFolderComesBackFromTheFolderSetAsideWithOneMessage) {
  QDir(Path("sim/cars")).rename("cars67", "cars67.tavrin-old");
  tavrin::cars::RecoverInterruptedWork();
  EXPECT_TRUE(CarsUnchanged());
  EXPECT_EQ(Beside(), QStringList{"cars67"});
  EXPECT_EQ(dialogs_->Texts(),
            QStringList{"The Orvo car folder " + QDir::toNativeSeparators(Path("sim/cars/cars67")) +
                        " was missing; the folder " + QDir::toNativeSeparators(Path("sim/cars/cars67.tavrin-old")) +
                        " that Tavrin had set aside has been put back in its place."});
  // Nothing to do: nothing said.
  dialogs_->Clear();
  tavrin::cars::RecoverInterruptedWork();
  EXPECT_TRUE(dialogs_->shown().isEmpty());
}

}  // namespace
}  // namespace carstest

namespace carstest {
namespace {

// The cars folder reached a second way: each alias of it as the place to keep
// the old car folder under its own name is refused like the plain path.
TEST_F(CarFolderTest, ASecondWayToTheCarsFolderIsTheCarsFolder) {
  QFile::link(Path("sim"), Path("alias"));
  QDir().mkpath(Path("sim/other"));
  struct Row {
    std::string what;
    QString destination, name;
    bool refused;
  };
  QList<Row> rows = {
      {"the plain path", Path("sim/cars"), "cars67", true},
      {"through a symbolic link", Path("alias/cars"), "cars67", true},
      {"through a symbolic link in other letter case", Path("alias/cars"), "CARS67", true},
      {"through \"..\"", Path("sim/other/../cars"), "cars67", true},
      {"through a link and \"..\"", Path("alias/other/../cars"), "cars67", true},
      {"a scratch name through a link", Path("alias/cars"), "cars67.tavrin-old", true},
      {"inside the car folder through a link", Path("alias/cars/cars67"), "kept", true},
      {"another name through a link", Path("alias/cars"), "cars66", false},
      {"another name through \"..\"", Path("sim/other/../cars"), "cars66", false},
  };
  // A bind mount where the test may make one (as root, with mount allowed).
  QDir().mkpath(Path("bind"));
  const bool bound = ::geteuid() == 0 &&
                     QProcess::execute("mount", {"--bind", Path("sim/cars"), Path("bind")}) == 0;
  if (bound) rows.append({"through a bind mount", Path("bind"), "cars67", true});
  for (const Row& r : rows) {
    tavrin::cars::CarFolderChange c;
    c.carFolder = Path("sim/cars/cars67");
    c.source = Path("addons/set67");
    c.destinationFolder = r.destination;
    c.newName = r.name;
    const QString said = tavrin::cars::CheckCarFolderChange(c);
    EXPECT_EQ(!said.isEmpty(), r.refused) << r.what << ": " << said.toStdString();
  }
  if (bound) QProcess::execute("umount", {Path("bind")});
  if (!bound) std::cout << "[  NOTE    ] no bind mount here: that row was left out\n";
}

// Swap journals planted beside the car folder (no record of this settings
// store holds their token): each is left where it is and told of once; the car
// folder, the chosen folder and the outside folder stay, and the changer is
// refused, naming the journal, until it is removed.
TEST_F(CarFolderKillTest, AForgedSwapJournalIsLeftWhereItIsAndFollowedNowhere) {
  Put("victim/precious.txt", "keep me");
  const QString car = Path("sim/cars/cars67");
  const QByteArray common = "incoming=" + (car + ".tavrin-new").toUtf8() + "\r\nold=" + (car + ".tavrin-old").toUtf8() +
                            "\r\ntoken=0123456789abcdef01\r\n";
  const struct {
    const char* what;
    QByteArray journal;
    bool plantIncoming;
  } cases[] = {
      {"the chosen folder's delete after a copy that never was",
       "phase=brought\r\nmove=1\r\ndelete=1\r\nsource=" + Path("victim").toUtf8() + "\r\n" + common, false},
      {"a destination outside to delete and replace",
       "phase=keep\r\nmove=0\r\ndelete=0\r\noverwrite=1\r\nsource=" + Path("addons/set67").toUtf8() +
           "\r\ndestination=" + Path("victim").toUtf8() + "\r\n" + common, false},
      {"a planted incoming folder to swap in",
       "phase=swap\r\nmove=0\r\ndelete=1\r\nsource=" + Path("addons/set67").toUtf8() + "\r\n" + common, true},
      {"the planted incoming folder to move out",
       "phase=bring\r\nmove=1\r\ndelete=1\r\nsource=" + Path("victim/out").toUtf8() + "\r\n" + common, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.plantIncoming) {
      Put("sim/cars/cars67.tavrin-new/evil.txt", "evil");
      Put("sim/cars/cars67.tavrin-new/.tavrin-swap-token", "0123456789abcdef01");
    }
    const auto victim = Snapshot("victim");
    Write("sim/cars/cars67.tavrin-swap", c.journal);
    dialogs_->Clear();
    tavrin::cars::RecoverInterruptedWork();
    ASSERT_EQ(dialogs_->shown().size(), 1);
    const QString journalShown = QDir::toNativeSeparators(Path("sim/cars/cars67.tavrin-swap"));
    EXPECT_TRUE(dialogs_->shown()[0].text.contains("is waiting in the cars folder: " + journalShown))
        << dialogs_->shown()[0].text.toStdString();
    EXPECT_TRUE(CarsUnchanged());
    EXPECT_EQ(Snapshot("victim"), victim);
    EXPECT_EQ(Snapshot("addons/set67"), newCars);
    EXPECT_FALSE(QFileInfo::exists(Path("victim/out")));
    EXPECT_EQ(Read("sim/cars/cars67.tavrin-swap"), c.journal);
    EXPECT_FALSE(QFileInfo::exists(Path("sim/cars/cars67.tavrin-swap-refused")));
    // Told once; the changer waits for it.
    dialogs_->Clear();
    EXPECT_EQ(tavrin::cars::RecoverInterruptedWork(), "");
    frmCarFolder& f = OpenChoosing(true, false);
    testsupport::Click(f.img(0));
    form.reset();
    ASSERT_EQ(dialogs_->shown().size(), 1) << dialogs_->Texts().join("|").toStdString();
    EXPECT_TRUE(dialogs_->shown()[0].text.contains(journalShown + "), so the car folder has not been changed"))
        << dialogs_->shown()[0].text.toStdString();
    EXPECT_TRUE(CarsUnchanged());
    EXPECT_EQ(Read("sim/cars/cars67.tavrin-swap"), c.journal);
    QDir(Path("sim/cars/cars67.tavrin-new")).removeRecursively();
    QFile::remove(Path("sim/cars/cars67.tavrin-swap"));
  }
}

// A swap killed with the car folder set aside, then: one start with another
// settings store; or one in a copy of the simulation made meanwhile (a backup);
// or the journal set aside ("-refused") by an earlier version's start. The
// other store's start and the copy's neither follow nor rename the journal,
// change nothing and say so once, and the changer waits; the killed copy's
// next start finishes the change, and the copy keeps no record of it.
TEST_F(CarFolderKillTest, AStoppedSwapWaitsForTheStartThatRecordedIt) {
  KillWithTheCarFolderAside();
  const auto stopped = Snapshot("");
  enum class First { OtherStore, CopiedSimulation, SetAsideEarlier };
  for (const First first : {First::OtherStore, First::CopiedSimulation, First::SetAsideEarlier}) {
    SCOPED_TRACE(int(first));
    RestoreTree(Path(""), stopped);
    if (first == First::SetAsideEarlier) {
      ASSERT_TRUE(QFile::rename(Path("sim/cars/cars67.tavrin-swap"), Path("sim/cars/cars67.tavrin-swap-refused")));
    } else {
      if (first == First::OtherStore) {
        platform::settingsstore::SetFolder(Path("settings-other"));
      } else {
        ASSERT_EQ(QProcess::execute("cp", {"-a", Path("sim"), Path("backup")}), 0);
        tavrin::SimFolder = Path("backup/");
      }
      const QString sim = first == First::OtherStore ? "sim" : "backup";
      const QString journal = QDir::toNativeSeparators(Path(sim + "/cars/cars67.tavrin-swap"));
      const auto before = Snapshot(sim);
      dialogs_->Clear();
      EXPECT_TRUE(tavrin::cars::RecoverInterruptedWork().contains("is waiting in the cars folder: " + journal));
      frmCarFolder& f = Open();
      Name("old66");
      testsupport::Click(f.img(0));
      form.reset();
      EXPECT_EQ(tavrin::cars::RecoverInterruptedWork(), "");
      ASSERT_EQ(dialogs_->shown().size(), 2) << dialogs_->Texts().join("|").toStdString();
      EXPECT_TRUE(dialogs_->shown()[1].text.contains(journal + "), so the car folder has not been changed"))
          << dialogs_->shown()[1].text.toStdString();
      EXPECT_EQ(Snapshot(sim), before);
      platform::settingsstore::SetFolder(Path("settings"));
      tavrin::SimFolder = Path("sim/");
      QDir(Path("backup")).removeRecursively();
    }
    dialogs_->Clear();
    const QString said = tavrin::cars::RecoverInterruptedWork();
    EXPECT_TRUE(said.contains("The change has been finished")) << said.toStdString();
    EXPECT_EQ(dialogs_->shown().size(), 1);
    EXPECT_EQ(Snapshot("sim/cars/cars67"), newCars);
    EXPECT_EQ(Snapshot("keep/old67"), oldCars);
    EXPECT_EQ(Beside(), QStringList{"cars67"});
    EXPECT_EQ(platform::settingsstore::Get(tavrin::reg::App, tavrin::reg::SectionTavrin, "CarFolderSwap"), "");
    QDir(Path("settings-other")).removeRecursively();
  }
}

// Forwards every dialog to the scripted ones and, at each box, tries both locks
// of the car work as another copy would (another open file is another lock):
// whether both could be taken then.
class LockProbe : public platform::dialogs::Seam {
 public:
  explicit LockProbe(testsupport::ScriptedDialogs& dialogs) : dialogs_(dialogs) { platform::dialogs::Install(this); }
  ~LockProbe() override { platform::dialogs::Install(&dialogs_); }
  void MessageBox(const QString& text, const QString& title, platform::dialogs::Icon icon) override {
    Probe();
    dialogs_.MessageBox(text, title, icon);
  }
  void SkinnedMessage(const QString& text, std::optional<platform::dialogs::SizeTwips> size) override {
    Probe();
    dialogs_.SkinnedMessage(text, size);
  }
  bool SkinnedYesNo(const platform::dialogs::YesNoRequest& request) override { return dialogs_.SkinnedYesNo(request); }
  QString SelectFile(const QString& start, const QString& pattern, const QString& caption) override {
    return dialogs_.SelectFile(start, pattern, caption);
  }
  QString ChooseTeam() override { return dialogs_.ChooseTeam(); }

  QList<bool> freeAtBox;

 private:
  void Probe() {
    QString store = platform::settingsstore::LockFile(tavrin::reg::App);
    store.chop(5);
    bool free = true;
    for (const QString& path : {store + ".cars.lock", tavrin::cars::journal::SimulationLockPath()})
      free = platform::filelock::Lock(path).locked() && free;
    freeAtBox << free;
  }
  testsupport::ScriptedDialogs& dialogs_;
};

// The box that tells how car work went comes after its lock is given back: a
// copy started while it waits for OK is not refused. Each way out: an install
// done, an install that failed at a step, a start's repair, a change of the car
// folder that failed at a step, one refused by its checks.
TEST_F(CarFolderKillTest, TheOutcomeBoxComesAfterTheLockIsGivenBack) {
  const QString pkg = Package("pack", "", {{"Complete Car", {{"fer12.3do", "new model"}}}});
  const auto install = [&] {
    tavrin::cars::InstallAddOnCar(false, "ferrari", pkg + "/Complete Car", "Complete Car", "", pkg, clock);
  };
  const auto failAt = [](const char* at, bool kill) {
    platform::files::SetFaultRule([=](Op op, const QString& path) {
      if (op != Op::Rename || !path.contains(at)) return false;
      if (kill) throw Killed{};
      return true;
    });
  };
  const auto changeFailing = [&] {
    frmCarFolder& f = OpenChoosing(true, false);
    dialogs_->AnswerYes();
    failAt("cars/cars67", false);
    testsupport::Click(f.img(0));
    form.reset();
  };
  const struct {
    const char* what;
    std::function<void()> before, work;
  } rows[] = {
      {"an install done", [] {}, install},
      {"an install that failed at a step", [] {}, [&] { failAt("/cars67/ferrari/", false), install(); }},
      {"a start's repair",
       [&] {
         failAt("/cars67/ferrari/", true);
         EXPECT_THROW(install(), Killed);
       },
       [] { tavrin::cars::RecoverInterruptedWork(); }},
      {"a change of the car folder that failed at a step", [] {}, changeFailing},
      {"a change refused by its checks", [] {},
       [&] {
         frmCarFolder& f = Open();
         testsupport::Click(f.img(0));
         form.reset();
       }},
  };
  const auto pristine = Snapshot("");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    RestoreTree(Path(""), pristine);
    row.before();
    platform::files::SetFaultRule({});
    dialogs_->Clear();
    {
      LockProbe probe(*dialogs_);
      row.work();
      platform::files::SetFaultRule({});
      ASSERT_FALSE(probe.freeAtBox.isEmpty());
      EXPECT_EQ(probe.freeAtBox, QList<bool>(probe.freeAtBox.size(), true)) << dialogs_->Texts().join("|").toStdString();
    }
    dialogs_->DropUnusedAnswers();
  }
}

// A finished swap whose journal cannot be deleted says nothing and undoes nothing.
TEST_F(CarFolderKillTest, AFinishedSwapWhoseJournalCannotBeDeletedIsNothingToUndo) {
  platform::files::SetFaultRule(
      [](Op op, const QString& path) { return op == Op::Remove && path.endsWith(".tavrin-swap"); });
  frmCarFolder& f = OpenChoosing(true, false);
  dialogs_->Clear();
  dialogs_->AnswerYes();
  testsupport::Click(f.img(0));
  platform::files::SetFaultRule({});
  EXPECT_EQ(dialogs_->shown().size(), 1) << dialogs_->Texts().join("|").toStdString();
  EXPECT_EQ(Snapshot("sim/cars/cars67"), newCars);
  dialogs_->Clear();
  tavrin::cars::RecoverInterruptedWork();
  EXPECT_TRUE(dialogs_->shown().isEmpty()) << dialogs_->Texts().join("|").toStdString();
  EXPECT_EQ(Snapshot("sim/cars/cars67"), newCars);
  EXPECT_EQ(Beside(), QStringList{"cars67"});
}

}  // namespace
}  // namespace carstest

namespace carstest {
namespace {

// On a tight disk the changer says how much room it needs, in one box before
// its questions, and changes nothing.
TEST_F(CarFolderTest, ACopyWithoutRoomForBothCarSetsIsRefusedBeforeTheQuestions) {
  platform::files::SetFreeBytesForTests(10);
  for (const bool move : {false, true}) {
    frmCarFolder& f = OpenChoosing(true, move);
    dialogs_->Clear();
    if (move) dialogs_->AnswerNo();
    testsupport::Click(f.img(0));
    if (move) {
      // A move on one file system is a rename: no room needed, the question comes.
      ASSERT_EQ(dialogs_->shown().size(), 1);
      EXPECT_EQ(dialogs_->shown()[0].kind, Shown::YesNo);
    } else {
      ASSERT_EQ(dialogs_->shown().size(), 1);
      EXPECT_EQ(dialogs_->shown()[0].kind, Shown::Message);
      EXPECT_TRUE(dialogs_->shown()[0].text.contains("not enough free room")) << dialogs_->shown()[0].text.toStdString();
      EXPECT_TRUE(dialogs_->shown()[0].text.contains("1 MB on the drive of " +
                                                     QDir::toNativeSeparators(Path("sim/cars"))))
          << dialogs_->shown()[0].text.toStdString();
      EXPECT_TRUE(CarsUnchanged());
    }
    f.close();
  }
  platform::files::SetFreeBytesForTests(std::nullopt);
}

}  // namespace
}  // namespace carstest

namespace carstest {
namespace {

// A pipe or a device node in the chosen folder would block the copy or never
// end: the checks before the questions name it in one box, and nothing changes.
TEST_F(CarFolderTest, AnEntryThatIsNeitherFileNorFolderIsNamedBeforeTheQuestions) {
  const struct {
    const char* what;
    const char* entry;
    std::function<bool(const QByteArray&)> make;
  } cases[] = {
      {"a pipe", "addons/set67/ferrari/pipe", [](const QByteArray& p) { return ::mkfifo(p.constData(), 0644) == 0; }},
      {"a device node", "addons/set67/zero",
       [](const QByteArray& p) { return ::mknod(p.constData(), S_IFCHR | 0644, makedev(1, 5)) == 0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.make(QFile::encodeName(Path(c.entry)))) {
      std::cout << "[  NOTE    ] " << c.what << " cannot be made here: that row was left out\n";
      continue;
    }
    frmCarFolder& f = OpenChoosing(true, false);
    dialogs_->Clear();
    testsupport::Click(f.img(0));
    ASSERT_EQ(dialogs_->shown().size(), 1);
    EXPECT_EQ(dialogs_->shown()[0].kind, Shown::Message);
    EXPECT_TRUE(dialogs_->shown()[0].text.contains(QDir::toNativeSeparators(Path(c.entry))))
        << dialogs_->shown()[0].text.toStdString();
    EXPECT_TRUE(CarsUnchanged());
    EXPECT_EQ(Beside(), QStringList{"cars67"});
    f.close();
    QFile::remove(Path(c.entry));
  }
}

// A real swap stopped after its journal reached "swap": the journal edited in
// any field the repair acts on is set aside with one message and followed
// nowhere; one whose phase is put back (as a stop between the record and the
// journal leaves it) is followed as its record says; a record whose journal is
// gone is forgotten.
TEST_F(CarFolderKillTest, AnEditedSwapJournalIsSetAsideAndARecordWithoutItsJournalIsForgotten) {
  KillWithTheCarFolderAside();
  const QString journalPath = Path("sim/cars/cars67.tavrin-swap");
  const QByteArray genuine = Read("sim/cars/cars67.tavrin-swap");
  ASSERT_TRUE(genuine.startsWith("phase=swap\r\n")) << genuine.toStdString();
  const auto stopped = Snapshot("");
  // What must stay byte for byte: everything but the journal and the settings store.
  const auto kept = [&](QMap<QString, QByteArray> tree) {
    for (const QString& key : tree.keys())
      if (key.startsWith("settings/") || key.startsWith("sim/cars/cars67.tavrin-swap")) tree.remove(key);
    return tree;
  };
  const struct {
    const char* what;
    QByteArray from, to;
  } cases[] = {
      {"a move and its phase", "phase=swap\r\n", "phase=brought\r\n"},
      {"a move", "move=0", "move=1"},
      {"the old car folder's delete", "delete=0", "delete=1"},
      {"the destination's overwrite", "overwrite=0", "overwrite=1"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    RestoreTree(Path(""), stopped);
    QByteArray edited = genuine;
    edited.replace(row.from, row.to);
    if (QByteArray(row.what) == "a move and its phase") edited.replace("move=0", "move=1");
    ASSERT_NE(edited, genuine);
    testsupport::WriteBytes(journalPath, edited);
    dialogs_->Clear();
    tavrin::cars::RecoverInterruptedWork();
    ASSERT_EQ(dialogs_->shown().size(), 1);
    EXPECT_TRUE(dialogs_->shown()[0].text.contains("set aside")) << dialogs_->shown()[0].text.toStdString();
    EXPECT_EQ(kept(Snapshot("")), kept(stopped));
  }
  for (const QByteArray& phase : {QByteArray("phase=swap"), QByteArray("phase=bring")}) {
    SCOPED_TRACE("the genuine journal at " + phase.toStdString());
    RestoreTree(Path(""), stopped);
    QByteArray text = genuine;
    testsupport::WriteBytes(journalPath, text.replace("phase=swap", phase));
    dialogs_->Clear();
    tavrin::cars::RecoverInterruptedWork();
    EXPECT_EQ(Snapshot("sim/cars/cars67"), newCars);
    EXPECT_EQ(Snapshot("keep/old67"), oldCars);
    ASSERT_EQ(dialogs_->shown().size(), 1);
    EXPECT_TRUE(dialogs_->shown()[0].text.contains("The change has been finished")) << dialogs_->Texts()[0].toStdString();
  }
  {
    SCOPED_TRACE("a record without its journal");
    RestoreTree(Path(""), stopped);
    QFile::remove(journalPath);
    QDir(Path("sim/cars/cars67.tavrin-new")).removeRecursively();
    ASSERT_NE(platform::settingsstore::Get(tavrin::reg::App, tavrin::reg::SectionTavrin, "CarFolderSwap"), "");
    dialogs_->Clear();
    EXPECT_EQ(tavrin::cars::RecoverInterruptedWork(), "");
    EXPECT_EQ(platform::settingsstore::Get(tavrin::reg::App, tavrin::reg::SectionTavrin, "CarFolderSwap"), "");
    EXPECT_TRUE(CarsUnchanged());
  }
}

}  // namespace
}  // namespace carstest

namespace carstest {
namespace {

// A real swap stopped half way, then its journal put one phase ahead of the
// record with a marker planted in the incoming folder, or the simulation
// folder moved; journals that are no file; a chosen folder with a tab in its
// path. The record decides: nothing of the car folder or the chosen folder is
// lost or mixed, one box says what was done (and what is kept), and the next
// start changes nothing and says nothing but, while a folder is kept beside
// the car folder, its name.
TEST_F(CarFolderKillTest, AStoppedSwapIsJudgedByItsRecordNotByItsJournalOrAMarker) {
  const QString journalPath = Path("sim/cars/cars67.tavrin-swap");
  const auto base = Snapshot("");
  int checks = 0;
  const auto stopSwap = [&](bool move, bool across, std::function<bool(Op, const QString&)> stop) {
    const tavrin::cars::CarFolderChange c = KeepingAsOld67(move);
    platform::files::SetFaultRule([=](Op op, const QString& path) {
      if (op == Op::CrossDevice) return across && path.contains(".tavrin-new");
      if (stop(op, path)) throw Killed{};
      return false;
    });
    EXPECT_THROW(tavrin::cars::SwapCarFolder(c, false), Killed);
    platform::files::SetFaultRule({});
  };
  // Stopped while the second file is copied in; stopped before the record of the phase after a rename in.
  const auto midCopy = [&](Op op, const QString& path) {
    return op == Op::Copy && path.contains(".tavrin-new") && ++checks == 2;
  };
  const auto beforeSwapRecord = [&](Op op, const QString& path) {
    return op == Op::Write && path.startsWith(Path("settings")) && ++checks == 2;
  };
  // The journal put one phase on, and the incoming folder given a marker holding the token.
  const auto ahead = [&](const QByteArray& phase) {
    QByteArray text = Read("sim/cars/cars67.tavrin-swap");
    ASSERT_TRUE(text.startsWith("phase=bring\r\n")) << text.toStdString();
    text.replace("phase=bring", "phase=" + phase);
    Write("sim/cars/cars67.tavrin-swap", text);
    QByteArray token = text.mid(text.indexOf("token=") + 6);
    Write("sim/cars/cars67.tavrin-new/.tavrin-swap-token", token.left(token.indexOf('\r')));
  };
  // A real swap stopped, then its journal put ahead.
  const auto aheadOf = [&](bool move, bool across, std::function<bool(Op, const QString&)> stop, const char* phase) {
    return [&, move, across, stop, phase] {
      stopSwap(move, across, stop);
      ahead(phase);
    };
  };
  enum Outcome { SetAside, Finished, Refused, LeftWaiting };
  struct Row {
    const char* what;
    std::function<void()> make;
    Outcome outcome;
  };
  const Row rows[] = {
      {"a copy stopped half way, its journal at \"swap\" with a marker", aheadOf(false, false, midCopy, "swap"),
       SetAside},
      {"a move from another file system stopped half way, its journal at \"brought\" with a marker",
       aheadOf(true, true, midCopy, "brought"), SetAside},
      {"a move from another file system stopped half way, its journal at \"swap\" with a marker",
       aheadOf(true, true, midCopy, "swap"), SetAside},
      {"a move on one file system stopped after its rename, its journal at \"swap\" with a marker",
       aheadOf(true, false, beforeSwapRecord, "swap"), SetAside},
      {"a swap stopped with the car folder aside, then the simulation folder moved",
       [&] {
         stopSwap(false, false, [](Op op, const QString& path) { return op == Op::Rename && path.contains(".tavrin-old"); });
         ASSERT_TRUE(QDir().rename(Path("sim"), Path("moved")));
         tavrin::SimFolder = Path("moved/");
       },
       Finished},
      {"a pipe as the journal",
       [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(journalPath).constData(), 0644), 0); }, LeftWaiting},
      {"a link to an endless device as the journal", [&] { ASSERT_TRUE(QFile::link("/dev/zero", journalPath)); },
       LeftWaiting},
      {"a tab in the chosen folder's path",
       [&] {
         Put("addons/set\t67/ferrari/fer12.3do", "tab model");
         frmCarFolder& f = Open("keep", "addons/set\t67");
         Name("old67");
         dialogs_->Clear();
         testsupport::Click(f.img(0));
         form.reset();
       },
       Refused},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    RestoreTree(Path(""), base);
    tavrin::SimFolder = Path("sim/");
    checks = 0;
    dialogs_->Clear();
    row.make();
    const QString sim = QDir::cleanPath(tavrin::SimFolder);
    const QString cars = QDir(dir_.path()).relativeFilePath(sim) + "/cars";
    if (row.outcome != Refused) tavrin::cars::RecoverInterruptedWork();
    ASSERT_EQ(dialogs_->shown().size(), 1) << dialogs_->Texts().join("|").toStdString();
    const QString said = dialogs_->shown()[0].text;
    QFile::remove(sim + "/cars/cars67.tavrin-swap-refused");
    switch (row.outcome) {
      case SetAside: {
        EXPECT_TRUE(said.contains("set aside")) << said.toStdString();
        EXPECT_TRUE(CarsUnchanged());
        // The chosen folder is whole where it was, or (moved in by a rename) in the incoming folder, named.
        auto incoming = Snapshot(cars + "/cars67.tavrin-new");
        incoming.remove(".tavrin-swap-token");
        if (Snapshot("addons/set67") != newCars) {
          EXPECT_EQ(incoming, newCars);
          EXPECT_TRUE(said.contains("cars67.tavrin-new") && said.contains("does not delete them")) << said.toStdString();
        }
        break;
      }
      case Finished:
        EXPECT_TRUE(said.contains("The change has been finished")) << said.toStdString();
        EXPECT_EQ(Snapshot(cars + "/cars67"), newCars);
        EXPECT_EQ(Snapshot("keep/old67"), oldCars);
        EXPECT_EQ(Snapshot("addons/set67"), newCars);
        break;
      case LeftWaiting:
        EXPECT_TRUE(said.contains("is waiting in the cars folder: " + QDir::toNativeSeparators(journalPath)))
            << said.toStdString();
        EXPECT_TRUE(CarsUnchanged());
        // Left as it is and told of once; taken away here only so that the folders can be read.
        EXPECT_TRUE(tavrin::cars::journal::Present(journalPath));
        EXPECT_EQ(tavrin::cars::RecoverInterruptedWork(), "");
        EXPECT_TRUE(tavrin::cars::journal::Present(journalPath));
        QFile::remove(journalPath);
        // Gone: the start forgets that it told of it, and says nothing.
        EXPECT_EQ(tavrin::cars::RecoverInterruptedWork(), "");
        break;
      case Refused:
        EXPECT_TRUE(said.contains("tab or a line break")) << said.toStdString();
        EXPECT_TRUE(CarsUnchanged());
        EXPECT_EQ(Beside(), QStringList{"cars67"});
        break;
    }
    const auto now = Snapshot("");
    dialogs_->Clear();
    const QString next = tavrin::cars::RecoverInterruptedWork();
    if (QDir(sim + "/cars").entryList({"cars67.tavrin-*"}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
      EXPECT_EQ(next, "");
    else
      EXPECT_TRUE(next.startsWith("An earlier change of the Orvo car folder") && next.contains("does not delete"))
          << next.toStdString();
    EXPECT_EQ(Snapshot(""), now);
    if (sim != Path("sim")) QDir(sim).removeRecursively();
  }
  tavrin::SimFolder = Path("sim/");
}

}  // namespace
}  // namespace carstest

namespace carstest {
namespace {

// Waits for a file another process makes; false after two minutes (or when `gone` says the process ended).
bool AwaitFile(const QString& path, const std::function<bool()>& gone = {}) {
  for (int i = 0; i < 12000; ++i) {
    if (QFileInfo::exists(path)) return true;
    if (gone && gone()) return false;
    QThread::msleep(10);
  }
  return false;
}

// This process's environment without a shard of a split run: the copy runs its one test whatever shard this is.
QProcessEnvironment ChildEnvironment() {
  auto env = QProcessEnvironment::systemEnvironment();
  env.remove("GTEST_TOTAL_SHARDS");
  env.remove("GTEST_SHARD_INDEX");
  return env;
}

// Starts copy A (the test below) in a process of its own over the shared
// folder, and waits until it is at work; false when it ended first.
bool StartCopyA(QProcess& a, const char* role, const QString& shared) {
  auto env = ChildEnvironment();
  env.insert("TAVRIN_CARS_COPY_A", role);
  env.insert("TAVRIN_CARS_SHARED", shared);
  a.setProcessEnvironment(env);
  a.setProcessChannelMode(QProcess::MergedChannels);
  QFile::remove(shared + "/a-busy");
  QFile::remove(shared + "/b-done");
  a.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=CarFolderTest.CopyAOfTheTwoCopies"});
  return a.waitForStarted() &&
         AwaitFile(shared + "/a-busy", [&] { return a.state() == QProcess::NotRunning; });
}

// Copy A of the test below, run by it in a process of its own over its folders:
// a move-in from another file system through the changer's button, or an install,
// each paused at its first copy in (or first rename) until copy B has had its go.
TEST_F(CarFolderTest, CopyAOfTheTwoCopies) {
  const QByteArray role = qgetenv("TAVRIN_CARS_COPY_A");
  if (role.isEmpty()) GTEST_SKIP() << "run only as copy A by ASecondCopyChangesNothingWhileTheFirstChangesTheCars";
  const QString shared = qEnvironmentVariable("TAVRIN_CARS_SHARED");
  tavrin::SimFolder = shared + "/sim/";
  platform::settingsstore::SetFolder(shared + "/settings");
  platform::drives::SetCurrent(platform::drives::DriveList({{"c:", QFileInfo(shared).canonicalFilePath()}}));
  bool paused = false;
  platform::files::SetFaultRule([&](Op op, const QString& path) {
    if (role == "swap" && op == Op::CrossDevice) return path.contains(".tavrin-new");
    const bool at = role == "swap" ? op == Op::Copy && path.contains(".tavrin-new")
                                   : op == Op::Rename && path.contains("/replacedcars/ferrari");
    if (at && !paused) {
      paused = true;
      testsupport::WriteBytes(shared + "/a-busy", "");
      EXPECT_TRUE(AwaitFile(shared + "/b-done"));
    }
    return false;
  });
  if (role == "swap") {
    form = std::make_unique<frmCarFolder>();
    form->Form_Load();
    form->show();
    form->dir(0)->setPath(shared + "/keep");
    form->dir(1)->setPath(shared + "/addons/set67");
    Name("old67");
    testsupport::Click(form->opt(0));
    dialogs_->AnswerYes();
    testsupport::Click(form->img(0));
  } else {
    const QString pkg = shared + "/packages/pack";
    EXPECT_EQ(tavrin::cars::InstallAddOnCar(false, "ferrari", pkg + "/Complete Car", "Complete Car", "", pkg, clock),
              tavrin::cars::InstallResult::Installed);
  }
  platform::files::SetFaultRule({});
  EXPECT_TRUE(paused);
}

// Two copies of the program at once: while copy A installs, or moves a chosen
// folder in from another file system, copy B's start, its install and its
// changer's button change nothing and each says so once, in the same words;
// A then finishes as if B had not been there.
TEST_F(CarFolderTest, ASecondCopyChangesNothingWhileTheFirstChangesTheCars) {
  const QString pkg = Package("pack", "", {{"Complete Car", {{"fer12.3do", "A's model"}, {"fer12.mip", "A's texture"}}}});
  const QString held = "Another copy of Tavrin is changing the cars of the Orvo folder " +
                       QDir::toNativeSeparators(Path("sim")) + " just now";
  for (const char* role : {"install", "swap"}) {
    SCOPED_TRACE(role);
    QFile::remove(Path("a-busy"));
    QFile::remove(Path("b-done"));
    QProcess a;
    ASSERT_TRUE(StartCopyA(a, role, dir_.path())) << a.readAll().toStdString();
    const auto during = Snapshot("");
    dialogs_->Clear();
    tavrin::cars::RecoverInterruptedWork();
    EXPECT_EQ(tavrin::cars::InstallAddOnCar(false, "lotus", pkg + "/Complete Car", "Complete Car", "", pkg, clock),
              tavrin::cars::InstallResult::Refused);
    frmCarFolder& f = OpenChoosing(true, false);
    testsupport::Click(f.img(0));
    form.reset();
    ASSERT_EQ(dialogs_->shown().size(), 3) << dialogs_->Texts().join("|").toStdString();
    for (const auto& box : dialogs_->shown()) EXPECT_TRUE(box.text.startsWith(held)) << box.text.toStdString();
    EXPECT_EQ(Snapshot(""), during);
    testsupport::WriteBytes(Path("b-done"), "");
    ASSERT_TRUE(a.waitForFinished(120000));
    EXPECT_EQ(a.exitCode(), 0) << a.readAll().toStdString();
    if (QByteArray(role) == "install") {
      EXPECT_EQ(Read("sim/cars/cars67/ferrari/fer12.3do"), "A's model");
      EXPECT_EQ(Read("sim/cars/cars67/ferrari/fer12.mip"), "A's texture");
      EXPECT_TRUE(QFileInfo::exists(Path("sim/cars/cars67/ferrari/veskcardesc.vesk")));
      oldCars = Snapshot("sim/cars/cars67");
    } else {
      EXPECT_EQ(Snapshot("sim/cars/cars67"), newCars);
      EXPECT_EQ(Snapshot("keep/old67"), oldCars);
      EXPECT_FALSE(QFileInfo::exists(Path("addons/set67")));
    }
    EXPECT_EQ(Beside(), QStringList({"cars67", "replacedcars"}));
  }
}


// Copy B of the test below, in a process of its own (as another user where the
// row asks), over copy A's folders and the settings store it is pointed at: its
// start, its install and its changer's button; the boxes it shows go to b-said.
TEST_F(CarFolderTest, CopyBOfTheTwoCopies) {
  const QString shared = qEnvironmentVariable("TAVRIN_CARS_COPY_B");
  if (shared.isEmpty()) GTEST_SKIP() << "run only as copy B by ASecondCopyChangesNothingWhateverBecameOfTheLockFile";
  tavrin::SimFolder = shared + "/sim/";
  platform::settingsstore::SetFolder(qEnvironmentVariable("TAVRIN_CARS_STORE"));
  platform::drives::SetCurrent(platform::drives::DriveList({{"c:", QFileInfo(shared).canonicalFilePath()}}));
  tavrin::cars::RecoverInterruptedWork();
  const QString pkg = shared + "/packages/pack";
  EXPECT_EQ(tavrin::cars::InstallAddOnCar(false, "lotus", pkg + "/Complete Car", "Complete Car", "", pkg, clock),
            tavrin::cars::InstallResult::Refused);
  form = std::make_unique<frmCarFolder>();
  form->Form_Load();
  form->show();
  form->dir(0)->setPath(shared + "/keep");
  form->dir(1)->setPath(shared + "/addons/set67");
  testsupport::Click(form->chk(0));
  testsupport::Click(form->img(0));
  form.reset();
  testsupport::WriteBytes(shared + "/b-said", dialogs_->Texts().join("\n--\n").toUtf8());
}

// While copy A moves a chosen folder in from another file system, one of its
// two lock files (beside its settings store, or in the cars folder) is deleted,
// or replaced by a folder, a dangling link or a file only root may open (copy B
// then runs as another user); or copy B uses a settings store of its own; or A
// runs as root under umask 077 and B as another user. B changes nothing and
// says once, for each of its three tries, that another copy is at work, or
// names the lock file that stands in the way and what to do; A finishes as if
// B had not been there. Each lock is spoilt while the other one must exclude.
TEST_F(CarFolderTest, ASecondCopyChangesNothingWhateverBecameOfTheLockFile) {
  Package("pack", "", {{"Complete Car", {{"lotus.3do", "B's model"}}}});
  QString storeLock = platform::settingsstore::LockFile(tavrin::reg::App);
  storeLock.chop(5);
  storeLock += ".cars.lock";
  const QString carsLock = Path("sim/cars/.tavrin-lock");
  const QString held = "Another copy of Tavrin is changing the cars of the Orvo folder " +
                       QDir::toNativeSeparators(Path("sim")) + " just now";
  const auto folderSaid = [](const QString& lock) {
    return "Tavrin's lock file " + QDir::toNativeSeparators(lock) + " is a folder. Without that lock";
  };
  const auto notPlainSaid = [](const QString& lock) {
    return "Tavrin's lock file " + QDir::toNativeSeparators(lock) + " is not a plain file. Without that lock";
  };
  const auto unopenableSaid = [](const QString& lock) {
    return "Tavrin cannot open its lock file " + QDir::toNativeSeparators(lock) + " (";
  };
  const passwd* nobody = ::getpwnam("nobody");
  const auto start = Snapshot("");
  const auto clear = [&] {
    for (const QString& lock : {storeLock, carsLock}) {
      QFile::remove(lock);
      QDir().rmdir(lock);
    }
  };
  enum class Said { Held, Folder, NotPlain, Unopenable };
  struct Row {
    std::string what;
    std::function<void(const QString&)> spoil;
    bool otherUser;
    Said said;  // when the store's lock is the one spoilt; B is refused by the store's lock otherwise
  };
  const Row rows[] = {
      {"the lock file deleted while held", [](const QString& lock) { QFile::remove(lock); }, false, Said::Held},
      {"a folder in its place",
       [](const QString& lock) { QFile::remove(lock), QDir().mkdir(lock); }, false, Said::Folder},
      {"a dangling link in its place",
       [&](const QString& lock) { QFile::remove(lock), QFile::link(Path("nowhere/lock"), lock); }, false,
       Said::NotPlain},
      {"a file only root may open, left by a run as root",
       [](const QString& lock) {
         QFile::remove(lock);
         testsupport::WriteBytes(lock, "");
         ::chmod(QFile::encodeName(lock).constData(), 0600);
       },
       true, Said::Unopenable},
  };
  struct Run {
    std::string what;
    std::function<void()> spoil;
    bool otherUser;
    bool umaskA;  // copy A runs under umask 077, so that nothing it makes is open to others by the umask
    const char* store;
    std::function<QString()> said;
  };
  QList<Run> runs;
  for (const Row& row : rows)
    for (const QString& lock : {storeLock, carsLock}) {
      const bool store = lock == storeLock;
      runs.append({row.what + (store ? ", beside the settings store" : ", in the cars folder"),
                   [=] { row.spoil(lock); }, row.otherUser, false, "settings", [=] {
                     if (!store || row.said == Said::Held) return held;
                     if (row.said == Said::NotPlain) return notPlainSaid(lock);
                     return row.said == Said::Folder ? folderSaid(lock) : unopenableSaid(lock);
                   }});
    }
  runs.append({"copy B with a settings store of its own", [] {}, false, false, "settings-b", [=] { return held; }});
  runs.append({"copy A as root under umask 077, copy B another user", [] {}, true, true, "settings",
               [=] { return held; }});
  for (const Run& run : runs) {
    SCOPED_TRACE(run.what);
    if (run.otherUser && (::geteuid() != 0 || !nobody)) {
      std::cout << "skipped \"" << run.what << "\": it needs root, to run copy B as the user nobody\n";
      continue;
    }
    RestoreTree(Path(""), start);
    QDir().mkpath(Path("settings"));
    clear();
    if (run.otherUser) {
      // B, another user, may write every folder; only what A makes (or the spoilt lock file) stays root's.
      ASSERT_EQ(QProcess::execute("chown", {"-R", QString::number(nobody->pw_uid) + ":" +
                                                      QString::number(nobody->pw_gid), dir_.path()}), 0);
    }
    QProcess a;
    if (run.umaskA) a.setChildProcessModifier([] { ::umask(077); });
    ASSERT_TRUE(StartCopyA(a, "swap", dir_.path())) << a.readAll().toStdString();
    run.spoil();
    // What B may leave: its words, and the folder of its own settings store.
    const auto butB = [&] {
      auto tree = FilesButSettings();
      for (const QString& key : tree.keys())
        if (key == "b-said" || key.startsWith("settings-b/")) tree.remove(key);
      return tree;
    };
    const auto during = butB();
    QProcess b;
    auto envB = ChildEnvironment();
    envB.insert("TAVRIN_CARS_COPY_B", dir_.path());
    envB.insert("TAVRIN_CARS_STORE", Path(run.store));
    if (run.otherUser) {
      envB.insert("HOME", "/nonexistent");
      envB.remove("XDG_RUNTIME_DIR");
      const uid_t uid = nobody->pw_uid;
      const gid_t gid = nobody->pw_gid;
      b.setChildProcessModifier([uid, gid] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(97);
      });
    }
    b.setProcessEnvironment(envB);
    b.setProcessChannelMode(QProcess::MergedChannels);
    b.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=CarFolderTest.CopyBOfTheTwoCopies"});
    ASSERT_TRUE(b.waitForFinished(120000));
    EXPECT_EQ(b.exitCode(), 0) << b.readAll().toStdString();
    const QStringList said = QString::fromUtf8(Read("b-said")).split("\n--\n");
    EXPECT_EQ(said.size(), 3) << said.join("|").toStdString();
    const QString expected = run.said();
    for (const QString& box : said) EXPECT_TRUE(box.startsWith(expected)) << box.toStdString();
    EXPECT_EQ(butB(), during);
    testsupport::WriteBytes(Path("b-done"), "");
    ASSERT_TRUE(a.waitForFinished(120000));
    EXPECT_EQ(a.exitCode(), 0) << a.readAll().toStdString();
    EXPECT_EQ(Snapshot("sim/cars/cars67"), newCars);
    EXPECT_EQ(Snapshot("keep/old67"), oldCars);
    EXPECT_FALSE(QFileInfo::exists(Path("addons/set67")));
    clear();
    EXPECT_EQ(Beside(), QStringList({"cars67"}));
  }
}

// Links in the chosen folder (to a file, and a team folder that is a link) and in
// the old car folder arrive as links with their text as it was when both are
// moved across file systems; what they lead to is never followed nor deleted.
// Names that are not UTF-8 (files, a folder, a link and its text) arrive as
// they are, whether the chosen folder is copied or moved.
TEST_F(CarFolderTest, LinksArriveAsLinksAcrossFileSystems) {
  Put("elsewhere/lotus/lotus.dat", "far lotus");
  const QByteArray farLotus = QFile::encodeName(Path("elsewhere/lotus"));
  struct Entry {
    QByteArray rel, bytes;  // a file's bytes, or a link's text
    bool link;
  };
  const QList<Entry> oddChosen{{"\xe9t\xe9.txt", "summer", false},
                               {"\xff\xfe/inner.dat", "inside", false},
                               {"ferrari/\xe9.lnk", "../\xe9t\xe9.txt", true}};
  const QList<Entry> oddOld{{"brm/\xc0.dat", "old bytes", false}};
  const struct {
    const char* what;
    bool move;
    QList<Entry> chosen, old;  // made in the chosen folder and in the car folder
  } rows[] = {
      {"links, moved",
       true,
       {{"readme.lnk", "readme.txt", true}, {"lotus", farLotus, true}},
       {{"brm/model.lnk", "../ferrari/fer12.3do", true}, {"spare", "../../nowhere", true}}},
      {"names that are not UTF-8, copied", false, oddChosen, oddOld},
      {"names that are not UTF-8, moved", true, oddChosen, oddOld},
  };
  const auto at = [&](const QString& folder, const QByteArray& rel) {
    return testsupport::BytesAt(QFile::encodeName(Path(folder)) + '/' + rel);
  };
  const auto far = Snapshot("elsewhere");
  const QMap<QString, QByteArray> start = Snapshot("");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    PutBack(start);
    for (const Entry& e : row.chosen)
      testsupport::PutAsBytes(QFile::encodeName(Path("addons/set67")) + '/' + e.rel, e.bytes, e.link);
    for (const Entry& e : row.old)
      testsupport::PutAsBytes(QFile::encodeName(Path("sim/cars/cars67")) + '/' + e.rel, e.bytes, e.link);
    const QList<QByteArray> chosenBefore = testsupport::LeavesAsBytes(QFile::encodeName(Path("addons/set67")));
    const QList<QByteArray> oldBefore = testsupport::LeavesAsBytes(QFile::encodeName(Path("sim/cars/cars67")));
    platform::files::SetFaultRule([](Op op, const QString&) { return op == Op::CrossDevice; });
    dialogs_->Clear();
    frmCarFolder& f = OpenChoosing(false, row.move);
    dialogs_->AnswerYes();
    testsupport::Click(f.img(0));
    platform::files::SetFaultRule({});
    EXPECT_FALSE(f.isVisible()) << dialogs_->Texts().join("|").toStdString();
    // Every entry arrives under its own bytes, a link as a link with its text.
    EXPECT_EQ(testsupport::LeavesAsBytes(QFile::encodeName(Path("sim/cars/cars67"))), chosenBefore);
    EXPECT_EQ(testsupport::LeavesAsBytes(QFile::encodeName(Path("keep/old67"))), oldBefore);
    for (const Entry& e : row.chosen) EXPECT_EQ(at("sim/cars/cars67", e.rel), e.bytes) << e.rel.constData();
    for (const Entry& e : row.old) EXPECT_EQ(at("keep/old67", e.rel), e.bytes) << e.rel.constData();
    EXPECT_EQ(Read("keep/old67/ferrari/fer12.3do"), "std model");
    if (row.move)
      EXPECT_FALSE(QFileInfo::exists(Path("addons/set67")));
    else
      EXPECT_EQ(testsupport::LeavesAsBytes(QFile::encodeName(Path("addons/set67"))), chosenBefore);
    EXPECT_EQ(Snapshot("elsewhere"), far);
    EXPECT_EQ(Read("sim/cars/cars67/lotus/lotus.dat"), row.chosen.first().rel == "readme.lnk" ? "far lotus" : "");
    EXPECT_EQ(Beside(), QStringList{"cars67"});
  }
  for (const char* folder : {"sim/cars", "addons", "keep"})
    testsupport::RemoveTreeAsBytes(QFile::encodeName(Path(folder)));
}

// A copy that no longer holds what it was made from. The copy brought in from
// another file system loses a file after its record says "brought": the chosen
// folder is not deleted, nothing more changes, and the box (and the next start)
// says what is where. A file of the chosen folder (or of the car folder set aside
// and kept on another file system) changed in the same size or saved there after
// the check, while the delete runs: the change goes on, and the delete leaves
// that file where it is (in a folder it has not reached yet, too) and the box names it.
TEST_F(CarFolderTest, ACopyFoundPartialAfterItWasBroughtKeepsTheChosenFolder) {
  const QString aside = Path("sim/cars/cars67.tavrin-old");
  const struct {
    const char* what;
    bool acrossKeep;
    QString under;                     // the change comes with the first delete under it (empty: the copy's record)
    std::function<void()> change;
    QString left;                      // the folder that keeps what the copy does not hold (empty: none)
    QMap<QString, QByteArray> leftIn;  // what that folder holds at the end
  } rows[] = {
      {"a change of the same size in the chosen folder", false, Path("addons/set67/"),
       [&] { Write("addons/set67/readme.txt", "A SET"); }, Path("addons/set67"), {{"readme.txt", "A SET"}}},
      {"a file saved into the chosen folder", false, Path("addons/set67/"),
       [&] { Write("addons/set67/lotus/late.txt", "late"); }, Path("addons/set67"), {{"lotus/late.txt", "late"}}},
      {"a file saved into the car folder set aside", true, aside + "/",
       [&] { Write("sim/cars/cars67.tavrin-old/coventry/late.txt", "late"); }, aside,
       {{"coventry/late.txt", "late"}}},
      {"the copy loses a file", false, "", [&] { QFile::remove(Path("sim/cars/cars67.tavrin-new/ferrari/fer12.3do")); },
       "", {}},
  };
  // A second team folder, which the delete reaches after the first file is deleted.
  Put("addons/set67/lotus/lotus.dat", "new lotus");
  const QMap<QString, QByteArray> start = Snapshot(""), chosen = Snapshot("addons/set67");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    PutBack(start);
    dialogs_->Clear();
    bool copied = false, changed = false;
    platform::files::SetFaultRule([&](Op op, const QString& path) {
      if (op == Op::CrossDevice) return path.contains(".tavrin-new") || (row.acrossKeep && path.contains("keep/"));
      if (op == Op::Copy && path.contains(".tavrin-new")) copied = true;
      // The journal's write of "brought" follows its record: the copy is whole by then.
      const bool now = row.under.isEmpty() ? copied && op == Op::Write && path.endsWith("cars67.tavrin-swap")
                                           : op == Op::Remove && path.startsWith(row.under);
      if (now && !changed) {
        changed = true;
        row.change();
      }
      return false;
    });
    frmCarFolder& f = OpenChoosing(false, true);
    dialogs_->AnswerYes();
    testsupport::Click(f.img(0));
    platform::files::SetFaultRule({});
    ASSERT_TRUE(changed);
    const QString said = dialogs_->shown().isEmpty() ? QString() : dialogs_->shown().last().text;
    if (row.left.isEmpty()) {
      const QString missing = QDir::toNativeSeparators(Path("addons/set67/ferrari/fer12.3do"));
      EXPECT_TRUE(said.contains("does not hold " + missing)) << said.toStdString();
      EXPECT_EQ(Snapshot("addons/set67"), chosen);
      EXPECT_TRUE(CarsUnchanged());
      EXPECT_FALSE(QFileInfo::exists(Path("keep/old67")));
      dialogs_->Clear();
      const QString again = tavrin::cars::RecoverInterruptedWork();
      EXPECT_TRUE(again.contains("does not hold " + missing) && again.contains("was not deleted"))
          << again.toStdString();
      EXPECT_EQ(Snapshot("addons/set67"), chosen);
      EXPECT_TRUE(CarsUnchanged());
      continue;
    }
    // Done: nothing of the user's is lost; what the copy does not hold stays and is named.
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(Snapshot("sim/cars/cars67"), chosen);
    EXPECT_EQ(Snapshot("keep/old67"), oldCars);
    EXPECT_EQ(Snapshot(QDir(Path("")).relativeFilePath(row.left)), row.leftIn);
    if (row.left != Path("addons/set67")) EXPECT_FALSE(QFileInfo::exists(Path("addons/set67")));
    EXPECT_TRUE(said.startsWith("The folder " + QDir::toNativeSeparators(row.left) +
                                " was not deleted entirely: 1 entry in it (" +
                                QDir::toNativeSeparators(row.leftIn.firstKey()) + ") is not in the copy"))
        << said.toStdString();
    EXPECT_EQ(Beside().contains("cars67.tavrin-old"), row.left == aside);
    EXPECT_TRUE(Beside().contains("cars67"));
    if (row.left != aside) continue;
    // The folder left beside the car folder is named by every later start until it is gone.
    for (int start = 1; start <= 2; ++start) {
      dialogs_->Clear();
      const QString again = tavrin::cars::RecoverInterruptedWork();
      EXPECT_TRUE(again.contains(QDir::toNativeSeparators(aside) + " (the car folder set aside)") &&
                  again.contains("does not delete"))
          << again.toStdString();
      EXPECT_EQ(dialogs_->shown().size(), 1);
    }
    EXPECT_EQ(Snapshot(QDir(Path("")).relativeFilePath(aside)), row.leftIn);
    QDir(aside).removeRecursively();
    EXPECT_EQ(tavrin::cars::RecoverInterruptedWork(), "");
  }
}

}  // namespace
}  // namespace carstest

namespace carstest {
namespace {

// The user as whom a test run as root starts Tavrin (a process of the user's
// own): nobody; none unless this runs as root.
const passwd* StartingUser() { return ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr; }

// That user's own start (in a process of the user's own, the fault rule `across`
// standing for another file system): 0 when it shows one box, the text it
// returns, and `check` finds that text and what is where right (`check`'s own
// answer otherwise, or 1 for another number of boxes).
int StartAsUser(const passwd* user, const platform::files::FaultRule& across, testsupport::ScriptedDialogs& dialogs,
                const std::function<int(const QString& said)>& check) {
  return AsUser(user->pw_uid, user->pw_gid, [&] {
    platform::files::SetFaultRule(across);
    const QString said = tavrin::cars::RecoverInterruptedWork();
    platform::files::SetFaultRule({});
    return (dialogs.shown().size() == 1 && dialogs.shown()[0].text == said ? 0 : 1) | check(said);
  });
}

// Every entry under a folder (the folder itself as ""), with its owner and group.
QMap<QString, QString> OwnersUnder(const QString& root) {
  QMap<QString, QString> out;
  const auto add = [&](const QString& path) {
    struct stat s {};
    if (::lstat(QFile::encodeName(path).constData(), &s) == 0)
      out.insert(QDir(root).relativeFilePath(path) == "." ? "" : QDir(root).relativeFilePath(path),
                 QString::number(s.st_uid) + ":" + QString::number(s.st_gid));
  };
  add(root);
  QDirIterator all(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                   QDirIterator::Subdirectories);
  while (all.hasNext()) add(all.next());
  return out;
}

// A change of the car folder by a run as root with a user's settings (through
// sudo, under umask 077), stopped at the second file it copies: into the copy
// beside the car folder (a Copy, and a Move in from another file system), or
// into the destination on another file system (the old car folder kept there).
// What the copy made was the user's as it was made, so the user's own next start
// (a process with the user's id) puts it right with one true box, the car
// folder, the chosen folder and the kept folder whole. A folder of the copy
// left root's (as an earlier version left it) is named in the box as left by a
// run as another user, with what puts it right, and neither the box nor the
// refusal of new car work advises removing the journal.
TEST_F(CarFolderKillTest, ARunAsRootStoppedInACopyIsPutRightByTheUsersOwnStart) {
  const passwd* user = StartingUser();
  if (!user) GTEST_SKIP() << "it needs root, to run the user's start as the user nobody";
  const uid_t uid = user->pw_uid;
  const gid_t gid = user->pw_gid;
  const QString undone = "The change has been undone: the car folder is as it was.";
  const QString incoming = QDir::toNativeSeparators(Path("sim/cars/cars67.tavrin-new"));
  const struct {
    const char* what;
    bool move, acrossSource, acrossKeep;
    const char* copyingInto;  // where the stopped copy was making its files
    QStringList said;
    bool finished;     // the user's start finishes the change (else it undoes it)
    bool leftToRoot;   // the copy's team folder is then made root's, 0700
  } rows[] = {
      {"a Copy", false, false, false, "cars67.tavrin-new/", {undone}, false, false},
      {"a Move in from another file system", true, true, false, "cars67.tavrin-new/", {undone}, false, false},
      {"the old car folder kept on another file system", false, false, true, "keep/old67/",
       {"The change has been finished: the new car folder is in place and the old one is at " +
        QDir::toNativeSeparators(Path("keep/old67"))},
       true, false},
      {"a Copy whose team folder was left root's", false, false, false, "cars67.tavrin-new/",
       {"The folder " + incoming + " holds what Tavrin run as another user (root, for example through sudo) left",
        "start Tavrin once more as root, or give that folder to this user (for example: sudo chown -R nobody " +
            incoming + ")",
        "Please do not remove the journal"},
       false, true},
  };
  const auto start = Snapshot("");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    RestoreTree(Path(""), start);
    ASSERT_EQ(QProcess::execute("chown", {"-R", QString::number(uid) + ":" + QString::number(gid), dir_.path()}), 0);
    const tavrin::cars::CarFolderChange c = KeepingAsOld67(row.move);
    const platform::files::FaultRule across = [&](Op op, const QString& path) {
      return op == Op::CrossDevice &&
             ((row.acrossSource && path.contains(".tavrin-new")) || (row.acrossKeep && path.contains("keep/")));
    };
    int copied = 0;
    platform::files::SetFaultRule([&](Op op, const QString& path) {
      if (op == Op::Copy && path.contains(row.copyingInto) && ++copied == 2) throw Killed{};
      return across(op, path);
    });
    const mode_t mask = ::umask(077);
    EXPECT_THROW(tavrin::cars::SwapCarFolder(c, false), Killed);
    ::umask(mask);
    platform::files::SetFaultRule({});
    ASSERT_EQ(copied, 2);
    QStringList roots;
    const auto owners = OwnersUnder(dir_.path());
    for (auto it = owners.begin(); it != owners.end(); ++it)
      if (!it.value().startsWith(QString::number(uid) + ":")) roots << it.key();
    EXPECT_TRUE(roots.isEmpty()) << "left root's: " << roots.join(" ").toStdString();
    if (row.leftToRoot) {
      const QByteArray team = QFile::encodeName(Path("sim/cars/cars67.tavrin-new/ferrari"));
      ASSERT_EQ(::chown(team.constData(), 0, 0), 0);
      ASSERT_EQ(::chmod(team.constData(), 0700), 0);
    }
    dialogs_->Clear();
    const int answer = StartAsUser(user, across, *dialogs_, [&](const QString& said) {
      int wrong = 0;
      for (const QString& words : row.said)
        if (!said.contains(words)) wrong |= 2;
      if (row.finished ? Snapshot("sim/cars/cars67") != newCars || Snapshot("keep/old67") != oldCars
                       : !CarsUnchanged() || QFileInfo::exists(Path("keep/old67")))
        wrong |= 4;
      if (Snapshot("addons/set67") != newCars) wrong |= 8;
      if (!row.leftToRoot && Beside() != QStringList{"cars67"}) wrong |= 16;
      // While the change waits, new car work is refused without advice to remove its journal.
      const QString refused = tavrin::cars::ChangeWaiting(tavrin::cars::journal::Doing::AddFiles);
      if (said.contains("please remove that file") || refused.contains("please remove that file") ||
          row.leftToRoot != refused.contains("recorded in these settings"))
        wrong |= 32;
      if (wrong)
        std::cout << "the user's start said: " << said.toStdString() << "\nand refused: " << refused.toStdString()
                  << std::endl;
      return wrong;
    });
    EXPECT_EQ(answer, 0) << "1: not one box, 2: words missing, 4: car folder or kept folder not whole, 8: chosen "
                            "folder not whole, 16: something left beside the car folder, 32: told to remove the "
                            "journal, or new work not refused as it should be";
  }
}

// Every entry under a folder (the folder itself as "") with its owner, group and mode.
QMap<QString, QString> OwnersAndModesUnder(const QString& root) {
  QMap<QString, QString> out = OwnersUnder(root);
  for (auto it = out.begin(); it != out.end(); ++it) {
    struct stat s {};
    ::lstat(QFile::encodeName(root + "/" + it.key()).constData(), &s);
    it.value() += " " + QString::number(s.st_mode & 07777, 8);
  }
  return out;
}

// A change through sudo (root with the user's settings) that copies the new
// car set in and keeps the old car folder on another file system, with a third
// user's private entry in the car folder, stopped while the old folder is
// copied to its destination (before and after that entry) and while its
// delete runs, under umask 077 and 022. The user's own start may not read that
// entry: its one box names the entry and its owner, says that nothing has been
// changed and that a start as root with the same settings finishes the change,
// never advises taking the entry from its owner nor calls it changed, and
// nothing changes; a later start says the same. The remedy followed (a start as
// root) finishes the change: the car set whole, the entry kept with its owner,
// mode and bytes, every entry of the kept folder with its owner and mode,
// nothing beside the car folder, and the user's next start says nothing.
TEST_F(CarFolderKillTest, AnotherUsersEntryIsNamedAndARunAsRootFinishesTheChange) {
  const passwd* user = StartingUser();
  if (!user) GTEST_SKIP() << "it needs root, to run the user's start as the user nobody";
  const QString theirs = "ferrari/theirs_old.3do";
  Put("sim/cars/cars67/" + theirs, "their model");
  const auto oldWithTheirs = Snapshot("sim/cars/cars67");
  const QString aside = Path("sim/cars/cars67.tavrin-old");
  const struct {
    const char* what;
    Op op;
    QString under;  // the stop comes at the n-th step of the kind under it
    int at;
    mode_t mask;
  } rows[] = {
      {"copying the old folder, before that entry, umask 077", Op::Copy, Path("keep/old67/"), 2, 077},
      {"copying the old folder, after that entry, umask 022", Op::Copy, Path("keep/old67/"), 9, 022},
      {"deleting the old folder after its copy, umask 077", Op::Remove, aside + "/", 2, 077},
      {"deleting the old folder after its copy, umask 022", Op::Remove, aside + "/", 2, 022},
  };
  const platform::files::FaultRule across = [](Op op, const QString& path) {
    return op == Op::CrossDevice && path.contains("keep/");
  };
  const auto start = Snapshot("");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    RestoreTree(Path(""), start);
    ASSERT_EQ(QProcess::execute("chown", {"-R", QString::number(user->pw_uid) + ":" + QString::number(user->pw_gid),
                                          dir_.path()}),
              0);
    const QByteArray entry = QFile::encodeName(Path("sim/cars/cars67/" + theirs));
    ASSERT_EQ(::chown(entry.constData(), 4343, 4343), 0);
    ASSERT_EQ(::chmod(entry.constData(), 0600), 0);
    const auto oldOwners = OwnersAndModesUnder(Path("sim/cars/cars67"));
    int steps = 0;
    platform::files::SetFaultRule([&](Op op, const QString& path) {
      if (op == row.op && path.startsWith(row.under) && ++steps == row.at) throw Killed{};
      return across(op, path);
    });
    const mode_t mask = ::umask(row.mask);
    EXPECT_THROW(tavrin::cars::SwapCarFolder(KeepingAsOld67(false), false), Killed);
    ::umask(mask);
    platform::files::SetFaultRule({});
    ASSERT_EQ(steps, row.at);
    const auto stopped = FilesButSettings();
    const auto stoppedOwners = OwnersAndModesUnder(Path("sim"));
    const QString named = QDir::toNativeSeparators(aside + "/" + theirs);
    for (int start = 1; start <= 2; ++start) {
      SCOPED_TRACE(start == 1 ? "the user's first start" : "a later start");
      dialogs_->Clear();
      const int answer = StartAsUser(user, across, *dialogs_, [&](const QString& said) {
        int wrong = 0;
        for (const QString& words :
             {QString("Nothing has been changed"), named + " belongs to the user 4343, and this user may not read it",
              QString("start Tavrin once more as root with the same settings"), QString("Please do not remove")})
          if (!said.contains(words)) wrong |= 2;
        for (const char* words : {"chown", "changed or added", "holds what Tavrin run as another user"})
          if (said.contains(words)) wrong |= 4;
        if (wrong) std::cout << "the user's start said: " << said.toStdString() << std::endl;
        return wrong;
      });
      EXPECT_EQ(answer, 0) << "1: not one box, 2: words missing, 4: words that are not true";
      EXPECT_EQ(FilesButSettings(), stopped);
      EXPECT_EQ(OwnersAndModesUnder(Path("sim")), stoppedOwners);
    }
    // The remedy: Tavrin run as root once more, with the same settings.
    dialogs_->Clear();
    platform::files::SetFaultRule(across);
    const QString said = tavrin::cars::RecoverInterruptedWork();
    platform::files::SetFaultRule({});
    EXPECT_TRUE(said.contains("The change has been finished")) << said.toStdString();
    EXPECT_EQ(Snapshot("sim/cars/cars67"), newCars);
    EXPECT_EQ(Snapshot("keep/old67"), oldWithTheirs);
    EXPECT_EQ(OwnersAndModesUnder(Path("keep/old67")), oldOwners);
    EXPECT_EQ(OwnersAndModesUnder(Path("keep/old67")).value(theirs), "4343:4343 600");
    EXPECT_EQ(Beside(), QStringList{"cars67"});
    const int after = AsUser(user->pw_uid, user->pw_gid, [&] {
      dialogs_->Clear();
      return tavrin::cars::RecoverInterruptedWork().isEmpty() && dialogs_->shown().isEmpty() ? 0 : 1;
    });
    EXPECT_EQ(after, 0) << "the user's start after the remedy said something";
  }
}

// A change by the user that must copy a third user's private entry is refused
// before the questions, naming that entry and its owner and the remedy that
// leaves it theirs; nothing changes: a file in the car folder kept on another
// file system (a real one: /dev/shm), and a folder that cannot be listed in the
// chosen folder of a Copy.
TEST_F(CarFolderTest, AChangeThatMustCopyAnotherUsersPrivateEntryIsRefusedFirst) {
  const passwd* user = StartingUser();
  if (!user) GTEST_SKIP() << "it needs root, to make the entry another user's and check as the user nobody";
  QTemporaryDir shm("/dev/shm/cars_tests-XXXXXX");
  if (!shm.isValid() || platform::files::SameFileSystem(shm.path(), Path("sim")))
    GTEST_SKIP() << "it needs /dev/shm on a file system of its own";
  const struct {
    const char* what;
    QString entry, file;  // the entry made the third user's (mode), and the file in it
    mode_t mode;
    bool keptOnShm;
  } rows[] = {
      {"a private file in the car folder kept on another file system", "sim/cars/cars67/ferrari/theirs_old.3do",
       "sim/cars/cars67/ferrari/theirs_old.3do", 0600, true},
      {"a private folder in the chosen folder of a Copy", "addons/set67/theirs", "addons/set67/theirs/new.3do", 0700,
       false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Put(row.file, "their model");
    ASSERT_EQ(QProcess::execute("chown", {"-R", QString::number(user->pw_uid) + ":" + QString::number(user->pw_gid),
                                          dir_.path(), shm.path()}),
              0);
    for (const QString& rel : {row.file, row.entry}) {
      const QByteArray entry = QFile::encodeName(Path(rel));
      ASSERT_EQ(::chown(entry.constData(), 4343, 4343), 0);
      ASSERT_EQ(::chmod(entry.constData(), row.mode), 0);
    }
    const auto before = FilesButSettings();
    tavrin::cars::CarFolderChange c = KeepingAsOld67(false);
    if (row.keptOnShm) c.destinationFolder = shm.path();
    const QString named = QDir::toNativeSeparators(Path(row.entry));
    const int answer = AsUser(user->pw_uid, user->pw_gid, [&] {
      const QString said = tavrin::cars::CheckCarFolderRoom(c);
      const bool right = said.contains(named + " belongs to the user 4343, and this user may not read it") &&
                         said.contains("run as root with the same settings") && !said.contains("chown");
      if (!right) std::cout << "the check said: " << said.toStdString() << std::endl;
      return right ? 0 : 1;
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(FilesButSettings(), before);
    EXPECT_TRUE(QDir(shm.path()).isEmpty());
    testsupport::RemoveTreeAsBytes(QFile::encodeName(Path(row.entry)));
  }
}

// A Move in from another file system of a chosen folder whose own folder this
// user may not write (the user's own, read-only): the copy would be made and
// the delete of the chosen folder fail after taking what it holds, so the
// change is refused before the questions, naming that folder and who may
// change it; nothing changes.
TEST_F(CarFolderTest, AMoveOfAFolderItsFolderKeepsIsRefusedFirst) {
  const passwd* user = StartingUser();
  if (!user) GTEST_SKIP() << "it needs root, to check as the user nobody";
  QTemporaryDir shm("/dev/shm/cars_tests-XXXXXX");
  if (!shm.isValid() || platform::files::SameFileSystem(shm.path(), Path("sim")))
    GTEST_SKIP() << "it needs /dev/shm on a file system of its own";
  const QString up = shm.path() + "/up", chosen = up + "/set67";
  ASSERT_TRUE(QDir().mkpath(chosen + "/ferrari"));
  testsupport::WriteBytes(chosen + "/ferrari/fer12.3do", "new model");
  ASSERT_EQ(QProcess::execute("chown", {"-R", QString::number(user->pw_uid) + ":" + QString::number(user->pw_gid),
                                        dir_.path(), shm.path()}),
            0);
  ASSERT_EQ(::chmod(QFile::encodeName(up).constData(), 0555), 0);
  const auto before = FilesButSettings();
  tavrin::cars::CarFolderChange c = KeepingAsOld67(true);
  c.source = chosen;
  const int answer = AsUser(user->pw_uid, user->pw_gid, [&] {
    const QString said = tavrin::cars::CheckCarFolderRoom(c);
    const bool right = said.startsWith("The folder " + QDir::toNativeSeparators(chosen) +
                                       " is to be copied and then deleted, but this user may not write to its folder " +
                                       QDir::toNativeSeparators(up)) &&
                       said.endsWith("Nothing has been changed.");
    if (!right) std::cout << "the check said: " << said.toStdString() << std::endl;
    return right ? 0 : 1;
  });
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(FilesButSettings(), before);
  EXPECT_EQ(testsupport::ReadBytes(chosen + "/ferrari/fer12.3do"), "new model");
  ASSERT_EQ(::chmod(QFile::encodeName(up).constData(), 0755), 0);
}

// A Move in and a Copy in from another file system, the car folder kept on
// another one, keep each entry's mode as a rename would, whatever the mask: a
// private file stays private and a file its group may write stays so, in the
// new car folder and in the folder the old one is kept as.
TEST_F(CarFolderTest, AChangeAcrossFileSystemsKeepsEachEntrysMode) {
  const struct {
    const char* what;
    bool move;
    mode_t mask;
  } rows[] = {
      {"a Move, umask 022", true, 022},
      {"a Copy, umask 022", false, 022},
      {"a Move, umask 077", true, 077},
      {"a Copy, umask 002", false, 002},
  };
  Put("addons/set67/ferrari/private.3do", "private");
  Put("addons/set67/shared.txt", "shared");
  Put("sim/cars/cars67/ferrari/mine.3do", "mine");
  Put("sim/cars/cars67/group.txt", "group");
  const auto start = Snapshot("");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    PutBack(start);
    for (const auto& [rel, mode] : {std::pair{"addons/set67/ferrari/private.3do", 0600},
                                    {"addons/set67/shared.txt", 0664},
                                    {"sim/cars/cars67/ferrari/mine.3do", 0600},
                                    {"sim/cars/cars67/group.txt", 0664}})
      ASSERT_EQ(::chmod(QFile::encodeName(Path(rel)).constData(), mode_t(mode)), 0);
    const auto chosen = OwnersAndModesUnder(Path("addons/set67")), old = OwnersAndModesUnder(Path("sim/cars/cars67"));
    platform::files::SetFaultRule([](Op op, const QString& path) {
      return op == Op::CrossDevice && (path.contains(".tavrin-new") || path.contains("keep/"));
    });
    const mode_t mask = ::umask(row.mask);
    tavrin::cars::SwapCarFolder(KeepingAsOld67(row.move), false);
    ::umask(mask);
    platform::files::SetFaultRule({});
    EXPECT_EQ(OwnersAndModesUnder(Path("sim/cars/cars67")), chosen);
    EXPECT_EQ(OwnersAndModesUnder(Path("keep/old67")), old);
    EXPECT_TRUE(OwnersAndModesUnder(Path("keep/old67")).value("group.txt").endsWith(" 664"));
    EXPECT_TRUE(OwnersAndModesUnder(Path("sim/cars/cars67")).value("ferrari/private.3do").endsWith(" 600"));
  }
}

// A read-only folder of the user's own in the chosen folder (as copied from a
// disc), changed by the user: a Copy refused after copying it is undone whole,
// nothing left beside the car folder; a Move in from another file system takes
// it as a rename would, the folder and its file keeping their modes; a delete
// that may not take read-only content leaves such a folder whole.
TEST_F(CarFolderTest, AReadOnlyFolderOfTheUsersIsCopiedMovedAndUndoneAsARenameWould) {
  const passwd* user = StartingUser();
  Put("addons/set67/disc/inner.3do", "from a disc");
  Put("addons/set67/zz.bin", "after it");
  const auto start = Snapshot("");
  const struct {
    const char* what;
    bool move;
  } rows[] = {{"a Copy refused after the folder", false}, {"a Move in from another file system", true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    PutBack(start);
    if (user)
      ASSERT_EQ(QProcess::execute("chown", {"-R", QString::number(user->pw_uid) + ":" + QString::number(user->pw_gid),
                                            dir_.path()}),
                0);
    ASSERT_EQ(::chmod(QFile::encodeName(Path("addons/set67/disc/inner.3do")).constData(), 0444), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(Path("addons/set67/disc")).constData(), 0555), 0);
    const auto chosen = OwnersAndModesUnder(Path("addons/set67"));
    const auto chosenBytes = Snapshot("addons/set67");
    const auto body = [&] {
      platform::files::SetFaultRule([&](Op op, const QString& path) {
        if (op == Op::CrossDevice) return path.contains(".tavrin-new");
        return !row.move && op == Op::Copy && path.endsWith("zz.bin");
      });
      int wrong = 0;
      try {
        tavrin::cars::SwapCarFolder(KeepingAsOld67(row.move), false);
        if (!row.move) wrong |= 1;
      } catch (const tavrin::cars::CarFolderSwapFailure& failure) {
        if (row.move || !failure.notUndone.isEmpty()) wrong |= 2;
      }
      platform::files::SetFaultRule({});
      if (row.move ? OwnersAndModesUnder(Path("sim/cars/cars67")) != chosen || QFileInfo::exists(Path("addons/set67"))
                   : !CarsUnchanged() || OwnersAndModesUnder(Path("addons/set67")) != chosen)
        wrong |= 4;
      if (Beside() != QStringList{"cars67"}) wrong |= 8;
      const QString withDisc = row.move ? Path("sim/cars/cars67") : Path("addons/set67");
      try {
        platform::files::DeleteFolder(withDisc, false);
        wrong |= 16;
      } catch (const platform::vb::Error&) {
        if (Snapshot(row.move ? "sim/cars/cars67" : "addons/set67") != chosenBytes) wrong |= 16;
      }
      return wrong;
    };
    EXPECT_EQ(user ? AsUser(user->pw_uid, user->pw_gid, body) : body(), 0)
        << "1: not refused, 2: not undone whole or refused when it should not be, 4: a folder not whole with its "
           "modes, 8: something left beside the car folder, 16: read-only content deleted";
    if (row.move) EXPECT_TRUE(OwnersAndModesUnder(Path("sim/cars/cars67")).value("disc").endsWith(" 555"));
    ASSERT_EQ(::chmod(QFile::encodeName(Path(row.move ? "sim/cars/cars67/disc" : "addons/set67/disc")).constData(),
                      0755),
              0);
  }
}

// The hand-over gives only what the run made. A chosen folder moved in from
// another file system, and a car folder kept on another one, holding another
// user's team folder keep every owner: moved, or filled in again after a
// delete that failed (the change is undone). A team folder of the copy swapped
// for a link to a folder outside while it is copied leads neither the copy nor
// the hand-over there: nothing outside the tree changes.
TEST_F(CarFolderTest, TheHandOverGivesOnlyWhatTheRunMade) {
  if (::geteuid() != 0) GTEST_SKIP() << "it needs root, to give entries to other users";
  const QString user = "4242:4242", other = "4343:4343";
  Put("outside/far.txt", "far");
  const struct {
    const char* what;
    bool move, acrossSource, acrossKeep;
    QString refusedUnder;  // a delete under it is refused from its second file on
    QString swappedAt;     // the copy's folder swapped for a link when its first file is copied
    const char* owned;     // the folder whose ferrari folder is the other user's
    const char* after;     // where that folder is at the end
  } rows[] = {
      {"a Move in from another file system", true, true, false, "", "", "addons/set67", "sim/cars/cars67"},
      {"its source's delete fails", true, true, false, Path("addons/set67/"), "", "addons/set67", "addons/set67"},
      {"the car folder kept on another file system, its delete fails", false, false, true,
       Path("sim/cars/cars67.tavrin-old/"), "", "sim/cars/cars67", "sim/cars/cars67"},
      {"a folder of the copy swapped for a link", false, false, false, "",
       Path("sim/cars/cars67.tavrin-new/ferrari"), "addons/set67", "addons/set67"},
  };
  const auto start = Snapshot("");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    PutBack(start);
    Put("outside/far.txt", "far");
    QDir(Path("aside")).removeRecursively();
    ASSERT_EQ(QProcess::execute("chown", {"-R", user, dir_.path()}), 0);
    ASSERT_EQ(QProcess::execute("chown", {"-R", other, Path(row.owned) + "/ferrari", Path("outside")}), 0);
    const auto owned = OwnersUnder(Path(row.owned));
    const auto outside = OwnersUnder(Path("outside"));
    const tavrin::cars::CarFolderChange c = KeepingAsOld67(row.move);
    int refused = 0;
    bool swapped = false;
    platform::files::SetFaultRule([&](Op op, const QString& path) {
      if (op == Op::CrossDevice)
        return (row.acrossSource && path.contains(".tavrin-new")) || (row.acrossKeep && path.contains("keep/"));
      if (op == Op::Remove && !row.refusedUnder.isEmpty() && path.startsWith(row.refusedUnder)) return ++refused > 1;
      if (op == Op::Copy && !row.swappedAt.isEmpty() && path.startsWith(row.swappedAt + "/") && !swapped) {
        swapped = QDir().rename(row.swappedAt, Path("aside")) && QFile::link(Path("outside"), row.swappedAt);
        EXPECT_TRUE(swapped);
      }
      return false;
    });
    try {
      tavrin::cars::SwapCarFolder(c, false);
      EXPECT_TRUE(row.refusedUnder.isEmpty());
    } catch (const tavrin::cars::CarFolderSwapFailure& failure) {
      EXPECT_FALSE(row.refusedUnder.isEmpty()) << failure.error.description().toStdString();
      EXPECT_TRUE(failure.notUndone.isEmpty()) << failure.notUndone.join("|").toStdString();
    }
    platform::files::SetFaultRule({});
    EXPECT_EQ(OwnersUnder(Path(row.after)), owned);
    EXPECT_EQ(OwnersUnder(Path("outside")), outside);
    EXPECT_EQ(Snapshot("outside"), (QMap<QString, QByteArray>{{"far.txt", "far"}}));
  }
}

// A folder the change deletes that holds a third user's folder with a file in
// it, which this user may not remove: the car folder when it is to be deleted,
// the existing destination the user would agree to overwrite. The check before
// the questions names that file and its owner with a remedy and says nothing
// has been changed; the overwrite itself, asked for all the same (the entry
// put there after the questions), deletes nothing of the destination and
// undoes the change whole.
TEST_F(CarFolderTest, AFolderToBeDeletedWithAnEntryThisUserMayNotRemoveIsNamedFirst) {
  const passwd* user = StartingUser();
  if (!user) GTEST_SKIP() << "it needs root, to make the entry another user's and check as the user nobody";
  Put("sim/cars/cars67/theirs/inner.3do", "their model");
  Put("keep/old67/theirs/x.3do", "their file");
  Put("keep/old67/mine.txt", "the user's file");
  const auto start = Snapshot("");
  const struct {
    const char* what;
    bool deleteCurrent;
    QString entry;
    const char* remedy;
  } rows[] = {
      {"the car folder, to be deleted", true, "sim/cars/cars67/theirs/inner.3do",
       "Keep the current car folder under a new name instead"},
      {"the destination, to be overwritten", false, "keep/old67/theirs/x.3do",
       "Please choose another destination or another new name."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    PutBack(start);
    const QString uid = QString::number(user->pw_uid) + ":" + QString::number(user->pw_gid);
    ASSERT_EQ(QProcess::execute("chown", {"-R", uid, dir_.path()}), 0);
    ASSERT_EQ(QProcess::execute("chown", {"-R", "4343:4343", QFileInfo(Path(row.entry)).path()}), 0);
    tavrin::cars::CarFolderChange c = KeepingAsOld67(false);
    if (row.deleteCurrent) c.deleteCurrent = true, c.destinationFolder.clear(), c.newName.clear();
    const int answer = AsUser(user->pw_uid, user->pw_gid, [&] {
      int wrong = 0;
      const QString said = tavrin::cars::CheckCarFolderRoom(c);
      for (const QString& words : {QDir::toNativeSeparators(Path(row.entry)) +
                                       " belongs to the user 4343, and this user may not remove it",
                                   QString(row.remedy), QString("Nothing has been changed.")})
        if (!said.contains(words)) wrong |= 1;
      if (wrong) std::cout << "the check said: " << said.toStdString() << std::endl;
      if (!row.deleteCurrent) {
        try {
          tavrin::cars::SwapCarFolder(c, true);
          wrong |= 2;
        } catch (const tavrin::cars::CarFolderSwapFailure& failure) {
          if (!failure.notUndone.isEmpty() || failure.error.path() != Path(row.entry)) wrong |= 2;
        }
      }
      return wrong;
    });
    EXPECT_EQ(answer, 0) << "1: the check's words, 2: the overwrite not refused whole";
    EXPECT_EQ(FilesButSettings(), start);
    EXPECT_EQ(Beside(), QStringList{"cars67"});
  }
}

}  // namespace
}  // namespace carstest
