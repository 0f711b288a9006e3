#pragma once
// The real main window on a demo simulation (its AI and driver files, and
// the eleven factory tracks when asked) with our agent as its character:
// instant, silent, its events connected to the window's handlers, the
// generator seeded so every run draws the same.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTest>

#include "assistant/agent.h"
#include "assistant/assistant.h"
#include "assistant/lessons.h"
#include "assistant/load.h"
#include "mainwindow/mainwindow_fixture.h"
#include "platform/vb.h"
#include "support/input.h"
#include "tracks/factorytracks.h"

namespace tavrin::assistant::testing {

inline void PrintTo(const QueuedStep& s, std::ostream* os) {
  *os << (s.kind + QLatin1Char(' ') + s.argument + QStringLiteral(" [") + s.slot + QStringLiteral("] ") +
          (s.ours ? QStringLiteral("(ours) ") : QString()) + s.text)
             .toStdString();
}

class LessonWindowTest : public mainwindowtest::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    characterLoader = [this](const QString&, const QString&) -> std::unique_ptr<Assistant> {
      auto a = std::make_unique<AssistantAgent>(nullptr, AssistantAgent::Timing::Instant);
      agent = a.get();
      return a;
    };
  }

  // The eleven circuits' factory track files in the simulation's folders.
  void AddFactoryTracks() {
    for (int i = 0; i < tracks::kFactoryTrackCount; ++i) {
      const tracks::FactoryTrack t = tracks::FactoryTrack(i);
      const QString folder = tracks::Info(t).folder.isEmpty() ? QStringLiteral("nurburgring") : tracks::Info(t).folder;
      QDir().mkpath(sim + QStringLiteral("Tracks/") + folder);
      testsupport::WriteBytes(sim + QStringLiteral("Tracks/") + folder + QStringLiteral("/track.ini"),
                              tracks::FactoryTrackFileBytes(t));
    }
  }

  // Loaded, shown, the greeting's timer stopped and the character shown
  // with an empty transcript; the generator seeded.
  frmAI& Loaded() {
    frmAI& w = StartAndLoad();
    w.WaitForCharacter();
    w.show();
    w.tmr(0)->stop();
    w.tmr(2)->stop();
    platform::vb::SeedRandom(1967);
    EXPECT_NE(agent, nullptr);
    agent->ShowCharacter();
    Settle();
    agent->ClearTranscript();
    return w;
  }

  // Runs the event loop until the character has nothing left to do.
  void Settle(int ms = 20000) {
    QElapsedTimer t;
    t.start();
    while (!agent->Idle() && t.elapsed() < ms) QTest::qWait(1);
    ASSERT_TRUE(agent->Idle());
  }

  QList<QueuedStep> Run(const QString& lesson) { return RunLesson(*window, lesson); }

  // The transcript lines that start with one of the prefixes ("move", "speak", "bookmark" ...).
  QStringList Lines(const QStringList& prefixes) const {
    QStringList out;
    for (const QString& line : agent->Transcript())
      for (const QString& p : prefixes)
        if (line.startsWith(p)) out << line;
    return out;
  }

  AssistantAgent* agent = nullptr;  // owned by the window
};

}  // namespace tavrin::assistant::testing
