// The driver tutorial on the demo simulation with our instant, silent agent:
// what each lesson queues for every outcome of its checks, what it changes
// in the window at once, and lesson 1 played to its end creating the demo
// driver file that becomes current.
#include <QMenu>
#include <QRegularExpression>

#include "app/clsreg.h"
#include "app/globals.h"
#include "assistant/agent.h"
#include "assistant/assistant.h"
#include "assistant/characterwindow.h"
#include "assistant/lessons.h"
#include "assistant/speech.h"
#include "defaults/defaultdriverfile.h"
#include "lessonfixture.h"
#include "fakevoice.h"
#include "routing/router.h"
#include "support/input.h"
#include "web/helpwindow.h"
#include "web/mainmenu.h"

namespace tavrin::assistant {
namespace {

// A step as the tables below write it: kind, [slot], then the quoted line or
// the animation, control or action; a line of ours by its kind and place only.
QString Written(const QueuedStep& s) {
  // With kind Speak, slot LessonRequest and text "Hi", the result is "Speak[LessonRequest] Hi". A
  // step with neither slot, text nor argument gives its bare kind, as the lone "MoveTo" in lesson
  // 3 does.
  QString head = s.kind;
  if (!s.slot.isEmpty()) head += QLatin1Char('[') + s.slot + QLatin1Char(']');
  // Returns before the text is looked at, so rewording one of these lines breaks no table, while
  // moving or dropping it still does.
  if (s.ours) return head + QStringLiteral(" (ours)");
  // The text wins when a step has both a text and an argument, so an argument shows up in the
  // tables only for steps that say nothing.
  const QString what = s.text.isEmpty() ? s.argument : s.text;
  return what.isEmpty() ? head : head + QLatin1Char(' ') + what;
}

// Each element becomes one queued step. Neighbouring literals without a comma between them are
// joined by the compiler, which is how long lines are wrapped in the tables. A comma forgotten
// between two steps therefore merges them into one row and shows up as a failed comparison, not as
// a compile error.
QStringList Lines(std::initializer_list<const char*> lines) {
  QStringList out;
  for (const char* l : lines) out << QString::fromUtf8(l);
  return out;
}

// ---- what the lessons queue, in order

QStringList LessonOne(const QStringList& page, const QStringList& name, const QString& demoName) {
  // Two blocks vary. The page rows come straight after the fixed opening, and the name rows sit
  // between the Window step DriverFileSlotsOn and DoMagic2. The demo name is also spoken in the
  // line after that, so it has to be the same name the name rows were built with.
  return Lines({"Play Explain", "AssistantSpeak (ours)",
                "AssistantSpeak Files that alter all the AI drivers.  These are files that are the same as the "
                "orvo_ai.ini file used by the game.",
                "AssistantSpeak And the second type of file which determines the ability, character and mechanical "
                "reliability for individual drivers.",
                "AssistantSpeak It is this second type of file, which is the same as the driver.ini file used by "
                "Orvo, that is the subject of this tutorial. ",
                "AssistantSpeak The first thing you need to do is to decide what file you want to use."}) +
         page +
         Lines({"MoveTo txt(1)", "Play GestureRight", "AssistantSpeak This is the currently selected driver file.",
                "Window DriverFileSlotsOn"}) +
         name + Lines({"Play DoMagic2"}) +
         QStringList{QStringLiteral("Speak[DriverFileNameRequest] I've just entered the '%1' as the name for our new "
                                    "file.")
                         .arg(demoName)} +
         Lines({"Speak In the future, enter any name you wish.", "GestureAt cmd(172)",
                "Speak[DriverFileSaveRequest] Now we'll use the Save button.", "Play GestureRight",
                "AssistantSpeak As you can see the current file is the new file we've just created, but the prefix "
                "'driver_' has been automatically added. ",
                "AssistantSpeak Every time you create a new file like this, the starting values for the file are "
                "identical to the default file that came with Orvo.",
                "Play Pleased", "Speak Please proceed to Lesson 2 of this Tutorial whenever you're ready."});
}

// The marks sit inside the spoken line, so an expected row pins their place among the words as
// well as their numbers. From the main menu the line carries two marks, 5 and then 2; from another
// page it carries 2 alone.
const QStringList kFromMainMenu = Lines(
    {"Speak[LessonRequest] The first thing we'll do is put us on the right page to select a \\mrk=5\\file\\mrk=2\\.",
     "Play Pleased", "Speak There!"});
// No slot is named in these rows, unlike the two other page variants. That is why the page test
// expects LessonRequest to stay 0 when the Programs page is in front.
const QStringList kOnProgramsPage =
    Lines({"Play Pleased", "Speak Good! We're already on the right page to select a file."});
const QStringList kFromOtherPage =
    Lines({"Speak[LessonRequest] The first thing we'll do is put us on the right page to select a file\\mrk=2\\.",
           "Play Pleased", "Speak There!"});

// The demo name appears first as the argument of a Window step, then come the explanation rows,
// which differ between the game's own file and any other. The gesture and the Create File line
// close the block in both cases.
QStringList NameChoice(const QString& demoName, const QStringList& explanation) {
  return QStringList{QStringLiteral("Window DemoDriverFileName:") + demoName, QStringLiteral("Play Explain")} +
         explanation +
         Lines({"Play GestureLeft", "Speak[DriverFileCreateRequest] To do this, use the Create File button."});
}
// The long explanation goes with MyDriverFile, because a current file taken for the game's own
// leads to that name in each case tested here.
const QStringList kGameFileChoice =
    NameChoice(QStringLiteral("MyDriverFile"), Lines({"AssistantSpeak The current file is the driver.ini file that "
                                                      "came with the game. But let's create a new file of our own."}));
// Said for any current file that does not end like the game's driver.ini, whichever of the two
// demo names is then chosen.
const QStringList kShortExplanation = Lines({"Speak Let's create a new file."});

// The three flags describe the window as the lesson finds it, and each switches its own block
// independently. With the menu hidden, the character page in front and the drivers view chosen, no
// page or view change is queued at all.
QStringList LessonTwo(bool menuShown, bool pageInFront, bool driversView) {
  QStringList out = Lines({"Play Explain"});
  // The wording is the same either way. With the menu shown the line goes into a slot and ends
  // with mark 5; with it hidden it has neither.
  out << (menuShown ? QStringLiteral("Speak[LessonRequest] We're going to look at the individual drivers now\\mrk=5\\.")
                    : QStringLiteral("Speak We're going to look at the individual drivers now."));
  out += pageInFront ? Lines({"Play Pleased", "Speak Good! We're already on the right page."})
                     : Lines({"Speak[LessonRequest] Now we need to choose the Individual Drivers tab\\mrk=3\\.",
                              "Play Pleased", "Speak There!"});
  // These rows are added rather than swapped: when the drivers view is already chosen, nothing is
  // said about the option button.
  if (!driversView)
    out += Lines({"MoveTo opt(2)", "Play GestureRight",
                  "Speak[LessonRequest] We need to select this option button to see the values for an Individual "
                  "Driver\\mrk=4\\."});
  // The closing rows are the same in each case. Mark 6 appears twice, once in a plain
  // AssistantSpeak and once in the LessonRequest line that repeats the selection.
  return out + Lines({"MoveTo cbo(0)", "Play GestureLeft", "Speak This is the currently selected driver.",
                      "AssistantSpeak I'm going to select a driver at random.",
                      "AssistantSpeak Notice when I select a driver that the slider values change to show the values "
                      "for the particular driver I select\\mrk=6\\.",
                      "Speak[LessonRequest] I'll do it again, so you can see what I mean\\mrk=6\\.",
                      "Speak Please proceed to Lesson 3 of this Tutorial whenever you're ready."});
}

QStringList LessonThree(const QString& driver) {
  // The setup steps come before the first spoken line, and the driver's name is read by the
  // DriverName step after DriverPageSetup. The driver passed in must therefore be the one the
  // selector shows once the setup has run.
  return Lines({"Window BumpListFirst", "Window Yield", "Window DriverPageSetup", "MoveTo hsc(17)", "Play GestureRight",
                "Window DriverName"}) +
         QStringList{QStringLiteral("AssistantSpeak You can change any of these sliders to change the character and "
                                    "ability values for the selected driver, %1.")
                         .arg(driver)} +
         Lines({"Window AggressionSweep",
                "Speak[LessonRequest] Now let's look at the mechanical values for the selected driver\\mrk=7\\.",
                "MoveTo lbl(41)",
                "Play GestureRight",
                "AssistantSpeak All these mechanical values are expressed as a percentage, and as you change a slider "
                "the overall average shown here also changes.",
                "Play Pleased",
                "MoveTo hsc(9)",
                "Play GestureLeft",
                "Speak[LessonRequest] Watch this slider and the Overall Average - See what I mean\\mrk=8\\?",
                "Speak[LessonRequest] Finally, we'll look at the General Page for the Individual Drivers\\mrk=9\\.",
                "Window ShowBumpDriverOff",
                "Speak This page shows general details for the currently selected driver.",
                "Speak You can also change the bump order of the AI Drivers here.",
                "MoveTo lst(0)",
                "Play GestureRight",
                "AssistantSpeak (ours)",
                "MoveTo",
                "Speak[LessonRequest] To change the bump order, first select a driver\\mrk=10\\",
                "Play GestureRight",
                "AssistantSpeak and then use one of the bump order buttons to change the bump position of driver "
                "selected in the list.\\mrk=11\\",
                "MoveTo chk(19)",
                "AssistantSpeak You can see the details relating to the driver selected in the Bump Order list...",
                "Play GestureLeft",
                "Speak[LessonRequest] ...by depressing this button\\mrk=12\\",
                "AssistantSpeak Please proceed to Lesson 4 of this Tutorial whenever you're ready."});
}

QStringList LessonFour(const QString& driver) {
  // The closing IdleOn is a queued row like the others, yet the lesson's test finds the assistant
  // idle as soon as queueing is over, so Window steps take effect while the lesson is being
  // queued.
  return Lines({"Window DriverPageSetup", "AssistantSpeak (ours)",
                "AssistantSpeak This lesson will show you how to save the values that you have changed.",
                "MoveTo hsc(17)", "Play GestureRight", "Window DriverName"}) +
         QStringList{
             QStringLiteral("AssistantSpeak I'm going to change the 'Aggression' value for %1 so that we have a "
                            "changed value to save.\\mrk=13\\")
                 .arg(driver)} +
         Lines({"MoveTo cmd(4)",
                "Play GestureDown",
                "AssistantSpeak See this Save button?",
                "Play RestPose",
                "AssistantSpeak The first time you change a value on this page after either selecting a new Driver "
                "file or following the last Save, this button will be enabled.",
                "AssistantSpeak All Save buttons work this way.",
                "AssistantSpeak Now the program knows we've made a change.",
                "Play GetAttention",
                "Speak Remember? I just changed the value for Aggression.",
                "Play RestPose",
                "AssistantSpeak So, we could save this change by using the Save button, but we don't have to save the "
                "change that way.",
                "AssistantSpeak (ours)",
                "Speak[LessonRequest] Watch!\\mrk=14\\",
                "Play GestureRight",
                "Speak Please use the green button to save the change.",
                "Play RestPose",
                "Think ...I'd better explain this next part carefully, because it's an important concept...",
                "AssistantSpeak It's important to always remember that when you save changes, the changes are being "
                "saved to a temporary file only.",
                "AssistantSpeak (ours)",
                "AssistantSpeak But the actual file won't be changed at all.",
                "AssistantSpeak How we save the changes to the file is the subject of the next (and final) lesson in "
                "this tutorial.",
                "AssistantSpeak Please proceed to Lesson 5 of this Tutorial whenever you're ready.",
                "Window IdleOn"});
}

// Needs no parameters, because no row names the driver or depends on the page the lesson starts
// from. It ends with a Call and has no IdleOn row, and the test accordingly finds the assistant
// busy after queueing.
const QStringList kLessonFive = Lines(
    {"Window DriverPageSetup",
     "Play Alert",
     "Think ...this is very important, I hope I explain this well...",
     "Play RestPose",
     "AssistantSpeak (ours)",
     "AssistantSpeak You are only saving values to a temporary file.",
     "AssistantSpeak (ours)",
     "AssistantSpeak Let's make a change to the temporary file and I'll show you what I mean.",
     "MoveTo hsc(19)",
     "Play GestureRight",
     "Speak[LessonRequest] We'll change this driver's 'Experience'.\\mrk=15\\",
     "MoveTo cmd(4)",
     "Play GestureDown",
     "Speak[LessonRequest] And now I'll use the Save button to save the changes to the temporary file.\\mrk=16\\",
     "Speak[LessonRequest] Right! So now let's go and choose a different Driver file.\\mrk=2\\",
     "MoveTo cmd(168)",
     "Play GestureLeft",
     "Speak[LessonRequest] Could you please use this button now to get a new file?",
     "Play Pleased",
     "Play Blink",
     "Speak (ours)",
     "MoveTo cmd(170)",
     "Play GestureLeft",
     "Speak You will also be asked if you want to permanently save any changes you have made if you use this button "
     "to create a new file.",
     "AssistantSpeak And finally, if you have made any changes, the program will ask if you want to save them when "
     "you shut the program down.",
     "MoveTo chk(12)",
     "Play GestureLeft",
     "AssistantSpeak (ours)",
     "Play RestPose",
     "Call CongratulateTutorialEnd"});

// ---- the fixture: the loaded window with the character shown

// The page in front when a lesson starts.
enum class Page { MainMenu, Programs, AIPages, CharacterPage };

// The tests use this fixture in two ways. Some compare the queued rows through Queued and let
// nothing be performed; others run a lesson and call Settle, then look at the window, the files
// and the agent's transcript.
class DriverLessonTest : public testing::LessonWindowTest {
 protected:
  // The lesson's queued steps; the character then drops them unperformed,
  // with lesson 1's presses and typing disarmed.
  QStringList Queued(frmAI& w, const QString& lesson) {
    QStringList out;
    for (const QueuedStep& s : RunLesson(w, lesson)) out << Written(s);
    // Read between queueing and dropping, so that nothing Stop or Settle sets off can alter what
    // the test sees of the flag.
    idleWhenQueued = w.assistant.AssistantIdle;
    Drop(w);
    return out;
  }
  void Drop(frmAI& w) {
    auto& a = w.assistant;
    // The flags are cleared before the agent is stopped and events are settled. In the other
    // order, whatever the stop sets off could still find a press or the typing armed and carry it
    // out.
    a.PressDriverFileCreate = a.TypeDriverFileName = a.PressDriverFileSave = false;
    agent->Stop();
    Settle();
  }
  static void Show(frmAI& w, Page page) {
    // The main menu is handled alone and the tabs stay as they are, so a test can lay the menu
    // over a page it chose earlier.
    if (page == Page::MainMenu) return web::ShowStartPanel(w);
    web::SelectMainPage(w, page == Page::Programs);
    // Programs and AIPages are done after the main page choice. The character page needs both the
    // main tab and the inner tab at index 1, the same pair the lesson 2 test reads to decide
    // whether the page is in front.
    if (page != Page::CharacterPage) return;
    w.tabDrivers(0)->setCurrentIndex(1);
    w.tabDrivers(3)->setCurrentIndex(1);
  }
  // The user chooses a command from the character's right-click menu.
  void ChooseFromMenu(const QString& caption) {
    // The menu is reached through a real right click on the character's window, so the test covers
    // the path from the click to the lesson and not just the lesson itself.
    testsupport::Click(agent->Window(), Qt::RightButton);
    QMenu* menu = agent->Window()->OpenMenu();
    // A failed ASSERT in this helper leaves the helper only; the calling test goes on and may
    // report further failures that follow from this one.
    ASSERT_TRUE(menu);
    for (QAction* act : menu->actions())
      if (act->text() == caption) {
        // The caption must match exactly, including the full stop that ends the lesson entries.
        // The function returns right after the first match, so FAIL below is reached only when no
        // entry has the caption.
        act->trigger();
        menu->close();
        return;
      }
    FAIL() << caption.toStdString();
  }

