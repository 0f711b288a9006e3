// The introductory AI tutorial: what each lesson queues for every outcome of
// its checks, and the lessons played on the real window of a demo simulation.
#include <QRegularExpression>
#include <QSignalSpy>

#include "app/clsreg.h"
#include "app/globals.h"
#include "app/inifile.h"
#include "assistantfixture.h"
#include "catalogue/cataloguetable.h"
#include "defaults/defaultaifile.h"
#include "lessontesting.h"
#include "mainwindow/mainwindow_fixture.h"
#include "platform/files.h"
#include "support/input.h"

namespace tavrin::assistant::testing {
namespace {

// Shared by the three page cases that don't start at the main menu and need a page change; the
// main menu case has its own wording. In the running string the doubled backslashes are single
// ones, so the text ends in a mark tag, the same mark 2 that lesson four uses when it goes to
// choose another file.
const QString kPageLine =
    QStringLiteral("The first thing we'll do is put us on the right page to select a file\\mrk=2\\.");

// The rows before the page check and those between it and the name choice.
Steps Opening() {
  // Rows built with Ours give only the kind of step, not its words. Where the wording matters it
  // is checked apart, as at the end of the lesson three and four test.
  return {Play("Explain"),
          Ours("AssistantSpeak"),
          Ours("AssistantSpeak"),
          Says("And the second type of file which alters all the AI drivers."),
          Says("It is this second type of file, which is the same as the orvo_ai.ini file used by Orvo, that is the "
               "subject of this tutorial."),
          Says("The first thing you need to do is to decide what file you want to use.")};
}
// The move has to come before the gesture, because the line that follows speaks of "this" file and
// only makes sense once the character stands beside the path box.
Steps BesideTheFile() {
  return {MoveBeside("txt(0)"), Play("GestureRight"), Says("This is the currently selected AI file."),
          Change("ArmAIFileSlots")};
}
// With simFile true the name argument is ignored and the row is fixed to MyAIFile, so callers may
// pass an empty string. Otherwise name must be the whole change text, prefix included, for
// instance "DemoAIFileName:MyFile", not just the file name.
Steps NameChoice(const char* name, bool simFile) {
  const QString explain = simFile ? QStringLiteral(
                                        "The current file is the orvo_ai.ini file that came with the game. But let's "
                                        "create a new file of our own.")
                                  : QStringLiteral("Let's create a new file.");
  // The second argument of Speaks names the request stored for that line. The create, name and
  // save requests therefore belong to three separate lines, this one and two in Closing, and their
  // order is the order in which the file gets made.
  return {Change(simFile ? "DemoAIFileName:MyAIFile" : name), Play("Explain"), Speaks(explain), Play("GestureLeft"),
          Speaks("To do this, use the Create File button.", "AIFileCreateRequest")};
}
// Takes the bare name without the "ai_" prefix: MyAIFile here ends up on disk as ai_MyAIFile.ini.
// Only the first spoken line depends on it; the other rows are the same for both demo names.
Steps Closing(const QString& name) {
  return {Play("DoMagic2"),
          Speaks("I've just entered the '" + name + "' as the name for our new file.", "AIFileNameRequest"),
          Speaks("In the future, enter any name you wish."),
          GestureTowards("cmd(174)"),
          Speaks("Now we'll use the Save button...", "AIFileSaveRequest"),
          Play("GestureRight"),
          Speaks("...and as you can see the current file is the new file we've just created, but the prefix 'ai_' "
                 "has been automatically added."),
          Says("Every time you create a new file like this, the starting values for the file are identical to the "
               "default file that came with Orvo."),
          Play("Pleased"),
          Speaks("Please proceed to Lesson 2 of this Tutorial whenever you're ready."),
          Change("IdleOn")};
}

// Fixture for the tests that compare queued rows. RunLesson hands back what a lesson put in the
// queue, so most of these tests make their checks without playing the lines through; the one that
// does calls Settle itself.
class AILessons : public AssistantTest {
 protected:
  void TearDown() override {
    // Nothing the queued lines would do once the test is over.
    QObject::disconnect(agent, nullptr, nullptr, nullptr);
    // The agent's signals are cut off first, since a line finishing during the base class teardown
    // would otherwise still reach its receivers while the window is being taken apart.
    AssistantTest::TearDown();
  }
  // Puts a page in front as the user would leave it, without its handlers.
  void Front(bool mainMenu, int mainTab, int subTab, int subControl) {
    // Frame 83 is the main menu lying over the editing pages. Hiding it is what makes the tab
    // pages count as being in front, so the tab indexes matter to the lesson only when mainMenu is
    // false.
    w->fra(83)->setHidden(!mainMenu);
    // The blockers last until the end of the function, so both setCurrentIndex calls below run
    // without emitting currentChanged. Without them, the page handlers would run and could alter
    // the state the test is about to set up.
    QSignalBlocker a(w->tabDrivers(0)), b(w->tabDrivers(subControl));
    w->tabDrivers(0)->setCurrentIndex(mainTab);
    w->tabDrivers(subControl)->setCurrentIndex(subTab);
  }
};

// One starting position and what lesson one must queue for it. The rows are only the part between
// Opening and BesideTheFile; stored says whether those rows leave a LessonRequest behind.
struct PageCase {
  const char* name;
  bool mainMenu;
  int mainTab, programsTab;
  Steps rows;
  bool stored;
};

// Only main tab 2 with sub-tab 0 counts as the right page and needs no request. The right main tab
// with the wrong sub-tab gets "There!", as the main menu does, while main tabs 0 and 3 get "There
// we go!".
TEST_F(AILessons, TheFirstLessonReachesTheFilePageFromWhereverTheUserIs) {
  const QString mainMenuLine =
      QStringLiteral("The first thing we'll do is put us on the right page to select a \\mrk=5\\file\\mrk=2\\.");
  const QList<PageCase> cases = {
      {"main menu", true, 0, 0, {Speaks(mainMenuLine, "LessonRequest"), Play("Pleased"), Speaks("There!")}, true},
      {"programs",
       false,
       2,
       0,
       {Play("Pleased"), Speaks("Good! We're already on the right page to select a file.")},
       false},
      {"another sub-page", false, 2, 2, {Speaks(kPageLine, "LessonRequest"), Play("Pleased"), Speaks("There!")}, true},
      {"another page",
       false,
       0,
       0,
       {Speaks(kPageLine, "LessonRequest"), Play("Pleased"), Speaks("There we go!")},
       true},
      {"cars and tracks",
       false,
       3,
       0,
       {Speaks(kPageLine, "LessonRequest"), Play("Pleased"), Speaks("There we go!")},
       true},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.name);
    Front(c.mainMenu, c.mainTab, c.programsTab, 4);
    // Kept the same for all cases so that the name choice doesn't vary: a path ending in
    // orvo_ai.ini gives the simulation file wording and the name MyAIFile.
    w->txt(0)->setText(QStringLiteral("c:\\Tallwater\\Orvo\\orvo_ai.ini"));
    // The window is shared by all cases, so the request must be cleared before each. The main menu
    // case leaves it non-zero, and without the reset the "programs" case, which expects zero,
    // would fail on that leftover.
    w->assistant.LessonRequest = 0;
    const Steps did = RunLesson(*w, QStringLiteral("RunAILesson1"));
    ExpectSteps(did, Join({Opening(), c.rows, BesideTheFile(), NameChoice("", true), Closing("MyAIFile")}));
    EXPECT_EQ(w->assistant.LessonRequest != 0, c.stored);
    // The check only reads the window.
    EXPECT_EQ(w->fra(83)->isHidden(), !c.mainMenu);
    // The page change hangs on a mark inside a spoken line, so queueing the lesson must not move
    // the tabs yet.
    EXPECT_EQ(w->tabDrivers(0)->currentIndex(), c.mainTab);
    // True although nothing here has waited for the speech to end: the closing IdleOn row takes
    // effect when the lesson is queued, not when its last line is heard.
    EXPECT_TRUE(w->assistant.AssistantIdle);
  }
}

// The match is on the end of the path, ignoring case, so my_orvo_ai.ini still counts as the
// simulation's file while orvo_ai.in does not. Only ai_MyAIFile.ini leads to MyFile; anything
// else, including an empty box, gives MyAIFile. Repeated runs therefore swap between the two names
// instead of asking for the one in use.
TEST_F(AILessons, TheDemoNameFollowsHowTheCurrentFileNameEndsInAnyCase) {
  struct Case {
    const char* path;
    const char* name;
    bool simFile;
  };
  const Case cases[] = {
      {"c:\\Tallwater\\Orvo\\orvo_ai.ini", "MyAIFile", true},
      {"C:\\TALLWATER\\ORVO\\ORVO_AI.INI", "MyAIFile", true},
      {"c:\\Tallwater\\Orvo\\my_orvo_ai.ini", "MyAIFile", true},
      {"c:\\Tallwater\\Orvo\\ai_MyAIFile.ini", "MyFile", false},
      {"c:\\Tallwater\\Orvo\\AI_MYAIFILE.INI", "MyFile", false},
      {"c:\\Tallwater\\Orvo\\ai_MyFile.ini", "MyAIFile", false},
      {"c:\\Tallwater\\Orvo\\ai_fast.ini", "MyAIFile", false},
      {"orvo_ai.in", "MyAIFile", false},
      {"", "MyAIFile", false},
  };
  Front(false, 2, 0, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Cleared for each path, so that finding all three set below proves this run set them and not
    // the one before.
    w->assistant.PressAIFileCreate = w->assistant.TypeAIFileName = w->assistant.PressAIFileSave = false;
    w->txt(0)->setText(QString::fromLatin1(c.path));
    const QString name = QString::fromLatin1(c.name);
    // Held in a named variable because NameChoice takes a plain pointer, which must stay valid
    // while the expected rows are built. For the simulation file cases the text is built too but
    // goes unused.
    const QByteArray change = ("DemoAIFileName:" + name).toLatin1();
    const Steps did = RunLesson(*w, QStringLiteral("RunAILesson1"));
    ExpectSteps(did, Join({Opening(),
                           {Play("Pleased"), Speaks("Good! We're already on the right page to select a file.")},
                           BesideTheFile(),
                           NameChoice(change.constData(), c.simFile),
                           Closing(name)}));
    EXPECT_EQ(w->assistant.DemoAIFileName, name);
    EXPECT_TRUE(w->assistant.PressAIFileCreate && w->assistant.TypeAIFileName && w->assistant.PressAIFileSave);
  }
}

// Marks 18 to 28 run through the tour in order, and each marked line stores a LessonRequest. A
// line moved or dropped would break the link between what is said and the page or value shown at
// that moment.
TEST_F(AILessons, TheSecondLessonToursThePagesAndLeavesTheMainMenuAtOnce) {
  const Steps expected = {
      Says("This lesson will provide a brief overview of the Global AI features."),
      Says("They are called Global because when you make changes to these values all the AI drivers are affected."),
      Change("LeaveMainMenu"),
      MoveBeside(""),
      Play("GestureRight"),
      Speaks("You need to select this tab,\\mrk=18\\ the All Drivers tab, to view and change the AI values.",
             "LessonRequest"),
      Play("RestPose"),
      Play("GestureRight"),
      Speaks("You'll notice that the All Drivers tab..."),
      MoveBeside("tabDrivers(1)"),
      Play("GestureUp"),
      Speaks("...has a lot of other tabs within it."),
      Play("RestPose"),
      Speaks("And most of these tabs..."),
      MoveBeside("tabDrivers(8)"),
      Play("GestureLeft"),
      Speaks("...such as the Driving Line tab, have other tabs within them.\\mrk=19\\", "LessonRequest"),
      Play("RestPose"),
      Says("That is a lot of values that you can change!"),
      Says("All the tabs have sliders, allowing you to choose a value from a set range."),
      Speaks("The one exception is the 'Magic' Values tab,\\mrk=20\\ that has checkboxes allowing you to turn a "
             "value on or off.",
             "LessonRequest"),
      Says("Some of the sliders give you visual feedback to indicate how reasonable a value that you have set is."),
      Speaks("Here, let me show you what I mean.\\mrk=21\\", "LessonRequest"),
      MoveBeside("hsc(0)"),
      Play("GestureRight"),
      Speaks("When the Lock Brakes Slider is set to 10 percent,\\mrk=22\\ the label is green, and if you place the "
             "mouse cursor over the label, you'll notice that the tooltip says 'This Value is Within the "
             "Recommended Range'.",
             "LessonRequest"),
      Play("RestPose"),
      Speaks("And if we set the value down to 5 percent,\\mrk=23\\ the label becomes a cautionary yellow, and the "
             "tooltip says 'This Value is Lower than Recommended!'",
             "LessonRequest"),
      Speaks("And if we choose an even more extreme value, 3 percent,\\mrk=24\\ the label turns red, and the tooltip "
             "says 'This Value is Too Low to be Realistic!",
             "LessonRequest"),
      Play("Explain"),
      Says("So, these are all the tabs and pages that allow you to change all the Global AI values."),
      Play("RestPose"),
      Says("But there's one other area of the program that you need to be familiar with when you're working with "
           "the AI Values."),
      Speaks("You use the Comparison Graph\\mrk=25\\ to compare the values for all drivers.", "LessonRequest"),
      MoveBeside("chk(1)"),
      Play("Suggest"),
      Play("GestureLeft"),
      Speaks("You can uncheck the Show Image Checkbox\\mrk=26\\ if you find it difficult to see the graph with the "
             "background image.",
             "LessonRequest"),
      Play("Blink"),
      Speaks("But personally I prefer to see the image.\\mrk=27\\", "LessonRequest"),
      MoveBeside("chk(0)"),
      Play("GestureLeft"),
      Speaks("And if you check this checkbox,\\mrk=28\\ you'll notice the actual values appear in the graph.",
             "LessonRequest"),
      Play("RestPose"),
      Speaks("Please proceed to Lesson 3 of this Tutorial whenever you're ready."),
      Change("IdleOn")};
  // The same rows are expected for both starts. LeaveMainMenu is queued even when the menu is
  // already hidden, and only its effect differs.
  for (bool mainMenu : {true, false}) {
    SCOPED_TRACE(mainMenu);
    Front(mainMenu, 2, 2, 4);
    ExpectSteps(RunLesson(*w, QStringLiteral("RunAILesson2")), expected);
    // Before any line is heard: the editing pages are in front, at the first
    // AI values page when the main menu gave way, untouched otherwise.
    EXPECT_TRUE(w->fra(83)->isHidden());
    // Front left main tab 2 selected in both runs. Coming from the menu the lesson switches to tab
    // 0 straight away; with the menu already gone it must leave tab 2 alone.
    EXPECT_EQ(w->tabDrivers(0)->currentIndex(), mainMenu ? 0 : 2);
  }
}

TEST_F(AILessons, TheThirdAndFourthLessonsQueueTheirTables) {
  // Marks 29 and 30 bring up the page and change the value, as in lesson four. Mark 31 then leaves
  // the page with the change unsaved, which is what raises the save question that the next line
  // tells the user to answer with the red button.
  const Steps third = {Ours("AssistantSpeak"),
                       Says("This lesson will show you how to save the values that you have changed.\\mrk=29\\"),
                       MoveBeside("hsc(29)"),
                       Play("GestureRight"),
                       Speaks("I'm going to change the 'Brake Problem' value so that we have a changed value to "
                              "save.\\mrk=30\\",
                              "LessonRequest"),
                       MoveBeside("cmd(10)"),
                       Play("GestureDown"),
                       Says("See this Save button here?"),
                       Play("RestPose"),
                       Ours("AssistantSpeak"),
                       Says("All Save buttons work this way."),
                       Ours("AssistantSpeak"),
                       Says("Now, we could save this change by using the Save button, but we don't have to save the "
                            "change in this way."),
                       Ours("AssistantSpeak"),
                       Speaks("I'll demonstrate!\\mrk=31\\", "LessonRequest"),
                       Play("GestureRight"),
                       Speaks("Please use the red button to discard the change we made."),
                       Play("RestPose"),
                       Thinks("...I really do have to explain this next part well, because it's such an important "
                              "concept..."),
                       Says("It's very important to always remember that when you save changes, the changes are being "
                            "saved to a temporary file only."),
                       Ours("AssistantSpeak"),
                       Says("But the actual file won't be changed at all."),
                       Says("How we save the changes to the file is the subject of the next (and final) lesson in "
                            "this tutorial."),
                       Says("Please proceed to Lesson 4 of this Tutorial whenever you're ready."),
                       Change("IdleOn")};
  // Differs from lesson three at mark 32, where the change is saved to the temporary file before
  // mark 2 leads to the file page. That order is why this lesson raises no save question on the
  // way.
  const Steps fourth = {
      Play("Think"),
      Thinks("...this is very important, I hope I explain this well..."),
      Play("RestPose"),
      Ours("Speak"),
      Says("You are only saving values to a temporary file."),
      Ours("AssistantSpeak"),
      Says("Let's make a change to the temporary file and I'll show you what I mean.\\mrk=29\\"),
      MoveBeside("hsc(29)"),
      Play("GestureRight"),
      Speaks("We'll change the value for 'Brake Problem'.\\mrk=30\\", "LessonRequest"),
      MoveBeside("cmd(10)"),
      Play("GestureDown"),
      Speaks("And now I'll use the Save button to save the changes to the temporary file.\\mrk=32\\", "LessonRequest"),
      Speaks("Right! So now let's go and choose a different AI file.\\mrk=2\\", "LessonRequest"),
      MoveBeside("cmd(167)"),
      Play("GestureLeft"),
      Speaks("Could you please use this button now to get a new file?", "LessonRequest"),
      Play("Pleased"),
      Play("Blink"),
      Ours("Speak"),
      MoveBeside("cmd(169)"),
      Play("GestureLeft"),
      Says("You will also be asked if you want to permanently save any changes you have made if you use this button "
           "to create a new file."),
      Play("RestPose"),
      Says("And finally, if you have made any changes, the program will ask if you want to save them when you shut "
           "the program down."),
      MoveBeside("chk(11)"),
      Play("GestureLeft"),
      Ours("AssistantSpeak"),
      Calls("CongratulateTutorialEnd"),
      Change("IdleOn")};
  ExpectSteps(RunLesson(*w, QStringLiteral("RunAILesson3")), third);
  ExpectSteps(RunLesson(*w, QStringLiteral("RunAILesson4")), fourth);
  // The product's name in our lines is the spoken-form tag.
  const Steps did = RunLesson(*w, QStringLiteral("RunAILesson3"));
  // Index 11 is the third Ours row, just after "All Save buttons work this way." Its wording is
  // left out of the table above, so inserting a row before it means changing this index.
  EXPECT_TRUE(did[11].text.startsWith(QStringLiteral("Now ") + QString::fromLatin1(kTavrinTag)));
}

// Draws that keep the sneeze away from n lines said through the wrapper.
QList<double> NoSneeze(int n) { return QList<double>(n, R(1, 40)); }

TEST_F(AILessons, ALessonStartedWhileAnotherSpeaksQueuesBehindItAndDropsNothing) {
  ShowFirst();
  // Has to be in place before the first lesson is queued and must be long enough for the wrapped
  // lines of both lessons together.
  ScriptRnd(NoSneeze(40));
  const Steps second = RunLesson(*w, QStringLiteral("RunAILesson2"));
  // Both lessons store into the same field, so the second lesson's value is kept here to show that
  // the third replaces it with a larger one.
  const int secondLast = w->assistant.LessonRequest;
  ASSERT_FALSE(agent->Idle());  // still speaking
  const Steps third = RunLesson(*w, QStringLiteral("RunAILesson3"));
  EXPECT_GT(w->assistant.LessonRequest, secondLast);  // the newer lesson's line counts
  // Each lesson leaves the AI pages with a changed value: the save question twice.
  dialogs_->AnswerNo();
  dialogs_->AnswerNo();
  Settle();
  QStringList expected;
  // Builds the transcript the character should leave. Moves, state changes and calls are skipped,
  // and both kinds of speech come out as "speak". Comparing the whole list then catches a lost,
  // repeated or reordered line from either lesson.
  for (const Steps* lesson : {&second, &third})
    for (const QueuedStep& s : *lesson) {
      if (s.kind == QLatin1String("Play")) expected << "play " + s.argument;
      if (s.kind == QLatin1String("Speak") || s.kind == QLatin1String("AssistantSpeak")) expected << "speak " + s.text;
      if (s.kind == QLatin1String("Think")) expected << "think " + s.text;
    }
  EXPECT_EQ(Did(), expected);
  EXPECT_TRUE(w->assistant.AssistantIdle);
}

class AILessonWindow : public ClosingLessonWindowTest {
 protected:
  // The Brake Problem value as the given AI file holds it.
  static QString BrakeProblem(const QString& file) {
    // The section and key are looked up through the slider's row in the catalogue, so the test
    // holds no second copy of them. If the row is missing, the failure is recorded and a null
    // string returned, without stopping the test.
    for (const catalogue::SliderRow& row : catalogue::Sliders())
      if (row.slider == 29) return GetIniValue(QString::fromLatin1(row.section), QString::fromLatin1(row.key), file);
    ADD_FAILURE() << "no Brake Problem slider";
    return {};
  }
};

// The second pass depends on the first: it starts with ai_MyAIFile.ini as the current file, which
// makes the lesson pick MyFile. The file names in the loop must stay in this order.
TEST_F(AILessonWindow, TheFirstLessonCreatesTheDemoFileAndASecondRunTheSecondName) {
  frmAI& w = Loaded();
  const QString defaults = Path(QStringLiteral("defaults.ini"));
  defaults::WriteDefaultAIFile(defaults);
  // Read before any lesson runs and compared after both, to show that creating new files leaves
  // the simulation's own file unchanged byte for byte.
  const QByteArray simFile = testsupport::ReadBytes(sim + QStringLiteral("orvo_ai.ini"));
  for (const char* file : {"ai_MyAIFile.ini", "ai_MyFile.ini"}) {
    SCOPED_TRACE(file);
    // Nothing waits to be committed: with "Overwrite orvo_ai.ini" ticked a
    // new file counts as a change, and the question the next new file then
    // asks is the leaving sequence's business, not the lesson's.
    w.saving.AIFileChanged = false;
    dialogs_->Clear();
    Agent1_Command(w, QStringLiteral("AILesson1"));
    // The file is created, named and saved by follow-ups to spoken lines, so nothing below can be
    // checked until the queue has run out.
    Settle();
    const QString made = sim + QString::fromLatin1(file);
    ASSERT_TRUE(platform::files::FileExists(made));
    EXPECT_EQ(testsupport::ReadBytes(made), testsupport::ReadBytes(defaults));
    EXPECT_TRUE(platform::files::SameFile(w.txt(0)->text(), made));
    EXPECT_EQ(RegRead(reg::SectionTavrin, reg::AIIniFile), w.txt(0)->text());
    // The marks brought the file page forward; the character stood beside
    // the path and gestured at the new file's Save.
    EXPECT_TRUE(w.fra(83)->isHidden());
    EXPECT_EQ(w.tabDrivers(4)->currentIndex(), 0);
    const QString did = agent->Transcript().join(QLatin1Char('\n'));
    // The coordinates depend on where the window stands and may be negative, so any whole numbers
    // pass. The multiline option lets the anchors match one line within the joined transcript.
    EXPECT_TRUE(did.contains(QRegularExpression(QStringLiteral("^move -?\\d+,-?\\d+ beside txt\\(0\\)$"),
                                                QRegularExpression::MultilineOption)));
    EXPECT_TRUE(did.contains(QStringLiteral("gesture towards cmd(174)")));
    EXPECT_TRUE(dialogs_->Texts().isEmpty());
  }
  EXPECT_EQ(testsupport::ReadBytes(sim + QStringLiteral("orvo_ai.ini")), simFile);
}

// With "Overwrite orvo_ai.ini" ticked the second run's new file asks to
// commit the first one. The question comes from within the character's own
// completion event while the lesson's last lines are still queued: the box
// comes at once, and the lesson goes on.
TEST_F(AILessonWindow, ASecondRunAsksAboutTheFirstFileWithoutStalling) {
  frmAI& w = Loaded();
  ASSERT_TRUE(w.chk(11)->isChecked());
  w.saving.AIFileChanged = false;
  Agent1_Command(w, QStringLiteral("AILesson1"));
  Settle();
  // The answer has to be waiting before the second run starts, because the question comes up while
  // Settle is still playing the lesson.
  dialogs_->AnswerNo();
  // The first run made the same gesture towards cmd(174). Without clearing, the check below would
  // pass even if the second run stopped at the box.
  agent->ClearTranscript();
  Agent1_Command(w, QStringLiteral("AILesson1"));
  Settle();
  // The lesson went on past the box to its last gesture, at the new file's Save.
  EXPECT_TRUE(agent->Transcript().join(QLatin1Char('\n')).contains(QStringLiteral("gesture towards cmd(174)")));
  EXPECT_EQ(dialogs_->Texts(),
            QStringList{QStringLiteral("Do you wish to overwrite the Orvo Files with the changes you have made?")});
  EXPECT_TRUE(platform::files::FileExists(sim + QStringLiteral("ai_MyFile.ini")));
}

// A window closed, or simply destroyed, while the first lesson still has its
// lines queued: the lines go unsaid, and their follow-ups (the new-file
// panel, typing the name, the Save press) do not happen on the way out.
TEST_F(AILessonWindow, LeavingMidLessonPerformsNoneOfItsFollowUps) {
  for (bool closed : {true, false}) {
    SCOPED_TRACE(closed ? "closed" : "destroyed");
    frmAI& w = Loaded();
    Agent1_Command(w, QStringLiteral("AILesson1"));
    // Guards the point of the test: with an empty queue there would be no follow-ups left to
    // suppress, and the checks below would prove nothing.
    ASSERT_FALSE(agent->Idle());
    dialogs_->Clear();
    if (closed) {
      dialogs_->AnswerYes();  // shut down
      EXPECT_TRUE(w.close());
    }
    // Destroys the window in both cases, so w must not be used after this. Closing has by then
    // asked its one question; plain destruction must ask none.
    window.reset();
    EXPECT_FALSE(platform::files::FileExists(sim + QStringLiteral("ai_MyAIFile.ini")));
    EXPECT_EQ(dialogs_->Texts().size(), closed ? 1 : 0) << dialogs_->Texts().join(QLatin1Char('|')).toStdString();
  }
}

TEST_F(AILessonWindow, TheThirdLessonsChangeIsKeptOrDiscardedAsTheSaveQuestionIsAnswered) {
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    frmAI& w = Loaded();
    // The slider and the working copy are remembered separately, since a discarded change must be
    // undone on screen as well as kept out of the file.
    const int before = w.hsc(29)->value();
    const QString stored = BrakeProblem(AIWorkingCopy);
    yes ? dialogs_->AnswerYes() : dialogs_->AnswerNo();
    dialogs_->Clear();
    Agent1_Command(w, QStringLiteral("AILesson3"));
    Settle();
    ASSERT_EQ(dialogs_->shown().size(), 1);
    EXPECT_EQ(dialogs_->shown()[0].text,
              QStringLiteral("Do you wish to save the general AI details that you have just changed?"));
    EXPECT_EQ(w.tabDrivers(0)->currentIndex(), 2);
    // Yes keeps the change in all three places: the changed flag, the slider and the working copy.
    // No leaves all three as they were. The page reached and the disabled Save button are the same
    // either way.
    EXPECT_EQ(w.saving.AIFileChanged, yes);
    EXPECT_EQ(w.hsc(29)->value() != before, yes);
    EXPECT_EQ(BrakeProblem(AIWorkingCopy) != stored, yes);
    EXPECT_FALSE(w.cmd(10)->isEnabled());
    Close(w);
  }
}

