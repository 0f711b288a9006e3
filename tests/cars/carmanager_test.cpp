#include "cars/carmanager.h"

#include <sys/stat.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <functional>
#include <QPlainTextEdit>
#include <QSet>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>

#include "../mainwindow/mainwindow_fixture.h"
#include "app/busywork.h"
#include "app/clsreg.h"
#include "app/frmmsgbox.h"
#include "app/inifile.h"
#include "app/resources.h"
#include "app/twips.h"
#include "app/workerprocess.h"
#include "cars/carteams.h"
#include "cars/frmcarfolder.h"
#include "busycheck.h"
#include "pointerwatch.h"
#include "support/input.h"

namespace {

using namespace mainwindowtest;
using carstest::PointerWatch;
using tavrin::cars::IsListedModel;

// The item's picture is decoded by the worker: waits for its answer.
void WaitForItemPicture(frmAI& w) {
  auto* work = w.img(24)->findChild<tavrin::WorkerRun*>();
  if (!work || !work->running()) return;
  QSignalSpy done(work, &tavrin::WorkerRun::finished);
  ASSERT_TRUE(done.wait(60000));
}

TEST(ModelRules, TheTableOfLengthsAndPrefixes) {
  const struct {
    const char* name;
    bool excluded, included;  // listed with "Excl. Generic" ticked, unticked
  } cases[] = {{"zor12a.3do", true, true},  {"zor7a.3do", true, true},     {"fer12.3do", false, true},
               {"fer7.3do", false, true},   {"1ab2a.3do", false, false},   {"z__7a.3do", true, true},
               {"zor7b.3do", false, false}, {"fer12.mip", false, false},   {"ferrari.dat", false, false},
               {"zor 1a.3do", true, true},  {"abcdefgh.3do", false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(IsListedModel(c.name, "fer", true), c.excluded) << c.name;
    EXPECT_EQ(IsListedModel(c.name, "fer", false), c.included) << c.name;
  }
}

class CarManagerTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    for (const char* team : {"brabham", "brm", "coventry", "eagle", "ferrari", "lotus", "murasama"}) {
      QDir().mkpath(sim + "cars/cars67/" + team);
      testsupport::WriteBytes(sim + "cars/cars67/" + team + "/" + team + ".dat", "dat");
    }
    for (const char* f : {"fer7.3do", "fer12.3do", "zor7a.3do", "zor12a.3do", "fer12.mip"})
      testsupport::WriteBytes(sim + "cars/cars67/ferrari/" + f, "m");
    pkg = Path("d/cars/addons/pkg");
    QDir().mkpath(pkg + "/Complete Car");
    QDir().mkpath(pkg + "/Red Wheels");
    testsupport::WriteBytes(
        pkg + "/veskcar.vesk",
        "[header]\r\nteam = Ferrari\r\n[files]\r\nfile1desc = Complete Car\r\nfile2desc = Red Wheels\r\n"
        "completecar = car\r\nredwheels = accessory\r\n1 = veskferrari1\r\n2 = veskferrari2\r\n");
    testsupport::WriteBytes(pkg + "/veskferrari1.vesk", "One\r\nTwo\r\nThree\r\n");
    testsupport::WriteBytes(pkg + "/Complete Car/fer12.3do", "new");
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.save(pkg + "/Complete Car/vesk.bmp", "BMP");
    testsupport::WriteBytes(pkg + "/Red Wheels/fer12.mip", "red");
  }
  frmAI& Open() {
    frmAI& w = StartAndLoad();
    w.show();
    w.dir(0)->setPath(pkg);
    return w;
  }
  QString pkg;
};

TEST_F(CarManagerTest, TheAddModeShowsThePackage) {
  frmAI& w = Open();
  ASSERT_EQ(w.cbo(24)->count(), 2);
  EXPECT_EQ(w.cbo(24)->currentText(), "Complete Car");
  EXPECT_EQ(w.txtMultiLine(11)->toPlainText(), "OneTwoThree");
  EXPECT_EQ(w.txtMultiLine(13)->toPlainText(), "zor12a.3do\nzor7a.3do\n");
  WaitForItemPicture(w);
  EXPECT_FALSE(w.img(24)->picture().isNull());
  EXPECT_TRUE(w.lbl(708)->isHidden());
  EXPECT_FALSE(w.img(23)->picture().isNull());
  testsupport::Click(w.chk(7));
  EXPECT_EQ(w.txtMultiLine(13)->toPlainText(), "fer12.3do\nfer7.3do\nzor12a.3do\nzor7a.3do\n");
  EXPECT_EQ(w.txtMultiLine(11)->toPlainText(), "OneTwoThree");
  // The wheel set has no picture and no description file.
  ASSERT_TRUE(testsupport::Choose(w.cbo(24), "Red Wheels"));
  EXPECT_FALSE(w.lbl(708)->isHidden());
  EXPECT_TRUE(w.img(24)->picture().isNull());
  EXPECT_EQ(w.txtMultiLine(11)->toPlainText(), "");
  // Drivers of team 4, one of them marked when his own model is there.
  QStringList ferrari;
  for (int i = 1; i <= 19; ++i) {
    const QString s = QStringLiteral("driver_%1").arg(i);
    if (tavrin::GetIniValue(s, "team_number", tavrin::DriverWorkingCopy).trimmed() == "4")
      ferrari << tavrin::GetIniValue(s, "first_name", tavrin::DriverWorkingCopy) + " " +
                     tavrin::GetIniValue(s, "last_name", tavrin::DriverWorkingCopy) + " [" +
                     tavrin::GetIniValue(s, "car_number", tavrin::DriverWorkingCopy) + "]";
  }
  ASSERT_EQ(w.lst(1)->count(), ferrari.size());
  for (int i = 0; i < ferrari.size(); ++i) EXPECT_EQ(w.lst(1)->item(i)->text(), ferrari[i]);
}

