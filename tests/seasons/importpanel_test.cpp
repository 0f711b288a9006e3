// The season import panel on the real window over a demo simulation: the
// start-up state, each year's list, the same year chosen again, texts that
// are no key, the question, the written record with both teams renumbered,
// and the answers and failures that must leave the file as it was.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <cmath>

#include "app/errorreport.h"
#include "drivers/drivertables.h"
#include "panel_fixture.h"
#include "platform/files.h"
#include "seasons/seasons.h"

namespace seasonstest {
namespace {

using namespace tavrin;
using namespace tavrin::seasons;

// Adds the steps these tests share to the panel fixture: finding a season driver, choosing slot
// and driver, queueing answers, and building the expected question. Most expected values come from
// the SeasonDriver rows themselves, so the tests follow the roster when it changes.
class ImportPanelTest : public SeasonPanelTest {
 protected:
  // The year matters as well as the person, because one person can stand in several seasons with a
  // different record in each. The result refers into the season's own list, and an unknown person
  // throws, so a mistyped id ends the test at once.
  static const SeasonDriver& Find(int year, const QString& person) {
    for (const SeasonDriver& d : SeasonDrivers(year))
      if (d.person == person) return d;
    throw std::runtime_error("no such season driver");
  }
  // Chooses the target slot and the season driver as the user does.
  void Pick(frmAI& w, int slot, int year, const QString& key) {
    // Slots count from 1 and DriverNames from 0, hence slot - 1. The year has to be chosen before
    // the key, since choosing a year refills the driver list and puts it back on its first entry.
    ASSERT_TRUE(testsupport::Choose(w.cbo(12), w.drivers.DriverNames[slot - 1]));
    ASSERT_TRUE(testsupport::Choose(w.cbo(kYearList), QString::number(year)));
    ASSERT_TRUE(testsupport::Choose(w.cbo(kDriverList), key));
  }
  // The driver page the reload shows asks about each value of the record
  // that lies outside its slider's range (the record keeps the roster's ranges).
  // Call before the import: it is asked only when the new name comes first
  // in the driver selector, whose first entry the reload shows.
  void AnswerRangeQuestions(frmAI& w, int slot, const SeasonDriver& d) {
    // Builds the name list as it will stand after the import. The new name is put together from
    // the record and not taken from d.key, because the two can differ.
    QStringList names = w.drivers.DriverNames;
    names[slot - 1] = d.record[0] + QLatin1Char(' ') + d.record[1];
    // If another name sorts before the new one, the reload shows that other driver and no range
    // question comes up, so nothing may be queued. The new name compares equal to itself and does
    // not end the loop.
    for (const QString& other : names)
      if (other.compare(names[slot - 1], Qt::CaseInsensitive) < 0) return;
    for (const drivers::DriverSliderRow& s : drivers::DriverSliders()) {
      // kRecordKeys and d.record run in parallel, so the position of the slider's key among the
      // keys is also the index of its value in the record.
      const auto key = std::find_if(kRecordKeys.begin(), kRecordKeys.end(),
                                    [&](const char* k) { return s.key == QLatin1String(k); });
      if (key == kRecordKeys.end() || s.scale <= 0) continue;
      // Turns the stored value into a slider position: at a scale of 100, for example, 1.04
      // becomes 104. An empty text reads as 0, so an empty value is compared as position 0.
      const double position = std::nearbyint(d.record[size_t(key - kRecordKeys.begin())].toDouble() * s.scale);
      // Queues one No for each value out of range. The tests queue their own Yes before calling
      // this, so that these answers come after the import's question.
      if (position < s.minimum || position > s.maximum) dialogs_->AnswerNo();
    }
  }
  static QString Question(const QString& slotName, const QString& key) {
    return LoadResString(142) + QStringLiteral("\r\n") + slotName + QStringLiteral(" with ") + key + QLatin1Char('?');
  }
};

// Pins the state before the user touches anything. The panel has to open on 1967 with that
// season's first driver already shown, and opening it may not raise a dialog.
TEST_F(ImportPanelTest, TheWindowOpensOn1967AndItsFirstDriver) {
  frmAI& w = OpenPanel();
  QComboBox* years = w.cbo(kYearList);
  ASSERT_EQ(years->count(), 23);
  // The entries run from 1963 to 1985, so index 4 below is 1963 + 4 = 1967.
  for (int i = 0; i < 23; ++i) EXPECT_EQ(years->itemText(i), QString::number(1963 + i));
  EXPECT_EQ(years->currentIndex(), 4);
  QComboBox* list = w.cbo(kDriverList);
  ASSERT_EQ(list->count(), 41);
  EXPECT_EQ(list->currentIndex(), 0);
  const SeasonDriver& first = SeasonDrivers(1967).first();
  EXPECT_EQ(list->currentText(), first.key);
  EXPECT_EQ(list->toolTip(), " Select 1 of 41 Drivers from 1967 ");
  EXPECT_EQ(w.img(kFlagPicture)->toolTip(), " Canadian Eagle Driver ");
  EXPECT_FALSE(w.img(kFlagPicture)->picture().isNull());
  EXPECT_FALSE(w.img(kTeamPicture)->picture().isNull());
  // The labels read races, DNF, DNQ, best result and total. This driver started one race and did
  // not finish it, so his best result is "-" and his total 0.
  EXPECT_EQ(Values(w), QStringList({"1", "1", "0", "-", "0"}));
  EXPECT_EQ(w.cmd(kImportButton)->toolTip(), " Import " + first.key + " From 1967 ");
  EXPECT_EQ(w.cmd(kImportButton)->text(), "Save");
  EXPECT_TRUE(years->isEditable());
  EXPECT_TRUE(list->isEditable());
  EXPECT_TRUE(w.fra(93)->isVisible());
  EXPECT_TRUE(dialogs_->shown().isEmpty());
}

// Walks through all seasons, which also covers those whose list is still empty. The list, its
// tooltip, the button's tooltip and the flag must follow the chosen year together.
TEST_F(ImportPanelTest, EachYearListsItsDriversAndTheSameYearChosenAgainListsThemAgain) {
  frmAI& w = OpenPanel();
  QComboBox* list = w.cbo(kDriverList);
  // These three seasons have fixed numbers. For the others the lookup falls back to the size of
  // the roster itself, so the list is compared with its source.
  const QHash<int, int> counts = {{1963, 55}, {1964, 42}, {1967, 41}};
  for (int year = kFirstSeason; year <= kLastSeason; ++year) {
    SCOPED_TRACE(year);
    ASSERT_TRUE(testsupport::Choose(w.cbo(kYearList), QString::number(year)));
    const int count = counts.value(year, int(SeasonDrivers(year).size()));
    ASSERT_EQ(list->count(), count);
    EXPECT_EQ(list->toolTip(), QStringLiteral(" Select 1 of %1 Drivers from %2 ").arg(count).arg(year));
    EXPECT_EQ(w.cmd(kImportButton)->toolTip(),
              " Import " + list->currentText() + " From " + QString::number(year) + " ");
    if (count == 0) {
      // A season without drivers yet shows the cleared panel, silently.
      EXPECT_EQ(Values(w), QStringList(5));
      EXPECT_TRUE(w.img(kFlagPicture)->picture().isNull());
      continue;
    }
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(w.img(kFlagPicture)->toolTip(), SeasonDrivers(year).first().tooltip);
    // Another driver, then the same year again: the list starts again on its first driver.
    ASSERT_TRUE(testsupport::Choose(list, list->itemText(count - 1)));
    EXPECT_EQ(w.img(kFlagPicture)->toolTip(), SeasonDrivers(year).last().tooltip);
    // The year's index does not change with this choice, so a panel that reacted only to a changed
    // index would leave the last driver standing.
    ASSERT_TRUE(testsupport::Choose(w.cbo(kYearList), QString::number(year)));
    EXPECT_EQ(list->count(), count);
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(w.img(kFlagPicture)->toolTip(), SeasonDrivers(year).first().tooltip);
  }
  EXPECT_TRUE(dialogs_->shown().isEmpty());
}

// The labels are overwritten with "x" between two choices of the same driver. Without that the
// second choice could do nothing and the test would still pass.
TEST_F(ImportPanelTest, TheDriverShownChosenAgainShowsHisProfileAgain) {
  frmAI& w = OpenPanel();
  const SeasonDriver& d = SeasonDrivers(1967)[5];
  ASSERT_TRUE(testsupport::Choose(w.cbo(kDriverList), d.key));
  for (int i = kFirstValueLabel; i <= kLastValueLabel; ++i) w.lbl(i)->setText(QStringLiteral("x"));
  ASSERT_TRUE(testsupport::Choose(w.cbo(kDriverList), d.key));
  EXPECT_EQ(Values(w), QStringList({d.races, d.dnf, d.dnq, d.high, d.total}));
}

TEST_F(ImportPanelTest, ATextThatMissesAKeyClearsTheProfile) {
  frmAI& w = OpenPanel();
  const QString accented = Find(1967, QStringLiteral("pool-32")).key;  // é in the first name
  const QString hyphened = Find(1967, QStringLiteral("pool-13")).key;
  const QString plain = Find(1967, QStringLiteral("pool-12")).key;
  // Each text differs from a real key in one respect: case, a blank outside or doubled, an accent
  // dropped or written as e plus a combining mark, a hyphen turned into a blank, or no text at
  // all. Keys must therefore match exactly, even where two texts look the same on screen.
  const QString misses[] = {plain.toLower(),
                            plain.toUpper(),
                            QLatin1Char(' ') + plain,
                            plain + QLatin1Char(' '),
                            QString(plain).replace(QLatin1Char(' '), QStringLiteral("  ")),
                            QString(accented).replace(QChar(0xE9), QLatin1Char('e')),
                            QString(accented).replace(QChar(0xE9), QStringLiteral("e\u0301")),
                            QString(hyphened).replace(QLatin1Char('-'), QLatin1Char(' ')),
                            QString()};
  for (const QString& text : misses) {
    SCOPED_TRACE(text.toStdString());
    // Starts each round from a full profile, so that the empty labels and pictures further down
    // prove it was cleared in this round.
    ASSERT_TRUE(testsupport::Choose(w.cbo(kDriverList), plain));
    ASSERT_FALSE(w.img(kTeamPicture)->picture().isNull());
    Paste(w.cbo(kDriverList), text);
    // Makes sure the edit field kept the text as pasted, outer blanks included. Otherwise the
    // lookup might be tried with a different text than the one meant.
    ASSERT_EQ(w.cbo(kDriverList)->currentText(), text);
    // What the list's click runs, as the tutorial's choice in code runs it.
    ShowSeasonDriverProfile(w);
    EXPECT_EQ(Values(w), QStringList(5));
    EXPECT_EQ(w.img(kFlagPicture)->toolTip(), " ");
    EXPECT_TRUE(w.img(kFlagPicture)->picture().isNull());
    EXPECT_TRUE(w.img(kTeamPicture)->picture().isNull());
    EXPECT_EQ(w.cmd(kImportButton)->toolTip(), " Import " + text + " From 1967 ");
  }
  // Typed text never becomes an entry.
  EXPECT_EQ(w.cbo(kDriverList)->count(), 41);
  // A driver of two seasons shows the profile of the season shown.
  for (int year : {1963, 1967}) {
    ASSERT_TRUE(testsupport::Choose(w.cbo(kYearList), QString::number(year)));
    ASSERT_TRUE(testsupport::Choose(w.cbo(kDriverList), plain));
    // The key was taken from 1967 and is chosen in 1963 too, so the expected values have to be
    // looked up again for each year.
    const SeasonDriver& d = Find(year, QStringLiteral("pool-12"));
    EXPECT_EQ(Values(w), QStringList({d.races, d.dnf, d.dnq, d.high, d.total}));
  }
  // A year that is none of the 23 starts nothing and keeps the profile.
  const QStringList shown = Values(w);
  // The trailing blank makes this text match no entry of the year list. Both handlers must then
  // leave the profile alone.
  Paste(w.cbo(kYearList), QStringLiteral("1967 "));
  ShowSeasonDrivers(w);
  ShowSeasonDriverProfile(w);
  EXPECT_EQ(Values(w), shown);
  // The tooltip uses the year as typed: "1967 " followed by the tooltip's own closing blank gives
  // the two blanks at the end.
  EXPECT_EQ(w.cmd(kImportButton)->toolTip(), " Import " + plain + " From 1967  ");
  EXPECT_TRUE(dialogs_->shown().isEmpty());
}

TEST_F(ImportPanelTest, YesWritesTheRecordAndTheFixedValuesAndRenumbersBothTeams) {
  frmAI& w = OpenPanel();
  const SeasonDriver& d = Find(1963, QStringLiteral("p-0018"));  // é in the first name
  ASSERT_TRUE(d.key.contains(QChar(0xE9)));
  // Not the first driver, whom the reload shows (his page would ask about
  // values outside its sliders' ranges).
  int slot = 2;
  while (slot < 19 && Copy(slot, "team_number") == d.record[2]) ++slot;
  // The loop above passes over slots already in the new driver's team. Old and new team have to
  // differ, or there would be just one team to renumber; the next line catches the case where slot
  // 19 is reached without a match.
  const QString oldTeam = Copy(slot, "team_number");
  ASSERT_NE(oldTeam, d.record[2]);
  // These three values belong to the slot and not to the driver, so they are noted before the
  // import and must be the same after it.
  const QStringList kept = {Copy(slot, "car_number"), Copy(slot, "bump_order"), Copy(slot, "starting_grid_seed")};
  const QString slotName = w.drivers.DriverNames[slot - 1];
  Pick(w, slot, 1963, d.key);
  dialogs_->Clear();
  dialogs_->AnswerYes();
  AnswerRangeQuestions(w, slot, d);
  testsupport::Click(w.cmd(kImportButton));
  // Range questions may follow the import's own question, so the test asks for at least one dialog
  // and then looks at the first.
  ASSERT_GE(dialogs_->shown().size(), 1) << Texts().toStdString();
  EXPECT_EQ(dialogs_->shown()[0].text, Question(slotName, d.key));
  EXPECT_EQ(dialogs_->shown()[0].yesNo.yesTooltip, " Click to Save New Driver ");
  EXPECT_EQ(dialogs_->shown()[0].yesNo.noTooltip, " No, Do NOT Save New Driver ");
  EXPECT_TRUE(dialogs_->shown()[0].yesNo.NoIsDefault()) << "Yes replaces a driver: Enter answers No";

  for (size_t i = 0; i < kRecordKeys.size(); ++i) EXPECT_EQ(Copy(slot, kRecordKeys[i]), d.record[i]) << kRecordKeys[i];
  for (const FixedValue& v : PreconfiguredChanceValues) EXPECT_EQ(Copy(slot, v.key), QLatin1String(v.value)) << v.key;
  EXPECT_EQ(QStringList({Copy(slot, "car_number"), Copy(slot, "bump_order"), Copy(slot, "starting_grid_seed")}), kept);
  // The file holds one byte per character, so é must stand as the single byte E9 and not as a
  // UTF-8 pair.
  EXPECT_TRUE(CopyBytes().contains("first_name=Aim\xe9"));
  for (const QString& team : {oldTeam, d.record[2]}) {
    // Members are counted in slot order. A team in slots 2, 7 and 11 must read 1, 2, 3, so the old
    // team closes its gap and the new one takes in the arrival at the right place.
    int order = 1;
    for (int n = 1; n <= 19; ++n)
      if (Copy(n, "team_number") == team) EXPECT_EQ(Copy(n, "team_order"), QString::number(order++)) << n;
  }
  EXPECT_TRUE(w.saving.DriverFileChanged);
  EXPECT_EQ(w.drivers.DriverNames[slot - 1], d.key);
  // The entry is found by the slot number it carries as data, since its position in the selector
  // can change with the name.
  EXPECT_EQ(w.cbo(12)->itemText(w.cbo(12)->findData(slot)), d.key);
  EXPECT_GE(w.cbo(0)->findText(d.key), 0);
}

TEST_F(ImportPanelTest, EmptyGripAndPhotoAreWrittenEmptyAndTheWrittenNameIsListed) {
  frmAI& w = OpenPanel();
  const SeasonDriver& renamed = Find(1967, QStringLiteral("pool-16"));  // written otherwise than listed
  const SeasonDriver* noGrip = nullptr;
  // Has no break, so it ends on the last 1967 driver without grip.
  for (const SeasonDriver& d : SeasonDrivers(1967))
    if (d.record[13].isEmpty()) noGrip = &d;
  ASSERT_NE(noGrip, nullptr);
  // Both drivers go into slot 5 one after the other. The renamed one has to come last, because the
  // checks after the loop expect his name there.
  for (const SeasonDriver* d : {noGrip, &renamed}) {
    SCOPED_TRACE(d->key.toStdString());
    Pick(w, 5, 1967, d->key);
    dialogs_->AnswerYes();
    AnswerRangeQuestions(w, 5, *d);
    testsupport::Click(w.cmd(kImportButton));
    const drivers::DriverDocument doc = drivers::DriverDocument::FromFile(DriverWorkingCopy);
    for (const char* key : {"magic_grip", "photo"}) {
      const QString value = key == QLatin1String("photo") ? d->record[14] : d->record[13];
      // Has is checked apart from the value: an empty text must still leave its key standing in
      // the file.
      EXPECT_TRUE(doc.Has("driver_5", key)) << key;
      EXPECT_EQ(doc.Read("driver_5", key), value) << key;
    }
  }
  const QString written = renamed.record[0] + QLatin1Char(' ') + renamed.record[1];
  // Guards the test's own premise. If written name and key were equal, the two checks below could
  // not tell which of them the window lists.
  EXPECT_NE(written, renamed.key);
  EXPECT_EQ(w.drivers.DriverNames[4], written);
  EXPECT_GE(w.cbo(18)->findText(written), 0);
}

// Runs seven ways for an import to come to nothing through the same checks: the dialogs shown, the
// bytes of the file, and the changed flag. Two cases stop at the lookup, one at the slot, one at
// No, and three after Yes.
TEST_F(ImportPanelTest, NoAMissingRecordAndAFailedWriteLeaveTheFileAndTheFlag) {
  enum Case { No, Missing, MissingYear, ReadOnly, RenameFails, NoSlot, BadSlotTeam };
  for (Case c : {No, Missing, MissingYear, ReadOnly, RenameFails, NoSlot, BadSlotTeam}) {
    SCOPED_TRACE(int(c));
    window.reset();
    dialogs_->Clear();
    frmAI& w = OpenPanel();
    const SeasonDriver& d = SeasonDrivers(1964)[3];
    Pick(w, 2, 1964, d.key);
    if (c == BadSlotTeam) {
      // The slot's team is no number: checked before anything is written.
      drivers::DriverDocument doc = drivers::DriverDocument::FromFile(DriverWorkingCopy);
      // Done before the bytes are noted below, so the "x" is part of the state that must survive.
      doc.Write(QStringLiteral("driver_2"), QStringLiteral("team_number"), QStringLiteral("x"));
      testsupport::WriteBytes(DriverWorkingCopy, doc.bytes());
    }
    const QByteArray before = CopyBytes();
    // Read before the switch, because NoSlot deselects the entry.
    const QString slotName = w.cbo(12)->currentText();
    QStringList expected = {Question(slotName, d.key)};
    switch (c) {
      case No:
        dialogs_->AnswerNo();
        break;
      // Here and in MissingYear the expected list is replaced, not extended: a failed lookup must
      // report itself without asking the question first.
      case Missing:
        Paste(w.cbo(kDriverList), d.key.toLower());
        expected = {
            QStringLiteral("There is no pre-configured driver \"%1\" for the season \"1964\".").arg(d.key.toLower())};
        break;
      case MissingYear:
        Paste(w.cbo(kYearList), QStringLiteral("1964 "));
        expected = {QStringLiteral("There is no pre-configured driver \"%1\" for the season \"1964 \".").arg(d.key)};
        break;
      // The question comes first and is answered Yes, so the write error is added after it.
      case ReadOnly:
        platform::files::SetReadOnly(DriverWorkingCopy, true);
        dialogs_->AnswerYes();
        expected << testsupport::WithPath(UnableToWriteText, DriverWorkingCopy);
        break;
      case RenameFails: {
        const QString target = DriverWorkingCopy;
        // Fails just the rename onto the working copy and lets other file operations through. The
        // path is captured by value because the rule outlives this block.
        platform::files::SetFaultRule([target](platform::files::Op op, const QString& p) {
          return op == platform::files::Op::Rename && p == target;
        });
        dialogs_->AnswerYes();
        expected << testsupport::WithPath(UnableToWriteText, DriverWorkingCopy);
        break;
      }
      // With no slot selected the error appears in place of the question.
      case NoSlot:
        w.cbo(12)->setCurrentIndex(-1);
        expected = {ErrorBoxText(platform::vb::Error(381), ErrorBoxForm::Plain)};
        break;
      // The question is still asked; error 13, VB's type mismatch, follows the Yes.
      case BadSlotTeam:
        dialogs_->AnswerYes();
        expected << ErrorBoxText(platform::vb::Error(13), ErrorBoxForm::Plain);
        break;
    }
    // Drops the dialogs recorded so far, while the answers queued in the switch are still needed
    // for the click below.
    dialogs_->Clear();
    const bool wasChanged = w.saving.DriverFileChanged;
    testsupport::Click(w.cmd(kImportButton));
    EXPECT_EQ(dialogs_->Texts(), expected);
    EXPECT_EQ(CopyBytes(), before);
    EXPECT_EQ(w.saving.DriverFileChanged, wasChanged);
    // Both faults are undone in every round, because the next one opens the panel on the same
    // working copy and may have to write to it.
    platform::files::SetFaultRule({});
    platform::files::SetReadOnly(DriverWorkingCopy, false);
  }
}

// With the Properties view shown, the import's reload of the driver names
// shows the property again from the written file, and Save writes that.
TEST_F(ImportPanelTest, ThePropertiesViewShowsTheImportedValues) {
  // 80 differs from the 34 the import writes, so a slider that was not refreshed shows up.
  SetSimValue(4, "chance_brake_failure", "80");
  frmAI& w = Open();
  testsupport::Click(w.opt(3));
  testsupport::Click(w.opt(5));
  ASSERT_EQ(w.drivers.ShownAllDriversProperty, "Brake Failure");
  ASSERT_EQ(w.hsc(52 + 4)->value(), 80);
  testsupport::ClickTab(w.tabDrivers(0), 2);
  testsupport::ClickTab(w.tabDrivers(4), 1);
  const SeasonDriver& d = SeasonDrivers(1967)[1];
  Pick(w, 4, 1967, d.key);
  dialogs_->Clear();
  dialogs_->AnswerYes();
  testsupport::Click(w.cmd(kImportButton));
  EXPECT_EQ(dialogs_->shown().size(), 1) << Texts().toStdString();
  ASSERT_EQ(Copy(4, "chance_brake_failure"), "34.000000");
  EXPECT_EQ(w.drivers.ShownAllDriversProperty, "Brake Failure");
  EXPECT_FALSE(w.cmd(22)->isEnabled());
  // hsc(52 + n) is the slider of slot n. It holds whole numbers, so "34.000000" in the file is
  // compared as 34.
  for (int n = 1; n <= 19; ++n) EXPECT_EQ(w.hsc(52 + n)->value(), int(Copy(n, "chance_brake_failure").toDouble())) << n;
  EXPECT_EQ(w.lbl(130 + 4)->text(), d.key);
  testsupport::ClickTab(w.tabDrivers(0), 1);
  // Save is disabled after the reload, so slot 5 is moved by one to have something to save.
  testsupport::DragTo(w.hsc(52 + 5), w.hsc(52 + 5)->value() + 1);
  testsupport::Click(w.cmd(22));
  // The text changed from "34.000000" to "34", which shows that Save wrote slot 4 again from its
  // slider. A stale slider would have put 80 back.
  EXPECT_EQ(Copy(4, "chance_brake_failure"), "34");
}

// An unsaved edit of the slot's old driver must be settled before the import replaces him. The
// order of the two questions is what this test holds.
TEST_F(ImportPanelTest, TheDriverPagesEditsAreOfferedBeforeTheQuestion) {
  frmAI& w = Open();
  Show(w, 3);
  testsupport::DragTo(w.hsc(9), 42);
  const SeasonDriver& d = SeasonDrivers(1967)[1];
  const QString shownName = w.drivers.DriverNames[2];
  w.cbo(12)->setCurrentIndex(w.cbo(12)->findData(3));
  dialogs_->Clear();
  // The first Yes answers the question about the page's edits, the second the import's question.
  dialogs_->AnswerYes();
  dialogs_->AnswerYes();
  AnswerRangeQuestions(w, 3, d);
  // The button's handling, as a press made while the driver page is shown.
  w.cbo(kDriverList)->setCurrentIndex(1);
  ImportSelectedSeasonDriver(w);
  ASSERT_GE(dialogs_->shown().size(), 2) << Texts().toStdString();
  // The name was noted before the import, as this question concerns the driver being replaced.
  EXPECT_EQ(dialogs_->shown()[0].text, drivers::DetailsQuestion(shownName));
  EXPECT_TRUE(dialogs_->shown()[1].text.endsWith(" with " + d.key + "?"));
  // The imported record stands; the edit was written before it, not over it.
  EXPECT_EQ(Copy(3, "first_name"), d.record[0]);
  // The import's value stands, not the 42 dragged above.
  EXPECT_EQ(Copy(3, "chance_oil_leak"), "37.000000");
  EXPECT_TRUE(w.saving.DriverFileChanged);
}

}  // namespace
}  // namespace seasonstest