TEST_F(AILessonWindow, TheFourthLessonsSavedChangeReachesTheFileOnlyWhenTheUserSaysSo) {
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    frmAI& w = Loaded();
    // Held locally so that the comparisons and the cleanup at the end all refer to the file that
    // was current when the lesson began.
    const QString simFile = AIFilePath;
    const QString onDisk = BrakeProblem(simFile);
    dialogs_->Clear();
    Agent1_Command(w, QStringLiteral("AILesson4"));
    Settle();
    // Saved into the working copy before the page was left: no question.
    EXPECT_TRUE(dialogs_->shown().isEmpty());
    // The state in between that the lesson is about: the change is flagged and saved in the
    // working copy, yet the file itself still holds its old value.
    EXPECT_TRUE(w.saving.AIFileChanged);
    EXPECT_EQ(w.tabDrivers(4)->currentIndex(), 0);
    EXPECT_EQ(BrakeProblem(simFile), onDisk);
    // The user gets another file as asked: the spoken question's prompt decides.
    yes ? dialogs_->AnswerYes() : dialogs_->AnswerNo();
    dialogs_->PickFile(QString());
    testsupport::Click(w.cmd(167));
    Settle();
    // More boxes may follow the first, so only a minimum is required and only the first text is
    // compared.
    ASSERT_GE(dialogs_->shown().size(), 1);
    EXPECT_EQ(dialogs_->shown()[0].text,
              QStringLiteral("Do you wish to overwrite the Orvo Files with the changes you have made?"));
    EXPECT_EQ(BrakeProblem(simFile) != onDisk, yes);
    Close(w);
    QFile::remove(simFile + QStringLiteral("_backup"));
    // The pass answered with yes runs first and has written to the simulation's file, so the
    // defaults are put back for the next pass. After a no the file is unchanged and needs no
    // repair.
    if (yes) defaults::WriteDefaultAIFile(simFile);
  }
}

}  // namespace
}  // namespace tavrin::assistant::testing
