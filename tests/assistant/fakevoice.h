#pragma once
// A voice under the test's control: it reports back at once, fails, or
// never answers; or waits until the test calls Finish.
#include <QStringList>
#include <QTimer>

#include "assistant/voice.h"

namespace tavrin::assistant::testing {

struct FakeVoice : Voice {
  enum class Mode { Works, FailsAtOnce, FailsOnSecond, NeverReturns, Manual };
  explicit FakeVoice(Mode m) : mode(m) {}
  void Say(const QString& text) override {
    said << text;
    const bool fail = mode == Mode::FailsAtOnce || (mode == Mode::FailsOnSecond && said.size() == 2);
    if (fail)
      QTimer::singleShot(0, this, [this] { emit Failed(); });
    else if (mode == Mode::Works || mode == Mode::FailsOnSecond)
      QTimer::singleShot(0, this, [this] { emit Done(); });
  }
  void Stop() override { ++stops; }
  void Finish() { emit Done(); }
  Mode mode;
  QStringList said;
  int stops = 0;
};

}  // namespace tavrin::assistant::testing
