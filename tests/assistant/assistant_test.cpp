// The speech wrapper, the reactions, the request slots and the summon buttons.
#include <QBitmap>
#include <QCursor>
#include <QRegion>
#include <QSet>
#include <vector>

#include "app/resources.h"
#include "app/twips.h"
#include "assistant/speech.h"
#include "assistantfixture.h"
#include "support/input.h"

namespace tavrin::assistant::testing {
namespace {

using Gag = AssistantTest;

// The value equals R(33, 40), which is 0.8125, and Int(40 * 0.8125 + 1) gives 33. A script that
// starts with it makes the spoken line sneeze, while the neighbours 32 and 34 used in the first
// test do not.
constexpr double kSneeze = (33 - 0.5) / 40;

// The fragment the gag says before its build-up.
QString FragmentOf(const QString& spoken) {
  // The build-up strings are tried as endings, and the matching one is cut off to leave the
  // fragment. None of the three is an ending of another, so their order does not matter.
  for (const QString& b : {QStringLiteral("... aa.. aah... aa..."), QStringLiteral("... aah... aa..."),
                           QStringLiteral("... aa... aah...")})
    if (spoken.endsWith(b)) return spoken.chopped(b.size());
  // A line without a known build-up gives a marker that matches no expected fragment, so the
  // comparison fails with a readable text instead of passing on the uncut line.
  return QStringLiteral("<no build-up>");
}

TEST_F(Gag, ThirtyNineDrawsInFortySayTheTextOnce) {
  ShowFirst();
  // Draws 32 and 34 lie on either side of the sneezing 33. They pin the trigger to a single value
  // rather than to a range.
  ScriptRnd({R(32, 40), R(34, 40)});
  AssistantSpeak(*w, QStringLiteral("One."));
  AssistantSpeak(*w, QStringLiteral("Two."));
  Settle();
  EXPECT_EQ(Did(), (QStringList{QStringLiteral("speak One."), QStringLiteral("speak Two.")}));
}

struct CutCase {
  const char* text;
  double cutRnd;
  const char* fragment;
};

TEST_F(Gag, FragmentLiesBetweenSixCharactersAndTheWholeTextAndNeverInsideATag) {
  const CutCase cases[] = {
      {"Twenty characters!!", 0.0, "Twenty"},                                // at least six
      {"Twenty characters!!", 0.99999, "Twenty characters!!"},               // 0.9 x 20 + 6 reaches past the end
      {"Hi.", 0.0, "Hi."},                                                   // shorter than six: the whole text
      {"Watch this list.\\mrk=11\\ Now.", 0.5, "Watch this list."},          // a cut inside the tag moves past it
      {"And \\emp\\watch as I do it again.\\mrk=36\\", 0.0, "And \\emp\\"},  // a whole tag that is not a bookmark stays
      {"Watch me do it again.\\mrk=36\\", 0.99, "Watch me do it again."},    // the bookmark comes only with the repeat
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.text);
    ShowFirst();
    const QString text = QString::fromLatin1(c.text);
    ScriptRnd({kSneeze, R(2, 3), c.cutRnd, R(4, 8), R(1, 5)});
    AssistantSpeak(*w, text);
    Settle();
    const QStringList did = Did();
    // Stops the test before did[0] is read from an empty list, and makes sure that the fragment
    // and the repeat are two separate lines.
    ASSERT_GE(did.size(), 2);
    // mid(6) drops the transcript's "speak " prefix, which is six characters long, so that the
    // spoken text alone is compared.
    EXPECT_EQ(FragmentOf(did[0].mid(6)), QString::fromLatin1(c.fragment));
    EXPECT_TRUE(did[0].endsWith(QLatin1String("... aah... aa...")));
    // The whole text again, once, first letter in lower case.
    EXPECT_EQ(did.last(),
              QStringLiteral("speak Like I was saying,\\pau=800\\ ") + text.left(1).toLower() + text.mid(1));
    // A bookmark left in the fragment would fire there and again in the repeat, running its action
    // twice. The count of one proves that it was taken out of the fragment.
    for (const QString& line : agent->Transcript())
      if (line.startsWith(QLatin1String("bookmark"))) EXPECT_EQ(Count(line), 1) << line.toStdString();
  }
}

TEST_F(Gag, SneezeVariantsAndPrefixes) {
  struct Case {
    int variant, prefix;
    // These are the steps between "play Surprised" and the closing "play RestPose". Variant 8
    // brings its own RestPose after the thought, so its full list has two in a row.
    QStringList middle;
    const char* resume;
  };
  const QString hachoo = QStringLiteral("speak - hachoo!\\emp\\ - ");
  const Case cases[] = {
      {8,
       5,
       {hachoo + "excuse me!", "play Think",
        "think ...hmmm ...probably my allergies ...I wonder if there are any cats around here?...", "play RestPose"},
       "As I was saying,\\pau=800\\ "},
      {6, 2, {hachoo + "sorry about that, I seem to be catching a cold."}, "I'm sorry.  As I was saying,\\pau=800\\ "},
      {1,
       3,
       {hachoo + "excuse me!   I knew I shouldn't have got into the hot tub with Mirabel."},
       "As I was saying,\\pau=800\\ "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    ShowFirst();
    // Build-up 3 and a cut draw of 0.0 are the same for each case, so the first line is fixed: the
    // cut falls after six characters and leaves "Choose". Variant and prefix are what differ.
    ScriptRnd({kSneeze, R(3, 3), 0.0, R(c.variant, 8), R(c.prefix, 5)});
    AssistantSpeak(*w, QStringLiteral("Choose a file now."));
    Settle();
    QStringList expected{QStringLiteral("speak Choose... aa.. aah... aa..."), QStringLiteral("play Surprised")};
    expected << c.middle << QStringLiteral("play RestPose")
             << QStringLiteral("speak ") + QString::fromLatin1(c.resume) + QStringLiteral("choose a file now.");
    EXPECT_EQ(Did(), expected);
  }
}

using Reactions = AssistantTest;

TEST_F(Reactions, ClickDragAndDropDrawTheirLines) {
  struct Case {
    const char* event;
    // The drawn number is out of 10 for a click or a drag and out of 40 for a drop. A drop speaks
    // for 3 and 8 here and stays silent for 11 and 40.
    int draw;
    QStringList did;
  };
  const Case cases[] = {
      {"click", 10, {"play Sad", "speak Do I poke you?"}},
      {"click", 1, {"play Surprised", "speak Most people would not poke me there!"}},
      {"click", 3, {"play Surprised", "speak Most people would not poke me there!"}},
      {"click",
       6,
       {"play Surprised",
        "speak Before you poke me again, you might want to remember that I'm an official "
        "\\Map=\"Vesk\"=\"Vesk!\"\\ Employee."}},
      {"drag", 7, {"play Pleased", "speak Up, up and away!"}},
      {"drag", 1, {"play Confused", "speak You shouldn't pick me up by that, sometimes it falls off."}},
      {"drop", 8, {"play Pleased", "speak Now let me stay here awhile."}},
      {"drop", 3, {"play Confused", "speak And this is the best place you could find for me?"}},
      {"drop", 11, {}},  // three drops in four pass in silence
      {"drop", 40, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.event) + " " + std::to_string(c.draw));
    ShowFirst();
    const QString event = QString::fromLatin1(c.event);
    // Drops through the sneeze wrapper get a draw that does not sneeze.
    ScriptRnd({R(c.draw, event == QLatin1String("drop") ? 40 : 10), R(1, 40)});
    if (event == QLatin1String("click"))
      Agent1_Click(*w, 1);
    else if (event == QLatin1String("drag"))
      Agent1_DragStart(*w);
    else
      Agent1_DragComplete(*w);
    Settle();
    EXPECT_EQ(Did(), c.did);
  }
}

TEST_F(Reactions, NoneWhileBusyOrForARightClick) {
  ShowFirst();
  // The right click comes while AssistantIdle is still true from SetUp, so the button alone has to
  // stop it. The flag is cleared afterwards to test the busy state with a left click and both drag
  // events.
  Agent1_Click(*w, 2);
  w->assistant.AssistantIdle = false;
  Agent1_Click(*w, 1);
  Agent1_DragStart(*w);
  Agent1_DragComplete(*w);
  Settle();
  EXPECT_TRUE(Did().isEmpty());
}

TEST_F(Reactions, ClickFourHidesResetsTheMenuAndShowsNewButtons) {
  ShowFirst();
  BuildCommandMenu(*w, 4);
  // The first draw picks reaction 4. The other two are taken when the summon buttons are redrawn:
  // 2 of 3 for the picture of pic(0) and 1 of 2 for that of pic(2), both 29 by 60.
  ScriptRnd({R(4, 10), R(2, 3), R(1, 2)});
  Agent1_Click(*w, 1);
  Settle();
  EXPECT_EQ(Did(),
            (QStringList{"play Surprised", "speak I don't get paid enough to let you poke me like that!", "hide"}));
  EXPECT_FALSE(agent->Visible());
  EXPECT_EQ(agent->Commands().Items().size(), 7);
  EXPECT_EQ(agent->Commands().Items().first().name, QStringLiteral("Introduce Merlin"));
  // isHidden reads the control's own flag. isVisible would also need the window itself to be on
  // screen, and the fixture does not show it.
  EXPECT_FALSE(w->pic(0)->isHidden());
  EXPECT_FALSE(w->pic(2)->isHidden());
  EXPECT_EQ(w->pic(0)->picture().size(), QSize(29, 60));
  EXPECT_EQ(w->pic(2)->picture().size(), QSize(29, 60));
  // Shown again, the buttons go.
  agent->ShowCharacter();
  Settle();
  EXPECT_TRUE(w->pic(0)->isHidden());
  EXPECT_TRUE(w->pic(2)->isHidden());
}

using SummonButtons = AssistantTest;

TEST_F(SummonButtons, PicturesMaskTooltipAndCursor) {
  const QSize sizes[] = {{40, 60}, {29, 60}, {38, 60}};
  for (int r = 1; r <= 3; ++r) {
    SCOPED_TRACE(r);
    // The first draw picks pic(0)'s picture from three. The second picks pic(2)'s from the last
    // two: 1 gives the 29 by 60 picture and 2 gives the 38 by 60 one.
    ScriptRnd({R(r, 3), R(r == 3 ? 2 : 1, 2)});
    RedrawAssistantButton(*w);
    PictureControl* p0 = w->pic(0);
    EXPECT_EQ(p0->picture().size(), sizes[r - 1]);
    EXPECT_EQ(twips::Rect(p0).topLeft(), QPoint(6250, 1200));
    // pic(2) never shows the raised hand.
    EXPECT_EQ(w->pic(2)->picture().size(), sizes[r == 3 ? 2 : 1]);
    for (PictureControl* p : {p0, w->pic(2)}) {
      EXPECT_EQ(p->toolTip(), QStringLiteral(" Click to Summon Merlin "));
      EXPECT_EQ(p->cursor().hotSpot(), LoadResCursor(res::HandCursor).hotSpot());
      EXPECT_EQ(p->cursor().shape(), Qt::BitmapCursor);
      EXPECT_FALSE(p->isHidden());
      // Exactly the pixels that are not the yellow background remain.
      const QImage image = p->picture().toImage();
      const QRegion mask = p->mask();
      // A pixel counts as a mismatch when its place in the mask disagrees with its being
      // non-yellow. Summing them gives one failure with a total instead of one for each pixel.
      int mismatches = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          mismatches += mask.contains(QPoint(x, y)) != (image.pixel(x, y) != qRgb(255, 255, 0));
      EXPECT_EQ(mismatches, 0);
      // An empty picture, or one that is yellow throughout, would also give zero mismatches, so
      // the mask has to contain something.
      EXPECT_FALSE(mask.isEmpty());
    }
  }
}

TEST_F(SummonButtons, ClickShowsTheCharacter) {
  ScriptRnd({R(1, 3), R(1, 2)});
  RedrawAssistantButton(*w);
  for (int i : {0, 2}) {
    agent->HideCharacter();
    Settle();
    ASSERT_FALSE(agent->Visible());
    // Showing the character hides both buttons, so the one under test is shown again before its
    // click is emitted.
    w->pic(i)->setVisible(true);
    emit w->pic(i)->clicked();
    Settle();
    EXPECT_TRUE(agent->Visible()) << i;
  }
}

using Slots = AssistantTest;

TEST_F(Slots, CompletionActsOnTheFirstSlotThatHoldsTheRequest) {
  auto& a = w->assistant;
  a.AssistantIdle = false;
  a.OverwriteQuestionDone = false;
  a.FarewellDone = false;
  // One request in two slots: only the earlier slot acts.
  a.LessonRequest = a.OverwriteRequest = 7;
  Agent1_RequestComplete(*w, 7);
  EXPECT_TRUE(a.AssistantIdle);
  EXPECT_FALSE(a.OverwriteQuestionDone);
  // Slot 8 is shared by the farewell and the lesson, and the farewell wins, leaving AssistantIdle
  // false. With the step above this fixes the search order as farewell, then lesson, then
  // overwrite.
  a.FarewellRequest = a.LessonRequest = 8;
  a.AssistantIdle = false;
  Agent1_RequestComplete(*w, 8);
  EXPECT_TRUE(a.FarewellDone);
  EXPECT_FALSE(a.AssistantIdle);
  Agent1_RequestComplete(*w, 99);  // matches nothing
  a.OverwriteRequest = 9;
  Agent1_RequestComplete(*w, 9);
  EXPECT_TRUE(a.OverwriteQuestionDone);
}

TEST_F(Slots, PressSlotsPressOnlyAnEnabledArmedButton) {
  struct Case {
    int button;
    // Pointers to members let one loop drive four pairs of slot and flag, each with the button it
    // belongs to.
    int MainWindowState::AssistantState::*slot;
    bool MainWindowState::AssistantState::*armed;
  };
  using S = MainWindowState::AssistantState;
  const Case cases[] = {{169, &S::AIFileCreateRequest, &S::PressAIFileCreate},
                        {174, &S::AIFileSaveRequest, &S::PressAIFileSave},
                        {170, &S::DriverFileCreateRequest, &S::PressDriverFileCreate},
                        {172, &S::DriverFileSaveRequest, &S::PressDriverFileSave}};
  QList<int> pressed;
  // The hook records the button number in place of a real press, so no file is created or saved by
  // the test.
  w->assistant.PressButton = [&](int i) { pressed << i; };
  int request = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    for (bool enabled : {false, true})
      for (bool armed : {false, true}) {
        pressed.clear();
        w->cmd(c.button)->setEnabled(enabled);
        // Each round uses a fresh number, from 21 to 36. The first slot holding a number takes the
        // completion, so a repeated number could be caught by a slot filled in an earlier round.
        // The .* operator binds more loosely than -> and ., so this writes the member c.slot
        // points to inside w->assistant.
        w->assistant.*c.slot = ++request;
        w->assistant.*c.armed = armed;
        Agent1_RequestComplete(*w, request);
        // As vectors: QList's own comparison hands memcmp a null pointer when one side never held anything.
        EXPECT_EQ(std::vector<int>(pressed.cbegin(), pressed.cend()),
                  (enabled && armed ? std::vector<int>{c.button} : std::vector<int>{}));
      }
  }
}

