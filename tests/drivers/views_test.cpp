// The Properties view on the real window: the view switch both ways, both
// kinds loaded, labelled, averaged, stepped and saved, and the save prompts
// on changing property, kind, view and tab.
#include <QToolButton>

#include "app/controls.h"
#include "driverpage_fixture.h"
#include "drivers/allproperties.h"
#include "files/filemanagement.h"
#include "platform/files.h"

namespace driverstest {
namespace {

using namespace tavrin::drivers;

// Finds an arrow button by its object name, such as "upd(0).up", among the children of the
// Properties frame; the result is null if there is none.
QToolButton* Arrow(frmAI& w, const char* name) { return w.fra(22)->findChild<QToolButton*>(QLatin1String(name)); }

// The texts in the order shown, so that one comparison covers both content and order.
QStringList Entries(QComboBox* box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out.append(box->itemText(i));
  return out;
}

// Starts each test from the freshly switched view, which shows Aggression of the character kind.
class PropertiesViewTest : public DriverPageTest {
 protected:
  frmAI& OpenProperties() {
    frmAI& w = Open();
    testsupport::Click(w.opt(3));
    return w;
  }
};

TEST_F(PropertiesViewTest, TheSwitchShowsOnePropertyOfAllDriversAndComesBack) {
  frmAI& w = Open();
  EXPECT_TRUE(w.opt(2)->isChecked());
  EXPECT_TRUE(w.opt(4)->isChecked());
  EXPECT_FALSE(w.fra(21)->isVisible());
  EXPECT_FALSE(w.fra(22)->isVisible());
  // Leaves an unsaved edit behind, so that the switch has something to ask about.
  ASSERT_TRUE(testsupport::Choose(w.cbo(21), QStringLiteral("BRM")));
  // Answers are queued before the click that raises the question, because the box is answered
  // while the click is still being handled.
  dialogs_->AnswerNo();
  testsupport::Click(w.opt(3));
  EXPECT_EQ(Texts(), DetailsQuestion(w.drivers.SelectedDriverName));
  EXPECT_FALSE(w.drivers.DriverTeamChanged);
  // Answering No drops the pending edit, so neither the individual page's Save buttons nor that of
  // the new view may be enabled.
  for (int b : {2, 4, 7, 22}) EXPECT_FALSE(w.cmd(b)->isEnabled()) << b;
  EXPECT_TRUE(w.fra(22)->isVisible());
  EXPECT_TRUE(w.fra(21)->isVisible());
  EXPECT_FALSE(w.tabDrivers(3)->isVisible());
  EXPECT_FALSE(w.img(0)->isVisible());
  EXPECT_EQ(Entries(w.cbo(0)), QStringList({"Aggression", "Alertness", "Experience", "Global Hype Scaling", "Hype",
                                            "Qualifying", "Quickness"}));
  EXPECT_EQ(w.cbo(0)->currentText(), "Aggression");
  EXPECT_EQ(w.drivers.ShownAllDriversProperty, "Aggression");
  EXPECT_EQ(w.lbl(169)->text(), "All Drivers");
  EXPECT_FALSE(w.lbl(170)->isVisible());
  for (int n = 1; n <= 19; ++n) {
    // Driver n has slider 52 + n, value label 149 + n and name label 130 + n; driver 1 has
    // hsc(53), lbl(150) and lbl(131). The later tests pick their controls by the same sums.
    EXPECT_EQ(w.hsc(52 + n)->value(), std::lround(Copy(n, "aggression").toDouble() * 1000)) << n;
    // The label keeps six decimals, whatever the shorter text a save writes.
    EXPECT_EQ(w.lbl(149 + n)->text(), platform::vb::Format(Copy(n, "aggression").toDouble(), "0.000000"));
    EXPECT_EQ(w.lbl(130 + n)->text(), w.drivers.DriverNames[n - 1]);
  }
  EXPECT_EQ(w.hsc(53)->minimum(), 960);
  EXPECT_EQ(w.hsc(53)->maximum(), 1040);

  testsupport::Click(w.opt(2));
  EXPECT_FALSE(w.fra(22)->isVisible());
  EXPECT_FALSE(w.fra(21)->isVisible());
  EXPECT_TRUE(w.tabDrivers(3)->isVisible());
  EXPECT_EQ(w.cbo(0)->count(), 19);
  // The shown driver has to be the list's first entry. His number comes from the item's data,
  // because the list place need not be the slot.
  EXPECT_EQ(w.drivers.SelectedDriverSection, DriverSection(w.cbo(0)->itemData(0).toInt()));
  // Still the one question from the way in: going back with nothing edited asks nothing.
  EXPECT_EQ(dialogs_->Texts().size(), 1);
}

TEST_F(PropertiesViewTest, MechanicalValuesAverageStepAndSaveAsWholeNumbers) {
  // Written before the window opens, so that the load finds driver 1 already at the top of the
  // range for the step below.
  SetSimValue(1, "chance_brake_failure", "100");
  frmAI& w = OpenProperties();
  testsupport::Click(w.opt(5));
  EXPECT_EQ(w.cbo(0)->count(), 13);
  EXPECT_EQ(w.cbo(0)->currentText(), "Brake Failure");
  EXPECT_EQ(w.lbl(169)->text(), "Average All Drivers");
  EXPECT_TRUE(w.lbl(170)->isVisible());
  QList<int> positions;
  for (int n = 1; n <= 19; ++n) positions.append(w.hsc(52 + n)->value());
  // The expected average comes from the slider positions, through the function whose rounding
  // propertytables_test.cpp checks.
  EXPECT_EQ(w.lbl(170)->text(), AverageText(positions));
  EXPECT_EQ(w.lbl(150)->text(), "100%");
  EXPECT_FALSE(w.cmd(22)->isEnabled());

  // One click steps the sliders of all drivers together, each within its own range.
  testsupport::Click(Arrow(w, "upd(0).up"));
  EXPECT_EQ(w.hsc(53)->value(), 100);  // at its maximum: stays, silently
  EXPECT_EQ(w.hsc(54)->value(), positions[1] + 1);
  EXPECT_TRUE(dialogs_->Texts().isEmpty());
  // Read again after the step: driver 1 stayed at 100 while others moved, so the old average
  // cannot simply be raised by one.
  positions.clear();
  for (int n = 1; n <= 19; ++n) positions.append(w.hsc(52 + n)->value());
  EXPECT_EQ(w.lbl(170)->text(), AverageText(positions));
  EXPECT_TRUE(w.cmd(22)->isEnabled());
  const QByteArray before = CopyBytes();
  testsupport::Click(w.cmd(22));
  EXPECT_FALSE(w.cmd(22)->isEnabled());
  EXPECT_TRUE(w.saving.DriverFileChanged);
  for (int n = 1; n <= 19; ++n) EXPECT_EQ(Copy(n, "chance_brake_failure"), QString::number(positions[n - 1]));
  // A neighbouring key keeps its six-decimal text, which shows that the save did not rewrite the
  // whole record.
  EXPECT_EQ(Copy(2, "chance_brake_problem"), "15.000000");
  QList<KeyLine> lines;
  for (int n = 1; n <= 19; ++n) lines.append({n, "chance_brake_failure", QByteArray::number(positions[n - 1])});
  // Compares the whole file with the old bytes plus the 19 expected lines, so a change anywhere
  // else fails too.
  EXPECT_EQ(CopyBytes(), WithKeyLines(before, lines));
}

TEST_F(PropertiesViewTest, CharacterValuesSaveInTheShortestText) {
  frmAI& w = OpenProperties();
  ASSERT_TRUE(testsupport::Choose(w.cbo(0), QStringLiteral("Hype")));
  const QByteArray before = CopyBytes();
  // The untouched drivers' values in their shortest text ("1.012500" is "1.0125").
  QList<KeyLine> lines = {{1, "hype", "1.01"}, {2, "hype", "0.995"}};
  // QByteArray::number gives up to six significant digits without trailing zeros, which is the
  // form the save writes. These texts are read before the save, so they are independent of what it
  // does.
  for (int n = 3; n <= 19; ++n) lines.append({n, "hype", QByteArray::number(Copy(n, "hype").toDouble())});
  EXPECT_EQ(w.hsc(53)->minimum(), 9600);
  EXPECT_EQ(w.hsc(53)->maximum(), 10150);
  testsupport::DragTo(w.hsc(53), 10100);
  EXPECT_EQ(w.lbl(150)->text(), "1.010000");
  testsupport::DragTo(w.hsc(54), 9950);
  // One step down and one up must bring every slider back, or the byte comparison below fails.
  // That needs no driver to start at the minimum, where the down step would have no room and the
  // up step would leave him one too high.
  testsupport::Click(Arrow(w, "upd(0).down"));
  testsupport::Click(Arrow(w, "upd(0).up"));
  testsupport::Click(w.cmd(22));
  EXPECT_EQ(Copy(1, "hype"), "1.01");
  EXPECT_EQ(Copy(2, "hype"), "0.995");
  EXPECT_EQ(Copy(3, "hype"), "1");
  EXPECT_EQ(Copy(1, "aggression"), "1.030000");  // other keys untouched
  EXPECT_EQ(CopyBytes(), WithKeyLines(before, lines));
}

TEST_F(PropertiesViewTest, ThePromptNamesTheEditedPropertyBeforeEveryChange) {
  frmAI& w = OpenProperties();
  // Another property: Yes writes the edited one, then the new one loads.
  const QByteArray original = CopyBytes();
  // The expected lines are gathered from the file before the edit. Driver 3 gets "1" because his
  // slider, hsc(55), goes to 1000 and 1000 / 1000 is written without decimals.
  QList<KeyLine> written;
  for (int n = 1; n <= 19; ++n)
    written.append({n, "aggression", n == 3 ? QByteArray("1") : QByteArray::number(Copy(n, "aggression").toDouble())});
  testsupport::DragTo(w.hsc(55), 1000);
  dialogs_->AnswerYes();
  ASSERT_TRUE(testsupport::Choose(w.cbo(0), QStringLiteral("Alertness")));
  EXPECT_EQ(Texts(), AllDriversQuestion("Aggression"));
  EXPECT_EQ(Copy(3, "aggression"), "1");
  EXPECT_EQ(CopyBytes(), WithKeyLines(original, written));  // no key of another property
  EXPECT_EQ(w.drivers.ShownAllDriversProperty, "Alertness");
  // The new property starts clean; the change saved for the old one must not carry over.
  EXPECT_FALSE(w.cmd(22)->isEnabled());
  // Another kind: No writes nothing.
  const QByteArray bytes = CopyBytes();
  // Each round needs a fresh edit, since the question comes only while something is pending.
  testsupport::DragTo(w.hsc(55), 1001);
  dialogs_->AnswerNo();
  testsupport::Click(w.opt(5));
  EXPECT_EQ(dialogs_->Texts().last(), AllDriversQuestion("Alertness"));
  EXPECT_EQ(CopyBytes(), bytes);
  EXPECT_EQ(w.cbo(0)->currentText(), "Brake Failure");
  // The tab, then the view.
  testsupport::DragTo(w.hsc(55), 3);
  dialogs_->AnswerNo();
  testsupport::ClickTab(w.tabDrivers(0), 0);
  EXPECT_EQ(dialogs_->Texts().last(), AllDriversQuestion("Brake Failure"));
  // Coming back to the tab asks nothing, as the No above already ended that edit; the count of
  // boxes below would show an extra one.
  testsupport::ClickTab(w.tabDrivers(0), 1);
  testsupport::DragTo(w.hsc(55), 4);
  dialogs_->AnswerYes();
  testsupport::Click(w.opt(2));
  // One question for each of the four changes: property, kind, tab and view.
  EXPECT_EQ(dialogs_->Texts().size(), 4);
  // The Yes wrote 4. The 3 dragged before the tab change was refused and never reached the file.
  EXPECT_EQ(Copy(3, "chance_brake_failure"), "4");
  EXPECT_FALSE(w.cmd(22)->isEnabled());
}

TEST_F(PropertiesViewTest, AFailedSaveWritesNothingAndStaysPending) {
  frmAI& w = OpenProperties();
  // An edit of driver 8, so that Save is enabled and has something to write.
  testsupport::DragTo(w.hsc(60), 1000);
  const QByteArray before = CopyBytes();
  // A read-only working copy is what makes the write fail.
  platform::files::SetReadOnly(DriverWorkingCopy, true);
  testsupport::Click(w.cmd(22));
  EXPECT_EQ(dialogs_->Texts(), QStringList(testsupport::WithPath(UnableToWriteText, DriverWorkingCopy)));
  // The edit stays pending, so the user can try again once the file can be written.
  EXPECT_TRUE(w.cmd(22)->isEnabled());
  EXPECT_FALSE(w.saving.DriverFileChanged);
  EXPECT_EQ(CopyBytes(), before);
  // Makes the working copy writable again for whatever uses it after this test.
  platform::files::SetReadOnly(DriverWorkingCopy, false);
}

// Every replacement of the driver file as a whole reloads the Properties view
// from the new file, leaving Save disabled, and the next Save writes the new
// file's values, never the old view's.
TEST_F(PropertiesViewTest, AWholeNewDriverFileIsShownAndSavedFromTheNewValues) {
  // A second driver file whose aggression values run from 0.971 for driver 1 to 0.989 for driver
  // 19. All differ and all lie within the slider's 960 to 1040, so a value from the wrong file or
  // driver shows, and no range question comes up.
  const QString other = sim + QStringLiteral("driver_other.ini");
  platform::files::CopyFile(sim + QStringLiteral("driver.ini"), other);
  for (int n = 1; n <= 19; ++n)
    ASSERT_EQ(platform::ini::WriteValue(other, "driver_" + QByteArray::number(n), "aggression",
                                        "0.9" + QByteArray::number(70 + n)),
              0);
  const struct {
    const char* name;
    // Performs one kind of replacement on the open window; the checks after it are the same for
    // all cases.
    std::function<void(frmAI&)> replace;
  } cases[] = {
      {"Like File",
       [&](frmAI& w) {
         w.opt(15)->click();
         w.opt(16)->click();
         w.txt(7)->setText(other);
         files::ApplyFileLike(w);
       }},
      {"1967",
       [](frmAI& w) {
         w.opt(15)->click();
         w.opt(17)->click();
         // A failed ASSERT leaves only this lambda, not the test; the replacement is then skipped
         // and the ASSERT_NE after the call stops the test.
         ASSERT_EQ(w.cbo(11)->currentText(), QStringLiteral(" 1967"));
         files::ApplyFileLike(w);
       }},
      {"race file type",
       [](frmAI& w) {
         w.opt(15)->click();
         w.opt(17)->click();
         w.cbo(11)->setCurrentIndex(1);
         files::ApplyFileLike(w);
       }},
      // Last: the file chosen stays the driver file of the next run.
      {"another file", [&](frmAI& w) { files::GetNewDriverFile(w, other); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The old window goes before the default file is written, so that each case loads that file
    // anew and none inherits the previous case's values.
    window.reset();
    defaults::WriteDefaultDriverFile(sim + QStringLiteral("driver.ini"));
    frmAI& w = OpenProperties();
    const QByteArray old = CopyBytes();
    // Cleared after opening, so that only boxes raised by the replacement are judged.
    dialogs_->Clear();
    c.replace(w);
    // Without a real change of the file the checks below could not tell new values from old ones.
    ASSERT_NE(CopyBytes(), old);
    // Only a race's note on the drivers it added; no question about the old view's values.
    for (const auto& box : dialogs_->shown())
      EXPECT_TRUE(box.text.startsWith(QStringLiteral("The following driver(s)"))) << box.text.toStdString();
    EXPECT_EQ(w.drivers.ShownAllDriversProperty, "Aggression");
    EXPECT_FALSE(w.cmd(22)->isEnabled());
    QList<int> positions;
    for (int n = 1; n <= 19; ++n) {
      // The expected positions come from the new working copy, rounded because a text such as
      // 0.971 has no exact binary value.
      positions.append(int(std::lround(Copy(n, "aggression").toDouble() * 1000)));
      EXPECT_EQ(w.hsc(52 + n)->value(), positions.last()) << n;
      EXPECT_EQ(w.lbl(130 + n)->text(), w.drivers.DriverNames[n - 1]);
    }
    // Moves driver 7 by one step, just enough to enable Save; his entry in the zero-based list is
    // positions[6].
    testsupport::DragTo(w.hsc(59), positions[6] + 1);
    testsupport::Click(w.cmd(22));
    positions[6] += 1;
    // Compares rounded thousandths and not texts, since the save may shorten "1.020000" to "1.02".
    for (int n = 1; n <= 19; ++n)
      EXPECT_EQ(std::lround(Copy(n, "aggression").toDouble() * 1000), positions[n - 1]) << n;
  }
}

// An out-of-range value found by the Properties load asks once; Yes puts the
// slider at the individual page's default and marks the view changed, No
// disables it so that the save keeps the file's text.
struct AcceptedDefaultCase {
  // The answer given to the range question; it decides both whether the slider is enabled and
  // whether the view counts as changed.
  bool yes;
  const char* savedText;  // driver 5's aggression after a save
};

// Takes WithParamInterface and not TestWithParam, because the fixture already derives from
// testing::Test and a second copy of that base would not work.
class AcceptedDefaultTest : public PropertiesViewTest, public ::testing::WithParamInterface<AcceptedDefaultCase> {};

TEST_P(AcceptedDefaultTest, MarksTheViewChangedOnlyOnYes) {
  const AcceptedDefaultCase& c = GetParam();
  // 1.2 is position 1200, above the maximum of 1040.
  SetSimValue(5, "aggression", "1.200000");
  frmAI& w = Open();
  dialogs_->Clear();
  if (c.yes)
    dialogs_->AnswerYes();
  else
    dialogs_->AnswerNo();
  testsupport::Click(w.opt(3));
  ASSERT_EQ(dialogs_->shown().size(), 1) << Texts().toStdString();
  EXPECT_TRUE(dialogs_->shown()[0].text.contains("Driver No. 5")) << Texts().toStdString();
  // Both answers show the default 1020; only the enabled state tells an accepted default from a
  // refused one.
  EXPECT_EQ(w.hsc(57)->value(), 1020);
  EXPECT_EQ(w.hsc(57)->isEnabled(), c.yes);
  EXPECT_EQ(w.cmd(22)->isEnabled(), c.yes);
  EXPECT_EQ(w.drivers.ShownAllDriversProperty, "Aggression");

  const QByteArray before = CopyBytes();
  // After No the Save button is still disabled, so an edit of another driver is needed before a
  // save can show what happens to driver 5.
  testsupport::DragTo(w.hsc(53), 1000);
  testsupport::Click(w.cmd(22));
  // Every enabled slider's value in its shortest text, nothing else.
  QList<KeyLine> lines;
  for (int n = 1; n <= 19; ++n) {
    // A disabled slider writes no line, so the file's own text has to survive.
    if (n == 5 && !c.yes) continue;
    // Read after the save: turning the text into a number and back changes it unless it is already
    // the shortest form, so a line left as "1.020000" fails the comparison.
    const QByteArray text = n == 1   ? QByteArray("1")
                            : n == 5 ? QByteArray(c.savedText)
                                     : QByteArray::number(Copy(n, "aggression").toDouble());
    lines.append({n, "aggression", text});
  }
  EXPECT_EQ(CopyBytes(), WithKeyLines(before, lines));
  EXPECT_EQ(Copy(5, "aggression"), c.savedText);
  EXPECT_TRUE(w.saving.DriverFileChanged);
}

// Yes saves 1020 / 1000 as "1.02"; No leaves the out-of-range text exactly as it was.
INSTANTIATE_TEST_SUITE_P(Cases, AcceptedDefaultTest,
                         ::testing::Values(AcceptedDefaultCase{true, "1.02"}, AcceptedDefaultCase{false, "1.200000"}));

// The names are sized for the view: names read while it is hidden are sized
// when it shows, names read while it shows at once.
TEST_F(PropertiesViewTest, LongNamesFitTheirLabelsWhenTheViewShows) {
  // Compares the width the caption needs with the width the label has.
  const auto fits = [](QLabel* label) {
    const CaptionFit fit = MeasureCaption(label);
    return fit.needs <= fit.has;
  };
  // Writes a new last name for driver 3 into the working copy and reloads the pages. The label is
  // checked at once, so the fit is measured on the new name and not on the old one.
  const auto reloadWith = [&](frmAI& w, const QByteArray& lastName) {
    ASSERT_EQ(platform::ini::WriteValue(DriverWorkingCopy, "driver_3", "last_name", lastName), 0);
    ReloadDriverPages(w);
    ASSERT_TRUE(w.lbl(133)->text().endsWith(QString::fromLatin1(lastName)));
  };
  SetSimValue(3, "last_name", "Fotheringhay-Montgomery");
  frmAI& w = Open();
  testsupport::Click(w.opt(3));
  EXPECT_TRUE(fits(w.lbl(133)));
  // Read while the view shows, so the fit must be right without a further switch.
  reloadWith(w, "Montgomery-Fotheringhay de Vere");
  EXPECT_TRUE(fits(w.lbl(133)));
  testsupport::Click(w.opt(2));
  // Read while the view is hidden; the fit is checked only after the next switch has shown it.
  reloadWith(w, "de Vere Fotheringhay-Montgomery Smythe");
  testsupport::Click(w.opt(3));
  EXPECT_TRUE(fits(w.lbl(133)));
}

TEST_F(PropertiesViewTest, MissingValuesOfAPropertyLoadGiveOneBox) {
  QByteArray bytes = testsupport::ReadBytes(sim + QStringLiteral("driver.ini"));
  for (int n = 2; n <= 8; ++n) {
    // Takes the hype line out of the sections of drivers 2 to 8. The search starts at the
    // section's header, so the first line found is that driver's own, provided he has one.
    const qsizetype section = bytes.indexOf("[ driver_" + QByteArray::number(n) + " ]");
    // Including the line break in the search keeps it from matching the word inside
    // "global_hype_scaling".
    const qsizetype line = bytes.indexOf("\r\nhype", section);
    // Removes the break before the line and the line itself but keeps the break after it; starting
    // at line + 2 skips the first break, which would otherwise be found again.
    bytes.remove(line, bytes.indexOf("\r\n", line + 2) - line);
  }
  testsupport::WriteBytes(sim + QStringLiteral("driver.ini"), bytes);
  frmAI& w = OpenProperties();
  dialogs_->Clear();
  ASSERT_TRUE(testsupport::Choose(w.cbo(0), QStringLiteral("Hype")));
  // Seven values are missing, yet they are reported together.
  EXPECT_EQ(dialogs_->shown().size(), 1) << Texts().toStdString();
  EXPECT_EQ(w.drivers.ShownAllDriversProperty, "Hype");
  EXPECT_FALSE(w.cmd(22)->isEnabled());
}

// The details window gets the slot's portrait, whatever driver the slot
// holds, and the team's picture; a team that is no number opens nothing.
struct DetailsRecorder : ProfileDoor {
  // One text per call: name, driver number, portrait and team picture, in that order.
  QStringList calls;
  void ShowDriverDetails(MainWindowState&, const QString& name, int16_t number, int16_t portrait,
                         int16_t team) override {
    calls << QStringLiteral("%1 %2 %3 %4").arg(name).arg(number).arg(portrait).arg(team);
  }
};

TEST_F(DriverPageTest, ShowDriverProfileOpensTheDetailsOfTheSlot) {
  // Both team texts are set before the window opens: a valid one for slot 19 and one that is no
  // number for slot 7.
  SetSimValue(19, "team_number", "6");
  SetSimValue(7, "team_number", "x");
  frmAI& w = Open();
  dialogs_->Clear();
  DetailsRecorder details;
  // The recorder is a local that ends with this test while the window lives on in the fixture, so
  // the old door is kept and put back right after the calls.
  ProfileDoor* const profiles = w.doors.profiles;
  w.doors.profiles = &details;
  // The index counts from 0: 0, 18 and 6 are slots 1, 19 and 7.
  drivers::ShowDriverProfile(w, 0);
  drivers::ShowDriverProfile(w, 18);
  drivers::ShowDriverProfile(w, 6);
  w.doors.profiles = profiles;
  const QString team1 = Copy(1, "team_number");
  // Only two calls, as slot 7 gives none. The portraits follow the slot, 120 for slot 1 and 138
  // for slot 19, and the team picture is 139 plus the team number, so team 6 gives 145.
  EXPECT_EQ(details.calls,
            QStringList({QStringLiteral("%1 1 120 %2").arg(w.drivers.DriverNames[0]).arg(139 + team1.toInt()),
                         QStringLiteral("%1 19 138 145").arg(w.drivers.DriverNames[18])}));
  ASSERT_EQ(dialogs_->shown().size(), 1) << Texts().toStdString();
  EXPECT_TRUE(dialogs_->shown()[0].text.startsWith("13")) << Texts().toStdString();
  EXPECT_EQ(dialogs_->shown()[0].icon, platform::dialogs::Icon::Information);
  EXPECT_EQ(dialogs_->shown()[0].title, AppTitle);
}

// "Show Bump Driver" ticked, then the Properties view: its show unticks it,
// and with no driver chosen there the untick shows no driver (and no box).
TEST_F(DriverPageTest, ThePropertiesViewUnticksShowBumpDriverQuietly) {
  frmAI& w = Open();
  ChooseRow(w, 4);
  testsupport::Click(w.chk(19));
  ASSERT_TRUE(w.chk(19)->isChecked());
  // Drops whatever the tick itself may have raised, so that only the switch is judged.
  dialogs_->Clear();
  testsupport::Click(w.opt(3));
  EXPECT_FALSE(w.chk(19)->isChecked());
  EXPECT_TRUE(dialogs_->shown().isEmpty()) << Texts().toStdString();
}

}  // namespace
}  // namespace driverstest
