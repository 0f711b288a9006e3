// Reset Defaults on the Track AI page: one circuit or all eleven, both
// answers, folders missing and writers failing.
#include <QFile>
#include <memory>

#include "app/workingcopies.h"
#include "platform/filelock.h"
#include "tracks_fixture.h"

namespace trackstest {
namespace {

using testsupport::Choose;
using testsupport::Click;

class TrackResetTest : public TracksWindowTest {
 protected:
  // Factory circuits whose files the user has changed: a fuel load of 9.99.
  void AddChangedFactoryTracks() {
    AddFactoryTracks();
    for (const QString& f : QDir(Tracks()).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      QByteArray b = Bytes(f, QStringLiteral("track.ini"));
      const int at = b.indexOf("brabham_fuel_load_per_lap = ");
      b.replace(at + 28, 4, "9.99");
      WriteBytes(Folder(f) + QStringLiteral("/track.ini"), b);
    }
  }
  bool IsFactory(const QString& folder, FactoryTrack t) const {
    return Bytes(folder, QStringLiteral("track.ini")) == FactoryTrackFileBytes(t);
  }
};

TEST_F(TrackResetTest, OneCircuitBothAnswers) {
  AddChangedFactoryTracks();
  frmAI& w = StartAndLoad();
  ShowTrackPage();
  ASSERT_TRUE(Choose(w.cbo(kTrackList), QStringLiteral("Monaco")));
  EXPECT_EQ(Label(317), QStringLiteral("9.99"));
  MoveSlider(318, 300);

  // No: nothing changes, the edits stay pending.
  Dialogs().AnswerNo();
  Click(w.cmd(kResetButton));
  ASSERT_EQ(Dialogs().shown().size(), 1);
  EXPECT_EQ(Dialogs().shown()[0].text, QStringLiteral("Are you sure you want to reset Monaco track defaults?"));
  EXPECT_EQ(Dialogs().shown()[0].yesNo.noTooltip, QStringLiteral(" Do NOT Reset Monaco Track Defaults "));
  EXPECT_FALSE(IsFactory(QStringLiteral("monaco"), FactoryTrack::Monaco));
  EXPECT_TRUE(w.cmd(kSaveButton)->isEnabled());
  EXPECT_EQ(Label(318), QStringLiteral("3.00"));

  // Yes: the factory file, new working copies, the page reloaded without a question.
  WriteBytes(Folder(QStringLiteral("monaco")) + QStringLiteral("/track.ini_backup"), "kept\r\n");
  Dialogs().Clear();
  Dialogs().AnswerYes();
  Click(w.cmd(kResetButton));
  EXPECT_EQ(Dialogs().shown().size(), 1);
  EXPECT_TRUE(IsFactory(QStringLiteral("monaco"), FactoryTrack::Monaco));
  EXPECT_EQ(Bytes(QStringLiteral("monaco"), QStringLiteral("track.ini_backup")), "kept\r\n");
  EXPECT_EQ(Bytes(QStringLiteral("monaco"), QStringLiteral("track.vesk")),
            WorkingCopyBytes(FactoryTrackFileBytes(FactoryTrack::Monaco)));
  EXPECT_FALSE(IsFactory(QStringLiteral("kyalami"), FactoryTrack::Kyalami));
  EXPECT_EQ(Label(317), QStringLiteral("1.45"));
  EXPECT_EQ(Label(318), QStringLiteral("1.68"));
  EXPECT_FALSE(w.cmd(kSaveButton)->isEnabled());
  EXPECT_TRUE(w.opt(kResetCurrent)->isChecked());
}

TEST_F(TrackResetTest, OneCircuitGoesIntoTheSelectedFolder) {
  // Spa in a folder of another name: the factory data goes where the entry is.
  AddTrack(QStringLiteral("spa_1967"), SmallTrackFile(QStringLiteral("Spa-Francorchamps")));
  frmAI& w = StartAndLoad();
  Dialogs().AnswerYes();
  Click(w.cmd(kResetButton));
  EXPECT_TRUE(IsFactory(QStringLiteral("spa_1967"), FactoryTrack::Spa));
  EXPECT_FALSE(QDir(Folder(QStringLiteral("spa"))).exists());
  EXPECT_EQ(Label(317), QStringLiteral("5.22"));
}

TEST_F(TrackResetTest, AFailedOneCircuitResetKeepsThePageAndItsEdits) {
  AddTrack(QStringLiteral("zandvort"), SmallTrackFile(QStringLiteral("Zandvoort")));
  frmAI& w = StartAndLoad();
  MoveSlider(317, 222);
  const QString target = Folder(QStringLiteral("zandvort")) + QStringLiteral("/track.ini");
  platform::files::SetFaultRule(
      [target](platform::files::Op op, const QString& p) { return op == platform::files::Op::Rename && p == target; });
  Dialogs().AnswerYes();
  Click(w.cmd(kResetButton));
  ASSERT_EQ(Dialogs().shown().size(), 2);
  EXPECT_TRUE(Dialogs().shown()[1].text.contains(QStringLiteral("Zandvoort")));
  EXPECT_EQ(Bytes(QStringLiteral("zandvort"), QStringLiteral("track.ini")),
            SmallTrackFile(QStringLiteral("Zandvoort")));
  EXPECT_EQ(Label(317), QStringLiteral("2.22"));
  EXPECT_TRUE(w.cmd(kSaveButton)->isEnabled());
}

TEST_F(TrackResetTest, AllCircuitsEachIntoItsOwnFolder) {
  AddChangedFactoryTracks();
  AddTrack(QStringLiteral("brands"), SmallTrackFile(QStringLiteral("Brands")));  // no factory circuit
  frmAI& w = StartAndLoad();
  ShowTrackPage();
  ASSERT_TRUE(Choose(w.cbo(kTrackList), QStringLiteral("Rouen")));
  Click(w.opt(kResetAll));
  MoveSlider(317, 50);

  Dialogs().AnswerNo();
  Click(w.cmd(kResetButton));
  EXPECT_EQ(Dialogs().shown().back().text, QStringLiteral("Are you sure you want to reset all track defaults?"));
  EXPECT_FALSE(IsFactory(QStringLiteral("rouen"), FactoryTrack::Rouen));
  EXPECT_TRUE(w.cmd(kSaveButton)->isEnabled());

  Dialogs().Clear();
  Dialogs().AnswerYes();
  Click(w.cmd(kResetButton));
  EXPECT_EQ(Dialogs().shown().size(), 1);
  const QStringList folders = {"kyalami", "mexico", "monaco", "monza",   "mosport", "nurburgring",
                               "rouen",   "silver", "spa",    "watglen", "zandvort"};
  for (int i = 0; i < kFactoryTrackCount; ++i) {
    EXPECT_TRUE(IsFactory(folders[i], FactoryTrack(i))) << folders[i].toStdString();
    EXPECT_EQ(Bytes(folders[i], QStringLiteral("track.vesk")),
              WorkingCopyBytes(FactoryTrackFileBytes(FactoryTrack(i))));
  }
  EXPECT_EQ(Bytes(QStringLiteral("brands"), QStringLiteral("track.vesk")),
            WorkingCopyBytes(SmallTrackFile(QStringLiteral("Brands"))));
  EXPECT_EQ(Label(317), QStringLiteral("2.64"));
  EXPECT_FALSE(w.cmd(kSaveButton)->isEnabled());
}

TEST_F(TrackResetTest, AllCircuitsWithFoldersMissingNameThemInOneBox) {
  AddChangedFactoryTracks();
  ASSERT_TRUE(QDir(Folder(QStringLiteral("monza"))).removeRecursively());
  ASSERT_TRUE(QDir(Folder(QStringLiteral("nurburgring"))).removeRecursively());
  // Kyalami cannot be written.
  const QString target = Folder(QStringLiteral("kyalami")) + QStringLiteral("/track.ini");
  frmAI& w = StartAndLoad();
  ASSERT_EQ(w.cbo(kTrackList)->currentText(), QStringLiteral("Kyalami"));
  MoveSlider(317, 50);
  platform::files::SetFaultRule(
      [target](platform::files::Op op, const QString& p) { return op == platform::files::Op::Rename && p == target; });
  Click(w.opt(kResetAll));
  Dialogs().AnswerYes();
  Click(w.cmd(kResetButton));
  ASSERT_EQ(Dialogs().shown().size(), 2) << Dialogs().Texts().join(QStringLiteral("\n")).toStdString();
  const QString said = Dialogs().shown()[1].text;
  for (const char* name : {"Kyalami", "Monza", "Nürburgring"})
    EXPECT_TRUE(said.contains(QString::fromUtf8(name))) << name;
  EXPECT_FALSE(said.contains(QStringLiteral("Monaco")));
  EXPECT_TRUE(IsFactory(QStringLiteral("monaco"), FactoryTrack::Monaco));
  // The page's circuit was not rewritten: it keeps its edits.
  EXPECT_EQ(Label(317), QStringLiteral("0.50"));
  EXPECT_TRUE(w.cmd(kSaveButton)->isEnabled());
}

// Two copies of Tavrin (the other copy is its lock on Monaco's working copy):
// a reset of all writes nothing of Monaco and names it in its one box, while
// the circuits this copy holds, or takes as no copy holds them, are reset; a
// reset of the circuit shown, once another copy has taken its lock (its lock
// file removed while this copy ran), asks nothing and writes nothing.
TEST_F(TrackResetTest, ACircuitAnotherCopyHoldsIsNeverReset) {
  AddChangedFactoryTracks();
  const QString monaco = Folder(QStringLiteral("monaco"));
  const QString file = monaco + QStringLiteral("/track.ini"),
                lock = WorkingCopyLockPath(monaco + QStringLiteral("/track.vesk"));
  auto other = std::make_unique<platform::filelock::Lock>(lock);
  ASSERT_TRUE(other->locked());
  const QByteArray othersFile = ReadBytes(file);
  frmAI& w = StartAndLoad();
  ShowTrackPage();
  // Monaco shown once here: its page says why it is not open, and the reset is not offered there.
  ASSERT_TRUE(Choose(w.cbo(kTrackList), QStringLiteral("Monaco")));
  EXPECT_FALSE(w.tracks.NotOpenNote->isHidden());
  EXPECT_FALSE(w.cmd(kResetButton)->isEnabled());
  ASSERT_TRUE(Choose(w.cbo(kTrackList), QStringLiteral("Kyalami")));
  ASSERT_TRUE(Dialogs().shown().isEmpty()) << Dialogs().Texts().join(QStringLiteral("\n")).toStdString();

  // One click, one question and one box.
  Click(w.opt(kResetAll));
  Dialogs().AnswerYes();
  Click(w.cmd(kResetButton));
  ASSERT_EQ(Dialogs().shown().size(), 2) << Dialogs().Texts().join(QStringLiteral("\n")).toStdString();
  const QString said = Dialogs().Texts()[1];
  EXPECT_TRUE(
      said.contains(QStringLiteral("Monaco: this circuit is not open here: another copy of Tavrin has it open")))
      << said.toStdString();
  EXPECT_FALSE(said.contains(QStringLiteral("Kyalami")));
  EXPECT_EQ(ReadBytes(file), othersFile);
  EXPECT_FALSE(QFile::exists(file + QStringLiteral("_backup")));
  EXPECT_TRUE(IsFactory(QStringLiteral("kyalami"), FactoryTrack::Kyalami));
  // Rouen was never shown here: it is taken, reset and its copy made.
  EXPECT_TRUE(IsFactory(QStringLiteral("rouen"), FactoryTrack::Rouen));
  EXPECT_EQ(Bytes(QStringLiteral("rouen"), QStringLiteral("track.vesk")),
            WorkingCopyBytes(FactoryTrackFileBytes(FactoryTrack::Rouen)));
  EXPECT_TRUE(HoldsWorkingCopy(Folder(QStringLiteral("rouen")) + QStringLiteral("/track.vesk")));

  // The other copy closes and Monaco is shown here; then a clean-up tool
  // removes its lock file and another copy takes the lock.
  other.reset();
  ASSERT_TRUE(Choose(w.cbo(kTrackList), QStringLiteral("Monaco")));
  ASSERT_TRUE(w.cmd(kResetButton)->isEnabled());
  EXPECT_TRUE(w.tracks.NotOpenNote->isHidden());
  ASSERT_TRUE(QFile::remove(lock));
  other = std::make_unique<platform::filelock::Lock>(lock);
  ASSERT_TRUE(other->locked());
  Dialogs().Clear();
  Click(w.opt(kResetCurrent));
  Click(w.cmd(kResetButton));
  ASSERT_EQ(Dialogs().shown().size(), 1) << Dialogs().Texts().join(QStringLiteral("\n")).toStdString();
  EXPECT_TRUE(Dialogs().Texts()[0].startsWith(QStringLiteral("The factory track file of Monaco could not be written")));
  EXPECT_TRUE(Dialogs().Texts()[0].contains(QStringLiteral("not open here: another copy of Tavrin has it open")));
  EXPECT_EQ(ReadBytes(file), othersFile);
  EXPECT_FALSE(QFile::exists(file + QStringLiteral("_backup")));
}

}  // namespace
}  // namespace trackstest
