// Track folders, working copies and the track list, on the real window.
#include <unistd.h>

#include <QFileInfo>
#include <memory>

#include "app/inifile.h"
#include "app/workingcopies.h"
#include "platform/filelock.h"
#include "tracks/gridpage.h"
#include "tracks_fixture.h"

namespace trackstest {
namespace {

TEST_F(TracksWindowTest, TheListIsSortedAndEachEntryKeepsItsFolder) {
  AddTrack(QStringLiteral("A"), {});  // no track file: counted, not listed
  AddTrack(QStringLiteral("b"), SmallTrackFile(QStringLiteral("Zandvoort")));
  AddTrack(QStringLiteral("C"), SmallTrackFile(QStringLiteral("Kyalami")));
  QByteArray noShortName = SmallTrackFile(QStringLiteral("x"));
  noShortName.replace("track_name_short = x\r\n", "");
  AddTrack(QStringLiteral("d"), noShortName);
  AddTrack(QStringLiteral("e"), SmallTrackFile(QStringLiteral("Kyalami")));
  AddTrack(QStringLiteral("F"), SmallTrackFile(QStringLiteral("\xC9lan")));  // 8-bit "Élan"
  AddTrack(QStringLiteral("g"), SmallTrackFile(QStringLiteral("monza")));
  frmAI& w = StartAndLoad();

  EXPECT_EQ(ListTexts(),
            (QStringList{QStringLiteral("Élan"), QStringLiteral("Kyalami"), QStringLiteral("Kyalami"),
                         QStringLiteral("monza"), QStringLiteral("Not Found!"), QStringLiteral("Zandvoort")}));
  EXPECT_EQ(ListPositions(), (QList<int>{6, 3, 5, 7, 4, 2}));
  // The first entry is shown: its click loaded the page.
  EXPECT_EQ(w.cbo(kTrackList)->currentIndex(), 0);
  EXPECT_EQ(w.tracks.CurrentTrackName, QStringLiteral("Élan"));
  EXPECT_EQ(w.tracks.CurrentTrackIndex, 6);
  EXPECT_EQ(Label(317), QStringLiteral("1.51"));
  EXPECT_TRUE(w.tracks.NoTracksNote->isHidden());

  EXPECT_EQ(GetTrackFilePath(2, true), Folder(QStringLiteral("b")) + QStringLiteral("/track.vesk"));
  EXPECT_EQ(GetTrackFilePath(3, false), Folder(QStringLiteral("C")) + QStringLiteral("/track.ini"));
  // A position no folder has leads nowhere (never to another circuit).
  for (int16_t bad : {int16_t(0), int16_t(-1), int16_t(8), int16_t(99)})
    EXPECT_EQ(GetTrackFilePath(bad, false), QString());
  EXPECT_TRUE(Dialogs().shown().isEmpty()) << Dialogs().Texts().join(QStringLiteral("\n")).toStdString();
}

TEST_F(TracksWindowTest, WorkingCopiesHaveCompactedHeadersAndLetterCaseDoesNotMatter) {
  QDir().mkpath(sim + QStringLiteral("tracks"));  // the simulation's "Tracks" in another case
  QDir().mkpath(sim + QStringLiteral("tracks/kyalami"));
  WriteBytes(sim + QStringLiteral("tracks/kyalami/TRACK.INI"), SmallTrackFile(QStringLiteral("Kyalami")));
  // A working copy left without its track file is still listed and not touched.
  QDir().mkpath(sim + QStringLiteral("tracks/old"));
  WriteBytes(sim + QStringLiteral("tracks/old/track.vesk"), SmallTrackFile(QStringLiteral("Old")));
  StartAndLoad();
  const QByteArray copy = ReadBytes(sim + QStringLiteral("tracks/kyalami/track.vesk"));
  EXPECT_EQ(copy, WorkingCopyBytes(SmallTrackFile(QStringLiteral("Kyalami"))));
  EXPECT_TRUE(copy.startsWith("[track]\r\n"));
  EXPECT_TRUE(copy.contains("[ai_track]\r\nbrabham_fuel_load_per_lap = 1.51        ; Brabham"));
  EXPECT_EQ(ReadBytes(sim + QStringLiteral("tracks/old/track.vesk")), SmallTrackFile(QStringLiteral("Old")));
  EXPECT_EQ(ListTexts(), (QStringList{QStringLiteral("Kyalami"), QStringLiteral("Old")}));
  EXPECT_EQ(GetTrackFilePath(1, false), sim + QStringLiteral("tracks/kyalami/TRACK.INI"));
}

TEST_F(TracksWindowTest, WithoutTrackFilesThePageIsEmptyAndSaysWhereItLooked) {
  for (bool makeEmptyFolder : {false, true}) {
    SCOPED_TRACE(makeEmptyFolder);
    if (makeEmptyFolder) QDir().mkpath(Tracks());
    window.reset();
    frmAI& w = StartAndLoad();
    EXPECT_EQ(w.cbo(kTrackList)->count(), 0);
    EXPECT_FALSE(w.cbo(kTrackList)->isEnabled());
    for (int i = kFirstSlider; i <= kLastSlider; ++i) EXPECT_FALSE(w.hsc(i)->isEnabled()) << i;
    EXPECT_FALSE(w.cmd(kSaveButton)->isEnabled());
    EXPECT_FALSE(w.cmd(kResetButton)->isEnabled());
    EXPECT_FALSE(w.tracks.NoTracksNote->isHidden());
    EXPECT_TRUE(w.tracks.NoTracksNote->text().contains(QStringLiteral("Tracks")));
    EXPECT_TRUE(Dialogs().shown().isEmpty());
    EXPECT_FALSE(QDir(Tracks()).exists() && !makeEmptyFolder);  // never created
  }
}

// A circuit's working copy is made when it is first shown: one that cannot
// be made gives no box; the circuit's pages say on themselves why it is not
// open and what works, and it is tried again each time it is chosen.
TEST_F(TracksWindowTest, ACircuitWhoseCopyCannotBeMadeSaysWhyOnItsPageAndIsTriedAgain) {
  for (const char* f : {"kyalami", "monaco", "monza"})
    AddTrack(QString::fromLatin1(f), SmallTrackFile(QString::fromLatin1(f)));
  platform::files::SetFaultRule([](platform::files::Op op, const QString& p) {
    return op == platform::files::Op::Write &&
           (p.contains(QStringLiteral("/kyalami/")) || p.contains(QStringLiteral("/monza/")));
  });
  frmAI& w = StartAndLoad();
  EXPECT_EQ(ListTexts(), (QStringList{QStringLiteral("kyalami"), QStringLiteral("monaco"), QStringLiteral("monza")}));
  ShowTrackPage();
  w.pages.Make(kGridPage);
  const auto said = [&](QLabel* note) { return note->isHidden() ? QString() : note->text(); };
  for (QLabel* note : {w.tracks.NotOpenNote, w.grids.NotOpenNote}) {
    EXPECT_TRUE(said(note).startsWith(QStringLiteral("This circuit is not open here: its working copy could not be "
                                                     "made (")))
        << said(note).toStdString();
    EXPECT_TRUE(said(note).endsWith(QStringLiteral("Choose it again to try again."))) << said(note).toStdString();
  }
  for (int i = kFirstSlider; i <= kLastSlider; ++i) EXPECT_FALSE(w.hsc(i)->isEnabled()) << i;
  ASSERT_TRUE(testsupport::Choose(w.cbo(kTrackList), QStringLiteral("monaco")));
  EXPECT_EQ(said(w.tracks.NotOpenNote), QString());
  ASSERT_TRUE(testsupport::Choose(w.cbo(kTrackList), QStringLiteral("monza")));
  EXPECT_NE(said(w.tracks.NotOpenNote), QString());
  // What the page says works: once the copy can be written, choosing the circuit again opens it.
  platform::files::SetFaultRule({});
  ASSERT_TRUE(testsupport::Choose(w.cbo(kTrackList), QStringLiteral("kyalami")));
  EXPECT_EQ(said(w.tracks.NotOpenNote), QString());
  EXPECT_TRUE(w.hsc(kFirstSlider)->isEnabled());
  EXPECT_EQ(Label(kFirstSlider), QStringLiteral("1.51"));
  EXPECT_TRUE(QFile::exists(Folder(QStringLiteral("kyalami")) + QStringLiteral("/track.vesk")));
  EXPECT_TRUE(Dialogs().shown().isEmpty()) << Dialogs().Texts().join(QStringLiteral("\n")).toStdString();
}

// A circuit's working copy a clean-up tool removed while this copy runs is
// made again from its track file, which holds every save, when the circuit is
// chosen again: the page shows the saved values with no box, and saves again.
TEST_F(TracksWindowTest, ACircuitsWorkingCopyRemovedWhileTheCopyRunsIsMadeAgainWhenChosenAgain) {
  AddTrack(QStringLiteral("kyalami"), SmallTrackFile(QStringLiteral("Kyalami")));
  AddTrack(QStringLiteral("monaco"), SmallTrackFile(QStringLiteral("Monaco")));
  frmAI& w = StartAndLoad();
  ShowTrackPage();  // kyalami, the first listed
  MoveSlider(kFirstSlider, 180);
  w.cmd(kSaveButton)->click();
  const QString copy = Folder(QStringLiteral("kyalami")) + QStringLiteral("/track.vesk");
  ASSERT_TRUE(QFile::remove(copy));
  ASSERT_TRUE(testsupport::Choose(w.cbo(kTrackList), QStringLiteral("Monaco")));
  ASSERT_TRUE(testsupport::Choose(w.cbo(kTrackList), QStringLiteral("Kyalami")));
  EXPECT_TRUE(Dialogs().shown().isEmpty()) << Dialogs().Texts().join(QStringLiteral("\n")).toStdString();
  EXPECT_EQ(Label(kFirstSlider), QStringLiteral("1.80"));
  EXPECT_TRUE(QFile::exists(copy));
  MoveSlider(kFirstSlider, 170);
  w.cmd(kSaveButton)->click();
  EXPECT_TRUE(Dialogs().shown().isEmpty()) << Dialogs().Texts().join(QStringLiteral("\n")).toStdString();
  EXPECT_EQ(ReadIniValueSilently(QStringLiteral("ai_track"), QStringLiteral("brabham_fuel_load_per_lap"),
                                 Folder(QStringLiteral("kyalami")) + QStringLiteral("/track.ini")),
            QStringLiteral("1.70"));
}

// A circuit's working copy another user or root left where this user may not
// replace it (a shared folder with the sticky bit; here the files' fault
// rule) holds nothing its track file lacks: nothing is written over it, no
// box, and both pages say why the circuit is not open and what works. A link
// left there is called a link, which holds no changes at all, and the file at
// its end stays as it is. Its owner deleting it, the circuit chosen again opens.
TEST_F(TracksWindowTest, ACircuitsCopyThisUserMayNotReplaceIsSaidOnItsPages) {
  const struct {
    const char* circuit;
    bool link;
    const char* says;
    const char* remedy;
  } rows[] = {
      {"Kyalami", false, "its track.vesk was left by another user or by root",
       "its owner or root may delete track.vesk; then choose the circuit again"},
      {"Monza", true, "its track.vesk is a link to ",
       "can delete the link (not the file it leads to) and lose nothing; then choose the circuit again"},
  };
  AddTrack(QStringLiteral("monaco"), SmallTrackFile(QStringLiteral("Monaco")));
  const QString end = Tracks() + QStringLiteral("/notes.ini");
  const QByteArray left = WorkingCopyBytes(SmallTrackFile(QStringLiteral("Kyalami"), QStringLiteral("1.77")));
  WriteBytes(end, left);
  QStringList copies;
  for (const auto& row : rows) {
    const QString circuit = QString::fromLatin1(row.circuit);
    AddTrack(circuit.toLower(), SmallTrackFile(circuit));
    copies << Folder(circuit.toLower()) + QStringLiteral("/track.vesk");
    if (row.link) ASSERT_TRUE(QFile::link(end, copies.last()));
    else WriteBytes(copies.last(), left);
  }
  platform::files::SetFaultRule([copies](platform::files::Op op, const QString& p) {
    return copies.contains(p) && op != platform::files::Op::Copy;
  });
  frmAI& w = StartAndLoad();
  ShowTrackPage();
  w.pages.Make(kGridPage);
  for (qsizetype r = 0; r < copies.size(); ++r) {
    SCOPED_TRACE(rows[r].circuit);
    ASSERT_TRUE(testsupport::Choose(w.cbo(kTrackList), QString::fromLatin1(rows[r].circuit)));
    ASSERT_TRUE(testsupport::Choose(w.cbo(kGridTrackList), QString::fromLatin1(rows[r].circuit)));
    for (QLabel* note : {w.tracks.NotOpenNote, w.grids.NotOpenNote}) {
      ASSERT_FALSE(note->isHidden());
      EXPECT_TRUE(note->text().startsWith(QStringLiteral("This circuit is not open here: ") +
                                          QLatin1String(rows[r].says)))
          << note->text().toStdString();
      EXPECT_TRUE(note->text().contains(QLatin1String(rows[r].remedy))) << note->text().toStdString();
    }
    for (int i = kFirstSlider; i <= kLastSlider; ++i) {
      EXPECT_FALSE(w.hsc(i)->isEnabled()) << i;
      EXPECT_EQ(Label(i), QString()) << i;
    }
    EXPECT_EQ(ReadBytes(copies[r]), left);
    EXPECT_EQ(QFileInfo(copies[r]).isSymLink(), rows[r].link);
    EXPECT_FALSE(HoldsWorkingCopy(copies[r]));
  }
  EXPECT_TRUE(Dialogs().shown().isEmpty()) << Dialogs().Texts().join(QStringLiteral("\n")).toStdString();

  // Their owner deletes them; each circuit chosen again is this copy's, the file at the link's end as it was.
  platform::files::SetFaultRule({});
  for (qsizetype r = 0; r < copies.size(); ++r) {
    SCOPED_TRACE(rows[r].circuit);
    ASSERT_TRUE(QFile::remove(copies[r]));
    ASSERT_TRUE(testsupport::Choose(w.cbo(kTrackList), QStringLiteral("Monaco")));
    ASSERT_TRUE(testsupport::Choose(w.cbo(kTrackList), QString::fromLatin1(rows[r].circuit)));
    EXPECT_TRUE(w.tracks.NotOpenNote->isHidden());
    EXPECT_EQ(Label(kFirstSlider), QStringLiteral("1.51"));
    EXPECT_TRUE(HoldsWorkingCopy(copies[r]));
  }
  EXPECT_EQ(ReadBytes(end), left);
  EXPECT_TRUE(Dialogs().shown().isEmpty()) << Dialogs().Texts().join(QStringLiteral("\n")).toStdString();
}

// The lists read each circuit's name without writing; only the circuits
// shown get a working copy, each from its track file, replacing a copy an
// earlier run left.
TEST_F(TracksWindowTest, OnlyTheCircuitsShownGetAWorkingCopy) {
  const QStringList names = {"Brands", "Clermont", "Kyalami", "Monaco", "Monza", "Rouen"};
  for (const QString& name : names) AddTrack(name.toLower(), SmallTrackFile(name));
  WriteBytes(Folder(QStringLiteral("monza")) + QStringLiteral("/track.vesk"), SmallTrackFile(QStringLiteral("Old")));
  auto copies = [&] {
    QStringList made;
    for (const QString& name : names)
      if (QFile::exists(Folder(name.toLower()) + QStringLiteral("/track.vesk"))) made << name;
    return made;
  };
  frmAI& w = StartAndLoad();
  EXPECT_EQ(ListTexts(), names);
  EXPECT_EQ(ListTexts(kGridTrackList), names);
  // The first circuit of both pages' lists is shown at load; the old copy is not touched.
  EXPECT_EQ(copies(), (QStringList{QStringLiteral("Brands"), QStringLiteral("Monza")}));
  EXPECT_EQ(Bytes(QStringLiteral("monza"), QStringLiteral("track.vesk")), SmallTrackFile(QStringLiteral("Old")));

  ShowTrackPage();
  ASSERT_TRUE(testsupport::Choose(w.cbo(kTrackList), QStringLiteral("Monza")));
  EXPECT_EQ(Bytes(QStringLiteral("monza"), QStringLiteral("track.vesk")),
            WorkingCopyBytes(SmallTrackFile(QStringLiteral("Monza"))));
  ASSERT_TRUE(testsupport::Choose(w.cbo(kGridTrackList), QStringLiteral("Kyalami")));
  EXPECT_EQ(copies(), (QStringList{QStringLiteral("Brands"), QStringLiteral("Kyalami"), QStringLiteral("Monza")}));
  EXPECT_TRUE(Dialogs().shown().isEmpty()) << Dialogs().Texts().join(QStringLiteral("\n")).toStdString();
}

// Two copies of Tavrin on one circuit (the other copy is its lock and its
// working copy here): this copy shows and saves none of the circuit while the
// other holds it; once the other has published its value and closed, this
// copy's save of its page writes nothing over it; and a page read before its
// track file changed is never published over the change.
TEST_F(TracksWindowTest, ACircuitAnotherCopyHoldsIsNeitherShownNorSavedHere) {
  AddTrack(QStringLiteral("kyalami"), SmallTrackFile(QStringLiteral("Kyalami")));
  AddTrack(QStringLiteral("monaco"), SmallTrackFile(QStringLiteral("Monaco")));
  const QString folder = Folder(QStringLiteral("kyalami"));
  const QString copy = folder + QStringLiteral("/track.vesk"), file = folder + QStringLiteral("/track.ini");
  const QByteArray othersCopy = WorkingCopyBytes(SmallTrackFile(QStringLiteral("Kyalami"), QStringLiteral("1.99")));
  WriteBytes(copy, othersCopy);
  auto other = std::make_unique<platform::filelock::Lock>(WorkingCopyLockPath(copy));
  ASSERT_TRUE(other->locked());

  frmAI& w = StartAndLoad();
  ShowTrackPage();
  w.pages.Make(kGridPage);
  // No box: both pages say on themselves why the circuit is not open, and what works.
  EXPECT_TRUE(Dialogs().shown().isEmpty()) << Dialogs().Texts().join(QStringLiteral("\n--\n")).toStdString();
  for (QLabel* note : {w.tracks.NotOpenNote, w.grids.NotOpenNote}) {
    ASSERT_FALSE(note->isHidden());
    EXPECT_EQ(note->text(), QStringLiteral("This circuit is not open here: another copy of Tavrin has it open, and "
                                           "shows and saves it there. Choose it again here once that copy has "
                                           "closed."));
  }
  EXPECT_EQ(w.tracks.CurrentTrackName, QStringLiteral("Kyalami"));
  for (int i = kFirstSlider; i <= kLastSlider; ++i) {
    EXPECT_FALSE(w.hsc(i)->isEnabled()) << i;
    EXPECT_EQ(Label(i), QString()) << i;
  }
  EXPECT_FALSE(w.cmd(kSaveButton)->isEnabled());
  EXPECT_EQ(ReadBytes(copy), othersCopy);

  // The other copy publishes its value and closes; this copy's save of its page writes nothing.
  WriteBytes(file, othersCopy);
  other.reset();
  Dialogs().Clear();
  EXPECT_FALSE(SaveTrackAI(w, folder));
  EXPECT_EQ(ReadBytes(file), othersCopy);
  EXPECT_EQ(Dialogs().shown().size(), 1) << Dialogs().Texts().join(QStringLiteral("\n")).toStdString();
  EXPECT_FALSE(w.cmd(kSaveButton)->isEnabled());

  // Chosen again, the circuit is this copy's and shows the value published.
  Dialogs().Clear();
  ASSERT_TRUE(testsupport::Choose(w.cbo(kTrackList), QStringLiteral("Monaco")));
  ASSERT_TRUE(testsupport::Choose(w.cbo(kTrackList), QStringLiteral("Kyalami")));
  EXPECT_TRUE(Dialogs().shown().isEmpty()) << Dialogs().Texts().join(QStringLiteral("\n")).toStdString();
  EXPECT_TRUE(w.tracks.NotOpenNote->isHidden());
  EXPECT_TRUE(w.hsc(kFirstSlider)->isEnabled());
  EXPECT_EQ(Label(kFirstSlider), QStringLiteral("1.99"));

  // Another program changes the track file after the page read it: the page's save is refused.
  const QByteArray changed = SmallTrackFile(QStringLiteral("Kyalami"), QStringLiteral("2.22"));
  WriteBytes(file, changed);
  MoveSlider(kFirstSlider, 180);
  w.cmd(kSaveButton)->click();
  ASSERT_EQ(Dialogs().shown().size(), 1) << Dialogs().Texts().join(QStringLiteral("\n")).toStdString();
  EXPECT_TRUE(Dialogs().Texts()[0].contains(QStringLiteral("has changed since Tavrin read it")));
  EXPECT_EQ(ReadBytes(file), changed);
}

// A link at a circuit's working copy's path (to another copy's working copy)
// is never written through: it goes, the copy is made in its place, and the
// file it named stays byte for byte.
TEST_F(TracksWindowTest, ALinkAtACircuitsWorkingCopyIsNeverWrittenThrough) {
  AddTrack(QStringLiteral("kyalami"), SmallTrackFile(QStringLiteral("Kyalami")));
  const QString others = AddTrack(QStringLiteral("elsewhere"), {}) + QStringLiteral("/mine.vesk");
  const QByteArray othersBytes = "[ai_track]\r\nbrabham_fuel_load_per_lap = 9.99\r\n";
  WriteBytes(others, othersBytes);
  const QString copy = Folder(QStringLiteral("kyalami")) + QStringLiteral("/track.vesk");
  ASSERT_EQ(::symlink(QFile::encodeName(others).constData(), QFile::encodeName(copy).constData()), 0);
  frmAI& w = StartAndLoad();
  ShowTrackPage();
  EXPECT_FALSE(QFileInfo(copy).isSymLink());
  EXPECT_EQ(ReadBytes(copy), WorkingCopyBytes(SmallTrackFile(QStringLiteral("Kyalami"))));
  MoveSlider(kFirstSlider, 180);
  w.cmd(kSaveButton)->click();
  EXPECT_EQ(ReadIniValueSilently(QStringLiteral("ai_track"), QStringLiteral("brabham_fuel_load_per_lap"),
                                 Folder(QStringLiteral("kyalami")) + QStringLiteral("/track.ini")),
            QStringLiteral("1.80"));
  EXPECT_EQ(ReadBytes(others), othersBytes);
  EXPECT_TRUE(Dialogs().shown().isEmpty()) << Dialogs().Texts().join(QStringLiteral("\n")).toStdString();
}

}  // namespace
}  // namespace trackstest

