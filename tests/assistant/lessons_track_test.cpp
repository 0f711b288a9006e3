// The Track AI tutorial: what each lesson queues for every outcome of its
// checks, the texts it reads from the Starting Grid page, and the pages it
// brings forward before its first line.
#include <QSignalSpy>

#include "assistantfixture.h"
#include "lessontesting.h"
#include "support/input.h"
#include "tracks/factorytracks.h"
#include "web/mainmenu.h"

namespace tavrin::assistant::testing {
namespace {

// Window state is set straight on the widgets with their signals blocked, so a lesson reads
// exactly what the test arranged and no page handler alters it first.
class TrackLessons : public AssistantTest {
 protected:
  void TearDown() override {
    // Nothing the queued lines would do once the test is over.
    QObject::disconnect(agent, nullptr, nullptr, nullptr);
    // The agent is disconnected before the base fixture takes its parts down, so a signal raised
    // during that teardown reaches no handler.
    AssistantTest::TearDown();
  }
  // A page in front as the user left it, put there without its handlers.
  void Front(bool mainMenu, int mainTab, int tracksTab) {
    // The menu frame takes precedence over the tabs: while it is shown, the tab indexes below
    // describe only what lies behind it.
    w->fra(83)->setHidden(!mainMenu);
    // The blockers silence currentChanged until the function returns. The pages still switch,
    // because QTabWidget turns its own pages without that outward signal.
    QSignalBlocker a(w->tabDrivers(0)), b(w->tabDrivers(19));
    w->tabDrivers(0)->setCurrentIndex(mainTab);
    w->tabDrivers(19)->setCurrentIndex(tracksTab);
  }
  // The Starting Grid page showing a track, its formation and pole side.
  void Grid(const QString& track, const QString& formation, bool left, bool factory) {
    // Clearing, filling and selecting would each emit change signals. All four controls stay
    // silent until the helper returns, so the page's handlers cannot replace the values being set
    // up.
    QSignalBlocker a(w->cbo(10)), b(w->cbo(8)), c(w->opt(8)), d(w->opt(9));
    w->cbo(10)->clear();
    // The wanted track comes second, so a lesson that read the first entry instead of the current
    // one would speak of Zandvoort and fail.
    w->cbo(10)->addItems({QStringLiteral("Zandvoort"), track});
    w->cbo(10)->setCurrentIndex(1);
    w->cbo(8)->clear();
    w->cbo(8)->addItems({QStringLiteral(" 4 x 3"), QStringLiteral(" 3 x 2"), formation});
    // Chosen by position, not by text, since the formation may repeat an earlier entry: " 4 x 3"
    // then stands at both 0 and 2.
    w->cbo(8)->setCurrentIndex(2);
    (left ? w->opt(8) : w->opt(9))->setChecked(true);
    // With the signals blocked nothing else sets the Reset Button here, so its state is given by
    // hand to agree with the track.
    w->cmd(177)->setEnabled(factory);
  }
};

// The rows queued before the page check, the same for every starting page. An Ours row gives only
// the call that queues the line and not its words, while Says and Speaks rows spell the text out.
Steps FirstLessonOpening() {
  return {Play("Explain"),
          Says("There is an important distinction between changing the Global AI values or the Driver values and "
               "changing the Track AI values."),
          Ours("AssistantSpeak"),
          Ours("AssistantSpeak"),
          Play("Blink"),
          Ours("AssistantSpeak"),
          Ours("AssistantSpeak"),
          Says("If you've done the other tutorials, you'll know that when you change a value you are only changing "
               "the values in a temporary file."),
          Ours("AssistantSpeak"),
          Play("Suggest"),
          Speaks("It is very important that you remember this, so please keep it in mind."),
          Play("RestPose")};
}
// Follows whichever page outcome was queued. The mark tags are part of the expected text, because
// the selection the words announce happens when the bookmark in that line is reached. The last
// move, beside opt(11), places the character for the reset remarks that come next.
Steps FirstLessonMiddle() {
  return {MoveBeside("cbo(9)"),
          Play("GestureRight"),
          Says("This dropdown box is used to select a specific track, either for viewing or editing."),
          Says("Watch the values change as I select a new track from the list.\\mrk=34\\"),
          Play("RestPose"),
          Speaks("I'll do it one more time, so you can see the values change again.\\mrk=34\\"),
          MoveBeside("hsc(320)"),
          Play("GestureRight"),
          Says("All these sliders adjust the amount of fuel loaded for each lap for the selected track for a specific "
               "car."),
          Ours("AssistantSpeak"),
          MoveBeside("hsc(326)"),
          Play("GestureLeft"),
          Ours("AssistantSpeak"),
          MoveBeside("opt(11)")};
}
// Closes both reset outcomes. IdleOn has to be the last row; the test checks AssistantIdle after
// each run.
Steps FirstLessonEnd() {
  return {Play("RestPose"), Says("Please proceed to Lesson 2 of this Tutorial whenever you're ready."),
          Change("IdleOn")};
}
// The two outcomes differ in length as well as wording: a factory track gives four rows, with a
// RestPose between the remarks, and an add-on track gives three. A change to one side does not
// carry over to the other.
Steps TrackReset(bool factory) {
  if (factory)
    return {Play("GestureUp"),
            Says("The currently selected Track is an original one that came with Orvo, so these two option buttons "
                 "and the Reset Button near them are enabled."),
            Play("RestPose"),
            Says("You can use the Reset Button to revert either the current track or all standard Orvo tracks to "
                 "their original default values.")};
  return {Play("GestureUp"),
          Says("The currently selected Track is not an original one that came with Orvo, so these two option buttons "
               "and the Reset Button near them are disabled."),
          Says("But for original tracks, you can use the Reset Button to revert either the current track or all "
               "standard Orvo tracks to their original default values.")};
}

// Runs four starting pages with both kinds of track, eight queues in all, on one window. Every
// state a run depends on is therefore set again inside the loop.
TEST_F(TrackLessons, TheFirstLessonReachesTheTrackPageAndSpeaksOfTheResetAsTheTrackWasAtTheStart) {
  // Shared by two cases: the right main tab with the wrong inner tab, and a wrong main tab. The
  // lesson answers both with the same rows.
  const Steps other = {Speaks("The first thing we'll do is put us on the right page.\\mrk=33\\", "LessonRequest"),
                       Play("Pleased"), Speaks("There!")};
  struct Case {
    const char* name;
    bool mainMenu;
    int mainTab, tracksTab;
    Steps rows;
    // Whether the page line keeps its request in LessonRequest. The rows that name that slot do;
    // the "already on the right page" rows name none.
    bool stored;
  };
  // The main menu case has the same tab indexes, 3 and 0, as the tracks case. Only the menu being
  // in front separates them, so a check of the tabs alone would choose the wrong rows.
  const Case cases[] = {
      {"main menu",
       true,
       3,
       0,
       {Speaks("Now, The first thing we'll do is put us on the right page to look at the Track AI.\\mrk=5\\\\mrk=33\\.",
               "LessonRequest"),
        Play("Pleased"), Speaks("There we are!")},
       true},
      {"tracks", false, 3, 0, {Play("Pleased"), Speaks("Good! We're already on the right page.")}, false},
      {"starting grid", false, 3, 1, other, true},
      {"another page", false, 0, 0, other, true},
  };
  for (const Case& c : cases)
    for (bool factory : {true, false}) {
      SCOPED_TRACE(::testing::Message() << c.name << (factory ? ", factory track" : ", add-on track"));
      Front(c.mainMenu, c.mainTab, c.tracksTab);
      // The page's own setting counts, also while a disabled page greys it out.
      w->opt(11)->setEnabled(factory);
      // In Qt a child of a disabled widget reports isEnabled() as false but keeps its own setting.
      // With the tabs disabled, a lesson asking isEnabled() would give the add-on remarks for a
      // factory track too.
      w->tabDrivers(0)->setEnabled(false);
      // The window is reused, so a request left by an earlier run would make a case that stores
      // nothing look as if it had stored one.
      w->assistant.LessonRequest = 0;
      // The order of the joined parts is the order of the queue: opening, page outcome, middle,
      // reset outcome, end.
      ExpectSteps(RunLesson(*w, QStringLiteral("RunTRLesson1")),
                  Join({FirstLessonOpening(), c.rows, FirstLessonMiddle(), TrackReset(factory), FirstLessonEnd()}));
      w->tabDrivers(0)->setEnabled(true);
      EXPECT_EQ(w->assistant.LessonRequest != 0, c.stored);
      EXPECT_EQ(w->tabDrivers(0)->currentIndex(), c.mainTab);  // only the marks change the page
      EXPECT_TRUE(w->assistant.AssistantIdle);
    }
}

// The expected queue, with the track, pole side and formation placed in the lines that speak of
// them. It has no page outcomes, because the lesson brings its page forward itself and then always
// says the same.
Steps SecondLesson(const QString& track, const QString& side, const QString& formation, bool factory) {
  // Either outcome gives two lines, so the rows after it keep their positions.
  const Steps reset =
      factory ? Steps{Says("The Reset Button is enabled because " + track + " is an original Orvo track."),
                      Says("Using this button will restore all the starting grid properties for this track to their "
                           "original Orvo values.")}
              : Steps{Says("The Reset Button is disabled because " + track + " is not an original Orvo track."),
                      Says("But for original tracks, using this button will restore all the starting grid properties "
                           "for the selected track to their original Orvo values.")};
  // The window changes come first: leave the menu, main tab to 3, inner tab to 1, then GridTexts,
  // all before the first move. Marks 36, 37 and 35 recur in separate lines, so each of those lines
  // makes its own change: two of the pole side, three of the formation and three of the track.
  return Join(
      {{Change("LeaveMainMenu"),
        Change("TabIfOther:0=3"),
        Change("TabIfOther:19=1"),
        Change("GridTexts"),
        MoveBeside("fra(78)"),
        Play("GestureDown"),
        Says("This is a top-down depiction of the starting grid formation..."),
        Play("GestureLeft"),
        Speaks("...for the currently selected track, " + track + "."),
        Play("RestPose"),
        MoveBeside("opt(8)"),
        Play("GestureLeft"),
        Says("These option buttons show that the pole sitter for " + track + " is on the " + side + "."),
        Play("RestPose"),
        Says("Watch what happens when I change the pole sitter's position.\\mrk=36\\"),
        Says("And watch as I do it again.\\mrk=36\\"),
        MoveBeside("cbo(8)"),
        Play("GestureLeft"),
        Says("This dropdown shows that the grid formation for " + track + " is " + formation + "."),
        Says("Watch the starting grid change as I select a new formation.\\mrk=37\\"),
        Speaks("And I'll do it again...\\mrk=37\\"),
        Speaks("...and once more.\\mrk=37\\"),
        MoveBeside("cmd(177)"),
        Play("GestureLeft")},
       reset,
       {Play("Blink"),
        Says("I am going to select a track at random and notice the values and the starting grid image change as I do "
             "so.\\mrk=35\\"),
        Speaks("I'll do it again...\\mrk=35\\"), Speaks("And once more...\\mrk=35\\"),
        Says("The important thing to remember about the starting grid image is that it is only an approximation of "
             "the actual starting grid."),
        Ours("AssistantSpeak"), Ours("AssistantSpeak"),
        Says("For this reason you will have to experiment with settings for individual tracks to see the effect in "
             "the game."),
        Ours("AssistantSpeak"), Ours("AssistantSpeak"), Ours("AssistantSpeak"), Play("GestureDown"),
        Ours("AssistantSpeak"), Play("RestPose"), Ours("Speak"), Calls("CongratulateTutorialEnd"), Change("IdleOn")}});
}

TEST_F(TrackLessons, TheSecondLessonDescribesTheGridAsItStandsWhenChosen) {
  struct Case {
    QString track;
    const char* formation;
    bool left, factory;
    const char* said;
  };
  // The formation is listed as " 4 x 3" but spoken as "4 by 3", without the leading space. The
  // rows also vary pole side and track kind separately, and one name has a letter outside ASCII.
  const Case cases[] = {
      {QStringLiteral("Monza"), " 4 x 3", true, true, "4 by 3"},
      {QStringLiteral("Nürburgring"), " 1 x 1", false, true, "1 by 1"},
      {QStringLiteral("Brindle Park"), " 2 x 2", true, false, "2 by 2"},
  };
  // Once is enough: the page is already the one the lesson wants, and Grid leaves the tabs alone.
  Front(false, 3, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.track.toStdString());
    Grid(c.track, QString::fromLatin1(c.formation), c.left, c.factory);
    ExpectSteps(RunLesson(*w, QStringLiteral("RunTRLesson2")),
                SecondLesson(c.track, c.left ? QStringLiteral("left") : QStringLiteral("right"),
                             QString::fromLatin1(c.said), c.factory));
    EXPECT_EQ(w->assistant.LessonRequest, 0);  // this lesson stores nothing
  }
}

TEST_F(TrackLessons, TheSecondLessonBringsTheStartingGridForwardBeforeItsFirstLine) {
  struct Case {
    const char* name;
    bool mainMenu;
    int mainTab, tracksTab;
    // How often each tab widget should emit currentChanged. The counts are compared only for
    // starts outside the main menu.
    int mainChanges, tracksChanges;
  };
  // From "tracks" only the inner tab has to turn, from "profiles" only the main one, and from
  // "starting grid" neither, which gives 0 and 0.
  const Case cases[] = {
      {"main menu", true, 0, 0, 1, 1},
      {"tracks", false, 3, 0, 0, 1},
      {"starting grid", false, 3, 1, 0, 0},
      {"profiles", false, 2, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Front(c.mainMenu, c.mainTab, c.tracksTab);
    // The spies are made after Front, so they count only what the lesson itself changes.
    QSignalSpy main(w->tabDrivers(0), &QTabWidget::currentChanged);
    QSignalSpy tracks(w->tabDrivers(19), &QTabWidget::currentChanged);
    const Steps did = RunLesson(*w, QStringLiteral("RunTRLesson2"));
    ASSERT_FALSE(did.isEmpty());
    // isHidden() reads the frame's own flag, the one Front sets, so the answer does not depend on
    // whether the window around it is shown.
    EXPECT_TRUE(w->fra(83)->isHidden());
    EXPECT_EQ(w->tabDrivers(0)->currentIndex(), 3);
    EXPECT_EQ(w->tabDrivers(19)->currentIndex(), 1);
    // A tab already showing is not set again, so it raises no save question.
    if (!c.mainMenu) {
      EXPECT_EQ(main.count(), c.mainChanges);
      EXPECT_EQ(tracks.count(), c.tracksChanges);
    }
  }
}

TEST_F(TrackLessons, ATrackNameFromTheFilesCannotFireABookmark) {
  Front(false, 3, 1);
  // The name holds a complete bookmark tag, Odd\mrk=40\Ring, and the lesson puts the track's name
  // into several of its lines.
  Grid(QStringLiteral("Odd\\mrk=40\\Ring"), QStringLiteral(" 3 x 2"), true, false);
  for (const QueuedStep& s : RunLesson(*w, QStringLiteral("RunTRLesson2")))
    EXPECT_FALSE(s.text.contains(QStringLiteral("\\mrk=40"))) << s.text.toStdString();
}

using TrackLessonWindow = ClosingLessonWindowTest;

TEST_F(TrackLessonWindow, TheSecondLessonsPageChangeAsksAboutTheLeftPageBeforeAnyLine) {
  frmAI& w = Loaded();
  web::SelectMainPage(w, false);
  QScrollBar* lockBrakes = w.hsc(0);
  const int before = lockBrakes->value();
  // Moves the slider one step, downwards if it already stands at its maximum. Dragging to the
  // value it already has would leave no change to ask about.
  testsupport::DragTo(lockBrakes, before == lockBrakes->maximum() ? before - 1 : before + 1);
  // Transcript and dialogs are emptied after the setup, so the single question and the absence of
  // spoken lines below belong to the lesson alone.
  agent->ClearTranscript();
  dialogs_->Clear();
  // The answer must be in place before the command, because the question comes up while the
  // command is still running.
  dialogs_->AnswerNo();
  Agent1_Command(w, QStringLiteral("TRLesson2"));
  // Asked while the lesson was being queued, so before its first line.
  ASSERT_EQ(dialogs_->shown().size(), 1);
  EXPECT_EQ(dialogs_->shown()[0].text,
            QStringLiteral("Do you wish to save the general AI details that you have just changed?"));
  // Nothing has let the queue play yet, so a spoken line here would mean that the lesson began
  // before the question was settled.
  EXPECT_TRUE(agent->Transcript().filter(QStringLiteral("speak ")).isEmpty());
  EXPECT_EQ(lockBrakes->value(), before);  // No discarded the change
  EXPECT_EQ(w.tabDrivers(0)->currentIndex(), 3);
  EXPECT_EQ(w.tabDrivers(19)->currentIndex(), 1);
  EXPECT_TRUE(w.assistant.AssistantIdle);
  // Stopping has to come before Settle, which would otherwise let the queued lines play and their
  // bookmarks change the grid.
  agent->Stop();  // the rest of the lesson is not this test's business
  Settle();
  Close(w);
}

// The factory tracks and one add-on track, as the simulation's folders hold them.
class TrackLessonTracks : public ClosingLessonWindowTest {
 protected:
  frmAI& LoadedWithTracks() {
    // The track files must be in the folders before Loaded() opens the window on them.
    AddFactoryTracks();
    QByteArray addOn = tracks::FactoryTrackFileBytes(tracks::FactoryTrack::Monza);
    // The add-on is Monza's own file under another short name, so a difference in the remarks
    // comes from the name and not from the track's values.
    addOn.replace("track_name_short = Monza", "track_name_short = Brindle Park");
    QDir().mkpath(sim + QStringLiteral("Tracks/brindlepark"));
    testsupport::WriteBytes(sim + QStringLiteral("Tracks/brindlepark/track.ini"), addOn);
    return Loaded();
  }
  // Compares whole lines, tags included; a line that merely contains the wanted words does not
  // count.
  static bool Said(const Steps& did, const QString& line) {
    for (const QueuedStep& s : did)
      if (s.text == line) return true;
    return false;
  }
};

TEST_F(TrackLessonTracks, TheResetRemarksFollowTheTrackTheUserChose) {
  frmAI& w = LoadedWithTracks();
  const QString enabled = QStringLiteral(
      "The currently selected Track is an original one that came with Orvo, so these two option buttons and the "
      "Reset Button near them are enabled.");
  for (const char* track : {"Monza", "Brindle Park"}) {
    SCOPED_TRACE(track);
    const QString name = QString::fromUtf8(track);
    // The expected outcome comes from the factory track list, so the loop body serves both tracks
    // without a case of its own.
    const bool factory = tracks::FindFactoryTrack(name).has_value();
    // The two lessons read different boxes: cbo(9) is the one the first describes, and cbo(10)
    // supplies the track for the second. Both have to be set.
    ASSERT_TRUE(testsupport::Choose(w.cbo(9), name));
    ASSERT_TRUE(testsupport::Choose(w.cbo(10), name));
    const QString formation = w.cbo(8)->currentText().trimmed();
    const Steps first = Run(QStringLiteral("RunTRLesson1"));
    EXPECT_EQ(Said(first, enabled), factory);
    // Plays the first lesson to its end, bookmarks included, so that nothing of it is still
    // waiting when the second is queued.
    Settle();
    ASSERT_TRUE(testsupport::Choose(w.cbo(10), name));  // the first lesson's marks may have chosen another
    const Steps second = Run(QStringLiteral("RunTRLesson2"));
    EXPECT_TRUE(Said(second, "...for the currently selected track, " + name + "."));
    // Takes the first and last characters of the trimmed entry, so "3 x 2" becomes "3 by 2". This
    // holds only while both numbers have one digit.
    EXPECT_TRUE(Said(second, "This dropdown shows that the grid formation for " + name + " is " + formation.left(1) +
                                 " by " + formation.right(1) + "."));
    // Both remarks are checked, each against the opposite expectation, so a lesson that said both
    // or neither would fail.
    EXPECT_EQ(Said(second, "The Reset Button is enabled because " + name + " is an original Orvo track."), factory);
    EXPECT_EQ(Said(second, "The Reset Button is disabled because " + name + " is not an original Orvo track."),
              !factory);
    // The pole side and formation marks leave the grid changed: the first
    // track mark asks about it.
    dialogs_->Clear();
    // Set before Settle, since the question is raised while the bookmarks play. Three lines select
    // a track but only one question is expected: after the No, the later selections find no change
    // left to ask about.
    dialogs_->AnswerNo();
    Settle();
    EXPECT_EQ(dialogs_->Texts().size(), 1);
  }
  Close(w);
}

}  // namespace
}  // namespace tavrin::assistant::testing
