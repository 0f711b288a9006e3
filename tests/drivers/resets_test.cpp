// The game-default resets of the driver page: the shown driver's values come
// back as pending edits by name, whatever the slot; nothing is written.
#include <QScrollBar>

#include "defaults/gamedefaults.h"
#include "driverpage_fixture.h"
#include "platform/files.h"

namespace driverstest {
namespace {

constexpr int kChanceSliders[13] = {11, 12, 10, 4, 5, 6, 7, 8, 9, 13, 14, 15, 16};

const defaults::GameDefaultDriver& Row(int slot) { return defaults::GameDefaultDriverValues()[size_t(slot - 1)]; }

TEST_F(DriverPageTest, EachResetPutsTheGameDefaultsBackAsPendingEdits) {
  frmAI& w = Open();
  Show(w, 14);
  const QByteArray before = CopyBytes();
  testsupport::DragTo(w.hsc(4), 90);
  testsupport::DragTo(w.hsc(23), 9700);
  testsupport::DragTo(w.hsc(22), 900);
  ASSERT_TRUE(testsupport::Choose(w.cbo(21), QStringLiteral("Ferrari")));
  ASSERT_TRUE(testsupport::Choose(w.cbo(1), QStringLiteral("Gold")));
  testsupport::Click(w.cmd(2));
  testsupport::Click(w.cmd(4));
  testsupport::Click(w.cmd(7));
  const QByteArray edited = CopyBytes();
  ASSERT_NE(edited, before);

  testsupport::Click(w.cmd(1));
  for (size_t i = 0; i < 13; ++i) EXPECT_EQ(w.hsc(kChanceSliders[i])->value(), Row(14).chances[i]);
  EXPECT_TRUE(w.cmd(2)->isEnabled());
  EXPECT_FALSE(w.cmd(4)->isEnabled());
  testsupport::Click(w.cmd(3));
  EXPECT_EQ(w.hsc(23)->value(), 10125);  // "1.012500"
  EXPECT_EQ(w.hsc(22)->value(), 125);
  EXPECT_TRUE(w.cmd(4)->isEnabled());
  testsupport::Click(w.cmd(5));
  EXPECT_EQ(w.cbo(21)->currentData().toInt(), Row(14).team);
  EXPECT_EQ(w.cbo(1)->currentIndex(), 7);  // helmet colour 2, "Green (dark)"
  EXPECT_TRUE(w.drivers.DriverTeamChanged);
  EXPECT_TRUE(w.drivers.HelmetColorChanged);
  EXPECT_TRUE(w.cmd(7)->isEnabled());
  EXPECT_EQ(CopyBytes(), edited);
  EXPECT_TRUE(dialogs_->Texts().isEmpty()) << Texts().toStdString();
}

TEST_F(DriverPageTest, TeamAndHelmetResetsFindTheirListPlaces) {
  frmAI& w = Open();
  struct Case {
    int slot, teamPosition, helmetPosition;
  } cases[] = {{6, 5, 14}, {1, 6, 1}, {2, 0, 4}, {7, 2, 3}};  // Honda 6 at 5, Lotus 5 at 6; Gold 3 at 4, 8 at 3
  bool edited = false;
  for (const Case& c : cases) {
    if (edited) dialogs_->AnswerNo();  // leaving the edited driver: discard
    edited = true;
    Show(w, c.slot);
    ASSERT_TRUE(testsupport::Choose(w.cbo(21), QStringLiteral("Eagle")));
    ASSERT_TRUE(testsupport::Choose(w.cbo(1), QStringLiteral("Black")));
    testsupport::Click(w.cmd(5));
    EXPECT_EQ(w.cbo(21)->currentIndex(), c.teamPosition) << c.slot;
    EXPECT_EQ(w.cbo(21)->currentData().toInt(), Row(c.slot).team) << c.slot;
    EXPECT_EQ(w.cbo(1)->currentIndex(), c.helmetPosition) << c.slot;
    EXPECT_EQ(w.cbo(1)->currentData().toInt(), Row(c.slot).helmetColor) << c.slot;
  }
}

TEST_F(DriverPageTest, ResetsGoByNameNotBySlot) {
  // Slot 3 holds the driver of slot 14 (as after a bump or an import).
  const auto& d14 = Row(14);
  SetSimValue(3, "first_name", d14.fullName.section(QLatin1Char(' '), 0, 0).toUtf8());
  SetSimValue(3, "last_name", d14.fullName.section(QLatin1Char(' '), 1).toUtf8());
  frmAI& w = Open();
  Show(w, 3);
  testsupport::Click(w.cmd(6));
  EXPECT_EQ(w.hsc(23)->value(), 10125);
  for (size_t i = 0; i < 13; ++i) EXPECT_EQ(w.hsc(kChanceSliders[i])->value(), d14.chances[i]);
  EXPECT_EQ(w.cbo(21)->currentData().toInt(), d14.team);
  EXPECT_TRUE(w.cmd(2)->isEnabled());
  EXPECT_TRUE(w.cmd(4)->isEnabled());
  EXPECT_TRUE(w.cmd(7)->isEnabled());
}

TEST_F(DriverPageTest, AResetOfTheValuesAlreadyShownEnablesNothing) {
  frmAI& w = Open();
  Show(w, 5);
  for (int button : {1, 3, 5}) testsupport::Click(w.cmd(button));
  EXPECT_FALSE(w.cmd(2)->isEnabled());
  EXPECT_FALSE(w.cmd(4)->isEnabled());
  EXPECT_FALSE(w.cmd(7)->isEnabled());
}

TEST_F(DriverPageTest, AnUnknownDriverGetsTheMessageOncePerResetAndNothingChanges) {
  const QString name = Row(2).fullName;
  SetSimValue(2, "first_name", name.section(QLatin1Char(' '), 0, 0).toUpper().toUtf8());  // differs in case only
  frmAI& w = Open();
  Show(w, 2);
  const int aggression = w.hsc(17)->value();
  testsupport::DragTo(w.hsc(17), aggression + 5);
  testsupport::Click(w.cmd(4));
  const QByteArray bytes = CopyBytes();
  testsupport::Click(w.cmd(6));
  EXPECT_EQ(dialogs_->Texts(), QStringList(3, QStringLiteral("There are no default values recorded for this driver.")));
  EXPECT_EQ(w.hsc(17)->value(), aggression + 5);
  EXPECT_FALSE(w.cmd(4)->isEnabled());
  EXPECT_FALSE(w.cmd(7)->isEnabled());
  EXPECT_EQ(CopyBytes(), bytes);
}

// The resets go by the driver the chooser cbo(0) holds, however he came to
// be there: the first listed on a page made after the load, a choice, or the
// shown driver kept when his edits could not be written.
TEST_F(DriverPageTest, ResetsFollowTheDriverTheChooserHolds) {
  enum class How { FirstListed, Chosen, KeptBack };
  const struct Case {
    const char* name;
    How how;
  } cases[] = {{"first listed", How::FirstListed}, {"chosen", How::Chosen}, {"kept back", How::KeptBack}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window.reset();
    dialogs_->Clear();
    frmAI& w = StartAndLoad();
    ASSERT_FALSE(w.pages.Made(drivers::kPage));
    w.show();
    testsupport::ClickTab(w.tabDrivers(0), 1);
    int slot = w.cbo(0)->currentData().toInt();
    if (c.how == How::Chosen) {
      Show(w, 8);
      slot = 8;
    } else if (c.how == How::KeptBack) {
      Show(w, 3);
      testsupport::DragTo(w.hsc(9), 42);
      platform::files::SetReadOnly(DriverWorkingCopy, true);
      dialogs_->AnswerYes();
      // The choice as the list makes it; the chooser then goes back to driver 3.
      w.cbo(0)->setCurrentIndex(w.cbo(0)->findText(w.drivers.DriverNames[7]));
      platform::files::SetReadOnly(DriverWorkingCopy, false);
      ASSERT_EQ(w.drivers.SelectedDriverSection, QStringLiteral("driver_3"));
      ASSERT_EQ(w.cbo(0)->currentData().toInt(), 3);
      slot = 3;
    }
    testsupport::Click(w.cmd(1));
    for (size_t i = 0; i < 13; ++i) EXPECT_EQ(w.hsc(kChanceSliders[i])->value(), Row(slot).chances[i]) << i;
  }
}

}  // namespace
}  // namespace driverstest