TEST_F(CarManagerTest, AHostileTeamListsNoModelsAndTheCarsDescriptionIsFoundInAnyCase) {
  // A team name that climbs out of the car folder lists nothing from there.
  testsupport::WriteBytes(sim + "cars/zzz.3do", "m");
  testsupport::WriteBytes(sim + "zor12a.3do", "m");
  const QString hostile = Path("d/cars/addons/hostile");
  QDir().mkpath(hostile + "/Car");
  testsupport::WriteBytes(hostile + "/veskcar.vesk",
                          "[header]\r\nteam = ../..\r\n[files]\r\nfile1desc = Car\r\ncar = car\r\n");
  frmAI& w = Open();
  dialogs_->Clear();
  w.dir(0)->setPath(hostile);
  EXPECT_EQ(w.cbo(24)->count(), 1);
  EXPECT_EQ(w.txtMultiLine(13)->toPlainText(), "");
  testsupport::Click(w.chk(7));
  EXPECT_EQ(w.txtMultiLine(13)->toPlainText(), "");
  EXPECT_TRUE(dialogs_->shown().isEmpty()) << dialogs_->Texts().join("|").toStdString();
  // The remove view reads the installed car's description file whatever its letter case.
  testsupport::WriteBytes(sim + "cars/cars67/brm/VESKCARDESC.VESK", "A car.\r\n");
  testsupport::Click(w.cmd(198));
  ASSERT_TRUE(testsupport::Choose(w.cbo(26), "BRM"));
  ASSERT_EQ(w.cbo(25)->count(), 1);
  EXPECT_EQ(w.cbo(25)->currentText(), "Complete Car");
  EXPECT_EQ(w.txtMultiLine(12)->toPlainText(), "A car.");
}

TEST_F(CarManagerTest, DoubleClickEnlargesTheDescriptionAndRestoresIt) {
  frmAI& w = Open();
  w.tabDrivers(0)->setCurrentIndex(3);
  w.tabDrivers(19)->setCurrentIndex(2);
  testsupport::DoubleClick(w.txtMultiLine(11)->viewport());
  EXPECT_EQ(w.txtMultiLine(11)->geometry(), QRect(0, 28, 584, 125));
  EXPECT_TRUE(w.fra(95)->isHidden());
  EXPECT_EQ(w.txtMultiLine(11)->toolTip(), tavrin::LoadResString(203));
  testsupport::DoubleClick(w.txtMultiLine(11)->viewport());
  EXPECT_EQ(w.txtMultiLine(11)->geometry(), QRect(360, 28, 224, 61));
  EXPECT_FALSE(w.fra(95)->isHidden());
  EXPECT_FALSE(w.lst(1)->isHidden());
}

TEST_F(CarManagerTest, InstallThenRemoveThroughTheButtons) {
  frmAI& w = Open();
  testsupport::Click(w.cmd(194));
  EXPECT_EQ(dialogs_->Texts(), QStringList{tavrin::LoadResString(206)});
  dialogs_->Clear();
  testsupport::Click(w.cmd(198));
  EXPECT_FALSE(w.fra(100)->isHidden());
  EXPECT_TRUE(w.fra(94)->isHidden());
  EXPECT_EQ(w.cbo(26)->currentText(), "Ferrari");
  ASSERT_EQ(w.cbo(25)->count(), 1);
  EXPECT_EQ(w.cbo(25)->currentText(), "Complete Car");
  EXPECT_TRUE(w.cmd(199)->isEnabled());
  EXPECT_EQ(w.txtMultiLine(12)->toPlainText(), "OneTwoThree");
  WaitForItemPicture(w);
  EXPECT_FALSE(w.img(24)->picture().isNull());
  // Another team has nothing installed.
  ASSERT_TRUE(testsupport::Choose(w.cbo(26), "Honda"));
  EXPECT_EQ(w.cbo(25)->count(), 0);
  EXPECT_FALSE(w.cmd(199)->isEnabled());
  EXPECT_FALSE(w.cbo(25)->isEnabled());
  ASSERT_TRUE(testsupport::Choose(w.cbo(26), "Ferrari"));
  // No changes nothing; Yes removes and reports.
  const auto before = platform::files::ListFiles(sim + "cars/cars67/ferrari");
  dialogs_->AnswerNo();
  testsupport::Click(w.cmd(199));
  EXPECT_EQ(platform::files::ListFiles(sim + "cars/cars67/ferrari"), before);
  ASSERT_EQ(dialogs_->shown().size(), 1);
  EXPECT_EQ(dialogs_->shown()[0].yesNo.message, tavrin::LoadResString(213));
  EXPECT_EQ(dialogs_->shown()[0].yesNo.yesTooltip, tavrin::LoadResString(211));
  EXPECT_TRUE(dialogs_->shown()[0].yesNo.NoIsDefault()) << "Yes deletes: Enter answers No";
  dialogs_->Clear();
  dialogs_->AnswerYes();
  testsupport::Click(w.cmd(199));
  EXPECT_EQ(dialogs_->Texts().last(), tavrin::LoadResString(208));
  EXPECT_EQ(platform::files::ListFiles(sim + "cars/cars67/ferrari"),
            (QStringList{"fer12.3do", "fer12.mip", "fer7.3do", "ferrari.dat", "zor12a.3do", "zor7a.3do"}));
  EXPECT_EQ(w.cbo(25)->count(), 0);
  testsupport::Click(w.cmd(200));
  EXPECT_FALSE(w.fra(94)->isHidden());
  EXPECT_EQ(w.cbo(24)->count(), 2);
}

