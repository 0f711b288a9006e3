// The Track AI page on the real window: load, edit, save and publish, the
// prompts, and values the page cannot take.
#include <QFile>

#include "app/inifile.h"
#include "app/resources.h"
#include "tracks_fixture.h"

namespace trackstest {
namespace {

using testsupport::Choose;
using testsupport::Click;

// Finds the first line that starts with key, so the beginning of a key is enough, and trims it,
// which also removes the carriage return. Sections are not looked at. With no match it returns an
// empty array, which fails a comparison with an expected line.
QByteArray Line(const QByteArray& bytes, const QByteArray& key) {
  for (const QByteArray& l : bytes.split('\n'))
    if (l.startsWith(key)) return l.trimmed();
  return {};
}

// The page as designed: ranges, captions, value labels, the buttons' first state.
TEST_F(TracksWindowTest, ThePageHasItsControls) {
  // The window is made without StartAndLoad, so the page is seen as it is before any circuit has
  // been read.
  frmAI w;
  w.pages.Make(kPage);
  struct Slider {
    int index, min, max;
    const char* caption;
  };
  // Slider positions are whole numbers with a different scale per row. Fuel and separation count
  // hundredths, so 3000 is 30.00 and 35 is 0.35; Speed Coeff counts ten-thousandths, 9000 being
  // 0.9; Speed Max counts thousandths, 1800 being 1.8.
  const Slider sliders[] = {{317, 0, 3000, "Brabham"},         {318, 0, 3000, "BRM"},         {319, 0, 3000, "Cooper"},
                            {320, 0, 3000, "Eagle"},           {321, 0, 3000, "Ferrari"},     {322, 0, 3000, "Honda"},
                            {323, 0, 3000, "Lotus"},           {324, 35, 200, "Separation"},  {325, 0, 100, "GHS"},
                            {326, 9000, 16000, "Speed Coeff"}, {327, 1800, 3500, "Speed Max"}};
  // The captions are searched for by text among all labels in the frame, while the value labels
  // are reached by number, kLabelOffset above their slider.
  QStringList captions;
  for (QLabel* l : w.fra(74)->findChildren<QLabel*>()) captions << l->text();
  for (const Slider& s : sliders) {
    EXPECT_EQ(w.hsc(s.index)->minimum(), s.min) << s.index;
    EXPECT_EQ(w.hsc(s.index)->maximum(), s.max) << s.index;
    EXPECT_TRUE(w.fra(74)->isAncestorOf(w.lbl(s.index + kLabelOffset))) << s.index;
    EXPECT_TRUE(captions.contains(QString::fromLatin1(s.caption))) << s.caption;
  }
  QStringList frames;
  for (QGroupBox* f : w.fra(74)->findChildren<QGroupBox*>()) frames << f->title();
  for (const char* f :
       {" Track ", " Fuel Loads (per lap) ", " Speed, Separation and Spread ", " Reset Default Values for... "})
    EXPECT_TRUE(frames.contains(QString::fromLatin1(f))) << f;
  EXPECT_TRUE(w.fra(74)->isAncestorOf(w.cbo(kTrackList)));
  EXPECT_FALSE(w.cmd(kSaveButton)->isEnabled());
  EXPECT_EQ(w.cmd(kResetButton)->text(), QStringLiteral("Reset Defaults"));
  EXPECT_EQ(w.opt(kResetAll)->text(), QStringLiteral("All"));
  EXPECT_TRUE(w.opt(kResetCurrent)->isChecked());
}

TEST_F(TracksWindowTest, LoadEditSaveAndPublishOnTheBytes) {
  AddFactoryTracks();
  // The folders have to exist before this call, because the track list is filled while the window
  // loads. Kyalami comes first in the sorted list, so it is the circuit shown.
  frmAI& w = StartAndLoad();
  ASSERT_EQ(w.cbo(kTrackList)->currentText(), QStringLiteral("Kyalami"));
  // In slider order: seven fuel loads, separation, GHS, speed coefficient and speed maximum. The
  // number of decimals differs, six for the coefficient and three for the maximum.
  const QStringList labels = {"1.60", "1.95", "1.73", "1.80",     "1.79", "2.00",
                              "1.76", "0.75", "1.00", "1.032000", "2.370"};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(Label(kFirstSlider + i), labels[i]) << kFirstSlider + i;
  // Kyalami has no global hype scaling: shown as 1.00, not offered.
  EXPECT_FALSE(w.hsc(kHypeSlider)->isEnabled());
  EXPECT_FALSE(w.hsc(kHypeSlider)->toolTip().isEmpty());
  EXPECT_TRUE(w.hsc(kSeparationSlider)->isEnabled());
  EXPECT_FALSE(w.cmd(kSaveButton)->isEnabled());
  EXPECT_TRUE(w.cmd(kResetButton)->isEnabled());
  EXPECT_EQ(w.cmd(kResetButton)->toolTip(), QStringLiteral(" Reset Kyalami Track Defaults "));
  EXPECT_EQ(w.cmd(kSaveButton)->toolTip(), QStringLiteral(" Save Changes to Kyalami"));
  EXPECT_TRUE(w.opt(kResetCurrent)->isChecked());

  ShowTrackPage();
  MoveSlider(317, 175);
  MoveSlider(kSeparationSlider, 120);
  // 10415 ten-thousandths are 1.0415, shown and saved with six decimals as 1.041500.
  MoveSlider(326, 10415);
  EXPECT_EQ(Label(317), QStringLiteral("1.75"));
  EXPECT_EQ(Label(326), QStringLiteral("1.041500"));
  ASSERT_TRUE(w.cmd(kSaveButton)->isEnabled());
  // Read before the click, since the save replaces track.ini and these bytes are then expected in
  // track.ini_backup.
  const QByteArray before = Bytes(QStringLiteral("kyalami"), QStringLiteral("track.ini"));
  Click(w.cmd(kSaveButton));

  EXPECT_FALSE(w.cmd(kSaveButton)->isEnabled());
  const QByteArray published = Bytes(QStringLiteral("kyalami"), QStringLiteral("track.ini"));
  // After a save the working copy and the published file are the same byte for byte, and no
  // track.vesk2 is left beside them.
  EXPECT_EQ(published, Bytes(QStringLiteral("kyalami"), QStringLiteral("track.vesk")));
  EXPECT_EQ(Bytes(QStringLiteral("kyalami"), QStringLiteral("track.ini_backup")), before);
  EXPECT_FALSE(QFile::exists(Folder(QStringLiteral("kyalami")) + QStringLiteral("/track.vesk2")));
  EXPECT_TRUE(published.startsWith("[track]\r\n"));
  EXPECT_TRUE(published.contains("\r\n[ai_track]\r\n"));
  EXPECT_EQ(Line(published, "brabham_fuel"), "brabham_fuel_load_per_lap=1.75");
  // BRM was not moved, yet its line is written anew in the short form without spaces round the
  // equals sign: a save writes the other usable sliders too, not just the moved ones.
  EXPECT_EQ(Line(published, "brm_fuel"), "brm_fuel_load_per_lap=1.95");
  EXPECT_EQ(Line(published, "track_dlong_sep_coeff"), "track_dlong_sep_coeff=1.20");
  EXPECT_EQ(Line(published, "dlong_speed_adj_coeff"), "dlong_speed_adj_coeff=1.041500");
  EXPECT_EQ(Line(published, "dlong_speed_maximum"), "dlong_speed_maximum=2.370");
  EXPECT_FALSE(published.contains("track_global_hype_scaling"));  // never added
  // The other lines pass through.
  EXPECT_TRUE(published.contains("pit_at_end_of_track = 0.0           ; 0 if all stalls beyond s/f, 1 if not\r\n"));
  EXPECT_TRUE(Dialogs().shown().isEmpty()) << Dialogs().Texts().join(QStringLiteral("\n")).toStdString();
  // Another circuit's files are untouched.
  EXPECT_FALSE(QFile::exists(Folder(QStringLiteral("monaco")) + QStringLiteral("/track.ini_backup")));
}

TEST_F(TracksWindowTest, AnAbsentSeparationIsNeverWritten) {
  AddTrack(QStringLiteral("mosport"), FactoryTrackFileBytes(FactoryTrack::Mosport));
  frmAI& w = StartAndLoad();
  // Mosport's file has no separation key. The slider is disabled and its label shows the default
  // 1.00, which must not find its way into the file on a save.
  EXPECT_FALSE(w.hsc(kSeparationSlider)->isEnabled());
  EXPECT_EQ(Label(kSeparationSlider), QStringLiteral("1.00"));
  MoveSlider(317, 200);
  Click(w.cmd(kSaveButton));
  const QByteArray published = Bytes(QStringLiteral("mosport"), QStringLiteral("track.ini"));
  EXPECT_EQ(Line(published, "brabham_fuel"), "brabham_fuel_load_per_lap=2.00");
  EXPECT_FALSE(published.contains("track_dlong_sep_coeff"));
  EXPECT_FALSE(published.contains("track_global_hype_scaling"));
}

TEST_F(TracksWindowTest, ChoosingAnotherCircuitOffersTheEditsOfTheOneShown) {
  AddFactoryTracks();
  frmAI& w = StartAndLoad();
  ShowTrackPage();
  MoveSlider(318, 222);
  // Answers are queued before the action, because the question is asked and answered inside the
  // call to Choose.
  Dialogs().AnswerYes();
  ASSERT_TRUE(Choose(w.cbo(kTrackList), QStringLiteral("Monaco")));
  ASSERT_EQ(Dialogs().shown().size(), 1);
  const auto& asked = Dialogs().shown()[0];
  EXPECT_EQ(asked.kind, testsupport::Shown::YesNo);
  EXPECT_EQ(asked.text, QStringLiteral("Do you wish to save the changes you have made to Kyalami?"));
  EXPECT_EQ(asked.yesNo.yesTooltip, QStringLiteral(" Save Changes to Track "));
  // Yes wrote Kyalami, not the circuit chosen now.
  EXPECT_EQ(Line(Bytes(QStringLiteral("kyalami"), QStringLiteral("track.ini")), "brm_fuel"),
            "brm_fuel_load_per_lap=2.22");
  EXPECT_FALSE(QFile::exists(Folder(QStringLiteral("monaco")) + QStringLiteral("/track.ini_backup")));
  // The page has gone on to Monaco's own value, so the 2.22 written to Kyalami was not carried
  // over.
  EXPECT_EQ(Label(318), QStringLiteral("1.68"));
  EXPECT_EQ(w.tracks.CurrentTrackName, QStringLiteral("Monaco"));
  EXPECT_FALSE(w.cmd(kSaveButton)->isEnabled());

  // No drops the edits.
  MoveSlider(318, 250);
  Dialogs().AnswerNo();
  ASSERT_TRUE(Choose(w.cbo(kTrackList), QStringLiteral("Monza")));
  // The edit to 2.50 was dropped, so Monaco's file still has its factory bytes.
  EXPECT_EQ(Bytes(QStringLiteral("monaco"), QStringLiteral("track.ini")), FactoryTrackFileBytes(FactoryTrack::Monaco));
  EXPECT_EQ(Label(318), QStringLiteral("2.73"));
  EXPECT_FALSE(w.cmd(kSaveButton)->isEnabled());
}

TEST_F(TracksWindowTest, AFailedSaveBeforeAnotherCircuitKeepsTheOneShown) {
  AddFactoryTracks();
  frmAI& w = StartAndLoad();
  ShowTrackPage();
  MoveSlider(318, 222);
  const QString target = Folder(QStringLiteral("kyalami")) + QStringLiteral("/track.ini");
  // Only the rename onto track.ini fails, which is the last step of publishing; writing the
  // working copy still works. The rule stays in force until another one is set.
  platform::files::SetFaultRule(
      [target](platform::files::Op op, const QString& p) { return op == platform::files::Op::Rename && p == target; });
  Dialogs().AnswerYes();
  // Chosen by code, which raises the same click: the input helper would choose again after the page went back.
  w.cbo(kTrackList)->setCurrentIndex(w.cbo(kTrackList)->findText(QStringLiteral("Monaco")));
  // The first box is the question about saving, the second reports that the save failed.
  EXPECT_EQ(Dialogs().shown().size(), 2);
  // The list had already moved to Monaco when the save failed, so it has to go back. Otherwise the
  // edits still on the sliders would stand under another circuit's name.
  EXPECT_EQ(w.cbo(kTrackList)->currentText(), QStringLiteral("Kyalami"));
  EXPECT_EQ(w.tracks.CurrentTrackName, QStringLiteral("Kyalami"));
  EXPECT_EQ(Label(318), QStringLiteral("2.22"));
  EXPECT_TRUE(w.cmd(kSaveButton)->isEnabled());
  EXPECT_EQ(Bytes(QStringLiteral("kyalami"), QStringLiteral("track.ini")),
            FactoryTrackFileBytes(FactoryTrack::Kyalami));
  // Once the file can be written, Save publishes the kept edits.
  platform::files::SetFaultRule({});
  Click(w.cmd(kSaveButton));
  EXPECT_EQ(Line(Bytes(QStringLiteral("kyalami"), QStringLiteral("track.ini")), "brm_fuel"),
            "brm_fuel_load_per_lap=2.22");
}

TEST_F(TracksWindowTest, LeavingTheTabOrClosingAsksAboutUnsavedEdits) {
  AddTrack(QStringLiteral("kyalami"), FactoryTrackFileBytes(FactoryTrack::Kyalami));
  frmAI& w = StartAndLoad();
  ShowTrackPage();
  MoveSlider(317, 111);
  // No: the edits stay on the slider, unsaved.
  Dialogs().AnswerNo();
  // Going to another tab is what raises the question; the answer was queued just before.
  testsupport::ClickTab(w.tabDrivers(0), 0);
  ASSERT_EQ(Dialogs().shown().size(), 1);
  EXPECT_EQ(Dialogs().shown()[0].text, LoadResString(196));
  EXPECT_EQ(Dialogs().shown()[0].yesNo.yesTooltip, LoadResString(120));
  // After No the label still shows 1.11, but Save is disabled: the edit stays in view without
  // counting as unsaved.
  EXPECT_FALSE(w.cmd(kSaveButton)->isEnabled());
  EXPECT_EQ(Label(317), QStringLiteral("1.11"));
  EXPECT_FALSE(QFile::exists(Folder(QStringLiteral("kyalami")) + QStringLiteral("/track.ini_backup")));

  // Yes saves and publishes.
  ShowTrackPage();
  MoveSlider(317, 123);
  Dialogs().AnswerYes();
  testsupport::ClickTab(w.tabDrivers(0), 1);
  EXPECT_EQ(Line(Bytes(QStringLiteral("kyalami"), QStringLiteral("track.ini")), "brabham_fuel"),
            "brabham_fuel_load_per_lap=1.23");
  EXPECT_FALSE(w.cmd(kSaveButton)->isEnabled());

  // Closing the window asks too.
  ShowTrackPage();
  MoveSlider(317, 145);
  // Drops the boxes recorded so far, so that the text found below must come from closing the
  // window.
  Dialogs().Clear();
  Dialogs().AnswerYes();  // the exit question
  Dialogs().AnswerYes();  // the Track AI question
  EXPECT_TRUE(w.close());
  EXPECT_TRUE(Dialogs().Texts().contains(LoadResString(196)));
  // The last edit is in the file, so the save was finished as part of closing.
  EXPECT_EQ(Line(Bytes(QStringLiteral("kyalami"), QStringLiteral("track.ini")), "brabham_fuel"),
            "brabham_fuel_load_per_lap=1.45");
}

// 35.00 is beyond the slider's limit of 30.00, so loading asks what to do. Yes takes over 1.50 as
// an edit still to be saved; No disables the slider and leaves the line in the file alone.
TEST_F(TracksWindowTest, AnOutOfRangeValueIsAskedAbout) {
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    // Writes the file again for each answer, since the first round's save has changed it. The old
    // window goes before the next one loads.
    AddTrack(QStringLiteral("test"), SmallTrackFile(QStringLiteral("Test"), QStringLiteral("35.00")));
    window.reset();
    Dialogs().Clear();
    if (yes)
      Dialogs().AnswerYes();
    else
      Dialogs().AnswerNo();
    frmAI& w = StartAndLoad();
    ASSERT_EQ(Dialogs().shown().size(), 1);
    EXPECT_TRUE(Dialogs().shown()[0].text.contains(QStringLiteral("Brabham slider on the Track AI / General page")));
    EXPECT_EQ(w.hsc(317)->isEnabled(), yes);
    // The slider stands at 1.50 after either answer, so only its enabled state tells the two
    // apart.
    EXPECT_EQ(w.hsc(317)->value(), 150);
    EXPECT_EQ(w.cmd(kSaveButton)->isEnabled(), yes);
    // The reset is offered only for factory circuits.
    EXPECT_FALSE(w.cmd(kResetButton)->isEnabled());
    EXPECT_FALSE(w.opt(kResetAll)->isEnabled());
    // After No nothing is waiting to be saved, so another slider is moved to make Save usable in
    // both rounds.
    MoveSlider(318, 200);
    Click(w.cmd(kSaveButton));
    const QByteArray published = Bytes(QStringLiteral("test"), QStringLiteral("track.ini"));
    // After No the original line comes through whole, with its spacing and its remark; after Yes
    // it is written anew as 1.50.
    EXPECT_EQ(Line(published, "brabham_fuel"),
              yes ? QByteArray("brabham_fuel_load_per_lap=1.50")
                  : QByteArray("brabham_fuel_load_per_lap = 35.00        ; Brabham AI fuel loading in liters per lap"));
    EXPECT_EQ(Line(published, "brm_fuel"), "brm_fuel_load_per_lap=2.00");
  }
}

TEST_F(TracksWindowTest, UnreadableValuesOfOneFileGiveOneBox) {
  // Two values that are no numbers and one missing key make the three that the box counts. The
  // replacements rely on the exact text of SmallTrackFile.
  QByteArray broken = SmallTrackFile(QStringLiteral("Broken"));
  broken.replace("brm_fuel_load_per_lap = 1.87", "brm_fuel_load_per_lap = lots");
  broken.replace("eagle_fuel_load_per_lap = 1.72\r\n", "");
  broken.replace("dlong_speed_maximum = 2.380000", "dlong_speed_maximum = fast");
  AddTrack(QStringLiteral("broken"), broken);
  QByteArray once = SmallTrackFile(QStringLiteral("Once"));
  once.replace("brm_fuel_load_per_lap = 1.87", "brm_fuel_load_per_lap = lots");
  AddTrack(QStringLiteral("once"), once);
  frmAI& w = StartAndLoad();
  // Broken sorts before Once and is the circuit shown, so only its values are reported. The bad
  // value in Once has to wait until that circuit is chosen.
  ASSERT_EQ(Dialogs().shown().size(), 1) << Dialogs().Texts().join(QStringLiteral("\n")).toStdString();
  EXPECT_TRUE(Dialogs().shown()[0].text.startsWith(QStringLiteral("3 of the values in the file track.ini")));
  // BRM, Eagle and Speed Max, the three whose values could not be read. The rest of the page stays
  // usable.
  for (int i : {318, 320, 327}) EXPECT_FALSE(w.hsc(i)->isEnabled()) << i;
  EXPECT_TRUE(w.hsc(317)->isEnabled());
  // One unreadable value: its own message.
  Dialogs().Clear();
  ASSERT_TRUE(Choose(w.cbo(kTrackList), QStringLiteral("Once")));
  ASSERT_EQ(Dialogs().shown().size(), 1);
  EXPECT_TRUE(Dialogs().shown()[0].text.contains(QStringLiteral("Value: lots")));
  // A later save leaves the unreadable key alone.
  MoveSlider(317, 160);
  Click(w.cmd(kSaveButton));
  EXPECT_EQ(Line(Bytes(QStringLiteral("once"), QStringLiteral("track.ini")), "brm_fuel"),
            "brm_fuel_load_per_lap = lots");
}

// The list is filled once, at load, but folders can change later. A save therefore has to find its
// folder by more than its position: with aaa added, the first position no longer belongs to
// Kyalami.
TEST_F(TracksWindowTest, SavesGoToTheFolderShownEvenWhenFoldersComeAndGo) {
  AddTrack(QStringLiteral("kyalami"), SmallTrackFile(QStringLiteral("Kyalami")));
  AddTrack(QStringLiteral("monaco"), SmallTrackFile(QStringLiteral("Monaco")));
  frmAI& w = StartAndLoad();
  // A new folder shifts every position after it.
  AddTrack(QStringLiteral("aaa"), SmallTrackFile(QStringLiteral("Aaa")));
  MoveSlider(317, 170);
  Click(w.cmd(kSaveButton));
  EXPECT_EQ(Line(Bytes(QStringLiteral("kyalami"), QStringLiteral("track.ini")), "brabham_fuel"),
            "brabham_fuel_load_per_lap=1.70");
  // The newcomer, now first in order, must not have received Kyalami's save.
  EXPECT_EQ(Bytes(QStringLiteral("aaa"), QStringLiteral("track.ini")), SmallTrackFile(QStringLiteral("Aaa")));

  // The folder is gone: said clearly, nothing written, the edits stay pending.
  ASSERT_TRUE(QDir(Folder(QStringLiteral("kyalami"))).removeRecursively());
  MoveSlider(317, 180);
  Click(w.cmd(kSaveButton));
  ASSERT_EQ(Dialogs().shown().size(), 1);
  EXPECT_TRUE(Dialogs().shown()[0].text.contains(QStringLiteral("no longer there")));
  // Save stays enabled because the edit has not been stored anywhere, and the missing folder is
  // not made again.
  EXPECT_TRUE(w.cmd(kSaveButton)->isEnabled());
  EXPECT_FALSE(QDir(Folder(QStringLiteral("kyalami"))).exists());
}

TEST_F(TracksWindowTest, AFailedSaveOrPublishIsNotDone) {
  AddTrack(QStringLiteral("kyalami"), SmallTrackFile(QStringLiteral("Kyalami")));
  frmAI& w = StartAndLoad();
  const QByteArray original = Bytes(QStringLiteral("kyalami"), QStringLiteral("track.ini"));
  // One step of the save that is made to fail: the file operation and the name of the file it is
  // aimed at.
  struct Fault {
    const char* name;
    platform::files::Op op;
    const char* file;
  };
  // Raised before each move, giving 191 to 194. A Qt slider reports only a changed value, so
  // moving to the same position again would not enable Save.
  int position = 190;
  for (const Fault& f : {Fault{"write", platform::files::Op::Write, "track.vesk"},
                         Fault{"publish", platform::files::Op::Rename, "track.ini"}}) {
    for (bool prompt : {false, true}) {
      SCOPED_TRACE(std::string(f.name) + (prompt ? " from the prompt" : " from Save"));
      const QString target = Folder(QStringLiteral("kyalami")) + QLatin1Char('/') + QLatin1String(f.file);
      // The fault and the path are captured by value, as the rule is called later from inside the
      // save.
      platform::files::SetFaultRule(
          [f, target](platform::files::Op op, const QString& p) { return op == f.op && p == target; });
      Dialogs().Clear();
      ShowTrackPage();
      MoveSlider(317, ++position);
      if (prompt) {
        Dialogs().AnswerYes();
        testsupport::ClickTab(w.tabDrivers(0), 0);
      } else {
        Click(w.cmd(kSaveButton));
      }
      EXPECT_TRUE(w.cmd(kSaveButton)->isEnabled());
      EXPECT_EQ(Bytes(QStringLiteral("kyalami"), QStringLiteral("track.ini")), original);
      // From the prompt there are two boxes, the question and the failure; from the Save button
      // only the failure.
      EXPECT_EQ(Dialogs().shown().size(), prompt ? 2 : 1) << Dialogs().Texts().join(QStringLiteral("\n")).toStdString();
      platform::files::SetFaultRule({});
      // Save is disabled by hand after the rule is cleared, so the next round starts without a
      // pending edit and has to enable the button by its own move.
      w.cmd(kSaveButton)->setEnabled(false);
    }
  }
}

TEST_F(TracksWindowTest, ChoosingAllThenAnotherCircuitComesBackToCurrent) {
  AddFactoryTracks();
  frmAI& w = StartAndLoad();
  ShowTrackPage();
  Click(w.opt(kResetAll));
  EXPECT_EQ(w.cmd(kResetButton)->toolTip(), QStringLiteral(" Reset All Track Defaults "));
  // The list has the name with its umlaut, while the tooltip checked below spells the same circuit
  // Nurburgring.
  ASSERT_TRUE(Choose(w.cbo(kTrackList), QStringLiteral("Nürburgring")));
  EXPECT_TRUE(w.opt(kResetCurrent)->isChecked());
  EXPECT_EQ(w.cmd(kResetButton)->toolTip(), QStringLiteral(" Reset Nurburgring Track Defaults "));
  EXPECT_EQ(Label(317), QStringLiteral("8.88"));
  // The reverse of Kyalami: this file has a hype scaling, 0.75, but no separation, so that slider
  // is the disabled one.
  EXPECT_EQ(Label(kHypeSlider), QStringLiteral("0.75"));
  EXPECT_FALSE(w.hsc(kSeparationSlider)->isEnabled());
}

}  // namespace
}  // namespace trackstest
