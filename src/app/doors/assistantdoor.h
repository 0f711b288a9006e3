#pragma once
// The assistant character (the assistant library's agent implements it; the
// main window's load makes it) and the door to the assistant's timers, which
// come with their own issue.
#include <QString>

namespace tavrin {

struct MainWindowState;

// The character. Requests are queued; Speak returns the request's number,
// which the request events later compare.
class Assistant {
 public:
  virtual ~Assistant() = default;
  virtual bool Visible() const = 0;
  virtual int Speak(const QString& text) = 0;
  virtual void Play(const QString& animation) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Whether a request has been carried out (spoken, played); a character that
  // cannot tell counts every request as done, so nothing waits on it forever.
  virtual bool Completed(int request) const { return true; }
};

class AssistantDoor {
 public:
  virtual ~AssistantDoor() = default;
  // The first tick of the start-up greeting timer tmr(0).
  virtual void StartupGreeting(MainWindowState&) {}
};

}  // namespace tavrin
