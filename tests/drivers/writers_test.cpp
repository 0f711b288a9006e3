// The page's writers: the slider panels, the identity panel with its team
// renumbering and car-number exchange, "Single-Team Race" (every driver into
// one team), and a working copy that cannot be written.
#include "driverpage_fixture.h"
#include "platform/files.h"

namespace driverstest {
namespace {

// Every team's drivers hold team_order 1, 2, 3 ... in driver order.
void ExpectTeamsNumbered(const std::function<QString(int, const char*)>& value, std::initializer_list<int> teams) {
  for (int team : teams) {
    int counter = 1;
    for (int n = 1; n <= 19; ++n)
      if (value(n, "team_number") == QString::number(team))
        EXPECT_EQ(value(n, "team_order"), QString::number(counter++)) << "team " << team << " driver " << n;
  }
}

TEST_F(DriverPageTest, SavingTheChancesWritesWholeNumbersIntoTheShownDriver) {
  frmAI& w = Open();
  Show(w, 3);
  testsupport::DragTo(w.hsc(9), 41);
  EXPECT_EQ(w.lbl(32)->text(), QStringLiteral("41%"));
  ASSERT_TRUE(w.cmd(2)->isEnabled());
  EXPECT_FALSE(w.saving.DriverFileChanged);
  testsupport::Click(w.cmd(2));
  EXPECT_FALSE(w.cmd(2)->isEnabled());
  EXPECT_TRUE(w.saving.DriverFileChanged);
  EXPECT_EQ(Copy(3, "chance_oil_leak"), QStringLiteral("41"));
  EXPECT_EQ(Copy(3, "chance_brake_failure"), QStringLiteral("30"));  // "30.000000" before
  EXPECT_EQ(Copy(4, "chance_oil_leak"), QStringLiteral("50.000000"));
}

TEST_F(DriverPageTest, SavingTheCharacterWritesTheLabelsText) {
  frmAI& w = Open();
  Show(w, 3);
  testsupport::DragTo(w.hsc(23), 10125);
  testsupport::DragTo(w.hsc(22), 40);
  testsupport::Click(w.cmd(4));
  EXPECT_EQ(Copy(3, "hype"), QStringLiteral("1.012500"));
  EXPECT_EQ(Copy(3, "global_hype_scaling"), QStringLiteral("0.040000"));
  EXPECT_EQ(Copy(3, "aggression"), QStringLiteral("0.990000"));
  EXPECT_FALSE(w.cmd(4)->isEnabled());
}

TEST_F(DriverPageTest, ADisabledSliderKeepsItsStoredText) {
  SetSimValue(3, "aggression", "1.200000");
  frmAI& w = Open();
  dialogs_->AnswerNo();
  Show(w, 3);
  testsupport::DragTo(w.hsc(18), 1010);
  testsupport::Click(w.cmd(4));
  EXPECT_EQ(Copy(3, "aggression"), QStringLiteral("1.200000"));
  EXPECT_EQ(Copy(3, "alertness"), QStringLiteral("1.010000"));
}

// A save that writes nothing never clears the mark of edits saved before.
TEST_F(DriverPageTest, ASaveThatWritesNothingKeepsTheChangedMark) {
  frmAI& w = Open();
  Show(w, 3);
  testsupport::DragTo(w.hsc(17), 1000);
  testsupport::Click(w.cmd(4));
  ASSERT_TRUE(w.saving.DriverFileChanged);
  for (int s = 4; s <= 16; ++s) w.drivers.Sliders[s].enabled = false;
  const QByteArray before = CopyBytes();
  w.cmd(2)->setEnabled(true);
  testsupport::Click(w.cmd(2));
  EXPECT_TRUE(w.saving.DriverFileChanged);
  EXPECT_EQ(CopyBytes(), before);
}

TEST_F(DriverPageTest, ATeamChangeRenumbersBothTeams) {
  frmAI& w = Open();
  Show(w, 3);  // Ferrari (4)
  ASSERT_TRUE(testsupport::Choose(w.cbo(21), QStringLiteral("BRM")));
  EXPECT_TRUE(w.drivers.DriverTeamChanged);
  EXPECT_TRUE(w.cmd(7)->isEnabled());
  EXPECT_EQ(w.img(18)->toolTip(), QStringLiteral(" British BRM Driver "));
  testsupport::Click(w.cmd(7));
  EXPECT_FALSE(w.drivers.DriverTeamChanged);
  EXPECT_FALSE(w.cmd(7)->isEnabled());
  EXPECT_TRUE(w.saving.DriverFileChanged);
  EXPECT_EQ(Copy(3, "team_number"), QStringLiteral("1"));
  EXPECT_EQ(Copy(3, "helmet_color"), QStringLiteral("14"));
  ExpectTeamsNumbered([this](int n, const char* k) { return Copy(n, k); }, {1, 4});
  EXPECT_TRUE(dialogs_->shown().isEmpty()) << Texts().toStdString();
}

// A driver after the shown one whose team is no number: the team change is
// written, both renumberings stop at him, and one critical box names him.
TEST_F(DriverPageTest, ATeamChangeNamesTheDriverWhoseTeamIsUnreadableOnce) {
  SetSimValue(9, "team_number", "x");
  frmAI& w = Open();
  Show(w, 3);
  dialogs_->Clear();
  ASSERT_TRUE(testsupport::Choose(w.cbo(21), QStringLiteral("BRM")));
  testsupport::Click(w.cmd(7));
  ASSERT_EQ(dialogs_->shown().size(), 1);
  EXPECT_EQ(dialogs_->shown()[0].text, testsupport::WithPath("13 Type mismatch (team_number of " +
                                                                 w.drivers.DriverNames[8] + ", driver_9)",
                                                             DriverWorkingCopy));
  EXPECT_EQ(Copy(3, "team_number"), QStringLiteral("1"));
  EXPECT_FALSE(w.cmd(7)->isEnabled());
}

TEST_F(DriverPageTest, TheCarNumberOfAnotherDriverIsExchanged) {
  frmAI& w = Open();
  Show(w, 3);  // car 20; driver 1 holds 5
  ASSERT_TRUE(testsupport::Choose(w.cbo(22), QStringLiteral("5")));
  testsupport::Click(w.cmd(7));
  EXPECT_EQ(Copy(3, "car_number"), QStringLiteral("5"));
  EXPECT_EQ(Copy(1, "car_number"), QStringLiteral("20"));
  ASSERT_EQ(dialogs_->shown().size(), 1);
  const QString third = w.drivers.DriverNames[2], first = w.drivers.DriverNames[0];
  EXPECT_EQ(dialogs_->shown()[0].text, QStringLiteral("You have just assigned Car Number 5 to ") + third +
                                           QStringLiteral(".\r\nThis number had previously been assigned to ") + first +
                                           QStringLiteral(".\r\n") + first + QStringLiteral(" has been assigned ") +
                                           third + QStringLiteral("'s old number (20)."));
}

TEST_F(DriverPageTest, AFreeOrUnchangedCarNumberNeedsNoMessage) {
  frmAI& w = Open();
  Show(w, 3);
  ASSERT_TRUE(testsupport::Choose(w.cbo(22), QStringLiteral("99")));
  testsupport::Click(w.cmd(7));
  EXPECT_EQ(Copy(3, "car_number"), QStringLiteral("99"));
  // The same number again: a helmet change writes, the number stays.
  ASSERT_TRUE(testsupport::Choose(w.cbo(1), QStringLiteral("Gold")));
  testsupport::Click(w.cmd(7));
  EXPECT_EQ(Copy(3, "car_number"), QStringLiteral("99"));
  EXPECT_EQ(Copy(3, "helmet_color"), QStringLiteral("3"));
  EXPECT_TRUE(dialogs_->shown().isEmpty()) << Texts().toStdString();
}

TEST_F(DriverPageTest, SpecRacePutsEveryDriverIntoTheChosenTeam) {
  frmAI& w = Open();
  Show(w, 3);
  ASSERT_TRUE(testsupport::Choose(w.cbo(21), QStringLiteral("Cooper")));
  testsupport::Click(w.cmd(193));
  for (int n = 1; n <= 19; ++n) {
    EXPECT_EQ(Copy(n, "team_number"), QStringLiteral("2"));
    EXPECT_EQ(Copy(n, "team_order"), QString::number(n));
  }
  EXPECT_FALSE(w.drivers.DriverTeamChanged);
  EXPECT_TRUE(w.saving.DriverFileChanged);
  EXPECT_TRUE(dialogs_->shown().isEmpty());
}

// A stored team that is no number ends the save before its first write, with one box;
// the edits stay pending for the save prompt, the button stays off.
TEST_F(DriverPageTest, AnUnreadableStoredTeamWritesNothing) {
  frmAI& w = Open();
  Show(w, 3);
  ASSERT_TRUE(testsupport::Choose(w.cbo(21), QStringLiteral("BRM")));
  ASSERT_EQ(platform::ini::WriteValue(DriverWorkingCopy, "driver_3", "team_number", "x"), 0);
  const QByteArray before = CopyBytes();
  testsupport::Click(w.cmd(7));
  EXPECT_EQ(dialogs_->shown().size(), 1) << Texts().toStdString();
  EXPECT_EQ(CopyBytes(), before);
  EXPECT_FALSE(w.cmd(7)->isEnabled());
  EXPECT_TRUE(w.drivers.DriverTeamChanged);
  EXPECT_FALSE(w.saving.DriverFileChanged);
}

// A working copy that cannot be written stays byte for byte; one message
// each time, the edits stay pending.
TEST_F(DriverPageTest, AReadOnlyWorkingCopyKeepsTheEditsPending) {
  frmAI& w = Open();
  Show(w, 3);
  const QByteArray before = CopyBytes();
  platform::files::SetReadOnly(DriverWorkingCopy, true);
  testsupport::DragTo(w.hsc(9), 41);
  testsupport::Click(w.cmd(2));
  EXPECT_TRUE(w.cmd(2)->isEnabled());
  ASSERT_TRUE(testsupport::Choose(w.cbo(21), QStringLiteral("BRM")));
  testsupport::Click(w.cmd(7));
  EXPECT_TRUE(w.cmd(7)->isEnabled());
  EXPECT_TRUE(w.drivers.DriverTeamChanged);
  testsupport::Click(w.cmd(193));
  EXPECT_EQ(dialogs_->Texts(), QStringList(3, testsupport::WithPath(UnableToWriteText, DriverWorkingCopy)));
  EXPECT_EQ(CopyBytes(), before);
  EXPECT_FALSE(w.saving.DriverFileChanged);
  platform::files::SetReadOnly(DriverWorkingCopy, false);
}

}  // namespace
}  // namespace driverstest
