// The Bump Order list: moves, "Show Bump Driver" and the save.
#include "driverpage_fixture.h"
#include "platform/files.h"

namespace driverstest {
namespace {

TEST_F(DriverPageTest, MovesAndASaveRenumberTheDrivers) {
  frmAI& w = Open();
  const QByteArray before = CopyBytes();
  const QString last = w.drivers.DriverNames[18];
  ChooseRow(w, 18);
  EXPECT_TRUE(w.cmd(188)->isEnabled());
  EXPECT_FALSE(w.cmd(189)->isEnabled());  // the last entry cannot go down
  EXPECT_TRUE(w.chk(19)->isEnabled());
  testsupport::Click(w.cmd(188));
  testsupport::Click(w.cmd(188));
  EXPECT_EQ(w.lst(0)->currentRow(), 16);
  EXPECT_EQ(w.lst(0)->item(16)->text(), last);
  EXPECT_TRUE(w.drivers.BumpOrderChanged);
  EXPECT_TRUE(w.cmd(7)->isEnabled());
  EXPECT_EQ(CopyBytes(), before);  // nothing written yet

  const QList<int> order = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 19, 17, 18};
  const QByteArray expected = drivers::BuildBumpedFile(drivers::DriverDocument(before), order);
  testsupport::Click(w.cmd(7));
  EXPECT_EQ(CopyBytes(), expected);
  EXPECT_EQ(Copy(17, "first_name") + QLatin1Char(' ') + Copy(17, "last_name"), last);
  EXPECT_EQ(w.drivers.DriverNames[16], last);
  EXPECT_TRUE(w.saving.DriverFileChanged);
  EXPECT_FALSE(w.drivers.BumpOrderChanged);
  EXPECT_FALSE(w.cmd(7)->isEnabled());
  // The lists follow the new numbering; the Bump Order list starts again.
  EXPECT_EQ(w.cbo(0)->currentIndex(), 0);
  EXPECT_EQ(w.lst(0)->currentRow(), -1);
  EXPECT_FALSE(w.chk(19)->isEnabled());
  EXPECT_FALSE(w.chk(19)->isChecked());
  EXPECT_FALSE(w.cmd(188)->isEnabled());
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(DriverWorkingCopy).path() + QStringLiteral("/driverbump.vesk")));
  EXPECT_TRUE(dialogs_->shown().isEmpty()) << Texts().toStdString();
}

TEST_F(DriverPageTest, TheFirstEntryCannotGoUp) {
  frmAI& w = Open();
  ChooseRow(w, 0);
  EXPECT_FALSE(w.cmd(188)->isEnabled());
  EXPECT_TRUE(w.cmd(189)->isEnabled());
  // cmd(7) runs no bump save while nothing moved.
  const QByteArray before = CopyBytes();
  w.cmd(7)->setEnabled(true);
  testsupport::Click(w.cmd(7));
  EXPECT_EQ(CopyBytes(), before);
}

// "Show Bump Driver" shows the listed driver read-only and keeps the
// identity panel's pending choice and the moves' Save button.
TEST_F(DriverPageTest, ShowBumpDriverKeepsPendingChoices) {
  frmAI& w = Open();
  Show(w, 3);
  ASSERT_TRUE(testsupport::Choose(w.cbo(21), QStringLiteral("BRM")));
  ChooseRow(w, 5);
  testsupport::Click(w.cmd(189));
  testsupport::Click(w.chk(19));
  ASSERT_TRUE(w.chk(19)->isChecked());
  // The moved driver (number 6) is shown in view mode.
  EXPECT_EQ(w.lbl(56)->text(), w.drivers.DriverNames[5]);
  EXPECT_EQ(w.lbl(53)->text(), Copy(6, "car_number"));
  EXPECT_TRUE(w.cbo(21)->isHidden());
  EXPECT_FALSE(w.lbl(55)->isHidden());
  EXPECT_FALSE(w.cmd(193)->isEnabled());
  EXPECT_TRUE(w.drivers.DriverTeamChanged);
  EXPECT_TRUE(w.cmd(7)->isEnabled());
  // Moving keeps it selected and shown.
  testsupport::Click(w.cmd(189));
  EXPECT_EQ(w.lst(0)->currentRow(), 7);
  EXPECT_EQ(w.lbl(56)->text(), w.drivers.DriverNames[5]);
  // Unticking returns to the driver of the selector with the choice still made.
  testsupport::Click(w.chk(19));
  EXPECT_EQ(w.lbl(56)->text(), w.drivers.DriverNames[2]);
  EXPECT_FALSE(w.cbo(21)->isHidden());
  EXPECT_EQ(w.cbo(21)->currentText(), QStringLiteral("BRM"));
  EXPECT_TRUE(w.drivers.DriverTeamChanged);
  EXPECT_TRUE(w.cmd(193)->isEnabled());
}

