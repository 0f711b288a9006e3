// The car folder changer as a real dialog: its controls through the input
// helpers, its questions answered from a script, the folders compared whole.
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QPalette>

#include "app/clsreg.h"
#include "app/globals.h"
#include "carfixture.h"
#include "cars/carfolderswap.h"
#include "cars/frmcarfolder.h"
#include "cars/recovery.h"
#include "platform/drives.h"
#include "platform/files.h"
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
  };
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

class CarFolderKillTest : public CarFolderTest {};

TEST_F(CarFolderKillTest, AStopAtAnyStepIsFinishedOrUndoneAtTheNextStart) {
  const struct {
    const char* how;
    bool del, move, acrossSource, acrossKeep;
  } ways[] = {
      {"delete, copy in", true, false, false, false},
      {"keep, copy in", false, false, false, false},
      {"keep, move in", false, true, false, false},
      {"keep, move in from another file system", false, true, true, false},
      {"keep on another file system, copy in", false, false, false, true},
  };
  for (const auto& w : ways) {
    bool finished = false;
    for (int stopAt = 1; !finished && stopAt < 400; ++stopAt) {
      const QString what = QString("%1, stopped at check %2").arg(w.how).arg(stopAt);
      Put("keep/old67/stale.txt", "agreed to overwrite");
      tavrin::cars::CarFolderChange c;
      c.carFolder = Path("sim/cars/cars67");
      c.source = Path("addons/set67");
      c.move = w.move;
      c.deleteCurrent = w.del;
      c.destinationFolder = Path("keep");
      c.newName = "old67";
      int checks = 0;
      platform::files::SetFaultRule([&](Op op, const QString& path) {
        if (op == Op::CrossDevice)
          return (w.acrossSource && path.contains(".tavrin-new")) || (w.acrossKeep && path.contains("keep/"));
        if (++checks == stopAt) throw Killed{};
        return false;
      });
      try {
        tavrin::cars::SwapCarFolder(c, true);
        finished = true;
      } catch (const Killed&) {
      }
      platform::files::SetFaultRule({});
      dialogs_->Clear();
      const QString said = tavrin::cars::RecoverInterruptedWork();
      EXPECT_LE(dialogs_->shown().size(), 1) << what.toStdString();
      const bool changed = Snapshot("sim/cars/cars67") == newCars;
      if (changed) {
        if (!w.del) EXPECT_EQ(Snapshot("keep/old67"), oldCars) << what.toStdString();
        if (w.move)
          EXPECT_FALSE(QFileInfo::exists(Path("addons/set67"))) << what.toStdString();
        else
          EXPECT_EQ(Snapshot("addons/set67"), newCars) << what.toStdString();
        if (!finished) EXPECT_TRUE(said.contains("has been finished")) << what.toStdString() << said.toStdString();
      } else {
        EXPECT_TRUE(CarsUnchanged()) << what.toStdString() << said.toStdString();
        EXPECT_EQ(Snapshot("addons/set67"), newCars) << what.toStdString();
        EXPECT_EQ(Read("keep/old67/stale.txt"), "agreed to overwrite") << what.toStdString();
      }
      EXPECT_EQ(Beside(), QStringList{"cars67"}) << what.toStdString();
      // Back to the start for the next stop.
      QDir(Path("sim/cars/cars67")).removeRecursively();
      QDir(Path("keep/old67")).removeRecursively();
      QDir(Path("addons/set67")).removeRecursively();
      for (auto it = oldCars.begin(); it != oldCars.end(); ++it) Put("sim/cars/cars67/" + it.key(), it.value());
      for (auto it = newCars.begin(); it != newCars.end(); ++it) Put("addons/set67/" + it.key(), it.value());
    }
    EXPECT_TRUE(finished) << w.how;
  }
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