namespace trackstest {
namespace {

// Names come from files: one that looks like markup is shown as it stands.
TEST_F(TracksWindowTest, NamesThatLookLikeMarkupStayText) {
  AddTrack(QStringLiteral("odd"), SmallTrackFile(QStringLiteral("<b>Bold</b>")));
  frmAI& w = StartAndLoad();
  EXPECT_EQ(w.cbo(kTrackList)->currentText(), QStringLiteral("<b>Bold</b>"));
  EXPECT_TRUE(w.cmd(kSaveButton)->toolTip().contains(QStringLiteral("&lt;b&gt;Bold&lt;/b&gt;")));
}

}  // namespace
}  // namespace trackstest

namespace trackstest {
namespace {

// The viewer's form fills only its own list and selects under ViewerComboLock.
TEST_F(TracksWindowTest, TheViewerFormFillsItsListUnderTheLock) {
  AddTrack(QStringLiteral("b"), SmallTrackFile(QStringLiteral("Zandvoort")));
  AddTrack(QStringLiteral("c"), SmallTrackFile(QStringLiteral("Kyalami")));
  frmAI& w = StartAndLoad();
  FillTrackLists(w, QStringLiteral("4"));  // no viewer list yet: nothing happens
  auto* viewerList = new QComboBox(&w);
  w.cbo.Set(4, viewerList);
  QList<bool> lockedAtClick;
  QObject::connect(viewerList, &QComboBox::currentIndexChanged,
                   [&](int) { lockedAtClick << w.viewer.ViewerComboLock; });
  const QString shown = w.tracks.CurrentTrackName;
  FillTrackLists(w, QStringLiteral("4"));
  EXPECT_EQ(ListTexts(4), (QStringList{QStringLiteral("Kyalami"), QStringLiteral("Zandvoort")}));
  EXPECT_EQ(ListPositions(4), (QList<int>{2, 1}));
  EXPECT_EQ(lockedAtClick, QList<bool>{true});
  EXPECT_FALSE(w.viewer.ViewerComboLock);
  EXPECT_EQ(w.tracks.CurrentTrackName, shown);
  EXPECT_EQ(ListTexts(), (QStringList{QStringLiteral("Kyalami"), QStringLiteral("Zandvoort")}));
}

}  // namespace
}  // namespace trackstest