// A slow disk must not look like a hung window: the hourglass for as long as
// the install or the removal runs, the normal pointer at its boxes and after
// it, whether it worked or failed at a step.
TEST_F(CarManagerTest, InstallAndRemovalShowTheWaitPointerWhileTheyRun) {
  using platform::files::Op;
  frmAI& w = Open();
  const struct {
    const char* what;
    int button;  // cmd(194) "Add Files" or cmd(199) "Remove Files"
    PointerWatch::Fail fail;
  } cases[] = {
      {"install", 194, {}},
      {"removal", 199, {}},
      // Each fails once: putting things back works.
      {"install failing", 194,
       [n = 0](Op op, const QString& path) mutable { return op == Op::Copy && path.contains("staging") && n++ == 0; }},
      {"install", 194, {}},
      {"removal failing", 199,
       [n = 0](Op op, const QString& path) mutable { return op == Op::Rename && path.endsWith(".3do") && n++ == 0; }},
  };
  for (const auto& c : cases) {
    testsupport::Click(w.cmd(c.button == 194 ? 200 : 198));
    dialogs_->Clear();
    if (c.button == 199) dialogs_->AnswerYes();
    {
      PointerWatch watch(*dialogs_, c.fail);
      ASSERT_TRUE(w.cmd(c.button)->isEnabled()) << c.what;
      testsupport::Click(w.cmd(c.button));
      EXPECT_TRUE(watch.WaitedWhileWorking()) << c.what << ": " << watch.atSteps.size() << " steps";
      EXPECT_TRUE(watch.BoxesShowTheNormalPointer()) << c.what;
      EXPECT_FALSE(watch.atDialogs.isEmpty()) << c.what << ": every run ends in a box";
    }
    const QString done = tavrin::LoadResString(c.button == 194 ? 206 : 208);
    EXPECT_EQ(dialogs_->Texts().last() == done, !c.fail) << c.what << ": " << dialogs_->Texts().last().toStdString();
    EXPECT_EQ(tavrin::CurrentScreenPointer(), tavrin::ScreenPointer::Default) << c.what;
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << c.what;
  }
}

// While an install or a removal runs, the page says it is busy: its controls
// take no input and a line says why. A click made meanwhile, whether Qt hands
// it over at once or keeps it until the work has ended (as the window system
// queues it while the work yields), changes nothing; afterwards every control
// takes input as before, a control disabled before included.
TEST_F(CarManagerTest, ThePageIsBusyWhileCarWorkRunsAndAClickMadeMeanwhileIsNeverActedOn) {
  frmAI& w = Open();
  testsupport::Click(w.cmd(201));  // the main menu's "Carset Management"
  ASSERT_TRUE(w.fra(83)->isHidden());
  ASSERT_TRUE(w.fra(99)->isVisible());
  // With no work running, a queued click reaches its button at the next turn of the loop.
  testsupport::QueueClick(w.cmd(198));
  carstest::RunWaitingEvents();
  ASSERT_FALSE(w.fra(100)->isHidden()) << "a queued click acts when nothing keeps it back";
  const struct {
    const char* what;
    int button;  // cmd(194) "Add Files" or cmd(199) "Remove Files"
    int other;   // the mode button beside it, clicked during the work
    bool queued;
  } cases[] = {
      {"install, click at once", 194, 198, false},
      {"removal, click at once", 199, 200, false},
      {"install, click queued", 194, 198, true},
      {"removal, click queued", 199, 200, true},
  };
  for (const auto& c : cases) {
    const bool removal = c.button == 199;
    testsupport::Click(w.cmd(removal ? 198 : 200));
    w.chk(7)->setEnabled(false);
    w.lbl(708)->setEnabled(false);
    const auto before = carstest::EnabledStates(w.fra(99));
    dialogs_->Clear();
    if (removal) dialogs_->AnswerYes();
    int steps = 0;
    bool busy = false, unchangedDuring = false;
    PointerWatch watch(*dialogs_, [&](platform::files::Op, const QString&) {
      if (steps++ > 0) return false;
      busy = carstest::ShowsBusy(w.fra(99), tavrin::cars::kCarWorkWords);
      if (c.queued)
        testsupport::QueueClick(w.cmd(c.other));
      else
        testsupport::Click(w.cmd(c.other));
      unchangedDuring = w.fra(removal ? 100 : 94)->isVisible();
      return false;
    });
    w.cmd(c.button)->setFocus();
    testsupport::Click(w.cmd(c.button));
    carstest::RunWaitingEvents();
    ASSERT_GT(steps, 0) << c.what;
    EXPECT_TRUE(busy) << c.what;
    EXPECT_TRUE(unchangedDuring) << c.what;
    EXPECT_TRUE(w.fra(removal ? 100 : 94)->isVisible()) << c.what << ": the click was acted on after the work";
    const QStringList texts = removal ? QStringList{tavrin::LoadResString(213), tavrin::LoadResString(208)}
                                      : QStringList{tavrin::LoadResString(206)};
    EXPECT_EQ(dialogs_->Texts(), texts) << c.what;
    EXPECT_EQ(carstest::BusyLine(w.fra(99)), nullptr) << c.what;
    auto after = carstest::EnabledStates(w.fra(99));
    // What the removal leaves in the team folder sets its two controls afresh.
    if (removal)
      for (QWidget* outcome : {static_cast<QWidget*>(w.cmd(199)), static_cast<QWidget*>(w.cbo(25))})
        after[outcome] = before[outcome];
    EXPECT_TRUE(after == before) << c.what;
    if (!removal) EXPECT_EQ(w.focusWidget(), w.cmd(c.button)) << c.what << ": the focus comes back";
    w.chk(7)->setEnabled(true);
    w.lbl(708)->setEnabled(true);
  }
}

