// The driver pages' save prompts: choosing another driver, leaving the tab,
// another driver file, a file type, "Like File", closing, the new-driver-file
// panel (overwrite mode), with both answers.
#include "driverpage_fixture.h"
#include "files/filemanagement.h"
#include "platform/files.h"

namespace driverstest {
namespace {

using namespace tavrin::files;

QString SimValue(const QString& sim, int driver, const char* key) {
  return GetIniValue(QStringLiteral("driver_%1").arg(driver), QString::fromLatin1(key),
                     sim + QStringLiteral("driver.ini"));
}

TEST_F(DriverPageTest, AnotherDriverOffersTheShownDriversEdits) {
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    window.reset();
    frmAI& w = Open();
    Show(w, 3);
    testsupport::DragTo(w.hsc(9), 42);
    ASSERT_TRUE(testsupport::Choose(w.cbo(22), QStringLiteral("77")));
    dialogs_->Clear();
    if (yes)
      dialogs_->AnswerYes();
    else
      dialogs_->AnswerNo();
    ASSERT_TRUE(testsupport::Choose(w.cbo(0), w.drivers.DriverNames[7]));
    // One question, naming the driver being left; the reload asks nothing more.
    ASSERT_EQ(dialogs_->shown().size(), 1) << Texts().toStdString();
    EXPECT_EQ(dialogs_->shown()[0].text, drivers::DetailsQuestion(w.drivers.DriverNames[2]));
    EXPECT_EQ(dialogs_->shown()[0].yesNo.myWidth, 4300);
    EXPECT_EQ(dialogs_->shown()[0].yesNo.myHeight, 1700);
    EXPECT_EQ(Copy(3, "chance_oil_leak"), yes ? QStringLiteral("42") : QStringLiteral("35.000000"));
    EXPECT_EQ(Copy(3, "car_number"), yes ? QStringLiteral("77") : QStringLiteral("20"));
    EXPECT_EQ(Copy(8, "chance_oil_leak"), QStringLiteral("35.000000"));
    EXPECT_EQ(w.saving.DriverFileChanged, yes);
    EXPECT_EQ(w.drivers.SelectedDriverSection, QStringLiteral("driver_8"));
    for (int b : {2, 4, 7}) EXPECT_FALSE(w.cmd(b)->isEnabled()) << b;
    EXPECT_FALSE(w.drivers.DriverTeamChanged);
  }
}

TEST_F(DriverPageTest, LeavingTheDriverTabOffersTheEdits) {
  frmAI& w = Open();
  Show(w, 3);
  testsupport::DragTo(w.hsc(17), 1001);
  dialogs_->AnswerNo();
  testsupport::ClickTab(w.tabDrivers(0), 2);
  ASSERT_EQ(dialogs_->shown().size(), 1) << Texts().toStdString();
  // No: the page shows the file's value again.
  EXPECT_EQ(w.hsc(17)->value(), 990);
  EXPECT_FALSE(w.cmd(4)->isEnabled());
  // Coming back and leaving again asks nothing.
  testsupport::ClickTab(w.tabDrivers(0), 1);
  testsupport::ClickTab(w.tabDrivers(0), 0);
  EXPECT_EQ(dialogs_->shown().size(), 1);
}

// The moves are asked about first, the details second; the details are
// written first, into the shown driver's record.
TEST_F(DriverPageTest, ThePromptAsksAboutTheMovesThenTheDetails) {
  frmAI& w = Open();
  Show(w, 3);
  const QString name = w.drivers.DriverNames[2];
  testsupport::DragTo(w.hsc(17), 1011);
  ChooseRow(w, 2);
  testsupport::Click(w.cmd(188));
  testsupport::Click(w.cmd(188));
  dialogs_->AnswerYes();
  dialogs_->AnswerYes();
  ASSERT_TRUE(testsupport::Choose(w.cbo(0), w.drivers.DriverNames[7]));
  EXPECT_EQ(dialogs_->Texts(), QStringList({LoadResString(187), drivers::DetailsQuestion(name)}));
  EXPECT_EQ(Copy(1, "first_name") + QLatin1Char(' ') + Copy(1, "last_name"), name);
  EXPECT_EQ(Copy(1, "aggression"), QStringLiteral("1.011000"));
  EXPECT_FALSE(w.drivers.BumpOrderChanged);
  EXPECT_EQ(w.lst(0)->currentRow(), -1);
}

TEST_F(DriverPageTest, ClosingOffersTheEditsThenTheOverwrite) {
  frmAI& w = Open();
  Show(w, 3);
  // The window forgets its driver names as it closes.
  const QString name = w.drivers.DriverNames[2];
  testsupport::DragTo(w.hsc(9), 44);
  dialogs_->AnswerYes();  // shut down
  dialogs_->AnswerYes();  // save the details
  dialogs_->AnswerYes();  // overwrite the simulation's files
  EXPECT_TRUE(w.close());
  EXPECT_EQ(SimValue(sim, 3, "chance_oil_leak"), QStringLiteral("44"));
  EXPECT_TRUE(dialogs_->Texts().contains(drivers::DetailsQuestion(name)));
}

TEST_F(DriverPageTest, AnotherDriverFileOffersTheEditsFirst) {
  const QString other = sim + QStringLiteral("driver_other.ini");
  platform::files::CopyFile(sim + QStringLiteral("driver.ini"), other);
  frmAI& w = Open();
  Show(w, 3);
  testsupport::DragTo(w.hsc(9), 45);
  dialogs_->AnswerYes();  // save the details
  dialogs_->AnswerNo();   // but leave the chosen file as it is
  GetNewDriverFile(w, other);
  EXPECT_EQ(dialogs_->shown().size(), 2) << Texts().toStdString();
  EXPECT_EQ(DriverFilePath, other);
  EXPECT_EQ(SimValue(sim, 3, "chance_oil_leak"), QStringLiteral("35.000000"));
  EXPECT_FALSE(w.cmd(2)->isEnabled());
  // The edit went into the old file's working copy, which the chosen file did not take.
  EXPECT_EQ(GetIniValue(QStringLiteral("driver_3"), QStringLiteral("chance_oil_leak"), other),
            QStringLiteral("35.000000"));
}

// Another AI file leaves the driver page, its values and its pending edits alone.
TEST_F(DriverPageTest, AnotherAIFileLeavesTheDriverPageShown) {
  const QString other = sim + QStringLiteral("ai_other.ini");
  platform::files::CopyFile(sim + QStringLiteral("orvo_ai.ini"), other);
  frmAI& w = Open();
  Show(w, 3);
  testsupport::DragTo(w.hsc(9), 48);
  GetNewAIFile(w, other);
  EXPECT_TRUE(dialogs_->shown().isEmpty()) << Texts().toStdString();
  EXPECT_EQ(AIFilePath, other);
  EXPECT_EQ(w.lbl(32)->text(), QStringLiteral("48%"));
  EXPECT_EQ(w.lbl(66)->text(), QStringLiteral("0.990000"));
  EXPECT_EQ(w.lbl(41)->text(), QStringLiteral("32%"));
  EXPECT_EQ(w.lbl(56)->text(), w.drivers.DriverNames[2]);
  EXPECT_EQ(w.lbl(54)->text(), QStringLiteral("3"));
  EXPECT_TRUE(w.cmd(2)->isEnabled());
}

// The new-driver-file panel and the file types replace the working copy:
// pending edits are offered in overwrite mode first, and a Yes commits them
// to the chosen file, so they are kept; nothing goes into the new copy.
TEST_F(DriverPageTest, AFileTypeOffersTheEditsAndCommitsThem) {
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    window.reset();
    defaults::WriteDefaultDriverFile(sim + QStringLiteral("driver.ini"));
    frmAI& w = Open();
    Show(w, 3);
    testsupport::DragTo(w.hsc(9), 46);
    w.opt(15)->click();  // the driver file
    w.opt(17)->click();  // like a file type: " 1967"
    ASSERT_EQ(w.cbo(11)->currentText(), QStringLiteral(" 1967"));
    dialogs_->Clear();
    if (yes)
      dialogs_->AnswerYes();
    else
      dialogs_->AnswerNo();
    ApplyFileLike(w);
    ASSERT_EQ(dialogs_->shown().size(), 1) << Texts().toStdString();
    EXPECT_EQ(SimValue(sim, 3, "chance_oil_leak"), yes ? QStringLiteral("46") : QStringLiteral("35.000000"));
    // The working copy is the 1967 file, untouched by the old page.
    EXPECT_NE(Copy(3, "chance_oil_leak"), QStringLiteral("46"));
    EXPECT_TRUE(w.saving.DriverFileChanged);
    EXPECT_FALSE(w.cmd(2)->isEnabled());
  }
}

