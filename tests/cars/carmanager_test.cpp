#include <QPlainTextEdit>

#include "../mainwindow/mainwindow_fixture.h"
#include "app/inifile.h"
#include "app/resources.h"
#include "cars/carmanager.h"
#include "support/input.h"

namespace {

using namespace mainwindowtest;
using tavrin::cars::IsListedModel;

TEST(ModelRules, TheTableOfLengthsAndPrefixes) {
  const struct {
    const char* name;
    bool excluded, included;  // listed with "Excl. Generic" ticked, unticked
  } cases[] = {{"zor12a.3do", true, true}, {"zor7a.3do", true, true}, {"fer12.3do", false, true},
               {"fer7.3do", false, true},  {"1ab2a.3do", false, false}, {"z__7a.3do", true, true},
               {"zor7b.3do", false, false}, {"fer12.mip", false, false}, {"ferrari.dat", false, false},
               {"zor 1a.3do", true, true}, {"abcdefgh.3do", false, false}};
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
    testsupport::WriteBytes(pkg + "/veskcar.vesk",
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

TEST_F(CarManagerTest, RemoveModeWithoutAPackageShowsBrabham) {
  frmAI& w = Open();
  w.dir(0)->setPath(Path("d/cars/addons"));
  testsupport::Click(w.cmd(198));
  EXPECT_EQ(w.cbo(26)->currentText(), "Brabham");
}

}  // namespace
