// The advanced AI and advanced driver tutorials on the real main window of
// the demo simulation, with an instant silent character: what each lesson
// queues for every outcome of its checks, the window changes it makes at
// once, and the creating-and-importing lesson played to its end.
#include <QMap>
#include <QScrollBar>
#include <algorithm>
#include <string>

#include "app/globals.h"
#include "assistant/agent.h"
#include "assistant/assistant.h"
#include "assistant/characterwindow.h"
#include "assistant/lessons.h"
#include "assistant/placement.h"
#include "lessonfixture.h"
#include "support/input.h"
#include "web/mainmenu.h"

namespace tavrin::assistant {

namespace {

// Writes one step on one line for the failure messages of SameSteps; the quotes and brackets make
// an empty argument or text visible.
std::string Shown(const QueuedStep& s) {
  return (s.kind + QStringLiteral(" [") + s.argument + QStringLiteral("] \"") + s.text + QStringLiteral("\" ") +
          s.slot + (s.ours ? QStringLiteral(" (ours)") : QString()))
      .toStdString();
}

// ---- the steps the lessons should queue

QString Mark(int n) { return QStringLiteral("\\mrk=%1\\").arg(n); }
// The braces fill a step in the order kind, argument, text, slot, ours. The helpers below do the
// same, so a change to that order affects all of them.
QueuedStep Play(const QString& animation) { return {QStringLiteral("Play"), animation, {}, {}, false}; }
// Say and Speak give two different kinds, and SameSteps compares the kind, so a lesson that uses
// one in place of the other fails even when the words are the same.
QueuedStep Say(const QString& text) { return {QStringLiteral("AssistantSpeak"), {}, text, {}, false}; }
QueuedStep Speak(const QString& text) { return {QStringLiteral("Speak"), {}, text, {}, false}; }
// The slot names the window's field that keeps this request. The page tests see it from the
// outside as a LessonRequest other than -1.
QueuedStep Kept(const QString& text) {
  return {QStringLiteral("Speak"), {}, text, QStringLiteral("LessonRequest"), false};
}
// A line of our own: only its kind and place are compared.
QueuedStep Ours(const QString& kind) { return {kind, {}, {}, {}, true}; }
// An empty name stands for a move that goes to a spot given by the lesson and not to a control.
QueuedStep Move(const QString& control) { return {QStringLiteral("MoveTo"), control, {}, {}, false}; }
// A change the lesson makes to the window itself. It is recorded among the steps but made while
// the lesson is being queued, which is why the tests can look at the window as soon as RunLesson
// returns.
QueuedStep Set(const QString& action) { return {QStringLiteral("Window"), action, {}, {}, false}; }
QueuedStep Call(const QString& procedure) { return {QStringLiteral("Call"), procedure, {}, {}, false}; }

// Where the window stands when a file lesson starts. OnPage brings the window there, and PageCheck
// gives the opening expected for it.
enum class Page { MainMenu, Programs, ProfilesOther, Elsewhere };

// Only Programs is the right page already, so only there is nothing kept and no bookmark set. From
// the main menu the line carries bookmark 5 before 2; from the other pages it carries 2 alone.
// ProfilesOther and Elsewhere differ just in the closing words, "There!" against "There we go!".
QList<QueuedStep> PageCheck(Page page) {
  const QString first = QStringLiteral("The first thing we'll do is put us on the right page.");
  switch (page) {
    case Page::MainMenu:
      return {Kept(first + Mark(5) + Mark(2)), Play("Pleased"), Speak("There!")};
    case Page::Programs:
      return {Play("Pleased"), Speak("Good! We're already on the right page.")};
    case Page::ProfilesOther:
      return {Kept(first + Mark(2)), Play("Pleased"), Speak("There!")};
    case Page::Elsewhere:
      return {Kept(first + Mark(2)), Play("Pleased"), Speak("There we go!")};
  }
  // Reached only by a value outside the enum; every named page returns above.
  return {};
}

// The first lesson of either tutorial: the file-like panel and "Set as Standard".
QList<QueuedStep> FileLesson(bool driver, Page page, bool saveEnabled, bool ticked) {
  const QString kind = driver ? QStringLiteral("Driver") : QStringLiteral("AI");
  // Option 17 is chosen before the page check, so this step comes first whatever page the lesson
  // starts on.
  QList<QueuedStep> s = {Set("AdvSelectOption:17"), Play("Explain"),
                         Say("This lesson is going to look at advanced file management issues.")};
  s += PageCheck(page);
  // The lesson's own option is 15 for drivers and 14 for AI. The test of the panel clicks the same
  // numbers, so the two have to change together.
  s += {Move(driver ? "opt(15)" : "opt(14)"), Play("GestureRight"),
        Set(driver ? "AdvSelectOption:15" : "AdvSelectOption:14"),
        Say("To work with the currently selected " + kind + " File, make sure this option button is selected."),
        Play("RestPose")};
  // The AI lesson makes one move more here; the driver lesson goes straight on to the next line.
  if (!driver) s += Move("opt(16)");
  // The bookmarks run 38 (option), 39 (file picker), 40 (overwrite). The line with 40 is said only
  // when Save was enabled as the lesson began. Otherwise a line of our own takes its place, so the
  // number of steps stays the same and bookmark 40 is not set there.
  s += {Say("I'm going to show you how to change the currently selected file to have exactly the same values as any "
            "other file you choose."),
        Play("GestureLeft"),
        Say(driver ? "To do this, make sure the 'Like File' option button is selected." + Mark(38)
                   : "To do this, make sure this option button is selected." + Mark(38)),
        Play("RestPose"),
        Move("cmd(181)"),
        Play("GestureLeft"),
        Speak("Now I'm going to use this button to select a file." + Mark(39)),
        Move(""),
        Play("RestPose"),
        Speak("Please select a file."),
        Move("cmd(184)"),
        Play("GestureRight"),
        Say("Once you've selected a file, it appears over there in the white box."),
        Play("GestureLeft"),
        Say("Notice that this Save Button is enabled when a file is selected."),
        saveEnabled ? Say("I'm going to use this button to overwrite the currently selected file with all the values "
                          "from the file you've just chosen." +
                          Mark(40))
                    : Ours("AssistantSpeak")};
  // Filetypes are shown in the driver tutorial only. This part has its own bookmark 40, on a line
  // that does not depend on whether Save was enabled.
  if (driver)
    s += {Move("opt(17)"),
          Say("Now I'll show you how to change the currently selected file to have the same values as a pre-defined "
              "template file, known as a filetype."),
          Play("GestureLeft"),
          Say("To do this, make sure the 'Like Filetype' option button is selected." + Mark(43)),
          Play("RestPose"),
          Move("cbo(11)"),
          Play("GestureRight"),
          Say("You can select a pre-defined filetype from this dropdown box." + Mark(46)),
          Move("cmd(184)"),
          Play("GestureLeft"),
          Say("And you would use this button to overwrite the currently selected file with all the values from the "
              "filetype we've just chosen." +
              Mark(40)),
          Play("RestPose")};
  // When the box is already ticked the line only says so and carries no bookmark. When it is not,
  // the line has the bookmark that ticks it: 42 for drivers, 41 for AI.
  s += {Move(driver ? "chk(14)" : "chk(13)"),
        Play("GestureUp"),
        Say("See this checkbox?"),
        Play("RestPose"),
        ticked ? Say("This box is checked, indicating that the currently selected " + kind +
                     " file is set as the Standard " + kind + " file.")
               : Say("I'm going to check the box to indicate that the currently selected " + kind +
                     " file is the Standard " + kind + " file." + Mark(driver ? 42 : 41)),
        Say("Only one " + kind +
            " file may be set as the Standard, but you can change which file is the Standard at "
            "any time."),
        Say("Also note, you do not have to have any file set as the Standard."),
        Say("How the Standard file is used, is the subject of the next - and last - lesson in this tutorial."),
        Say("Please proceed to Lesson 2 of this Tutorial whenever you're ready."),
        Set("IdleOn")};
  return s;
}

// The two flags are independent: mainMenu adds one step at the front, and standardRecorded picks
// the ending. All steps in between are the same in the four cases.
QList<QueuedStep> CompareLesson(bool mainMenu, bool standardRecorded) {
  QList<QueuedStep> s;
  if (mainMenu) s += Set("AdvLeaveMainMenu");
  const QString release = QStringLiteral("When you release the button, the values go back to the ones you have set.");
  // The bookmark stands before the words, so it is reached before the character asks the user to
  // hold the button. Both endings use this line.
  const QString hold = Mark(49) +
                       "Please press and hold this button down for a few seconds - see how the values change to show "
                       "what the Standard values are for each slider?";
  // "8=0" means tab control 8 on its page 0. The compare test reads the same four controls back
  // and expects index 0 on each.
  s += {Set("AdvShowTab:0=0"),
        Set("AdvShowTab:1=0"),
        Set("AdvShowTab:8=0"),
        Set("AdvShowTab:18=0"),
        Say("Welcome to the final lesson in this tutorial."),
        Play("Pleased"),
        Say("Today we're going to be looking at how to compare the currently selected file against the default Orvo "
            "file..."),
        Say("...and how to compare the file against the file you have marked as the Standard or 'Benchmark' file."),
        Move("hsc(289)"),
        Play("GestureLeft"),
        Say("First thing I need to do is to jumble up all the values on this page."),
        Play("DoMagic1"),
        Play("DoMagic2"),
        Play("GestureLeft"),
        Speak(Mark(44) + "There!"),
        Move("cmd(152)"),
        Play("GestureLeft"),
        Ours("AssistantSpeak"),
        Play("RestPose"),
        Say("The values shown are the actual values for the default orvo_ai.ini file supplied with Orvo."),
        Say(release),
        Say("We're now going to look at comparing the current values of the sliders on this page against the "
            "Standard file."),
        Move("cmd(151)")};
  // With a Standard recorded, two lines and a gesture are enough. Without one, the lesson has to
  // make it first: bookmark 45 shows what the button does now, 47 fetches a file, 48 makes it the
  // Standard, and a second 47 fetches the original file, so that there are two files to compare.
  // Only then does it say the same lines as the short ending.
  if (standardRecorded)
    s += {Play("GestureLeft"), Speak(hold), Say(release)};
  else
    s += {Say("But currently, there is no file defined as the Standard AI file..."),
          Play("GestureLeft"),
          Say("...so watch what happens when we use this button." + Mark(45)),
          Speak("Please click the Green button, so we can create a Standard AI file."),
          Speak("Once you do this, we'll be on the File Management page again."),
          Move("cmd(167)"),
          Play("GestureLeft"),
          Speak("Let's get another file." + Mark(47)),
          Play("RestPose"),
          Speak("Please select another file."),
          Move("chk(13)"),
          Play("GestureLeft"),
          Speak("Now I'll make this file the Standard file." + Mark(48)),
          Move("cmd(167)"),
          Play("GestureLeft"),
          Speak("We'll use this button once more..." + Mark(47)),
          Speak("...and now select the original file we had, please."),
          Move("cmd(151)"),
          Play("GestureLeft"),
          Speak(hold),
          Say(release)};
  // The congratulation leaves the idle flag as it is, so the lesson has to turn idling on itself,
  // and has to do it last.
  s += {Call("CongratulateTutorialEnd"), Set("IdleOn")};
  return s;
}

// Nothing in this lesson depends on the panel's state; the main menu only adds the step that
// leaves it.
QList<QueuedStep> DriversLesson(bool mainMenu) {
  QList<QueuedStep> s;
  if (mainMenu) s += Set("AdvLeaveMainMenu");
  const QString tavrin = QString::fromLatin1(kTavrinTag);
  // Outer tab 2 has to be shown together with tab 1 of control 4, which lies inside it. Animation
  // names are compared letter by letter, so "Restpose" and "RestPose" are not interchangeable in
  // this list: each stands as the lesson queues it.
  s += {Set("AdvShowTab:0=2"),
        Set("AdvShowTab:4=1"),
        Say("Welcome to the final lesson in this tutorial."),
        Play("Pleased"),
        Say("In this lesson we're going to look at advanced driver-type file issues."),
        Say("We'll see how to create new drivers, and how to import pre-configured drivers that come with " + tavrin +
            "."),
        Say("We'll also see how to make the currently selected driver have exactly the same values as another "
            "driver..."),
        Speak("...and how to make the currently selected driver have the same values as a pre-defined filetype."),
        Speak("That's a lot of territory we have to cover, so..."),
        Play("GetAttention"),
        Speak("Pay attention."),
        Move("fra(91)"),
        Play("GestureLeft"),
        Say("These are the controls for creating a new driver."),
        Play("Restpose"),
        Speak("First, we'll select the team, nationality" + Mark(50) + " and helmet colour."),
        Say("When you enter the values for the first and last names, and the hometown, the Save button will be "
            "enabled."),
        Play("GestureLeft"),
        Speak("Watch." + Mark(51)),
        Play("Restpose"),
        Move("cbo(14)"),
        Play("GestureLeft"),
        Say("Now we'll choose the initial values for this driver, from one of the types in this dropdown." + Mark(52)),
        Play("Restpose"),
        Say("Of course, we can fine-tune the values later, once the driver is created."),
        Move("chk(18)"),
        Play("GestureLeft"),
        Say("Or we could check this box if we wanted our new driver to have completely random values."),
        Play("RestPose"),
        Move("cbo(12)"),
        Play("GestureRight"),
        Say("This is the currently selected driver, and it is this driver that will be replaced whenever you save a "
            "new driver."),
        Play("GetAttention"),
        Say("Now we'll look at how to import a pre-configured driver."),
        Move("cbo(20)"),
        Say(tavrin + " comes with over 1000 pre-configured drivers that you can import, each with their own individual "
                     "values."),
        Play("GestureLeft"),
        Say("You can choose drivers from the years 1963 to 1985 inclusive from this dropdown."),
        Speak("Now I'll pick a year." + Mark(53)),
        Move("cbo(19)"),
        Play("GestureLeft"),
        Say("The drivers for the year we have selected appear for selection in this dropdown."),
        Play("RestPose"),
        Ours("Speak"),
        Move("lbl(697)"),
        Speak("Notice that as we select a new driver..." + Mark(54)),
        Play("GestureLeft"),
        Speak("...these values change to show the stats for the selected driver for the selected year."),
        Play("RestPose"),
        Say("Watch them change as I select another driver." + Mark(54)),
        Play("GestureLeft"),
        Play("RestPose"),
        Say("You may use these stats as a guide to the ability of the driver."),
        Move("cmd(185)"),
        Play("GestureLeft"),
        Speak("When you use this save button..."),
        Move("cbo(12)"),
        Play("GestureRight"),
        Speak("...you will be asked if you want to replace this currently selected driver with the currently selected "
              "pre-configured driver."),
        Play("Pleased"),
        Speak("And that's all there is to importing a driver.  Of course, there's nothing to stop you changing the "
              "values for any driver you import."),
        Play("GestureRight"),
        Speak("Now we'll look at how we make this currently selected driver..."),
        Play("RestPose"),
        Speak("...have exactly the same values as another driver or the same values as a pre-defined filetype."),
        Move("opt(19)"),
        Play("GestureRight"),
        Say("To make the currently selected driver have exactly the same values as another driver, make sure the "
            "'Like Driver' option button is selected." +
            Mark(57)),
        Move("cbo(18)"),
        Play("GestureRight"),
        Say("Then simply select the driver whose values you want to use from this dropdown." + Mark(55)),
        Move("cmd(183)"),
        Play("GestureLeft"),
        Say("And use this Save button to save the values."),
        Move("opt(18)"),
        Say("If you would prefer to have the currently selected driver have exactly the same values as a filetype, "
            "instead of another driver..."),
        Play("GestureRight"),
        Speak("...then make sure this option button is selected..." + Mark(58)),
        Play("RestPose"),
        Speak("...and then simply select the filetype you wish, and then use the Save button."),
        Call("CongratulateTutorialEnd"),
        Set("IdleOn")};
  return s;
}

// Equal step by step; a line of our own is compared for kind and place only,
// and must be there.
::testing::AssertionResult SameSteps(QList<QueuedStep> actual, const QList<QueuedStep>& expected) {
  // The list is taken by value because the texts of our own lines are emptied here. The expected
  // steps built by Ours have no text, so after this the plain comparison below fits both sorts of
  // step. An empty line is refused before that, as it would otherwise pass unnoticed.
  for (QueuedStep& s : actual) {
    if (!s.ours) continue;
    if (s.text.isEmpty()) return ::testing::AssertionFailure() << "an empty line of our own";
    s.text.clear();
  }
  // Steps are compared before the lengths, so a step left out is reported where the lists part. If
  // step 5 of 60 is missing, the message shows step 5 and not merely 59 against 60.
  for (qsizetype i = 0; i < std::min(actual.size(), expected.size()); ++i) {
    if (actual[i] == expected[i]) continue;
    return ::testing::AssertionFailure() << "step " << i << ": queued " << Shown(actual[i]) << ", expected "
                                         << Shown(expected[i]);
  }
  // Reached only when the shorter list agrees with the start of the longer one.
  if (actual.size() != expected.size())
    return ::testing::AssertionFailure() << actual.size() << " steps queued, " << expected.size() << " expected";
  return ::testing::AssertionSuccess();
}

// ---- the window

class AdvancedLessonTest : public testing::LessonWindowTest {
 protected:
  // Ends the character's queue before it reaches the lesson's bookmarks:
  // they open pickers and boxes these tests do not answer.
  void Quiet() {
    // Settle follows the stop because it also asserts that the character is idle. Callers then
    // destroy the window, which owns the character.
    agent->Stop();
    Settle();
  }
  // Puts the window on the page a check case starts from.
  static void OnPage(frmAI& w, Page page, int tab) {
    // The tab is used by the last two pages only: for ProfilesOther it belongs to control 4, for
    // Elsewhere to the outermost control 0.
    switch (page) {
      case Page::MainMenu:
        web::ShowStartPanel(w);
        return;
      case Page::Programs:
        web::SelectMainPage(w, true);
        return;
      case Page::ProfilesOther:
        web::SelectMainPage(w, true);
        testsupport::ClickTab(w.tabDrivers(4), tab);
        return;
      case Page::Elsewhere:
        web::SelectMainPage(w, false);
        testsupport::ClickTab(w.tabDrivers(0), tab);
        return;
    }
  }
};

// ---- the page checks of the two file lessons

struct PageCase {
  Page page;
  int tab;  // the other tab shown, where the case has one
  // Whether LessonRequest is expected to differ from -1 after the lesson has been queued; this
  // goes with the Kept step in PageCheck.
  bool kept;
};
// Google Test finds this by argument type and prints the case with it. The cast is needed because
// an enum class has no stream output.
void PrintTo(const PageCase& c, std::ostream* os) { *os << "page " << int(c.page) << " tab " << c.tab; }

class AdvancedPageCheckTest : public AdvancedLessonTest, public ::testing::WithParamInterface<PageCase> {};

// Queues the first lesson of both tutorials from the same page. The window must still show that
// page when the lesson has been queued, since the turn to the right page hangs on a bookmark the
// character has not reached.
TEST_P(AdvancedPageCheckTest, TheOpeningFitsThePageAndKeepsItsLineOnlyWhenItChangesThePage) {
  for (bool driver : {false, true}) {
    SCOPED_TRACE(driver ? "driver" : "AI");
    frmAI& w = Loaded();
    OnPage(w, GetParam().page, GetParam().tab);
    // -1 stands for no kept request. Setting it first makes any other value afterwards the work of
    // this lesson.
    w.assistant.LessonRequest = -1;
    const QList<QueuedStep> queued =
        RunLesson(w, driver ? QStringLiteral("RunAdvDRLesson1") : QStringLiteral("RunAdvAILesson1"));
    // A window just loaded has Save enabled and the Standard box not ticked by the time the lesson
    // looks, hence true and false here; the panel test covers the other states.
    EXPECT_TRUE(SameSteps(queued, FileLesson(driver, GetParam().page, true, false)));
    EXPECT_EQ(w.assistant.LessonRequest != -1, GetParam().kept);
    // Bookmarks change the page as the character speaks; the lesson itself does not.
    EXPECT_EQ(!w.fra(83)->isHidden(), GetParam().page == Page::MainMenu);
    // Checked before Quiet: the flag is back as soon as RunLesson returns, while the character
    // still has the lesson to say.
    EXPECT_TRUE(w.assistant.AssistantIdle);
    Quiet();
    // The next round loads a window of its own. Until then the agent pointer is stale, as the
    // character went with its window.
    window.reset();
  }
}

// Elsewhere uses outer tabs 0, 1 and 3. Tab 2 is the one DriversLesson opens together with control
// 4, and the ProfilesOther cases cover pages of that control.
INSTANTIATE_TEST_SUITE_P(Pages, AdvancedPageCheckTest,
                         ::testing::Values(PageCase{Page::MainMenu, 0, true}, PageCase{Page::Programs, 0, false},
                                           PageCase{Page::ProfilesOther, 1, true},
                                           PageCase{Page::ProfilesOther, 3, true}, PageCase{Page::Elsewhere, 0, true},
                                           PageCase{Page::Elsewhere, 1, true}, PageCase{Page::Elsewhere, 3, true}));

// ---- "Save enabled" and "Set as Standard ticked"

struct PanelCase {
  // The state of Save when the lesson looks at it. True needs no preparation in the test, false
  // does.
  bool saveEnabled;
  bool ticked;
};
void PrintTo(const PanelCase& c, std::ostream* os) { *os << "save " << c.saveEnabled << " ticked " << c.ticked; }

class AdvancedPanelCheckTest : public AdvancedLessonTest, public ::testing::WithParamInterface<PanelCase> {};

// The lesson reads the panel once, while it is being queued, and picks its lines from that. The
// test sets each state up on the Programs page, where the opening has no page change that could
// get in the way.
TEST_P(AdvancedPanelCheckTest, TheLinesFollowThePanelAsTheLessonFoundIt) {
  const auto [saveEnabled, ticked] = GetParam();
  for (bool driver : {false, true}) {
    SCOPED_TRACE(driver ? "driver" : "AI");
    frmAI& w = Loaded();
    web::SelectMainPage(w, true);
    // The option and the box are numbered apart: option 15 goes with box 14 for drivers, option 14
    // with box 13 for AI. FileLesson uses the same pairs.
    const int target = driver ? 15 : 14;
    const int standardBox = driver ? 14 : 13;
    // A click toggles the box, so it is made only when the state differs from the wanted one; the
    // assertion below confirms the result.
    if (w.chk(standardBox)->isChecked() != ticked) testsupport::Click(w.chk(standardBox));
    ASSERT_EQ(w.chk(standardBox)->isChecked(), ticked);
    if (!saveEnabled) {
      // Both options already chosen, so the lesson's own choices raise no
      // handling, and the panel's Save left disabled.
      testsupport::Click(w.opt(17));
      testsupport::Click(w.opt(target));
      // Done after both clicks, because the handling they raise could set the button again.
      w.cmd(184)->setEnabled(false);
    }
    const QList<QueuedStep> queued =
        RunLesson(w, driver ? QStringLiteral("RunAdvDRLesson1") : QStringLiteral("RunAdvAILesson1"));
    EXPECT_TRUE(SameSteps(queued, FileLesson(driver, Page::Programs, saveEnabled, ticked)));
    // The two options are chosen at once, before a word is said.
    EXPECT_TRUE(w.opt(17)->isChecked());
    EXPECT_TRUE(w.opt(target)->isChecked());
    Quiet();
    window.reset();
  }
}

// All four combinations, so neither check can hide behind the other.
INSTANTIATE_TEST_SUITE_P(Panel, AdvancedPanelCheckTest,
                         ::testing::Values(PanelCase{true, false}, PanelCase{true, true}, PanelCase{false, false},
                                           PanelCase{false, true}));

// ---- the compare lesson: main menu, branches A and B

struct CompareCase {
  bool mainMenu;
  bool standardRecorded;
};
void PrintTo(const CompareCase& c, std::ostream* os) {
  *os << "main menu " << c.mainMenu << " standard " << c.standardRecorded;
}

class AdvancedCompareLessonTest : public AdvancedLessonTest, public ::testing::WithParamInterface<CompareCase> {};

// Runs the lesson from a window whose tabs are all turned away from what it needs, then checks
// both the queued steps and the pages shown.
TEST_P(AdvancedCompareLessonTest, BranchAOrBFollowsTheRecordedStandardFile) {
  const auto [mainMenu, standardRecorded] = GetParam();
  frmAI& w = Loaded();
  web::SelectMainPage(w, true);
  if (w.Ticked(13) != standardRecorded) testsupport::Click(w.chk(13));
  // The path of the Standard's working copy is empty exactly when no Standard is recorded, so this
  // confirms that the click on the box took effect.
  ASSERT_EQ(StandardAIWorkingCopy.isEmpty(), !standardRecorded);
  // Behaviour's inner pages show "Driving Line": the lesson brings back its General page.
  web::SelectMainPage(w, false);
  // Controls 8 and 0 are moved off page 0 on purpose. If they already stood there, the checks for
  // index 0 below would prove nothing about the lesson.
  testsupport::ClickTab(w.tabDrivers(8), 1);
  testsupport::ClickTab(w.tabDrivers(0), 2);
  if (mainMenu) web::ShowStartPanel(w);
  w.assistant.LessonRequest = -1;

  EXPECT_TRUE(SameSteps(RunLesson(w, QStringLiteral("RunAdvAILesson2")), CompareLesson(mainMenu, standardRecorded)));
  EXPECT_TRUE(w.fra(83)->isHidden());
  EXPECT_EQ(w.tabDrivers(0)->currentIndex(), 0);
  EXPECT_EQ(w.tabDrivers(1)->currentIndex(), 0);
  EXPECT_EQ(w.tabDrivers(18)->currentIndex(), 0);
  EXPECT_EQ(w.tabDrivers(8)->currentIndex(), 0);
  // No step of this lesson is kept, so the -1 set before must still be there, even when the lesson
  // started from the main menu.
  EXPECT_EQ(w.assistant.LessonRequest, -1);
  EXPECT_TRUE(w.assistant.AssistantIdle);
}

// Both endings, each with and without the main menu in front.
INSTANTIATE_TEST_SUITE_P(Standard, AdvancedCompareLessonTest,
                         ::testing::Values(CompareCase{false, true}, CompareCase{false, false}, CompareCase{true, true},
                                           CompareCase{true, false}));

// AI lesson 2 leaves Behaviour on Driving Line / Basic Transition. The
// compare lesson after it jumbles the ten Driving Style sliders (bookmark
// 44) on the page it shows, and so does its Show Standard (bookmark 49).
TEST_F(AdvancedLessonTest, TheCompareLessonAfterTheTourJumblesThePageItShows) {
  // Plays the tour and then the compare lesson on one window, both to the end, because the fault
  // this guards against needs the tabs just as the tour leaves them.
  frmAI& w = Loaded();
  // Branch A: no box and no file picker on the way.
  web::SelectMainPage(w, true);
  if (!w.Ticked(13)) testsupport::Click(w.chk(13));
  ASSERT_FALSE(StandardAIWorkingCopy.isEmpty());
  web::SelectMainPage(w, false);
  // The tour's Lock Brakes changes are not kept when it turns to the graphs.
  dialogs_->AnswerNo();
  RunLesson(w, QStringLiteral("RunAILesson2"));
  Settle();
  // These two positions are what the test is about. If the tour ever ends elsewhere, it stops here
  // and does not pass for the wrong reason.
  ASSERT_EQ(w.tabDrivers(8)->currentIndex(), 1);
  ASSERT_EQ(w.tabDrivers(10)->currentIndex(), 2);

  constexpr int kFirst = 282, kLast = 291;  // the Driving Style sliders
  // The last value seen for each slider, by its index. Sliders that have not been made yet get no
  // entry, and a missing entry counts as a fault at bookmark 44.
  QMap<int, int> before;
  QStringList faults;
  int marks = 0;
  // Looked at as each request starts (the last one before the bookmark is its line), and at the bookmarks.
  QObject::connect(agent, &AssistantAgent::RequestStart, &w, [&] {
    // Once a bookmark has been seen, the values are left alone, so the later requests do not
    // overwrite them.
    if (marks > 0) return;
    for (int i = kFirst; i <= kLast; ++i)
      if (const QScrollBar* h = w.hsc.FindMade(i)) before[i] = h->value();
  });
  // Qt calls slots in the order they were connected. The window's handler was connected while the
  // character was loaded, so the sliders have already been changed when this slot looks at them.
  QObject::connect(agent, &AssistantAgent::Bookmark, &w, [&](int n) {
    if (n != 44 && n != 49) return;
    ++marks;
    for (int i = kFirst; i <= kLast; ++i) {
      const QScrollBar* h = w.hsc.FindMade(i);
      // Being on screen is asked at both bookmarks, a changed value only at 44. The seeded
      // generator keeps this repeatable: the same draws give the same values on each run.
      if (!h || !h->isVisible()) faults << QStringLiteral("bookmark %1: hsc(%2) not shown").arg(n).arg(i);
      else if (n == 44 && (!before.contains(i) || before[i] == h->value()))
        faults << QStringLiteral("hsc(%1) not jumbled").arg(i);
    }
  });
  RunLesson(w, QStringLiteral("RunAdvAILesson2"));
  Settle();
  // One visit to 44 and one to 49. Without this count, a lesson that reached neither bookmark
  // would report no faults and pass.
  EXPECT_EQ(marks, 2);
  EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral(", ")).toStdString();
}

// ---- the creating-and-importing lesson

TEST_F(AdvancedLessonTest, TheDriversLessonShowsDriverProfilesAtOnceFromAnyPage) {
  // Unlike the file lessons, this one turns the page while it is being queued, so the main menu
  // must be gone and the tabs in place before the character says a word.
  for (bool mainMenu : {false, true}) {
    SCOPED_TRACE(mainMenu);
    frmAI& w = Loaded();
    web::SelectMainPage(w, false);
    if (mainMenu) web::ShowStartPanel(w);
    w.assistant.LessonRequest = -1;
    EXPECT_TRUE(SameSteps(RunLesson(w, QStringLiteral("RunAdvDRLesson2")), DriversLesson(mainMenu)));
    EXPECT_TRUE(w.fra(83)->isHidden());
    EXPECT_EQ(w.tabDrivers(0)->currentIndex(), 2);
    EXPECT_EQ(w.tabDrivers(4)->currentIndex(), 1);
    EXPECT_EQ(w.assistant.LessonRequest, -1);
    Quiet();
    window.reset();
  }
}

// Played in full, and started through the menu command, so its bookmarks really fill in the
// panels. Since the lesson only demonstrates, the driver files must have the same bytes afterwards
// as before.
TEST_F(AdvancedLessonTest, TheDriversLessonPlayedToItsEndFillsThePanelsAndWritesNoDriver) {
  frmAI& w = Loaded();
  const QByteArray workingCopy = testsupport::ReadBytes(DriverWorkingCopy);
  const QByteArray simFile = testsupport::ReadBytes(sim + QStringLiteral("driver.ini"));
  const QString year = w.cbo(20)->currentText();
  // Two empty reads would also compare equal at the end, so there has to be something in the file
  // to start with.
  ASSERT_FALSE(workingCopy.isEmpty());

  // Every control the character goes to is on screen when it gets there.
  QStringList notShown;
  // Kept between calls, so each transcript line is looked at once, right after the request that
  // wrote it, while the control should still be on screen.
  qsizetype seen = 0;
  QObject::connect(agent, &AssistantAgent::RequestComplete, agent, [&] {
    const QStringList& t = agent->Transcript();
    for (; seen < t.size(); ++seen) {
      // Takes what follows " beside ": a move ending in " beside cmd(185)" gives "cmd(185)". A
      // spot such as "(30,155)" starts with a bracket and not a letter, so the next line skips it,
      // along with lines that are not moves or name nothing.
      const QString control = t[seen].section(QStringLiteral(" beside "), 1);
      if (!t[seen].startsWith(QLatin1String("move ")) || control.isEmpty() || !control[0].isLetter()) continue;
      const QWidget* c = LessonControl(w, control);
      // A name that leads to no control is reported in the same way as a hidden control.
      if (!c || !c->isVisible()) notShown << control;
    }
  });
  Agent1_Command(w, QStringLiteral("advDRLesson2"));
  Settle();
  EXPECT_TRUE(notShown.isEmpty()) << notShown.join(QLatin1Char(' ')).toStdString();

  const QStringList& t = agent->Transcript();
  // The marks DriversLesson expects, in number order and not in the order they are reached: 57
  // comes before 55, and 56 is not used. 54 is reached twice, once for each driver shown.
  for (int mark : {50, 51, 52, 53, 54, 55, 57, 58})
    EXPECT_TRUE(t.contains(QStringLiteral("bookmark %1").arg(mark))) << mark;
  EXPECT_EQ(t.count(QStringLiteral("bookmark 54")), 2);
  EXPECT_TRUE(t.contains(QStringLiteral("play Restpose")));
  EXPECT_FALSE(t.join(QLatin1Char('\n')).contains(QStringLiteral("(unknown)")));
  // What the user sees at the end: the new driver typed in and ready to
  // save, another season, "Like Drivertype"; and nothing written.
  EXPECT_FALSE(w.txt(8)->text().isEmpty());
  EXPECT_TRUE(w.cmd(187)->isEnabled());
  EXPECT_EQ(w.cbo(16)->currentIndex(), 6);
  // Bookmark 53 picks a year, which has to differ from the one read before the lesson began.
  EXPECT_NE(w.cbo(20)->currentText(), year);
  EXPECT_TRUE(w.opt(18)->isChecked());
  EXPECT_EQ(w.tabDrivers(4)->currentIndex(), 1);
  EXPECT_TRUE(dialogs_->shown().isEmpty()) << dialogs_->Texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(testsupport::ReadBytes(DriverWorkingCopy), workingCopy);
  EXPECT_EQ(testsupport::ReadBytes(sim + QStringLiteral("driver.ini")), simFile);
  // The flag would make the program treat the driver file as changed, so it has to stay down along
  // with the untouched bytes.
  EXPECT_FALSE(w.saving.DriverFileChanged);
  EXPECT_TRUE(w.assistant.AssistantIdle);
}

// ---- the frame

// A move that names no control: the spot the lesson gives from the window's
// corner, moved to the nearest place off the window (covering no control of
// the page then shown).
TEST_F(AdvancedLessonTest, AMoveNamingNoControlStandsOffTheWindowNearestItsSpot) {
  // Stops the lesson at its one move without a control and compares the place where the character
  // stands with the result of OutsideWindow for the same spot.
  frmAI& w = Loaded();
  web::SelectMainPage(w, true);
  // Bookmark 39's picker is cancelled; the character stops once it stands there.
  dialogs_->PickFile(QString());
  const QString spot = QStringLiteral(" beside (30,155)");
  QPoint expected, stood;
  // covers and onWindow start as true so that a move that never happens fails the checks below
  // instead of passing with nothing measured.
  bool covers = true, onWindow = true, room = false;
  QObject::connect(agent, &AssistantAgent::RequestComplete, agent, [&] {
    // Waits for the transcript line of the move and then measures only once; later calls return
    // here.
    if (agent->Transcript().filter(spot).isEmpty() || !stood.isNull()) return;
    const Stage stage = StageOf(&w);
    // The spot is counted from the corner of the frame, title bar included, and the stage is read
    // at this moment so that it shows the same controls the character had to keep clear of.
    expected = OutsideWindow(w.frameGeometry().topLeft() + QPoint(30, 155), agent->Size(), stage);
    stood = agent->Window()->pos();
    const QRect at(stood, agent->Size());
    covers =
        std::any_of(stage.controls.begin(), stage.controls.end(), [&](const QRect& c) { return c.intersects(at); });
    onWindow = at.intersects(stage.window);
    const QSize s = agent->Size();
    // True when at least one side of the window leaves the character enough screen. With a
    // character 128 wide and a window starting 200 from the left edge, 200 >= 128 is enough. When
    // the window fills the screen no side has room, and standing on it is then allowed.
    room = stage.window.left() - stage.screen.left() >= s.width() || stage.screen.right() - stage.window.right() >= s.width() ||
           stage.window.top() - stage.screen.top() >= s.height() || stage.screen.bottom() - stage.window.bottom() >= s.height();
    // Stopping here keeps the character from going on to the later bookmarks; the absence of
    // bookmark 40 is checked at the end.
    agent->Stop();
  });
  RunLesson(w, QStringLiteral("RunAdvAILesson1"));
  Settle();
  EXPECT_EQ(stood, expected);
  EXPECT_FALSE(covers);
  if (room) EXPECT_FALSE(onWindow);
  // The line gives the place really taken first and the spot asked for after it, so both have to
  // match.
  EXPECT_TRUE(agent->Transcript().contains(QStringLiteral("move %1,%2").arg(stood.x()).arg(stood.y()) + spot))
      << agent->Transcript().join(QLatin1Char('\n')).toStdString();
  EXPECT_FALSE(agent->Transcript().contains(QStringLiteral("bookmark 40")));
}

TEST_F(AdvancedLessonTest, WithoutACharacterTheOpeningChangeIsMadeOneErrorShownAndTheLessonEnds) {
  // Replaces the fixture's loader before the window starts, so the load gives no character. Loaded
  // cannot be used here because it calls the agent directly.
  characterLoader = [](const QString&, const QString&) { return std::unique_ptr<Assistant>(); };
  frmAI& w = StartAndLoad();
  w.WaitForCharacter();
  w.show();
  web::SelectMainPage(w, true);
  // Option 16 is chosen so that 17 is not already set; its being checked at the end then shows
  // that the lesson made the change.
  testsupport::Click(w.opt(16));
  // Forgets the boxes shown so far, so the single one counted below belongs to the lesson.
  dialogs_->Clear();
  const QList<QueuedStep> queued = RunLesson(w, QStringLiteral("RunAdvDRLesson1"));
  // Only the opening change and the last step are left. What lies between them needs the character
  // and is not queued, yet idling is still turned back on.
  EXPECT_EQ(queued, (QList{Set("AdvSelectOption:17"), Set("IdleOn")}));
  EXPECT_TRUE(w.opt(17)->isChecked());
  ASSERT_EQ(dialogs_->shown().size(), 1);
  EXPECT_TRUE(dialogs_->shown()[0].text.startsWith(QStringLiteral("91"))) << dialogs_->shown()[0].text.toStdString();
  EXPECT_TRUE(w.assistant.AssistantIdle);
}

}  // namespace
}  // namespace tavrin::assistant
