#pragma once
// The assistant's character: one first-in, first-out queue of requests
// (Speak, Think, Play, Show, Hide, MoveTo, GestureAt), performed one after
// the other through the event loop. Every call returns at once with the
// request's number (counting up from 1; 0 matches nothing). Every request
// starts and completes exactly once and in queue order, whichever way it
// ends (performed, stopped, hidden, the voice failing, the agent destroyed);
// a Speak's bookmarks arrive in text order between the two. Events are
// posted, so they also arrive inside modal boxes and waiting loops; they come
// one after the other: a handler that yields in passing (a page load's reads)
// gets the next one only when it returns.
#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/doors/assistantdoor.h"
#include "assistant/speechtags.h"
#include "assistant/voice.h"

class QScreen;
#include <QWidget>

namespace tavrin::assistant {

class CharacterWindow;

// The right-click menu's commands, in the order they were added.
struct MenuCommand {
  QString name;
  QString caption;
  QString voice;
  bool enabled = true;
  bool visible = true;
};

class CommandMenu {
 public:
  QString Caption;
  bool Visible = true;
  QString Voice;
  // Replaces a command of the same name in its place.
  void Add(const QString& name, const QString& caption, const QString& voice = {}, bool enabled = true,
           bool visible = true);
  void Remove(const QString& name);  // silent for a name that is not there
  void RemoveAll() { items_.clear(); }
  const QList<MenuCommand>& Items() const { return items_; }

 private:
  QList<MenuCommand> items_;
};

class AssistantAgent : public QObject, public Assistant {
  Q_OBJECT
 public:
  enum class Timing { Real, Instant };  // Instant: zero durations, still through the event loop
  // voice nullptr: silent from the start.
  explicit AssistantAgent(std::unique_ptr<Voice> voice, Timing timing = Timing::Real);
  ~AssistantAgent() override;

  bool Visible() const override { return visible_; }
  int Speak(const QString& text) override;
  void Play(const QString& animation) override { PlayAnimation(animation); }
  void Show() override { ShowCharacter(); }
  void Hide() override { HideCharacter(); }
  bool Completed(int request) const override { return request > 0 && request <= lastCompleted_; }
  bool Busy() const override { return !Idle(); }

  int Think(const QString& text);
  int PlayAnimation(const QString& animation);
  int ShowCharacter();
  int HideCharacter();
  int MoveTo(int x, int y);     // the character's top left, screen pixels
  int GestureAt(int x, int y);  // points towards a screen pixel
  // The same with the point found when the request is performed (a control
  // may only come on screen after the request was queued); the label names
  // the place in the transcript. A place not known yet (its page not in
  // front) answers nullopt and is asked again once the events on their way
  // have been handled, until `mustAnswer` says the time to wait is over.
  using Place = std::function<std::optional<QPoint>(bool mustAnswer)>;
  // A move may name what the balloon keeps clear while the character stands
  // there (the controls a lesson's step explains); every other move keeps
  // nothing clear.
  using Clear = std::function<QList<QRect>()>;
  int MoveTo(Place where, const QString& label, Clear keepClear = {});
  int GestureAt(Place where, const QString& label);
  // The character's size on screen, in pixels.
  QSize Size() const;
  // The request being performed (0 when none).
  int Current() const { return current_ ? current_->id : 0; }
  // Completes the current and every queued request; bookmarks not yet
  // reached, or reached and not yet handed to the listeners, are not performed.
  void Stop() override;

  CommandMenu& Commands() { return commands_; }
  CharacterWindow* Window() const { return window_; }
  // The character stays wholly on the screen that shows this window, above
  // it, and hidden while it is minimised.
  void SetAnchor(QWidget* window);
  // Requests queued while this is on (a lesson's) do not start while a
  // question or message box is open; they go on once it is answered.
  void HoldWhileBoxOpen(bool on) { holdForBoxes_ = on; }
  bool Silent() const { return silent_; }
  // Nothing queued, performing or on its way to the listeners.
  bool Idle() const { return !current_ && queue_.empty() && pending_.empty(); }
  // How long past its reading time a stretch of speech may take before the
  // voice counts as lost (tests shorten it).
  void SetVoiceGraceMs(int ms) { voiceGraceMs_ = ms; }

