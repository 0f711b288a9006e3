#pragma once
// The assistant character and the door to the assistant subsystem, which
// comes with its own issue. Until then the program runs without it and says
// nothing about it.
#include <QString>
#include <memory>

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
  // nullptr while there is no assistant; a character that exists but cannot
  // be loaded raises vb::Error.
  virtual std::unique_ptr<Assistant> Load(const QString& identifier, const QString& characterFile) { return nullptr; }
  // The first tick of the start-up greeting timer tmr(0).
  virtual void StartupGreeting(MainWindowState&) {}
};

}  // namespace tavrin
