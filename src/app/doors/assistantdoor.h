#pragma once
// The assistant character as the lower libraries see it: the leaving
// sequence (saving) asks and says goodbye through it and the help buttons
// (web) announce the help. The assistant library's agent implements it and
// the main window's load makes it; the main window calls the assistant's
// own procedures directly.
#include <QString>

namespace tavrin {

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
  // Whether requests are still queued or being performed.
  virtual bool Busy() const { return false; }
  // Completes every queued request at once, unsaid.
  virtual void Stop() {}
};

}  // namespace tavrin