TEST_F(DriverPageTest, LikeFileOffersTheEditsFirst) {
  const QString other = sim + QStringLiteral("driver_other.ini");
  platform::files::CopyFile(sim + QStringLiteral("driver.ini"), other);
  frmAI& w = Open();
  Show(w, 3);
  testsupport::DragTo(w.hsc(9), 47);
  w.opt(15)->click();
  w.opt(16)->click();
  w.txt(7)->setText(other);
  dialogs_->AnswerYes();
  ApplyFileLike(w);
  EXPECT_EQ(dialogs_->shown().size(), 1) << Texts().toStdString();
  EXPECT_EQ(SimValue(sim, 3, "chance_oil_leak"), QStringLiteral("47"));
  EXPECT_EQ(Copy(3, "chance_oil_leak"), QStringLiteral("35.000000"));
}

TEST_F(DriverPageTest, TheNewDriverFilePanelAsksInOverwriteMode) {
  frmAI& w = Open();
  ChooseRow(w, 4);
  testsupport::Click(w.cmd(188));
  dialogs_->AnswerYes();
  ShowNewDriverFilePanel(w);
  EXPECT_EQ(dialogs_->Texts(), QStringList{LoadResString(119)});
  // Saved and committed at once.
  EXPECT_EQ(SimValue(sim, 4, "first_name"), Copy(4, "first_name"));
  EXPECT_EQ(testsupport::ReadBytes(sim + QStringLiteral("driver.ini")), CopyBytes());
  EXPECT_FALSE(w.saving.DriverFileChanged);
  EXPECT_FALSE(w.saving.DriverCommitFailed);
}

}  // namespace
}  // namespace driverstest