// The input kept back during car work is dropped as the work ends, and
// nothing else: a box that a timer raises in that same pass (a lesson's step
// may) is answered by a click made once it is up, also one the window system
// queues; the click kept back from the work is still never acted on.
TEST_F(CarManagerTest, ABoxOpenedWhileKeptInputIsDroppedIsAnsweredByItsClick) {
  frmAI& w = Open();
  testsupport::Click(w.cmd(201));
  ASSERT_TRUE(w.fra(94)->isVisible());
  for (const bool queued : {false, true}) {
    SCOPED_TRACE(queued);
    bool opened = false, answered = false, keptActedOn = false;
    {
      const tavrin::BusyWork busy(w.fra(99), tavrin::cars::kCarWorkWords);
      testsupport::QueueClick(w.cmd(198));  // made during the work: "Remove Mode..."
      QTimer::singleShot(0, &w, [&] {
        opened = true;
        keptActedOn = w.fra(100)->isVisible();
        tavrin::frmMsgBox box(&w);
        box.SetMessage(QStringLiteral("A step of a lesson."));
        QTimer::singleShot(50, &box, [&] {
          if (queued)
            testsupport::QueueClick(box.img(0));
          else
            testsupport::Click(box.img(0));
        });
        QTimer::singleShot(60000, &box, [&] { box.reject(); });  // never left open by a failure
        answered = box.exec() == QDialog::Accepted;
      });
    }
    carstest::RunWaitingEvents();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(answered) << "the box's own click was thrown away";
    EXPECT_FALSE(keptActedOn);
    EXPECT_TRUE(w.fra(94)->isVisible()) << "the click made during the work was acted on";
  }
}

// Where a control stands in its window.
QRect PlaceInWindow(QWidget* c) { return QRect(c->mapTo(c->window(), QPoint()), c->size()); }

// Every control of the window a user can reach now: shown, enabled, taking the focus by Tab itself.
QSet<QWidget*> ReachableControls(QWidget& window) {
  QSet<QWidget*> out;
  for (QWidget* c : window.findChildren<QWidget*>())
    if (!c->isWindow() && c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus) && !c->focusProxy())
      out.insert(c);
  return out;
}

