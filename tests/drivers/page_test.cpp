// Choosing drivers: what the load puts into every control, the number cases
// and the loads that cannot read a driver.
#include <QDir>
#include <QLocale>

#include "driverpage_fixture.h"

namespace driverstest {
namespace {

TEST_F(DriverPageTest, ChoosingADriverFillsEveryControl) {
  frmAI& w = Open();
  EXPECT_TRUE(dialogs_->shown().isEmpty()) << Texts().toStdString();
  // The selector lists the 19 names by text, each carrying its driver number.
  ASSERT_EQ(w.cbo(0)->count(), 19);
  for (int i = 1; i < 19; ++i)
    EXPECT_LE(w.cbo(0)->itemText(i - 1).compare(w.cbo(0)->itemText(i), Qt::CaseInsensitive), 0);
  for (int i = 0; i < 19; ++i) {
    const int n = w.cbo(0)->itemData(i).toInt();
    EXPECT_EQ(w.cbo(0)->itemText(i), Copy(n, "first_name") + QLatin1Char(' ') + Copy(n, "last_name"));
  }
  // The first entry is shown after the load; the Bump Order list is in file order.
  EXPECT_EQ(w.drivers.SelectedDriverSection, QStringLiteral("driver_%1").arg(w.cbo(0)->itemData(0).toInt()));
  for (int i = 0; i < 19; ++i) EXPECT_EQ(w.lst(0)->item(i)->data(Qt::UserRole).toInt(), i + 1);

  Show(w, 3);
  EXPECT_EQ(w.img(0)->toolTip(), QStringLiteral(" British "));
  EXPECT_FALSE(w.img(0)->picture().isNull());
  EXPECT_EQ(w.cbo(0)->toolTip(), QStringLiteral(" British Ferrari Driver "));
  EXPECT_EQ(w.img(19)->toolTip(), QStringLiteral(" British "));
  EXPECT_EQ(w.lbl(51)->text(), QStringLiteral("Britain"));
  EXPECT_EQ(w.cbo(21)->currentText(), QStringLiteral("Ferrari"));
  EXPECT_EQ(w.cbo(21)->currentData().toInt(), 4);
  EXPECT_EQ(w.img(18)->toolTip(), QStringLiteral(" British Ferrari Driver "));
  EXPECT_FALSE(w.img(18)->picture().isNull());
  EXPECT_EQ(w.cbo(1)->currentText(), QStringLiteral("White"));
  EXPECT_EQ(w.cbo(22)->currentText(), QStringLiteral("20"));
  EXPECT_EQ(w.lbl(53)->text(), QStringLiteral("20"));
  EXPECT_EQ(w.lbl(54)->text(), QStringLiteral("3"));
  EXPECT_EQ(w.lbl(52)->text(), Copy(3, "home_town"));
  EXPECT_EQ(w.lbl(56)->text(), w.drivers.DriverNames[2]);
  EXPECT_EQ(w.lbl(56)->textFormat(), Qt::PlainText);
  EXPECT_FALSE(w.cbo(21)->isHidden());
  EXPECT_TRUE(w.lbl(55)->isHidden());
  EXPECT_TRUE(w.cmd(193)->isEnabled());
  // The sliders and their displays.
  EXPECT_EQ(w.hsc(4)->value(), 35);  // chance_engine_failure
  EXPECT_EQ(w.lbl(14)->text(), QStringLiteral("35%"));
  EXPECT_EQ(w.hsc(11)->value(), 30);
  EXPECT_EQ(w.lbl(41)->text(), QStringLiteral("31%"));  // 405 / 13
  EXPECT_EQ(w.hsc(17)->value(), 990);
  EXPECT_EQ(w.lbl(66)->text(), QStringLiteral("0.990000"));
  EXPECT_EQ(w.hsc(22)->value(), 950);
  EXPECT_EQ(w.hsc(23)->value(), 10000);
  EXPECT_EQ(w.lbl(50)->text(), QStringLiteral("1.000000"));
  for (int b : {2, 4, 7}) EXPECT_FALSE(w.cmd(b)->isEnabled()) << b;
  EXPECT_FALSE(w.drivers.DriverTeamChanged);
  EXPECT_FALSE(w.drivers.HelmetColorChanged);
  EXPECT_FALSE(w.GroupLoading.value(grouploading::DriverPage));
  EXPECT_TRUE(dialogs_->shown().isEmpty()) << Texts().toStdString();
}

TEST_F(DriverPageTest, NumberCasesOfTheSliders) {
  SetSimValue(3, "aggression", "1.025");
  SetSimValue(3, "hype", "1.002000");
  SetSimValue(3, "global_hype_scaling", "0.05");
  SetSimValue(3, "chance_fuel_leak", "35.000000");
  SetSimValue(3, "chance_oil_leak", "36");
  frmAI& w = Open();
  Show(w, 3);
  EXPECT_EQ(w.hsc(17)->value(), 1025);
  EXPECT_EQ(w.hsc(23)->value(), 10020);
  EXPECT_EQ(w.lbl(50)->text(), QStringLiteral("1.002000"));
  EXPECT_EQ(w.hsc(22)->value(), 50);
  EXPECT_EQ(w.lbl(71)->text(), QStringLiteral("0.050000"));
  EXPECT_EQ(w.hsc(6)->value(), 35);
  EXPECT_EQ(w.hsc(9)->value(), 36);
  // The displays at the ends of the ranges.
  w.hsc(23)->setValue(9600);
  EXPECT_EQ(w.lbl(50)->text(), QStringLiteral("0.960000"));
  w.hsc(23)->setValue(10150);
  EXPECT_EQ(w.lbl(50)->text(), QStringLiteral("1.015000"));
  w.hsc(4)->setValue(0);
  EXPECT_EQ(w.lbl(14)->text(), QStringLiteral("0%"));
  w.hsc(4)->setValue(100);
  EXPECT_EQ(w.lbl(14)->text(), QStringLiteral("100%"));
}

// A German default locale for one test; the fixture puts the former one back
// however the test ends.
class CommaLocaleTest : public DriverPageTest {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    DriverPageTest::SetUp();
  }
  void TearDown() override {
    DriverPageTest::TearDown();
    QLocale::setDefault(before_);
  }

