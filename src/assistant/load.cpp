/*
 * Builds the character for a main window, either through the loader set on that window or as the
 * standard agent. The standard way first proves that the bundled artwork can be drawn, then picks
 * a voice and hands it to a new agent, which the caller owns. The file name given is not opened
 * here; it only labels the errors.
 */
#include "assistant/load.h"

#include <QFile>
#include <QGuiApplication>
#include <QSvgRenderer>

#include "app/mainwindowstate.h"
#include "assistant/animations.h"
#include "assistant/characterwindow.h"
#include "platform/datatable.h"
#include "platform/vb.h"

namespace tavrin::assistant {

namespace {

constexpr int kFileNotFound = 53;

// Every pose's parts must draw, or the character would show holes.
void CheckBundle(const QString& characterFile) {
  try {
    const Artwork& art = CharacterArtwork();
    for (const QStringList& parts : art.poses) {
      for (const QString& part : parts) {
        // A part that is missing from the resources fails here just as one that does not parse.
        if (!QSvgRenderer(QStringLiteral(":/assistant/%1.svg").arg(part)).isValid())
          throw platform::vb::Error(kFileNotFound).At(characterFile);
      }
    }
    // The loops above see only the poses that exist, so a missing rest pose needs its own check.
    if (!art.poses.contains(QString::fromLatin1(kRestPose))) throw platform::vb::Error(kFileNotFound).At(characterFile);
  } catch (const platform::datatable::BadTable&) {
    throw platform::vb::Error(kFileNotFound).At(characterFile);
  }
}

}  // namespace

std::unique_ptr<AssistantAgent> LoadAgent(const QString& identifier, const QString& characterFile,
                                          AssistantAgent::Timing timing) {
  // Checked before anything is built, so a bad bundle throws with no voice or window created.
  CheckBundle(characterFile);
  std::unique_ptr<Voice> voice;
  // A run with no screen (tests, benchmarks, screenshots) stays quiet.
  const QString platform = QGuiApplication::platformName();
  const bool headless = platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
  // Left null, the voice makes the agent a silent one.
  if (!headless && !TextToSpeechVoice::EngineName().isEmpty()) voice = std::make_unique<TextToSpeechVoice>();
  auto agent = std::make_unique<AssistantAgent>(std::move(voice), timing);
  agent->Window()->setWindowTitle(identifier);
  return agent;
}

std::unique_ptr<Assistant> Load(MainWindowState& w, const QString& identifier, const QString& characterFile) {
  // A loader that is set replaces the whole path, the artwork check included.
  if (w.assistant.Loader) return w.assistant.Loader(identifier, characterFile);
  return LoadAgent(identifier, characterFile);
}

void SetLoader(MainWindowState& w, Loader loader) { w.assistant.Loader = std::move(loader); }

}  // namespace tavrin::assistant