// Tab goes through the Cars page in reading order, as it is laid out: top to
// bottom, and left to right along a line (a control whose top is within half
// the smaller height of another's shares its line), the tab headers over it
// first; one round of Tab from the first stop meets every control the keyboard
// can reach, each once, with its focus ring, with a package chosen or none, in
// either mode.
TEST_F(CarManagerTest, TabMeetsTheCarsPageInReadingOrder) {
  frmAI& w = Open();
  testsupport::Click(w.cmd(201));  // the main menu's "Carset Management"
  ASSERT_TRUE(w.fra(94)->isVisible());
  const auto round = [&w]() {
    QWidget* first = w.tabDrivers(0)->tabBar();
    first->setFocus(Qt::TabFocusReason);
    QList<QWidget*> met{first};
    for (int i = 0; i < 60; ++i) {
      testsupport::PressKeyInWindow(&w, Qt::Key_Tab);
      QWidget* at = w.focusWidget();
      EXPECT_TRUE(at && at->hasFocus());
      if (!at || at == first || met.contains(at)) break;
      met << at;
    }
    return met;
  };
  const auto name = [](const QList<QWidget*>& stops) {
    QStringList names;
    for (QWidget* c : stops) names << c->objectName() + (c->parentWidget() ? "<" + c->parentWidget()->objectName() : "");
    return names.join(' ').toStdString();
  };
  // Each stop stands right of the one before on its line (its top within half the smaller height of the
  // line's first stop's), or starts a line below.
  const auto readsInOrder = [](const QList<QWidget*>& stops) {
    QRect lineFirst = PlaceInWindow(stops.value(0)), before = lineFirst;
    for (QWidget* stop : stops.mid(1)) {
      const QRect at = PlaceInWindow(stop);
      const int below = at.top() - lineFirst.top();
      if (std::abs(below) <= std::min(lineFirst.height(), at.height()) / 2) {
        if (at.left() <= before.left()) return false;
      } else if (below < 0) {
        return false;
      } else {
        lineFirst = at;
      }
      before = at;
    }
    return true;
  };
  const QString emptyFolder = Path("d/cars/addons");
  const struct {
    const char* what;
    std::function<void()> show;
    QList<QWidget*> expected;  // when given: the stops as the walk on the desktop counted them
  } rows[] = {
      {"add mode, a package chosen", [] {},
       {w.tabDrivers(0)->tabBar(), w.tabDrivers(19)->tabBar(), w.drv(0), w.dir(0), w.cbo(24), w.txtMultiLine(13),
        w.txtMultiLine(11), w.cmd(194), w.pic(6), w.lst(1), w.chk(7), w.pic(4), w.cmd(198)}},
      {"add mode, no package", [&] { w.dir(0)->setPath(emptyFolder); }, {}},
      {"remove mode", [&] {
         w.dir(0)->setPath(pkg);
         testsupport::Click(w.cmd(198));
       }, {}},
      {"remove mode, a file to remove", [&] {
         testsupport::Click(w.cmd(200));
         testsupport::Click(w.cmd(194));
         testsupport::Click(w.cmd(198));
         ASSERT_TRUE(w.cmd(199)->isEnabled());
       }, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    row.show();
    const QList<QWidget*> met = round();
    EXPECT_TRUE(readsInOrder(met)) << name(met);
    const QSet<QWidget*> reachable = ReachableControls(w);
    EXPECT_EQ(QSet<QWidget*>(met.begin(), met.end()), reachable) << name(met) << " / " << name(reachable.values());
    EXPECT_EQ(met.size(), reachable.size()) << name(met);
    if (!row.expected.isEmpty()) EXPECT_EQ(met, row.expected) << name(met);
  }
}

// "Remove Mode..." and the remove mode's way back, each pressed from the
// keyboard with the focus on it, leave the focus on the first control of the
// mode that comes (not on the tab headers above), with a package chosen.
TEST_F(CarManagerTest, AModeButtonLeavesTheFocusOnTheComingModesFirstControl) {
  frmAI& w = Open();
  testsupport::Click(w.cmd(201));  // the main menu's "Carset Management"
  ASSERT_TRUE(w.fra(94)->isVisible());
  const struct {
    const char* what;
    int button;
    QGroupBox* coming;
    QWidget* first;
  } rows[] = {{"Remove Mode...", 198, w.fra(100), w.cbo(26)}, {"back to the add mode", 200, w.fra(94), w.drv(0)}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    w.cmd(row.button)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(w.cmd(row.button)->hasFocus());
    testsupport::PressKeyInWindow(&w, Qt::Key_Space);
    ASSERT_TRUE(row.coming->isVisible());
    QWidget* at = w.focusWidget();
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(at, row.first) << at->objectName().toStdString();
  }
}

// While car work runs every control of the window whose input the work drops
// shows disabled: every control that shows, the tab headers over the page
// included, with only the frames that hold the page and the busy line left
// enabled; the pictures greyed, the check box's mark with its caption, and the
// coloured labels in the disabled colours. After the work each is as before.
TEST_F(CarManagerTest, CarWorkGreysAllItDrops) {
  frmAI& w = Open();
  testsupport::Click(w.cmd(201));
  ASSERT_TRUE(w.fra(94)->isVisible());
  ASSERT_EQ(w.cbo(24)->currentText(), "Complete Car");
  // During an install, through the buttons: what shows enabled besides the frames over the busy line.
  const auto enabledShown = [&w] {
    QStringList out;
    QWidget* line = carstest::BusyLine(w.fra(99));
    for (QWidget* c : w.findChildren<QWidget*>())
      if (!c->isWindow() && c->isVisible() && c->isEnabled() && c != line && !(line && c->isAncestorOf(line)))
        out << c->objectName() + "/" + c->metaObject()->className();
    return out;
  };
  ASSERT_FALSE(enabledShown().isEmpty());
  const QSet<QWidget*> before = ReachableControls(w);
  QStringList during;
  bool stepped = false;
  {
    PointerWatch watch(*dialogs_, [&](platform::files::Op, const QString&) {
      if (!stepped) during = enabledShown();
      stepped = true;
      return false;
    });
    testsupport::Click(w.cmd(194));
  }
  carstest::RunWaitingEvents();
  ASSERT_TRUE(stepped);
  EXPECT_TRUE(during.isEmpty()) << during.join(' ').toStdString();
  EXPECT_EQ(ReachableControls(w), before);

  // The check box as drawn: its mark is the darkest of it, and greys with it.
  const auto darkest = [](QWidget* c) {
    const QImage shot = c->grab().toImage();
    int least = 255;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) least = std::min(least, qGray(shot.pixel(x, y)));
    return least;
  };
  ASSERT_TRUE(w.chk(7)->isChecked());
  const int mark = darkest(w.chk(7));
  ASSERT_LT(mark, 100);
  // The pictures as drawn: greyed while the work runs, in colour again after it.
  const auto colourful = [](QWidget* c) {
    const QImage shot = c->grab().toImage();
    int coloured = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const QColor px = shot.pixelColor(x, y);
        coloured += std::max({px.red(), px.green(), px.blue()}) - std::min({px.red(), px.green(), px.blue()}) > 40;
      }
    return coloured;
  };
  const QList<QWidget*> pictures = {w.pic(6), w.pic(4)};
  for (QWidget* picture : pictures) ASSERT_GT(colourful(picture), 0);
  QList<QTabBar*> headers = {w.tabDrivers(0)->tabBar(), w.tabDrivers(19)->tabBar()};
  // The "Tavrin2" badge: a white label over its grey shadow as drawn (the colours of its solid pixels); disabled,
  // the standard disabled grey over the light colour of that embossed look.
  const auto inks = [](QWidget* label) {
    const QImage shot = label->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QSet<QRgb> out;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x)
        if (qAlpha(shot.pixel(x, y)) == 255) out.insert(shot.pixel(x, y));
    return out;
  };
  const QPalette standard = QApplication::palette(w.lbl(699));
  const struct {
    QWidget* label;
    QRgb enabled, disabled;
  } badge[] = {{w.lbl(699), qRgb(255, 255, 255), standard.color(QPalette::Disabled, QPalette::WindowText).rgb()},
               {w.lbl(698), qRgb(128, 128, 128), standard.color(QPalette::Disabled, QPalette::Light).rgb()}};
  ASSERT_NE(badge[0].disabled, badge[1].disabled);
  for (const auto& b : badge) {
    ASSERT_TRUE(b.label->isVisible());
    EXPECT_TRUE(inks(b.label).contains(b.enabled)) << b.label->objectName().toStdString();
  }
  {
    const tavrin::BusyWork busy(w.fra(99), tavrin::cars::kCarWorkWords);
    EXPECT_TRUE(carstest::ShowsBusy(w.fra(99), tavrin::cars::kCarWorkWords));
    for (QWidget* picture : pictures) EXPECT_EQ(colourful(picture), 0) << picture->objectName().toStdString();
    for (QTabBar* bar : headers) EXPECT_FALSE(bar->isEnabled());
    EXPECT_GT(darkest(w.chk(7)), mark + 60) << "the check box's mark stays as dark as when it takes input";
    for (const auto& b : badge) {
      const QSet<QRgb> drawn = inks(b.label);
      EXPECT_FALSE(drawn.contains(b.enabled)) << b.label->objectName().toStdString();
      EXPECT_TRUE(drawn.contains(b.disabled)) << b.label->objectName().toStdString();
    }
  }
  for (QWidget* picture : pictures) EXPECT_GT(colourful(picture), 0);
  for (QTabBar* bar : headers) EXPECT_TRUE(bar->isEnabled());
  EXPECT_EQ(darkest(w.chk(7)), mark);
  for (const auto& b : badge) EXPECT_TRUE(inks(b.label).contains(b.enabled)) << b.label->objectName().toStdString();
}