  // What the agent performed and raised, one line each ("start 1",
  // "bookmark 3", "complete 1", "say <text>", "play <animation>" ...).
  const QStringList& Transcript() const { return transcript_; }
  void ClearTranscript() { transcript_.clear(); }

 signals:
  void RequestStart(int request);
  void RequestComplete(int request);
  void Bookmark(int n);
  void Click(int button);  // 1 left, 4 middle
  void DragStart();
  void DragComplete();
  void CharacterShown();
  void CharacterHidden();
  void Command(const QString& name);

 private:
  enum class Kind { Speak, Think, Play, Show, Hide, MoveTo, GestureAt };
  struct Request {
    int id = 0;
    Kind kind = Kind::Speak;
    QString text;
    QList<Segment> segments;
    QPoint at;
    Place where;
    QString label;
    bool holds = false;  // waits while a question box or a file picker is open
    Clear keepClear = {};  // a move's: what the balloon keeps clear after it
  };

  int Queue(Request r);
  void Kick();
  void Advance();
  void Perform();
  void NextSegment();
  void Finish();
  void FinishThought();
  void FinishHide();
  int Transition(const QString& name);  // plays it, returns its length
  void After(int ms, void (AssistantAgent::*step)());
  void Animate(const QString& name);
  void OnVoiceDone();
  void OnVoiceFailed();
  void NextAfterReadingTime();  // the next segment once the words said have stood their reading time
  void OpenMenu(const QPoint& globalPos);
  void CompleteAll(bool direct);
  QRect ScreenArea() const;
  QPoint Clamp(QPoint topLeft) const;
  int Ms(int realMs) const { return timing_ == Timing::Instant ? 0 : realMs; }
  static int ReadingMs(const QString& text);

  // Raises an event through the event loop (directly while being destroyed).
  enum class Event { Start, Complete, Bookmark, Click, DragStart, DragComplete, Shown, Hidden, Command };
  void Raise(Event e, int value = 0, const QString& name = {}, bool direct = false);
  void Deliver(Event e, int value, const QString& name);
  void DeliverNext();
  void PostDelivery();
  bool HoldBack() const;
  bool WaitsForABox(const Request& r);
  bool WaitsForItsPlace(Request& r);
  // The deliveries whose handlers are running, innermost last: the yields
  // open and the modal box active when each began.
  struct Delivery {
    int yields;
    QPointer<QWidget> box;
  };
  std::vector<Delivery> delivering_;
  struct Pending {
    Event event;
    int value;
    QString name;
  };
  std::deque<Pending> pending_;
  void Note(const QString& line) { transcript_.append(line); }

  std::unique_ptr<Voice> voice_;
  int voiceGraceMs_ = 5000;
  Timing timing_;
  bool silent_ = false;
  bool visible_ = false;
  int lastRequest_ = 0;
  int lastCompleted_ = 0;
  std::deque<Request> queue_;
  std::optional<Request> current_;
  int segment_ = 0;
  bool awaitingVoice_ = false;
  QElapsedTimer saying_;  // since the voice was given the current words
  bool kicked_ = false;
  QTimer step_;      // the current request's next step
  QTimer watchdog_;  // a voice that never reports back
  QTimer boxWait_;   // a request waiting for a box looks again whether the box is answered
  QElapsedTimer placeWait_;  // since the next request's place was first asked for
  bool holdForBoxes_ = false;
  QPointer<QWidget> pickerAskedFor_;  // the open picker whose request to choose has been said
  void (AssistantAgent::*stepFn_)() = nullptr;
  CommandMenu commands_;
  CharacterWindow* window_ = nullptr;  // owned; deleted in the destructor
  QPointer<QWidget> anchor_;
  QStringList transcript_;
};

}  // namespace tavrin::assistant
