#pragma once
// The main window's controls (not loaded) with our agent as its character:
// instant and silent, its events connected to the window's handlers. Draws
// are scripted with R(k, n), the generator value that makes Int(n * Rnd + 1)
// give k.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <memory>

#include "app/mainwindowstate.h"
#include "assistant/agent.h"
#include "assistant/assistant.h"
#include "mainwindow/frmai.h"
#include "support/fixtures.h"
#include "support/scripteddialogs.h"

namespace tavrin::assistant::testing {

inline double R(int k, int n) { return (k - 0.5) / n; }

class AssistantTest : public testsupport::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    w = std::make_unique<frmAI>();
    UseCharacter(nullptr, AssistantAgent::Timing::Instant);
    w->assistant.AssistantIdle = true;
    w->assistant.AwaySeconds = 6;
  }
  // Gives the window a character of its own with this voice and timing.
  void UseCharacter(std::unique_ptr<Voice> voice, AssistantAgent::Timing timing) {
    agent = new AssistantAgent(std::move(voice), timing);
    w->assistant.AssistantCharacter.reset(agent);
    ConnectCharacter(*w);
  }
  void TearDown() override {
    w.reset();
    TempFolderTest::TearDown();
  }

  // The draws and the date of this test's window.
  void ScriptRnd(const QList<double>& values) { tavrin::assistant::ScriptRnd(*w, values); }
  void SetClock(std::function<QDate()> clock) { tavrin::assistant::SetClock(*w, std::move(clock)); }

  // Runs the event loop until the character has nothing left to do.
  void Settle() {
    QElapsedTimer t;
    t.start();
    while (!agent->Idle() && t.elapsed() < 5000) QTest::qWait(1);
    ASSERT_TRUE(agent->Idle());
  }
  // Shows the character and forgets what it did so far.
  void ShowFirst() {
    agent->ShowCharacter();
    Settle();
    agent->ClearTranscript();
  }
  // What the character did: "speak ...", "play ...", "think ...", "show", "hide".
  QStringList Did() const {
    QStringList out;
    for (QString line : agent->Transcript()) {
      line.remove(QStringLiteral(" (unknown)"));
      if (line.startsWith(QLatin1String("speak ")) || line.startsWith(QLatin1String("play ")) ||
          line.startsWith(QLatin1String("think ")) || line == QLatin1String("show") || line == QLatin1String("hide"))
        out << line;
    }
    return out;
  }
  int Count(const QString& line) const { return int(agent->Transcript().count(line)); }

  std::unique_ptr<frmAI> w;
  AssistantAgent* agent = nullptr;  // owned by the window's state
};

}  // namespace tavrin::assistant::testing