 private:
  const QLocale before_;
};

TEST_F(CommaLocaleTest, NumberTextsIgnoreACommaDecimalLocale) {
  frmAI& w = Open();
  Show(w, 3);
  EXPECT_EQ(w.lbl(66)->text(), QStringLiteral("0.990000"));
  testsupport::DragTo(w.hsc(17), 1001);
  testsupport::Click(w.cmd(4));
  EXPECT_EQ(Copy(3, "aggression"), QStringLiteral("1.001000"));
}

// An out-of-range value asks; the answer enables the Save button of its own group only.
struct OutOfRangeCase {
  const char* key;
  const char* value;
  bool yes;
  int slider, position, markedButton;
};

class OutOfRangeTest : public DriverPageTest, public ::testing::WithParamInterface<OutOfRangeCase> {};

TEST_P(OutOfRangeTest, AnAcceptedDefaultMarksItsOwnGroup) {
  const OutOfRangeCase& c = GetParam();
  SetSimValue(3, c.key, c.value);
  frmAI& w = Open();
  dialogs_->Clear();
  if (c.yes)
    dialogs_->AnswerYes();
  else
    dialogs_->AnswerNo();
  Show(w, 3);
  ASSERT_EQ(dialogs_->shown().size(), 1) << Texts().toStdString();
  EXPECT_TRUE(dialogs_->shown()[0].text.contains(QString::fromLatin1(c.key)));
  EXPECT_EQ(w.hsc(c.slider)->value(), c.position);
  EXPECT_EQ(w.hsc(c.slider)->isEnabled(), c.yes);
  EXPECT_EQ(w.cmd(2)->isEnabled(), c.markedButton == 2);
  EXPECT_EQ(w.cmd(4)->isEnabled(), c.markedButton == 4);
}

INSTANTIATE_TEST_SUITE_P(Cases, OutOfRangeTest,
                         ::testing::Values(OutOfRangeCase{"aggression", "1.200000", true, 17, 1020, 4},
                                           OutOfRangeCase{"aggression", "1.200000", false, 17, 1020, 0},
                                           OutOfRangeCase{"chance_engine_failure", "140", true, 4, 40, 2}));

TEST_F(DriverPageTest, TeamsAndColoursSelectByCode) {
  SetSimValue(1, "team_number", "5");
  SetSimValue(2, "team_number", "6");
  SetSimValue(3, "team_number", "9");
  SetSimValue(4, "helmet_color", "2");
  SetSimValue(5, "helmet_color", "16");
  frmAI& w = Open();
  Show(w, 1);
  EXPECT_EQ(w.cbo(21)->currentIndex(), 6);
  EXPECT_EQ(w.cbo(21)->currentText(), QStringLiteral("Lotus"));
  Show(w, 2);
  EXPECT_EQ(w.cbo(21)->currentIndex(), 5);
  EXPECT_EQ(w.cbo(21)->currentText(), QStringLiteral("Honda"));
  Show(w, 3);
  EXPECT_EQ(w.cbo(21)->currentIndex(), -1);
  EXPECT_TRUE(w.img(18)->picture().isNull());
  EXPECT_TRUE(w.cbo(0)->toolTip().isEmpty());
  Show(w, 4);
  EXPECT_EQ(w.cbo(1)->currentIndex(), 7);
  EXPECT_EQ(w.cbo(1)->currentText(), QStringLiteral("Green (dark)"));
  // A colour outside the table keeps nothing of the previous driver's.
  Show(w, 5);
  EXPECT_EQ(w.cbo(1)->currentIndex(), -1);
  EXPECT_TRUE(dialogs_->shown().isEmpty()) << Texts().toStdString();
  // The identity save leaves a key as stored when its combo has no choice:
  // no "Not Found!", no renumbering.
  ASSERT_TRUE(testsupport::Choose(w.cbo(21), QStringLiteral("BRM")));
  testsupport::Click(w.cmd(7));
  EXPECT_EQ(Copy(5, "helmet_color"), QStringLiteral("16"));
  EXPECT_EQ(Copy(5, "team_number"), QStringLiteral("1"));
  Show(w, 3);
  const QByteArray before = CopyBytes();
  ASSERT_TRUE(testsupport::Choose(w.cbo(1), QStringLiteral("Red")));
  testsupport::Click(w.cmd(7));
  EXPECT_EQ(Copy(3, "team_number"), QStringLiteral("9"));
  EXPECT_EQ(Copy(3, "helmet_color"), QStringLiteral("13"));
  EXPECT_FALSE(CopyBytes().contains("Not Found!"));
  EXPECT_NE(CopyBytes(), before);
}

// A driver whose nationality or team is no number cannot be shown: the page
// keeps the previous driver's values but offers none of them for writing.
TEST_F(DriverPageTest, AnUnreadableDriverLeavesNothingToWrite) {
  SetSimValue(5, "nationality", "GB");
  SetSimValue(6, "team_number", "x");
  SetSimValue(7, "team_number", QByteArray(41, '9'));
  frmAI& w = Open();
  Show(w, 3);
  dialogs_->Clear();
  ASSERT_TRUE(testsupport::Choose(w.cbo(0), w.drivers.DriverNames[4]));
  ASSERT_EQ(dialogs_->shown().size(), 1) << Texts().toStdString();
  EXPECT_EQ(w.drivers.SelectedDriverSection, QStringLiteral("driver_5"));
  EXPECT_FALSE(w.GroupLoading.value(grouploading::DriverPage));
  for (int s = 4; s <= 23; ++s) EXPECT_FALSE(w.hsc(s)->isEnabled()) << s;
  for (int c : {1, 21, 22}) EXPECT_FALSE(w.cbo(c)->isEnabled()) << c;
  EXPECT_FALSE(w.cmd(193)->isEnabled());
  const QByteArray before = CopyBytes();
  w.cmd(2)->setEnabled(true);
  testsupport::Click(w.cmd(2));
  EXPECT_EQ(CopyBytes(), before);
  // The next good load gives the page back.
  Show(w, 3);
  for (int s = 4; s <= 23; ++s) EXPECT_TRUE(w.hsc(s)->isEnabled()) << s;
  EXPECT_TRUE(w.cbo(21)->isEnabled());
  EXPECT_TRUE(w.cmd(193)->isEnabled());
  // A team too large ends the load with a box that names the driver and the
  // file; one that is no number ends it the same way.
  dialogs_->Clear();
  ASSERT_TRUE(testsupport::Choose(w.cbo(0), w.drivers.DriverNames[6]));
  ASSERT_EQ(dialogs_->shown().size(), 1) << Texts().toStdString();
  EXPECT_EQ(dialogs_->shown()[0].text,
            testsupport::WithPath("6\nOverflow (team_number of " + w.drivers.DriverNames[6] + ", driver_7)",
                                  DriverWorkingCopy));
  dialogs_->Clear();
  ASSERT_TRUE(testsupport::Choose(w.cbo(0), w.drivers.DriverNames[5]));
  EXPECT_EQ(dialogs_->shown().size(), 1) << Texts().toStdString();
  EXPECT_EQ(w.drivers.SelectedDriverSection, QStringLiteral("driver_6"));
  EXPECT_FALSE(w.hsc(17)->isEnabled());
  EXPECT_FALSE(w.cbo(21)->isEnabled());
}

// A helmet colour that is no number stops only the identity panel's fill:
// one box naming the key and the driver, the panel's texts not shown, the
// sliders loaded and the page still writable.
TEST_F(DriverPageTest, AnUnreadableHelmetColourStopsTheIdentityPanel) {
  SetSimValue(5, "helmet_color", "red");
  frmAI& w = Open();
  Show(w, 3);
  const QString shownBefore = w.lbl(56)->text();
  dialogs_->Clear();
  ASSERT_TRUE(testsupport::Choose(w.cbo(0), w.drivers.DriverNames[4]));
  ASSERT_EQ(dialogs_->shown().size(), 1) << Texts().toStdString();
  EXPECT_TRUE(dialogs_->shown()[0].text.contains("helmet_color of " + w.drivers.DriverNames[4] + ", driver_5"))
      << Texts().toStdString();
  EXPECT_EQ(w.lbl(56)->text(), shownBefore);
  EXPECT_EQ(w.drivers.SelectedDriverSection, QStringLiteral("driver_5"));
  EXPECT_FALSE(w.drivers.PageBroken);
  for (int s = 4; s <= 23; ++s) EXPECT_TRUE(w.hsc(s)->isEnabled()) << s;
  // The next driver's panel is whole again.
  ASSERT_TRUE(testsupport::Choose(w.cbo(0), w.drivers.DriverNames[5]));
  EXPECT_EQ(w.lbl(56)->text(), w.drivers.DriverNames[5]);
}

// A file that holds no driver records (an AI file, an empty, binary or UTF-16
// file): one box that names the file as no complete driver file.
TEST_F(DriverPageTest, AFileThatIsNoDriverFileGivesOneBox) {
  QByteArray binary;
  for (int i = 0; i < 512; ++i) binary.append(char((i * 37) % 256));
  const QByteArray utf16 = QByteArray("\xff\xfe", 2) +
                           QByteArray(reinterpret_cast<const char*>(u"[driver_1]\r\nteam_number = 1\r\n"), 58);
  for (const QByteArray& bytes : {QByteArray("[general]\r\nnationality = 3\r\n"), QByteArray(), binary, utf16}) {
    SCOPED_TRACE(bytes.left(12).toHex().toStdString());
    window.reset();
    dialogs_->Clear();
    QFile::remove(sim + QStringLiteral("driver.vesk"));  // no leftover of the run before
    testsupport::WriteBytes(sim + QStringLiteral("driver.ini"), bytes);
    frmAI& w = Open();
    ASSERT_EQ(dialogs_->shown().size(), 1) << Texts().toStdString();
    EXPECT_TRUE(dialogs_->shown()[0].text.startsWith(
        QStringLiteral("33 of the values in the file %1 are missing or are not numbers, so it does not look like a "
                       "complete driver file.")
            .arg(QDir::toNativeSeparators(DriverFilePath))))
        << Texts().toStdString();
    EXPECT_EQ(w.cbo(0)->count(), 19);
    EXPECT_TRUE(w.drivers.DriverNames.contains(QStringLiteral("Not Found! Not Found!")));
    EXPECT_FALSE(w.hsc(4)->isEnabled());
  }
}

// A record whose codes read but whose values are missing: the slider reports
// become one box.
TEST_F(DriverPageTest, ManyMissingValuesGiveOneBox) {
  QByteArray bytes = testsupport::ReadBytes(sim + QStringLiteral("driver.ini"));
  const QByteArray header = "[ driver_3 ]\r\n";
  const int from = int(bytes.indexOf(header)), to = int(bytes.indexOf("[ driver_4 ]"));
  bytes.replace(from, to - from,
                header +
                    "team_number = 4\r\nnationality = 12\r\nhelmet_color = 1\r\n"
                    "car_number = 20\r\nfirst_name = Zeno\r\nlast_name = Other\r\n\r\n");
  testsupport::WriteBytes(sim + QStringLiteral("driver.ini"), bytes);
  frmAI& w = Open();
  dialogs_->Clear();
  Show(w, 3);
  ASSERT_EQ(dialogs_->shown().size(), 1) << Texts().toStdString();
  EXPECT_TRUE(dialogs_->shown()[0].text.contains(QStringLiteral("complete driver file")));
  EXPECT_FALSE(w.hsc(4)->isEnabled());
}

TEST_F(DriverPageTest, AStoredCarNumberTheListCannotShowLeavesNoChoice) {
  SetSimValue(3, "car_number", "07");
  frmAI& w = Open();
  Show(w, 3);
  EXPECT_EQ(w.cbo(22)->currentIndex(), -1);
  EXPECT_EQ(w.lbl(53)->text(), QStringLiteral("07"));
  // The identity save leaves it as stored.
  ASSERT_TRUE(testsupport::Choose(w.cbo(1), QStringLiteral("Red")));
  testsupport::Click(w.cmd(7));
  EXPECT_EQ(Copy(3, "car_number"), QStringLiteral("07"));
  EXPECT_EQ(Copy(3, "helmet_color"), QStringLiteral("13"));
}

}  // namespace
}  // namespace driverstest