// cmd(7) with moves and identity edits pending: the identity goes into the
// shown driver's record before the renumbering, wherever that record ends up.
TEST_F(DriverPageTest, TheIdentityIsSavedBeforeTheBumpOrder) {
  frmAI& w = Open();
  Show(w, 3);
  const QString name = w.drivers.DriverNames[2];
  ASSERT_TRUE(testsupport::Choose(w.cbo(1), QStringLiteral("Pink")));
  testsupport::DragTo(w.hsc(17), 1011);
  ChooseRow(w, 2);
  testsupport::Click(w.cmd(188));
  testsupport::Click(w.cmd(188));  // driver 3 to the top
  dialogs_->AnswerYes();           // the details question for the slider edit
  testsupport::Click(w.cmd(7));
  ASSERT_EQ(dialogs_->shown().size(), 1) << Texts().toStdString();
  EXPECT_EQ(dialogs_->shown()[0].text, drivers::DetailsQuestion(name));
  EXPECT_EQ(Copy(1, "first_name") + QLatin1Char(' ') + Copy(1, "last_name"), name);
  EXPECT_EQ(Copy(1, "helmet_color"), QStringLiteral("11"));
  EXPECT_EQ(Copy(1, "aggression"), QStringLiteral("1.011000"));
  EXPECT_NE(Copy(3, "helmet_color"), QStringLiteral("11"));
  for (int b : {2, 4, 7}) EXPECT_FALSE(w.cmd(b)->isEnabled()) << b;
}

TEST_F(DriverPageTest, AFailedBumpSaveLeavesTheCopyAndTheMoves) {
  frmAI& w = Open();
  ChooseRow(w, 4);
  testsupport::Click(w.cmd(188));
  const QByteArray before = CopyBytes();
  platform::files::SetReadOnly(DriverWorkingCopy, true);
  testsupport::Click(w.cmd(7));
  platform::files::SetReadOnly(DriverWorkingCopy, false);
  EXPECT_EQ(CopyBytes(), before);
  EXPECT_EQ(dialogs_->Texts(), QStringList{testsupport::WithPath(UnableToWriteText, DriverWorkingCopy)});
  EXPECT_TRUE(w.drivers.BumpOrderChanged);
  EXPECT_TRUE(w.cmd(7)->isEnabled());
  EXPECT_EQ(w.lst(0)->item(3)->data(Qt::UserRole).toInt(), 5);
  EXPECT_FALSE(w.saving.DriverFileChanged);
}

// The close with moves pending asks about them: a Yes writes the order the
// moves left and the overwrite commits it; a No leaves the file as it was.
TEST_F(DriverPageTest, ClosingWithMovesPendingWritesTheirOrderOrNothing) {
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    window.reset();
    dialogs_->Clear();
    const QString simFile = sim + QStringLiteral("driver.ini");
    defaults::WriteDefaultDriverFile(simFile);
    const QByteArray simBefore = testsupport::ReadBytes(simFile);
    frmAI& w = Open();
    const QByteArray before = CopyBytes();
    ChooseRow(w, 18);
    testsupport::Click(w.cmd(188));
    testsupport::Click(w.cmd(188));
    ChooseRow(w, 0);
    testsupport::Click(w.cmd(189));
    const QList<int> order = {2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 19, 17, 18};
    dialogs_->AnswerYes();  // shut down
    if (yes) {
      dialogs_->AnswerYes();  // write the new order
      dialogs_->AnswerYes();  // overwrite the simulation's files
    } else {
      dialogs_->AnswerNo();
    }
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(dialogs_->Texts().contains(LoadResString(187))) << Texts().toStdString();
    EXPECT_EQ(testsupport::ReadBytes(simFile),
              yes ? drivers::BuildBumpedFile(drivers::DriverDocument(before), order) : simBefore);
    dialogs_->DropUnusedAnswers();
  }
}

}  // namespace
}  // namespace driverstest
