#include "assistant/voice.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QTextToSpeech>

#include "assistant/agent.h"

namespace tavrin::assistant {
namespace {

// The real offline voice, where the machine has it and a sound device to
// speak on; skipped otherwise. Where the engine can speak, it must say the
// line: an answer of "done" that never spoke, or no answer at all, fails.
// It waits for the voice's answer, never for a length of time.
TEST(RealVoice, FliteSaysALineOrTheTestIsSkipped) {
  if (TextToSpeechVoice::EngineName() != QStringLiteral("flite")) GTEST_SKIP() << "no flite engine";
  TextToSpeechVoice voice;
  bool done = false, failed = false, spoke = false;
  QObject::connect(&voice, &Voice::Done, [&] { done = true; });
  QObject::connect(&voice, &Voice::Failed, [&] { failed = true; });
  voice.Say(QStringLiteral("Hello."));
  // The engine the voice made for this line reports when it starts speaking.
  if (auto* engine = voice.findChild<QTextToSpeech*>()) {
    spoke = engine->state() == QTextToSpeech::Speaking;
    QObject::connect(engine, &QTextToSpeech::stateChanged, [&](QTextToSpeech::State s) {
      spoke = spoke || s == QTextToSpeech::Speaking;
    });
  }
  QElapsedTimer t;
  t.start();
  while (!done && !failed && t.elapsed() < 30000) QTest::qWait(10);
  if (failed) GTEST_SKIP() << "the flite engine cannot speak here (no sound device)";
  ASSERT_TRUE(done) << "the flite engine neither spoke nor failed";
  EXPECT_TRUE(spoke) << "the voice reported the line said without speaking";
}

// The agent with the real voice finishes a bookmarked line either way: said,
// or silent after the engine failed.
TEST(RealVoice, TheAgentFinishesWithTheRealVoiceWhateverTheEngineDoes) {
  if (TextToSpeechVoice::EngineName().isEmpty()) GTEST_SKIP() << "no speech engine";
  AssistantAgent agent(std::make_unique<TextToSpeechVoice>(), AssistantAgent::Timing::Instant);
  agent.SetVoiceGraceMs(2000);
  agent.ShowCharacter();
  const int r = agent.Speak(QStringLiteral("One\\mrk=1\\ two."));
  QElapsedTimer t;
  t.start();
  while (!agent.Completed(r) && t.elapsed() < 60000) QTest::qWait(10);
  ASSERT_TRUE(agent.Completed(r));
  EXPECT_TRUE(agent.Transcript().contains(QStringLiteral("bookmark 1")));
}

}  // namespace
}  // namespace tavrin::assistant