TEST_F(CarManagerTest, RemoveModeWithoutAPackageShowsBrabham) {
  frmAI& w = Open();
  w.dir(0)->setPath(Path("d/cars/addons"));
  testsupport::Click(w.cmd(198));
  EXPECT_EQ(w.cbo(26)->currentText(), "Brabham");
}

// The first driver of team 4 in the working copy: "First Last [car]" and his own model's name.
struct TeamDriver {
  QString entry, model;
};
QList<TeamDriver> FerrariDrivers() {
  QList<TeamDriver> out;
  for (int i = 1; i <= 19; ++i) {
    const QString s = QStringLiteral("driver_%1").arg(i);
    if (tavrin::GetIniValue(s, "team_number", tavrin::DriverWorkingCopy).trimmed() != "4") continue;
    const QString last = tavrin::GetIniValue(s, "last_name", tavrin::DriverWorkingCopy);
    const QString car = tavrin::GetIniValue(s, "car_number", tavrin::DriverWorkingCopy);
    out.append({tavrin::GetIniValue(s, "first_name", tavrin::DriverWorkingCopy) + " " + last + " [" + car + "]",
                last.left(3) + car + "a.3do"});
  }
  return out;
}

TEST_F(CarManagerTest, ADriverWithHisOwnModelIsMarkedAndAnUnreadablePictureShowsTheLabel) {
  const QList<TeamDriver> drivers = [this] {
    StartAndLoad();
    return FerrariDrivers();
  }();
  ASSERT_GE(drivers.size(), 2);
  // His own model in any letter case marks him; the others stay unmarked.
  testsupport::WriteBytes(sim + "cars/cars67/ferrari/" + drivers[0].model.toUpper(), "own");
  testsupport::WriteBytes(pkg + "/Red Wheels/vesk.bmp", "BM not a picture at all");
  frmAI& w = *window;
  w.show();
  w.dir(0)->setPath(pkg);
  EXPECT_EQ(w.lst(1)->item(0)->text(), drivers[0].entry + "   (matched to car)");
  for (int i = 1; i < drivers.size(); ++i) EXPECT_EQ(w.lst(1)->item(i)->text(), drivers[i].entry);
  ASSERT_TRUE(testsupport::Choose(w.cbo(24), "Red Wheels"));
  WaitForItemPicture(w);
  EXPECT_FALSE(w.lbl(708)->isHidden());
  EXPECT_TRUE(w.img(24)->picture().isNull());
  ASSERT_TRUE(testsupport::Choose(w.cbo(24), "Complete Car"));
  EXPECT_TRUE(w.lbl(708)->isHidden());
}

TEST_F(CarManagerTest, ChangingTabsRestoresTheLayoutAndShowsThePackageAfreshInEitherMode) {
  frmAI& w = Open();
  testsupport::ClickTab(w.tabDrivers(0), 3);
  testsupport::ClickTab(w.tabDrivers(19), 2);
  testsupport::DoubleClick(w.txtMultiLine(11)->viewport());
  ASSERT_TRUE(w.fra(95)->isHidden());
  testsupport::ClickTab(w.tabDrivers(19), 0);
  testsupport::ClickTab(w.tabDrivers(19), 2);
  EXPECT_FALSE(w.fra(95)->isHidden());
  EXPECT_EQ(twips::FromPixels(w.txtMultiLine(11)->width()), 3360);
  // A third item written meanwhile shows when the page comes back into view.
  testsupport::WriteBytes(pkg + "/veskcar.vesk", testsupport::ReadBytes(pkg + "/veskcar.vesk")
                                                     .replace("file2desc = Red Wheels\r\n",
                                                              "file2desc = Red Wheels\r\nfile3desc = Blue Stripe\r\n"));
  testsupport::ClickTab(w.tabDrivers(0), 0);
  testsupport::ClickTab(w.tabDrivers(0), 3);
  EXPECT_EQ(w.cbo(24)->count(), 3);
  // The remove mode stays the remove mode across the tabs.
  testsupport::Click(w.cmd(198));
  testsupport::ClickTab(w.tabDrivers(19), 0);
  testsupport::ClickTab(w.tabDrivers(19), 2);
  EXPECT_FALSE(w.fra(100)->isHidden());
  EXPECT_TRUE(w.fra(94)->isHidden());
  // A click in the folder list shows its folder afresh.
  testsupport::Click(w.cmd(200));
  testsupport::WriteBytes(pkg + "/veskcar.vesk", "[header]\r\nteam = Lotus\r\n[files]\r\nfile1desc = Only\r\n");
  QListWidget* folders = w.dir(0);
  ASSERT_GT(folders->count(), 0);
  testsupport::Click(folders->viewport(), Qt::LeftButton, folders->visualItemRect(folders->item(0)).center());
  EXPECT_EQ(w.cbo(24)->count(), 1);
  EXPECT_EQ(w.cbo(24)->currentText(), "Only");
}

