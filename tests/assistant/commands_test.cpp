// The command menu's modes and what each command does.
#include <QGroupBox>
#include <QSet>

#include "assistantfixture.h"
#include "web/helpwindow.h"

namespace tavrin::assistant::testing {
namespace {

using Menu = AssistantTest;

// Commands() is called through a const_cast because the agent arrives by const reference; the loop
// only reads the captions, in menu order.
QStringList Captions(const AssistantAgent& a) {
  QStringList out;
  for (const MenuCommand& c : const_cast<AssistantAgent&>(a).Commands().Items()) out << c.caption;
  return out;
}

// Draws that keep the sneeze away from n lines said through the wrapper.
QList<double> NoSneeze(int n) { return QList<double>(n, R(1, 40)); }

// Every mode is built twice on the same window, and the modes follow one another without a reset.
// A build therefore has to remove what the last build added, whether that was the same mode or
// another one, before it adds its own commands.
TEST_F(Menu, EachModesCommandsInOrderTwiceWithoutDuplicates) {
  const QString normal = QStringLiteral("&Display my normal commands...");
  // The position in the list is the mode number. Modes 0 and 9 add nothing, so only the
  // character's own command is left after them.
  const QList<QStringList> modes = {
      {},
      {"Tell me about &yourself, Merlin.", "Give me the Program &Introduction, please.", "Display the Main Menu Page",
       "Tell me about the cool Tutorials, please, Merlin.", "Let me take a Tutorial now.", "Show the Online Help",
       "Exit Tavrin"},
      {normal, "Tell me about the Introductory AI Tutorial", "Tell me about the Introductory Driver Tutorial",
       "Tell me about the Advanced AI Tutorial", "Tell me about the Advanced Driver Tutorial",
       "Tell me about the Track AI Tutorial"},
      {normal, "Lesson 1: Select the File.", "Lesson 2: Select the Driver.", "Lesson 3: Change the Values.",
       "Lesson 4: Save the Values.", "Lesson 5: Save the File."},
      {normal, "Lesson 1: Select the File.", "Lesson 2: Overview of the Global AI Features.",
       "Lesson 3: Save New Values.", "Lesson 4: Save the File."},
      {normal, "Lesson 1: File Management.", "Lesson 2: Creating && Importing Drivers."},
      {normal, "Lesson 1: File Management.", "Lesson 2: Using Default && Standard."},
      {normal, "Start the Introductory AI Tutorial", "Start the Introductory Driver Tutorial",
       "Start the Advanced AI Tutorial", "Start the Advanced Driver Tutorial", "Start the Track AI Tutorial"},
      {normal, "Lesson 1: The General Track AI Values.", "Lesson 2: The Starting Grid."},
      {},
  };
  // A command of the character's own stays through every rebuild.
  agent->Commands().Add(QStringLiteral("Other"), QStringLiteral("Other"));
  for (int mode = 0; mode <= 9; ++mode) {
    SCOPED_TRACE(mode);
    for (int twice = 0; twice < 2; ++twice) {
      BuildCommandMenu(*w, mode);
      // "Other" comes first because it was added before any build, and a rebuild must neither
      // remove it nor move it.
      EXPECT_EQ(Captions(*agent), QStringList{"Other"} + modes[mode]);
    }
  }
  BuildCommandMenu(*w, 1);
  // Index 2 counts the character's own command: "Other" is 0, the "yourself" command is 1 and the
  // introduction is 2.
  const MenuCommand& intro = agent->Commands().Items()[2];
  EXPECT_EQ(intro.name, QStringLiteral("Introduction"));
  EXPECT_EQ(intro.voice, QStringLiteral("... Show me the Program Introduction ..."));
  // With the normal-commands entry counted once, in mode 2, the lists above hold 7 + 6 + 5 + 4 + 2
  // + 2 + 5 + 2 = 33 commands.
  EXPECT_EQ(MenuCommandNames().size(), 33);
}

using Commands = AssistantTest;

// Each case starts from an empty menu and an idle assistant, runs one command through the
// character's event handler, lets the character finish, and then compares transcript, menu and
// idle flag.
TEST_F(Commands, EachCommandsEffect) {
  struct Case {
    const char* name;
    QList<double> draws;
    QStringList did;        // empty: not compared
    int menuItems;          // the menu's size afterwards
    // A null name skips both menu checks, so the 0 in menuItems of such a case is not compared
    // with anything.
    const char* firstName;  // its first command
    bool idleAfter;
  };
  const Case cases[] = {
      {"Standard Commands", {}, {"speak My standard Command Menu is back."}, 7, "Introduce Merlin", true},
      {"Take Tutorial", {R(2, 3)}, {"speak Now select the required Tutorial."}, 6, "Standard Commands", true},
      {"Tutorial",
       NoSneeze(3),
       {"play Greet", "speak The tutorials I run show you all you need to effectively use this program.",
        "speak The first thing I'll do is change my Command Menu.", "speak There are now Menu Items for each Tutorial.",
        "speak Please choose the one you would like."},
       6,
       "Standard Commands",
       true},
      {"AITutorial", NoSneeze(5), {}, 5, "Standard Commands", true},
      {"DriverTutorial", NoSneeze(4), {}, 6, "Standard Commands", true},
      {"advAITutorial", NoSneeze(5), {}, 3, "Standard Commands", true},
      {"advDriverTutorial", NoSneeze(5), {}, 3, "Standard Commands", true},
      {"TrackTutorial", NoSneeze(4), {}, 3, "Standard Commands", true},
      {"StartAITutorial",
       {R(1, 3), R(3, 3)},
       {"speak My Command Menu is now prepared for the Tutorial.  Please choose the lesson you require."},
       5,
       "Standard Commands",
       false},
      {"StartTrackTutorial",
       {R(3, 3), R(2, 3)},
       {"speak My menu has been changed.  Please begin the Tutorial when you are ready."},
       3,
       "Standard Commands",
       false},
      {"Introduce Merlin", NoSneeze(5), {}, 0, nullptr, true},
      {"Introduction", NoSneeze(6), {}, 0, nullptr, true},
      {"AILesson1", {}, {}, 0, nullptr, true},  // its lesson comes later: nothing happens
      {"No Such Command", {}, {}, 0, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowFirst();
    // Set again for every case because the two Start commands leave the flag false, which would
    // otherwise carry over into the next case.
    w->assistant.AssistantIdle = true;
    // Mode 0 empties the menu. Without it, a command that builds no menu could pass on the one
    // left by the case before.
    BuildCommandMenu(*w, 0);
    ScriptRnd(c.draws);
    Agent1_Command(*w, QString::fromLatin1(c.name));
    Settle();
    const QStringList did = Did();
    if (!c.did.isEmpty()) EXPECT_EQ(did, c.did);
    if (c.firstName) {
      // This has to be an ASSERT: first() on the next line must not be called on an empty list.
      ASSERT_EQ(agent->Commands().Items().size(), c.menuItems);
      EXPECT_EQ(agent->Commands().Items().first().name, QString::fromLatin1(c.firstName));
    }
    EXPECT_EQ(w->assistant.AssistantIdle, c.idleAfter);
    // No line is cut or lost: every line said through the wrapper is said whole.
    for (const QString& line : did) EXPECT_FALSE(line.contains(QLatin1String("hachoo")));
  }
}

TEST_F(Commands, IntroductionsSayTheirNamesAndEndOnTheKeptLine) {
  ShowFirst();
  ScriptRnd(NoSneeze(5));
  Agent1_Command(*w, QStringLiteral("Introduce Merlin"));
  // Checked before Settle: the introduction takes the idle flag down at once, while its lines are
  // still waiting, and gives it back only at its end.
  EXPECT_FALSE(w->assistant.AssistantIdle);
  Settle();
  QStringList did = Did();
  // The fixed entries below are read by index, so a shorter transcript has to stop the test here.
  ASSERT_EQ(did.size(), 7);
  EXPECT_EQ(did[0], QStringLiteral("play Pleased"));
  EXPECT_TRUE(did[1].contains(QLatin1String("\\Map=\"Vesk\"=\"Vesk!\"\\ \\Map=\"Tav rin\"=\"Tavrin\"\\")));
  EXPECT_EQ(did.last(), QStringLiteral("speak So I'm pretty important, \\Map=\"yes sir ree\"=\"yessirree\"\\!"));
  EXPECT_TRUE(w->assistant.AssistantIdle);

  ShowFirst();
  ScriptRnd(NoSneeze(6));
  Agent1_Command(*w, QStringLiteral("Introduction"));
  Settle();
  did = Did();
  ASSERT_EQ(did.size(), 10);
  EXPECT_EQ(did.mid(0, 2), (QStringList{"play Greet", "play Pleased"}));
  EXPECT_TRUE(did[2].startsWith(QLatin1String("speak Hullo, I am Merlin.  ")));
  EXPECT_EQ(did.last(), QStringLiteral("speak It's a pretty simple program really."));
}

// The command name with "Run" put before it is the key of the procedure: "TRLesson2" runs
// "RunTRLesson2". Of the three commands sent, only the first may reach the counter: the second
// names another lesson, and the third comes after the procedure was taken away.
TEST_F(Commands, LessonCommandsRunTheirRegisteredProcedure) {
  int runs = 0;
  SetLessonProcedure(QStringLiteral("RunTRLesson2"), [&](MainWindowState& s) {
    EXPECT_EQ(&s, static_cast<MainWindowState*>(w.get()));
    ++runs;
  });
  BuildCommandMenu(*w, 8);
  Agent1_Command(*w, QStringLiteral("TRLesson2"));
  Agent1_Command(*w, QStringLiteral("TRLesson1"));
  // Registering an empty function removes the lambda. It refers to the local counter, so it must
  // not be called after this test returns.
  SetLessonProcedure(QStringLiteral("RunTRLesson2"), {});
  Agent1_Command(*w, QStringLiteral("TRLesson2"));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(agent->Commands().Items().size(), 3);  // lessons keep their menu
}

TEST_F(Commands, MainMenuBringsUpTheMainMenuPage) {
  ShowFirst();
  // Hidden first, so that a visible frame afterwards is the command's doing.
  w->fra(83)->hide();
  Agent1_Command(*w, QStringLiteral("Main Menu"));
  Settle();
  EXPECT_FALSE(w->fra(83)->isHidden());
  EXPECT_TRUE(Did().isEmpty());
}

TEST_F(Commands, HelpOpensWhenItsLineHasBeenSaid) {
  ShowFirst();
  // The help window is reached through a global accessor and may already be open, which would
  // spoil the check made before the line is said.
  if (web::CurrentHelpWindow()) web::CurrentHelpWindow()->hide();
  ScriptRnd({R(2, 3)});
  Agent1_Command(*w, QStringLiteral("Help"));
  // The command only notes the request; the window opens once the character has said its line, so
  // the flag is already set while no help window is visible.
  EXPECT_TRUE(w->assistant.HelpRequested);
  EXPECT_TRUE(!web::CurrentHelpWindow() || !web::CurrentHelpWindow()->isVisible());
  Settle();
  EXPECT_EQ(Did(), (QStringList{"play DoMagic1", "play DoMagic2", "speak Here's the Help you asked for."}));
  ASSERT_TRUE(web::CurrentHelpWindow());
  EXPECT_TRUE(web::CurrentHelpWindow()->isVisible());
  web::CurrentHelpWindow()->hide();
}

TEST_F(Commands, ExitAnsweredNoAndALaterCloseAsksAloudAgain) {
  testsupport::ScriptedDialogs& dialogs = *dialogs_;
  ShowFirst();
  const QString question = QStringLiteral("speak Are you sure you want to shut \\Map=\"Tav rin\"=\"Tavrin\"\\ down?");
  dialogs.AnswerNo();
  Agent1_Command(*w, QStringLiteral("Exit"));
  // The box opens from the event loop after the command has returned. The wait ends after 500
  // turns, and the check on the number of boxes then fails instead of hanging.
  for (int i = 0; i < 500 && dialogs.shown().isEmpty(); ++i) QTest::qWait(1);
  Settle();
  EXPECT_EQ(Did(), QStringList{question});  // said once: the close does not say it again
  ASSERT_EQ(dialogs.shown().size(), 1);
  EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Do you wish to exit this program?"));
  // The flag has to be down again after the "No", or the next close would take the question as
  // already asked and stay silent.
  EXPECT_FALSE(w->assistant.ExitQuestionSpoken);
  dialogs.AnswerNo();
  // This time the close comes from the window and not from the menu. The transcript is not cleared
  // in between, so the same question is expected twice.
  w->close();
  Settle();
  EXPECT_EQ(Did(), (QStringList{question, question}));
  EXPECT_EQ(dialogs.shown().size(), 2);
}

TEST_F(Commands, CongratulationAndClosingLine) {
  ShowFirst();
  ScriptRnd({R(4, 6), R(4, 5)});
  // Set to false on purpose: the closing lines must leave the flag alone, because the lesson that
  // calls them turns idling back on as its own last step.
  w->assistant.AssistantIdle = false;
  CongratulateTutorialEnd(*w);
  Settle();
  EXPECT_EQ(Did(), (QStringList{"speak Congratulations!", "play Congratulate_2",
                                "speak You have just completed this Tutorial's final lesson.", "play Pleased",
                                "speak Thank you for flying with Merlin Airways."}));
  EXPECT_FALSE(w->assistant.AssistantIdle);  // the lesson decides
}

}  // namespace
}  // namespace tavrin::assistant::testing