  // Written by Queued alone; a test that calls RunLesson directly must read AssistantIdle itself.
  bool idleWhenQueued = false;
};

// ---- lesson 1: the page check and the name choice

struct PageCase {
  // Becomes the last part of the test's name, so it must be unique within the suite and hold only
  // letters and digits.
  const char* label;
  Page page;
  QStringList rows;
};

class DriverLessonOnePage : public DriverLessonTest, public ::testing::WithParamInterface<PageCase> {};

// Proves two things for each start page: the right rows are queued, and queueing by itself leaves
// the menu and the main tab alone.
TEST_P(DriverLessonOnePage, QueuesTheRowsOfThePageItStartsOnAndChangesNoPageItself) {
  frmAI& w = Loaded();
  Show(w, GetParam().page);
  const bool menuShown = !w.fra(83)->isHidden();
  const int mainTab = w.tabDrivers(0)->currentIndex();
  // Cleared first so that a non-zero value afterwards can come only from this run of the lesson.
  w.assistant.LessonRequest = 0;
  const QString loadedFile = w.txt(1)->text();
  // The expected rows are those for the game's own file. If the fixture loaded another one, the
  // comparison below would fail for a reason that has nothing to do with the page.
  ASSERT_TRUE(loadedFile.endsWith(QLatin1String("driver.ini")));

  QStringList queued;
  // Queued is not used here, because it drops the steps and disarms the presses and the typing
  // before they could be checked.
  for (const QueuedStep& s : RunLesson(w, QStringLiteral("RunDRLesson1"))) queued << Written(s);
  EXPECT_EQ(queued, LessonOne(GetParam().rows, kGameFileChoice, QStringLiteral("MyDriverFile")));
  EXPECT_FALSE(w.assistant.AssistantIdle);
  // Only the marks of the opening line change the page, once spoken.
  EXPECT_EQ(!w.fra(83)->isHidden(), menuShown);
  EXPECT_EQ(w.tabDrivers(0)->currentIndex(), mainTab);
  // All three must be armed as soon as the lesson is queued, since the steps that use them are
  // performed later.
  EXPECT_TRUE(w.assistant.PressDriverFileCreate && w.assistant.TypeDriverFileName && w.assistant.PressDriverFileSave);
  EXPECT_EQ(w.assistant.DemoDriverFileName, QStringLiteral("MyDriverFile"));
  // With the Programs page in front nothing is stored to end the busy state.
  EXPECT_EQ(w.assistant.LessonRequest != 0, GetParam().page != Page::Programs);
  // Leaves no armed press and no waiting step behind when the test ends.
  Drop(w);
}

INSTANTIATE_TEST_SUITE_P(Pages, DriverLessonOnePage,
                         ::testing::Values(PageCase{"MainMenu", Page::MainMenu, kFromMainMenu},
                                           PageCase{"Programs", Page::Programs, kOnProgramsPage},
                                           PageCase{"AIPages", Page::AIPages, kFromOtherPage}),
                         [](const auto& info) { return std::string(info.param.label); });

struct NameCase {
  const char* label;
  const char* file;  // the current driver file's path as txt(1) shows it
  const char* demoName;
  // Selects the expected explanation, and with it whether the current file counts as the one that
  // came with the game.
  bool gameFile;
};

class DriverLessonOneName : public DriverLessonTest, public ::testing::WithParamInterface<NameCase> {};

// Starting on the Programs page keeps the page rows constant, so a difference between the cases
// can come only from the file name.
TEST_P(DriverLessonOneName, ChoosesTheDemoNameByHowTheCurrentFileNameEnds) {
  frmAI& w = Loaded();
  Show(w, Page::Programs);
  // Only the text box is changed and no such file is created, so the choice is made from the shown
  // path and not from a file on disk.
  w.txt(1)->setText(QString::fromUtf8(GetParam().file));
  const QString demo = QString::fromUtf8(GetParam().demoName);
  const QStringList choice = GetParam().gameFile ? kGameFileChoice : NameChoice(demo, kShortExplanation);
  EXPECT_EQ(Queued(w, QStringLiteral("RunDRLesson1")), LessonOne(kOnProgramsPage, choice, demo));
  EXPECT_EQ(w.assistant.DemoDriverFileName, demo);
}

// The rule works on the end of the name and ignores case. "mydriver.ini" ends in "driver.ini" and
// so counts as the game's file, while "driver_MyDriverFile.ini" does not. That one is already the
// first demo file, so the lesson moves on to MyFile; from driver_MyFile.ini it goes back to
// MyDriverFile. An empty path falls into the general case.
INSTANTIATE_TEST_SUITE_P(
    Names, DriverLessonOneName,
    ::testing::Values(NameCase{"SimulationFile", "c:\\Tallwater\\Orvo\\driver.ini", "MyDriverFile", true},
                      NameCase{"CapitalLetters", "C:\\ORVO\\DRIVER.INI", "MyDriverFile", true},
                      NameCase{"EndsLikeTheSimulationFile", "c:\\Orvo\\mydriver.ini", "MyDriverFile", true},
                      NameCase{"FirstDemoFile", "c:\\Orvo\\driver_MyDriverFile.ini", "MyFile", false},
                      NameCase{"FirstDemoFileAnyCase", "c:\\Orvo\\DRIVER_mydriverFILE.ini", "MyFile", false},
                      NameCase{"SecondDemoFile", "c:\\Orvo\\driver_MyFile.ini", "MyDriverFile", false},
                      NameCase{"OtherFile", "c:\\Orvo\\driver_fast.ini", "MyDriverFile", false},
                      NameCase{"NoFile", "", "MyDriverFile", false}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- lesson 2: the main menu, page and view checks, all made before a mark fires

struct LessonTwoCase {
  const char* label;
  Page page;
  // Lays the menu over the character page, where the menu is shown and the right page is in front
  // at the same time.
  bool menuOverCharacterPage;
  // Chooses opt(3) instead of opt(2), so the lesson has to queue the rows that ask for the drivers
  // view left out or put in accordingly.
  bool propertiesView;
};

class DriverLessonTwo : public DriverLessonTest, public ::testing::WithParamInterface<LessonTwoCase> {};

TEST_P(DriverLessonTwo, QueuesTheRowsOfTheWindowItFinds) {
  const LessonTwoCase& c = GetParam();
  frmAI& w = Loaded();
  Show(w, c.page);
  if (c.propertiesView) w.opt(3)->setChecked(true);
  // Comes last, because the page and the view must already be set up beneath the menu.
  if (c.menuOverCharacterPage) web::ShowStartPanel(w);
  // Both facts are read from the window before the lesson runs and then feed the expected rows, so
  // the expectation follows the state the lesson really met.
  const bool menu = !w.fra(83)->isHidden();
  const bool front = w.tabDrivers(0)->currentIndex() == 1 && w.tabDrivers(3)->currentIndex() == 1;
  // Guards the setup: if a page other than the character page had both tabs at 1, the case would
  // quietly test the wrong branch.
  ASSERT_EQ(front, c.page == Page::CharacterPage);
  EXPECT_EQ(Queued(w, QStringLiteral("RunDRLesson2")), LessonTwo(menu, front, !c.propertiesView));
  EXPECT_EQ(!w.fra(83)->isHidden(), menu);
  // The view is still the one the case chose, as the option button is mentioned in the queued rows
  // but not pressed while they are queued.
  EXPECT_EQ(w.opt(2)->isChecked(), !c.propertiesView);
}

// The last case, for example, has no menu, the wrong page and the properties view. It expects the
// opening line without a mark and then the request for the Individual Drivers tab with mark 3.
INSTANTIATE_TEST_SUITE_P(Windows, DriverLessonTwo,
                         ::testing::Values(LessonTwoCase{"MainMenu", Page::MainMenu, false, false},
                                           LessonTwoCase{"MainMenuOverTheCharacterPage", Page::CharacterPage, true,
                                                         false},
                                           LessonTwoCase{"CharacterPage", Page::CharacterPage, false, false},
                                           LessonTwoCase{"PropertiesView", Page::CharacterPage, false, true},
                                           LessonTwoCase{"AIPagesPropertiesView", Page::AIPages, false, true}),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- lessons 3 to 5: the page setup and the direct changes

TEST_F(DriverLessonTest, LessonThreeSetsUpTheCharacterPageAndMarksItChangedBeforeItSpeaks) {
  // The window is first put into the opposite of what the setup should leave: menu shown, other
  // view, row 5 in the bump list, chk(19) ticked. Each check further down can then fail if its
  // part of the setup is not done.
  frmAI& w = Loaded();
  Show(w, Page::MainMenu);
  w.opt(3)->setChecked(true);
  w.lst(0)->setCurrentRow(5);
  w.chk(19)->setChecked(true);
  w.hsc(17)->setValue(1000);
  // Shows that the preparation above did not enable the Save button, so finding it enabled later
  // is the lesson's doing.
  ASSERT_FALSE(w.cmd(4)->isEnabled());
  QList<int> aggression;
  // Connected after the value was set to 1000, so the recorded list starts with the first change
  // the lesson makes.
  QObject::connect(w.hsc(17), &QScrollBar::valueChanged, [&](int v) { aggression << v; });

  const QStringList queued = Queued(w, QStringLiteral("RunDRLesson3"));
  EXPECT_EQ(queued, LessonThree(w.cbo(0)->currentText()));
  EXPECT_FALSE(w.cbo(0)->currentText().isEmpty());
  EXPECT_TRUE(w.fra(83)->isHidden());
  EXPECT_EQ(w.tabDrivers(0)->currentIndex(), 1);
  EXPECT_EQ(w.tabDrivers(3)->currentIndex(), 1);
  EXPECT_TRUE(w.opt(2)->isChecked());
  EXPECT_EQ(w.lst(0)->currentRow(), 0);
  EXPECT_FALSE(w.chk(19)->isChecked());
  // Both ends of the range and back: the value is as it was, the page changed.
  EXPECT_EQ(aggression, (QList<int>{960, 1040, 1000}));
  EXPECT_TRUE(w.cmd(4)->isEnabled());
  EXPECT_FALSE(idleWhenQueued);
  // So the user who leaves the page is asked about the driver's details.
  dialogs_->AnswerNo();
  testsupport::ClickTab(w.tabDrivers(0), 0);
  EXPECT_EQ(dialogs_->Texts(), QStringList{QStringLiteral("Do you wish to save the details for %1 that you have "
                                                          "just changed?")
                                               .arg(w.cbo(0)->currentText())});
}

TEST_F(DriverLessonTest, LessonFourIsIdleAtOnceAndLessonFiveEndsTheTutorial) {
  frmAI& w = Loaded();
  Show(w, Page::AIPages);
  EXPECT_EQ(Queued(w, QStringLiteral("RunDRLesson4")), LessonFour(w.cbo(0)->currentText()));
  EXPECT_TRUE(idleWhenQueued);
  EXPECT_EQ(w.tabDrivers(0)->currentIndex(), 1);
  EXPECT_EQ(w.tabDrivers(3)->currentIndex(), 1);

  // Brings the menu back after lesson 4 hid it, so that hiding it again is lesson 5's own work.
  web::ShowStartPanel(w);
  // Set to true so that the false found after queueing shows the lesson made the assistant busy,
  // and is not left over from before.
  w.assistant.AssistantIdle = true;
  EXPECT_EQ(Queued(w, QStringLiteral("RunDRLesson5")), kLessonFive);
  EXPECT_FALSE(idleWhenQueued);
  EXPECT_TRUE(w.fra(83)->isHidden());
  EXPECT_EQ(w.tabDrivers(3)->currentIndex(), 1);
}

// Without a character a lesson reports error 91 once; lesson 4's closing
// still ends the busy state, the others leave it to a line that never comes.
TEST_F(DriverLessonTest, WithoutACharacterTheLessonReportsOnceAndOnlyLessonFourEndsBusy) {
  for (const char* lesson : {"RunDRLesson1", "RunDRLesson4"}) {
    SCOPED_TRACE(lesson);
    frmAI& w = Loaded();
    w.assistant.AssistantCharacter.reset();
    // Drops anything shown while the window loaded, so the count of one below covers the lesson
    // alone.
    dialogs_->Clear();
    RunLesson(w, QString::fromLatin1(lesson));
    ASSERT_EQ(dialogs_->shown().size(), 1);
    EXPECT_TRUE(dialogs_->shown()[0].text.startsWith(QStringLiteral("91")));
    EXPECT_EQ(w.assistant.AssistantIdle, QString::fromLatin1(lesson) == QLatin1String("RunDRLesson4"));
    // Destroys the window, so the next round's Loaded builds one that has its character again.
    window.reset();
  }
}

// ---- played through

TEST_F(DriverLessonTest, LessonOnePlayedToItsEndCreatesTheDemoDriverFileAndMakesItCurrent) {
  frmAI& w = Loaded();
  // The reference is written by the same function that makes the default file, under a name the
  // lesson does not use. The created files are then compared with it byte for byte.
  const QString defaults = sim + QStringLiteral("defaults.check");
  defaults::WriteDefaultDriverFile(defaults);
  // Kept to prove at the end that neither run touched the game's own file, although overwriting is
  // ticked.
  const QByteArray simFile = testsupport::ReadBytes(sim + QStringLiteral("driver.ini"));
  // With "Overwrite driver.ini" ticked a new file counts as a change to
  // commit, so the second run's new file first asks about the first one.
  ASSERT_TRUE(w.chk(12)->isChecked());
  BuildCommandMenu(w, 3);
  // The order matters. The first run leaves driver_MyDriverFile.ini as the current file, and that
  // makes the second run choose MyFile.
  for (const char* name : {"driver_MyDriverFile.ini", "driver_MyFile.ini"}) {
    SCOPED_TRACE(name);
    const bool first = QLatin1String(name) == QLatin1String("driver_MyDriverFile.ini");
    dialogs_->Clear();
    // Answers the overwrite question that creating the second file brings up. The No is also what
    // keeps driver.ini as it was for the last check.
    if (!first) dialogs_->AnswerNo();
    ChooseFromMenu(QStringLiteral("Lesson 1: Select the File."));
    Settle();
    const QString made = sim + QString::fromLatin1(name);
    ASSERT_TRUE(platform::files::FileExists(made));
    EXPECT_EQ(testsupport::ReadBytes(made), testsupport::ReadBytes(defaults));
    // Compared as files and not as strings, so a path spelled differently but leading to the same
    // file still passes.
    EXPECT_TRUE(platform::files::SameFile(w.txt(1)->text(), made));
    EXPECT_EQ(RegRead(reg::SectionTavrin, reg::DriverIniFile), w.txt(1)->text());
    if (first) EXPECT_TRUE(w.assistant.AssistantIdle);  // the stored opening line has been said
    const QString did = agent->Transcript().join(QLatin1Char('\n'));
    // The transcript is joined into one string, so the multiline option is needed for ^ and $ to
    // match at each entry. Coordinates may be negative, and the test does not fix them because
    // they depend on the window's place.
    EXPECT_TRUE(did.contains(QRegularExpression(QStringLiteral("^move -?\\d+,-?\\d+ beside txt\\(1\\)$"),
                                                QRegularExpression::MultilineOption)));
    EXPECT_TRUE(did.contains(QStringLiteral("gesture towards cmd(172)")));
    EXPECT_EQ(
        dialogs_->Texts(),
        first ? QStringList()
              : QStringList{QStringLiteral("Do you wish to overwrite the Orvo Files with the changes you have made?")});
  }
  EXPECT_EQ(testsupport::ReadBytes(sim + QStringLiteral("driver.ini")), simFile);
}

// A lesson the interpreter queues while another still speaks plays after it,
// whole (a choice from the menu ends the first one before: see below); both
// spellings of the rest pose play.
TEST_F(DriverLessonTest, ALessonChosenWhileAnotherSpeaksQueuesBehindItAndDropsNothing) {
  frmAI& w = Loaded();
  ScriptRnd(QList<double>(40, 0.0));  // no sneeze
  // Neither call waits, so lesson 5 is queued while lesson 2 still has lines to play. Settle then
  // plays both.
  RunLesson(w, QStringLiteral("RunDRLesson2"));
  RunLesson(w, QStringLiteral("RunDRLesson5"));
  agent->PlayAnimation(QStringLiteral("Restpose"));
  Settle();
  const QStringList& t = agent->Transcript();
  const auto at = [&](const char* line) { return t.indexOf(QString::fromUtf8(line)); };
  const int lastOfTwo = at("speak Please proceed to Lesson 3 of this Tutorial whenever you're ready.");
  const int firstOfFive = at("think ...this is very important, I hope I explain this well...");
  // indexOf gives -1 for a missing line, which would pass the "less than" check below. The later
  // positions need no such guard, since -1 there makes their own comparison fail.
  ASSERT_GE(lastOfTwo, 0);
  EXPECT_LT(lastOfTwo, firstOfFive);
  EXPECT_LT(firstOfFive, at("speak You will also be asked if you want to permanently save any changes you have made if "
                            "you use this button to create a new file."));
  EXPECT_EQ(t.filter(QStringLiteral("(unknown)")), QStringList());
  // Two rest poses come from lesson 5's rows and lesson 2 has none. The comparison is
  // case-sensitive, so the single "Restpose" played directly above is counted apart.
  EXPECT_GE(t.count(QStringLiteral("play RestPose")), 2);
  EXPECT_EQ(t.count(QStringLiteral("play Restpose")), 1);
}

}  // namespace
}  // namespace tavrin::assistant

namespace tavrin::assistant {
namespace {

// The page's head, the selector with its flag and tooltip, names the driver
// whose values the page shows after each change a lesson makes; only "Show
// Bump Driver" (lesson 3's last step) puts the bump list's driver into the
// identity panel, while the head and the sliders stay with the chosen driver.
TEST_F(DriverLessonTest, ThePagesHeadNamesTheShownDriverAfterTheLessonsChangeHim) {
  frmAI& w = Loaded();
  web::ShowStartPanel(w);
  // Compares the selector with the driver data behind it and with the flag. The selector's tooltip
  // has to begin with one space and then the flag's tooltip without its outer blanks.
  const auto headNamesTheShownDriver = [&w](const char* after) {
    const QString name = w.cbo(0)->currentText();
    EXPECT_EQ(w.drivers.Shown.fullName, name) << after;
    EXPECT_EQ(w.drivers.SelectedDriverName, name) << after;
    EXPECT_TRUE(w.cbo(0)->toolTip().startsWith(w.img(0)->toolTip().trimmed().prepend(QLatin1Char(' ')))) << after;
  };
  for (int i = 0; i < 2; ++i) {  // the second run draws from the driver the first one left
    RunLesson(w, QStringLiteral("RunDRLesson2"));
    Settle();
    headNamesTheShownDriver("lesson 2");
    // After lesson 2 the identity panel names the chosen driver too; the contrast comes after
    // lesson 3, where it follows the bump list instead.
    EXPECT_EQ(w.lbl(56)->text(), w.cbo(0)->currentText());
  }
  RunLesson(w, QStringLiteral("RunDRLesson3"));
  Settle();
  headNamesTheShownDriver("lesson 3");
  // Lesson 3's setup unticks this button and the last mark presses it, so finding it ticked shows
  // the lesson was played to its end.
  ASSERT_TRUE(w.chk(19)->isChecked());
  ASSERT_NE(w.lst(0)->currentItem(), nullptr);
  EXPECT_EQ(w.lbl(56)->text(), w.lst(0)->currentItem()->text());
}

}  // namespace
}  // namespace tavrin::assistant

namespace tavrin::assistant {
namespace {

// The user's next choice while a lesson is still being said: another lesson
// or the help from the character's menu, or a page's help picture.
enum class Choice { Lesson, HelpCommand, HelpPicture };

struct ChoiceCase {
  const char* label;
  Choice choice;
};

// Gives the window an agent whose voice the test controls, so that the choice can be made at a
// known point within a sentence.
class ChoiceWhileALessonRuns : public DriverLessonTest, public ::testing::WithParamInterface<ChoiceCase> {
 protected:
  void SetUp() override {
    // The base class goes first and the loader is replaced afterwards, so its own setup cannot put
    // the usual one back. Loaded must be called later than this, or the window would get the
    // ordinary character.
    DriverLessonTest::SetUp();
    // A voice that holds every stretch until the test lets it go: the lesson is caught mid-sentence.
    characterLoader = [this](const QString&, const QString&) -> std::unique_ptr<Assistant> {
      auto v = std::make_unique<testing::FakeVoice>(testing::FakeVoice::Mode::Manual);
      // The raw pointers are taken before ownership moves: the agent owns the voice and the caller
      // of the loader owns the agent.
      voice = v.get();
      auto a = std::make_unique<AssistantAgent>(std::move(v), AssistantAgent::Timing::Instant);
      agent = a.get();
      return a;
    };
  }
  // Not owned. It is valid only while the agent that holds the voice lives, and null until the
  // loader has run.
  testing::FakeVoice* voice = nullptr;
};

// The first lesson ends with all it queued: none of its lines is said or
// shown after the choice, the slider sweep it may have started stops, and
// what was chosen comes at once: the other lesson's lines, or the help, open
// as soon as its own line is said.
TEST_P(ChoiceWhileALessonRuns, EndsTheLessonAndEverythingItQueued) {
  frmAI& w = Loaded();
  // A help window left visible by an earlier case would let the visibility check at the end pass
  // without the choice having opened anything.
  if (web::HelpWindow* help = web::CurrentHelpWindow()) help->hide();
  w.web.InternetHelp = false;
  ScriptRnd(QList<double>(40, 0.0));  // no sneeze
  // The lines of the first lesson that the second does not say too.
  QStringList second;
  for (const LessonStep& row : LessonSteps())
    if (row.lesson == QLatin1String("RunDRLesson2") && !row.text.isEmpty()) second << Expand(row.text);
  QStringList first;
  // Lines the second lesson says as well are left out, since hearing them after the choice would
  // not prove that the first lesson went on.
  for (const QueuedStep& s : Run(QStringLiteral("RunDRLesson5")))
    if (!s.text.isEmpty() && !second.contains(s.text)) first << s.text;
  // With an empty list the search for leftover lines would pass without testing anything.
  ASSERT_GE(first.size(), 3);
  // Waits until a stretch is really being spoken; choosing earlier would not catch the lesson in
  // mid-sentence.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !voice->said.isEmpty(); }, 20000));
  const QString saying = voice->said.last();
  w.tmr(3)->start();  // as a lesson's sweep would be
  // Marks where the transcript stood at the moment of the choice, so lines the first lesson said
  // properly before it are not counted against it.
  const qsizetype cut = agent->Transcript().size();

  switch (GetParam().choice) {
    case Choice::Lesson:
      BuildCommandMenu(w, 3);
      ChooseFromMenu(QStringLiteral("Lesson 2: Select the Driver."));
      break;
    case Choice::HelpCommand:
      BuildCommandMenu(w, 1);
      ChooseFromMenu(QStringLiteral("Show the Online Help"));
      break;
    case Choice::HelpPicture:
      // Raised through the router as a click on picture 3, so this case does not go through the
      // character's menu at all.
      w.router().Raise(w.pic.name(), routing::Event::Click, 3);
      break;
  }
  // Once the choice has been handled, the rest is said at once, the stretch held when it came let go.
  ASSERT_TRUE(QTest::qWaitFor([&] { return agent->Transcript().mid(cut).contains(QStringLiteral("stop")); }, 20000));
  // The mode is changed before the held stretch is let go. The other way round, the next stretch
  // could be held again and the wait for the idle agent would run out.
  voice->mode = testing::FakeVoice::Mode::Works;
  voice->Finish();
  ASSERT_TRUE(QTest::qWaitFor([&] { return agent->Idle(); }, 20000));
  Settle();

  const QStringList after = agent->Transcript().mid(cut);
  // Looks for both spoken and thought forms, because lesson 5 has lines of each kind.
  for (const QString& line : after)
    for (const QString& text : first)
      EXPECT_FALSE(line == QStringLiteral("speak ") + text || line == QStringLiteral("think ") + text) << line.toStdString();
  const Balloon* balloon = agent->Window()->BalloonWindow();
  // A visible balloon is allowed, as the new choice may have its own line. It must not hold the
  // interrupted sentence, which is escaped here to match the balloon's HTML text.
  EXPECT_FALSE(balloon->isVisible() && balloon->Text().contains(saying.toHtmlEscaped()));
  EXPECT_FALSE(w.tmr(3)->isActive());
  // The second lesson must have spoken something after the cut; without this, an agent that merely
  // fell silent would pass.
  if (GetParam().choice == Choice::Lesson) {
    EXPECT_FALSE(after.filter(QRegularExpression(QStringLiteral("^speak "))).isEmpty());
  } else {
    ASSERT_TRUE(web::CurrentHelpWindow());
    EXPECT_TRUE(web::CurrentHelpWindow()->isVisible());
    // Hidden again so that the window does not stay open for the tests that follow.
    web::CurrentHelpWindow()->hide();
  }
}

INSTANTIATE_TEST_SUITE_P(Choices, ChoiceWhileALessonRuns,
                         ::testing::Values(ChoiceCase{"AnotherLesson", Choice::Lesson},
                                           ChoiceCase{"HelpFromTheMenu", Choice::HelpCommand},
                                           ChoiceCase{"APagesHelpPicture", Choice::HelpPicture}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tavrin::assistant
