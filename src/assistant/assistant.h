#pragma once
// The main window's side of the assistant: the speech wrapper with its
// sneeze gag, the request slots, the reactions to clicks and drags, the
// summon buttons, the four timers, the command menu and the bookmarks. The
// character's events reach these handlers through ConnectCharacter; every
// one works on the window's state.
#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace tavrin {
struct MainWindowState;
}

namespace tavrin::assistant {

class AssistantAgent;

// The product's and the maker's names in their spoken and written forms.
inline constexpr char kTavrinTag[] = "\\Map=\"Tav rin\"=\"Tavrin\"\\";
inline constexpr char kVeskTag[] = "\\Map=\"Vesk\"=\"Vesk!\"\\";
// The question the assistant asks before the program closes.
QString ShutDownQuestion();

// The summon buttons pic(0) and pic(2) and the timers tmr(1) to tmr(3).
void BuildAssistantPage(MainWindowState& w);
// The character's events go to the handlers below (a character that is not
// our agent raises none).
void ConnectCharacter(MainWindowState& w);
// The window's character as our agent; nullptr when there is none or it is another kind.
AssistantAgent* Agent(MainWindowState& w);

// Says the text; 1 time in 40 the character sneezes part of the way through
// and then says the whole text again.
void AssistantSpeak(MainWindowState& w, const QString& text);

void Agent1_Click(MainWindowState& w, int button);
void Agent1_DragStart(MainWindowState& w);
void Agent1_DragComplete(MainWindowState& w);
void Agent1_Show(MainWindowState& w);
void Agent1_Hide(MainWindowState& w);
void Agent1_RequestStart(MainWindowState& w, int request);
void Agent1_RequestComplete(MainWindowState& w, int request);
void HideAssistantButtons(MainWindowState& w);
void RedrawAssistantButton(MainWindowState& w);

// The greeting (0), return (1), idle tips (2) and slider sweep (3).
void tmr_Timer(MainWindowState& w, int index);

void BuildCommandMenu(MainWindowState& w, int mode);
// Ends what the character is doing for a new choice of the user's (another
// lesson or command, a help picture): its queued speech, moves, balloons and
// the lesson's slider sweep go, and the follow-ups of its unsaid lines (a
// lesson's presses and typing, the help file) are disarmed. The leaving
// sequence's own requests keep their slots.
void EndRunningWork(MainWindowState& w);
void Agent1_Command(MainWindowState& w, const QString& name);
void AnnounceTutorialMenu(MainWindowState& w, int mode);
void CongratulateTutorialEnd(MainWindowState& w);
// The names the menu is emptied of, in order.
QStringList MenuCommandNames();

void Agent1_Bookmark(MainWindowState& w, int bookmark);

// The bookmarks' actions (1 is the commit prompt) and a procedure that
// replaces a lesson of the lesson tables (tests). A number with nothing
// registered does nothing; a name with nothing registered runs its table.
using WindowAction = std::function<void(MainWindowState&)>;
void SetBookmarkAction(int bookmark, WindowAction action);
void SetLessonProcedure(const QString& name, WindowAction procedure);

// Int(n * Rnd + 1): 1 to n from the program's one generator.
int Draw(MainWindowState& w, int n);
// The generator's next value, or the next one a test scripted for this window.
double NextRnd(MainWindowState& w);
// Tests: values this window's draws take before the generator's own (each in [0, 1)).
void ScriptRnd(MainWindowState& w, const QList<double>& values);
// Today's date (the greeting's Christmas and New Year); tests set the window's
// clock, an empty clock restores the system's.
QDate Today(const MainWindowState& w);
void SetClock(MainWindowState& w, std::function<QDate()> clock);

}  // namespace tavrin::assistant