TEST_F(Slots, TheTypedDemoNameEnablesItsSaveButton) {
  auto& a = w->assistant;
  a.AIFileNameRequest = 5;
  a.DemoAIFileName = QStringLiteral("MyAIFile");
  // The button is disabled first, so that finding it enabled later proves the typed name did it.
  // Box 3 goes with button 174, and further down box 2 goes with button 172.
  w->cmd(174)->setEnabled(false);
  Agent1_RequestStart(*w, 5);  // not armed: nothing typed
  EXPECT_TRUE(w->txt(3)->text().isEmpty());
  a.TypeAIFileName = true;
  Agent1_RequestStart(*w, 5);
  EXPECT_EQ(w->txt(3)->text(), QStringLiteral("MyAIFile"));
  EXPECT_TRUE(w->cmd(174)->isEnabled());

  a.DriverFileNameRequest = 6;
  a.DemoDriverFileName = QStringLiteral("MyDriverFile");
  a.TypeDriverFileName = true;
  w->cmd(172)->setEnabled(false);
  Agent1_RequestStart(*w, 6);
  EXPECT_EQ(w->txt(2)->text(), QStringLiteral("MyDriverFile"));
  EXPECT_TRUE(w->cmd(172)->isEnabled());
}

TEST_F(Slots, ASpokenLessonPressesItsButtonOnceWhenTheLineEnds) {
  ShowFirst();
  auto& a = w->assistant;
  QList<int> pressed;
  a.PressButton = [&](int i) { pressed << i; };
  w->cmd(169)->setEnabled(true);
  a.PressAIFileCreate = true;
  // Speak returns the request number before the line has ended, which leaves time to store it in
  // the slot. The completion arrives in Settle, when the event loop runs, and finds its slot
  // there.
  a.AIFileCreateRequest = agent->Speak(QStringLiteral("Now press Create File."));
  EXPECT_TRUE(pressed.isEmpty());
  Settle();
  EXPECT_EQ(pressed, QList<int>{169});
}