TEST_F(CarManagerTest, RemovingAnAccessorySetAsksItsOwnQuestion) {
  testsupport::WriteBytes(pkg + "/veskferrari2.vesk", "Red wheels.\r\n");
  frmAI& w = Open();
  testsupport::Click(w.cmd(194));  // the complete car first: the set belongs to it
  ASSERT_TRUE(testsupport::Choose(w.cbo(24), "Red Wheels"));
  testsupport::Click(w.cmd(194));
  ASSERT_EQ(dialogs_->Texts().last(), tavrin::LoadResString(207));
  testsupport::Click(w.cmd(198));
  ASSERT_TRUE(testsupport::Choose(w.cbo(25), "Red Wheels"));
  const QByteArray installed = testsupport::ReadBytes(sim + "cars/cars67/ferrari/fer12.mip");
  ASSERT_EQ(installed, "red");
  dialogs_->Clear();
  dialogs_->AnswerNo();
  testsupport::Click(w.cmd(199));
  ASSERT_EQ(dialogs_->shown().size(), 1);
  EXPECT_EQ(dialogs_->shown()[0].yesNo.message, tavrin::LoadResString(216));
  EXPECT_EQ(dialogs_->shown()[0].yesNo.yesTooltip, tavrin::LoadResString(214));
  EXPECT_EQ(dialogs_->shown()[0].yesNo.noTooltip, tavrin::LoadResString(215));
  EXPECT_EQ(testsupport::ReadBytes(sim + "cars/cars67/ferrari/fer12.mip"), installed);
  EXPECT_EQ(w.cbo(25)->count(), 2);
  dialogs_->AnswerYes();
  testsupport::Click(w.cmd(199));
  EXPECT_EQ(dialogs_->Texts().last(), tavrin::LoadResString(209));
  EXPECT_EQ(w.cbo(25)->count(), 1);
  // The set's texture came in beside the add-on car, so it goes with the set.
  EXPECT_FALSE(platform::files::FileExists(sim + "cars/cars67/ferrari/fer12.mip"));
}

// A team folder the car folder lacks (a car folder changed to the wrong
// folder) is said in words naming it, in the add mode's model list and in the
// remove mode's team list alike, never as a raw error.
TEST_F(CarManagerTest, AMissingTeamFolderIsSaidInWords) {
  const struct {
    const char* what;
    const char* team;
    std::function<void(frmAI&)> show;
  } rows[] = {
      {"the models of the package's team", "ferrari", [this](frmAI& w) { w.dir(0)->setPath(pkg); }},
      {"the remove mode's team (the package's)", "ferrari", [](frmAI& w) { testsupport::Click(w.cmd(198)); }},
  };
  frmAI& w = StartAndLoad();
  w.show();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_TRUE(QDir(sim + "cars/cars67/" + row.team).removeRecursively());
    dialogs_->Clear();
    row.show(w);
    ASSERT_EQ(dialogs_->shown().size(), 1) << dialogs_->Texts().join("|").toStdString();
    const QString said = dialogs_->shown()[0].text;
    EXPECT_TRUE(said.startsWith(QStringLiteral("The team folder %1 is missing from the Orvo car folder %2")
                                    .arg(row.team, QDir::toNativeSeparators(QDir::cleanPath(sim + "cars/cars67")))))
        << said.toStdString();
    QDir().mkpath(sim + "cars/cars67/" + row.team);
  }
}

// A package whose descriptor names no team (no team line, or an empty one) is
// said to name none, in words about the package, never as a team folder
// missing from the car folder; "Add Files" (which asks for the team of an empty
// one) changes nothing and says the same when the package shows afresh.
TEST_F(CarManagerTest, APackageThatNamesNoTeamIsSaidToNameNone) {
  frmAI& w = Open();
  const struct {
    const char* folder;
    QByteArray header;
  } rows[] = {{"noline", "[header]\r\nname = Nameless\r\n"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.folder);
    const QString folder = Path(QString("d/cars/addons/") + row.folder);
    QDir().mkpath(folder + "/Complete Car");
    testsupport::WriteBytes(folder + "/veskcar.vesk",
                            row.header + "[files]\r\nfile1desc = Complete Car\r\ncompletecar = car\r\n");
    testsupport::WriteBytes(folder + "/Complete Car/fer12.3do", "new");
    dialogs_->Clear();
    w.dir(0)->setPath(folder);
    ASSERT_EQ(dialogs_->shown().size(), 1) << dialogs_->Texts().join("|").toStdString();
    const QString said = dialogs_->shown()[0].text;
    EXPECT_TRUE(said.startsWith("The package's descriptor ") && said.contains("veskcar.vesk names no team") &&
                !said.contains("missing from"))
        << said.toStdString();
    dialogs_->Clear();
    ASSERT_TRUE(w.cmd(194)->isEnabled());
    testsupport::Click(w.cmd(194));
    EXPECT_EQ(dialogs_->Texts().filter("missing from"), QStringList());
    EXPECT_EQ(dialogs_->Texts().filter("names no team"), QStringList{said});
    EXPECT_EQ(testsupport::ReadBytes(sim + "cars/cars67/ferrari/fer12.3do"), "m");
  }
}

