#pragma once
// Sees each leaving of the current files from inside: a visible assistant
// whose spoken overwrite question calls back, so a test can look at the
// paths, files and pointer at that moment. Nothing is committed (the
// assistant's bookmark would do that), and no box is shown.
#include <functional>
#include <memory>

#include "app/doors/assistantdoor.h"
#include "app/mainwindowstate.h"
#include "app/resources.h"

namespace testsupport {

class LeavingRecorder : public tavrin::Assistant {
 public:
  explicit LeavingRecorder(std::function<void()> onQuestion) : onQuestion_(std::move(onQuestion)) {}
  bool Visible() const override { return true; }
  int Speak(const QString& text) override {
    if (text == tavrin::LoadResString(188) && onQuestion_) onQuestion_();
    return ++requests_;
  }
  void Play(const QString&) override {}
  void Show() override {}
  void Hide() override {}

  // Puts a recorder on the window state and marks both files changed, so
  // that every leaving reaches the question.
  static void Attach(tavrin::MainWindowState& w, std::function<void()> onQuestion) {
    // The recorder stands for a character that reached the question's bookmark.
    tavrin::MainWindowState* s = &w;
    w.assistant.AssistantCharacter = std::make_unique<LeavingRecorder>([s, onQuestion = std::move(onQuestion)] {
      s->assistant.CommitPromptShown = true;
      if (onQuestion) onQuestion();
    });
    w.saving.AIFileChanged = true;
    w.saving.DriverFileChanged = true;
  }

 private:
  std::function<void()> onQuestion_;
  int requests_ = 0;
};

}  // namespace testsupport