using Bookmarks = AssistantTest;

TEST_F(Bookmarks, NumbersOutsideOneToFiftyEightDoNothingAndOneIsTheCommitPrompt) {
  QList<int> performed;
  for (int n : {0, 2, 58, 59}) SetBookmarkAction(n, [&performed, n](MainWindowState&) { performed << n; });
  for (int n : {-1, 0, 2, 3, 58, 59}) Agent1_Bookmark(*w, n);
  EXPECT_EQ(performed, (QList<int>{2, 58}));
  // The actions hold a reference to the local list and are registered without a window, so they
  // are removed before the list goes out of scope. An empty function removes one, and firing 2
  // again leaves the count at two.
  for (int n : {2, 58}) SetBookmarkAction(n, {});
  Agent1_Bookmark(*w, 2);
  EXPECT_EQ(performed.size(), 2);

  dialogs_->AnswerNo();
  // The flag starts false so that its change can be seen. It becomes true although the answer is
  // No, because it records that the prompt was shown, not what was chosen.
  w->assistant.CommitPromptShown = false;
  Agent1_Bookmark(*w, 1);
  ASSERT_EQ(dialogs_->shown().size(), 1);
  const auto& box = dialogs_->shown()[0].yesNo;
  EXPECT_EQ(box.message, QStringLiteral("Do you wish to overwrite the Orvo Files with the changes you have made?"));
  EXPECT_EQ(box.myWidth, 4300);
  EXPECT_EQ(box.myHeight, 1700);
  EXPECT_EQ(box.yesTooltip, QStringLiteral(" Click to overwrite Orvo Files "));
  EXPECT_EQ(box.noTooltip, QStringLiteral(" Click to cancel Orvo Files overwrite "));
  EXPECT_TRUE(w->assistant.CommitPromptShown);
}

}  // namespace
}  // namespace tavrin::assistant::testing