TEST_F(CarManagerTest, TheFolderPictureOpensTheCarFolderChanger) {
  frmAI& w = Open();
  QString caption;
  QTimer::singleShot(0, [&caption] {
    auto* changer = qobject_cast<tavrin::cars::frmCarFolder*>(QApplication::activeModalWidget());
    if (!changer) return;
    caption = changer->windowTitle();
    testsupport::Click(changer->img(1));
  });
  testsupport::Click(w.pic(6));
  EXPECT_EQ(caption, "Tavrin: Car Folder Changer");
  EXPECT_EQ(QDir::cleanPath(tavrin::RegRead(tavrin::reg::SectionTavrin, tavrin::reg::CarFolder)), QDir::cleanPath(sim));
}

}  // namespace

namespace {

// A FIFO, an oversized descriptor, description or picture, and a link out of
// the package: the view fills (nothing waits on a FIFO, no drawing or
// oversized picture is decoded) with at most one box naming the file, and
// what is refused shows as missing.
// A vector drawing whose strokes take seconds to draw, under a picture's name.
QByteArray WideStrokes() {
  QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"7000\" height=\"7000\">";
  for (int i = 0; i < 200; ++i)
    svg += "<path stroke=\"red\" stroke-width=\"3000\" fill=\"none\" d=\"M0 0 L7000 " + QByteArray::number(i * 35) +
           " L0 7000 Z\"/>";
  return svg + "</svg>";
}

// A small file that unpacks to 25 million pixels.
QByteArray HugePng() {
  QImage image(5000, 5000, QImage::Format_Mono);
  image.fill(0);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

TEST_F(CarManagerTest, PackageFilesAreReadOnlyAsPlainFilesOfTheirSize) {
  const QByteArray bigText(tavrin::cars::PackageFileLimit(tavrin::cars::PackageFile::Text) + 1, 'x');
  const QByteArray bigPicture(tavrin::cars::PackageFileLimit(tavrin::cars::PackageFile::Picture) + 1, 'B');
  testsupport::WriteBytes(Path("outside.vesk"), "secret");
  const struct {
    const char* what;
    std::function<void()> plant;
    bool box;         // a box names the descriptor
    bool picture;     // the picture is shown
    const char* text; // the description shown
  } cases[] = {
      {"a FIFO as the picture", [&] { QFile::remove(pkg + "/Complete Car/vesk.bmp"); ::mkfifo(QFile::encodeName(pkg + "/Complete Car/vesk.bmp").constData(), 0644); }, false, false, "OneTwoThree"},
      {"a FIFO as the description", [&] { QFile::remove(pkg + "/veskferrari1.vesk"); ::mkfifo(QFile::encodeName(pkg + "/veskferrari1.vesk").constData(), 0644); }, false, true, ""},
      {"an oversized picture", [&] { testsupport::WriteBytes(pkg + "/Complete Car/vesk.bmp", bigPicture); }, false, false, "OneTwoThree"},
      {"an oversized description", [&] { testsupport::WriteBytes(pkg + "/veskferrari1.vesk", bigText.repeated(25)); }, false, true, ""},
      {"a description linked out of the package", [&] { QFile::remove(pkg + "/veskferrari1.vesk"); QFile::link(Path("outside.vesk"), pkg + "/veskferrari1.vesk"); }, false, true, ""},
      {"an oversized descriptor", [&] { testsupport::WriteBytes(pkg + "/veskcar.vesk", "[header]\r\nteam = Ferrari\r\n" + bigText); }, true, false, ""},
      {"a FIFO as the descriptor", [&] { QFile::remove(pkg + "/veskcar.vesk"); ::mkfifo(QFile::encodeName(pkg + "/veskcar.vesk").constData(), 0644); }, true, false, ""},
      {"a drawing of wide strokes as the picture", [&] { testsupport::WriteBytes(pkg + "/Complete Car/vesk.bmp", WideStrokes()); }, false, false, "OneTwoThree"},
      {"a picture of more pixels than a picture may have", [&] { testsupport::WriteBytes(pkg + "/Complete Car/vesk.bmp", HugePng()); }, false, false, "OneTwoThree"},
  };
  frmAI& w = StartAndLoad();
  w.show();
  const QString good = pkg;
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case in a copy of the package of its own.
    pkg = Path("d/cars/addons/case" + QString::number(++n));
    QDir().mkpath(pkg + "/Complete Car");
    QDir().mkpath(pkg + "/Red Wheels");
    for (const char* f : {"veskcar.vesk", "veskferrari1.vesk", "Complete Car/fer12.3do", "Complete Car/vesk.bmp",
                             "Red Wheels/fer12.mip"})
      QFile::copy(good + "/" + QString::fromUtf8(f), pkg + "/" + QString::fromUtf8(f));
    c.plant();
    dialogs_->Clear();
    w.dir(0)->setPath(pkg);
    if (c.box) {
      ASSERT_EQ(dialogs_->shown().size(), 1);
      EXPECT_TRUE(dialogs_->shown()[0].text.contains(QDir::toNativeSeparators(pkg + "/veskcar.vesk")))
          << dialogs_->shown()[0].text.toStdString();
      EXPECT_EQ(w.cbo(24)->count(), 0);
    } else {
      EXPECT_TRUE(dialogs_->shown().isEmpty()) << dialogs_->Texts().join("|").toStdString();
      EXPECT_EQ(w.cbo(24)->count(), 2);
      WaitForItemPicture(w);
      EXPECT_EQ(!w.img(24)->picture().isNull(), c.picture);
      EXPECT_EQ(w.lbl(708)->isHidden(), c.picture);
      EXPECT_EQ(w.txtMultiLine(11)->toPlainText(), c.text);
    }
  }
}

}  // namespace
