#include "assistant/voice.h"

#include <QTextToSpeech>
#include <QTimer>

namespace tavrin::assistant {

namespace {

QtMessageHandler previousHandler = nullptr;

// On a machine without a sound device the sound system reports that it found
// no server to speak on; the voice then fails and the character speaks in
// silent balloons, so that line asks nothing of the user and is left out.
void LeaveOutSoundServerNotice(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("PulseAudioService: pa_context_connect() failed"))) return;
  previousHandler(type, context, message);
}

}  // namespace

TextToSpeechVoice::TextToSpeechVoice() = default;
TextToSpeechVoice::~TextToSpeechVoice() {
  if (tts_) tts_->stop();
}

QString TextToSpeechVoice::EngineName() {
  const QStringList engines = QTextToSpeech::availableEngines();
  if (engines.contains(QStringLiteral("flite"))) return QStringLiteral("flite");
  return engines.value(0);
}

void TextToSpeechVoice::Say(const QString& text) {
  if (!tts_) {
    const QString engine = EngineName();
    if (!engine.isEmpty()) {
      if (!previousHandler) previousHandler = qInstallMessageHandler(LeaveOutSoundServerNotice);
      tts_ = new QTextToSpeech(engine, this);
      connect(tts_, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State s) { OnState(s); });
    }
  }
  // Reported later, never from inside Say, like every other outcome.
  if (!tts_ || tts_->state() == QTextToSpeech::Error) {
    QTimer::singleShot(0, this, [this] { emit Failed(); });
    return;
  }
  speaking_ = true;
  tts_->say(text);
}

void TextToSpeechVoice::Stop() {
  speaking_ = false;
  if (tts_) tts_->stop();
}

void TextToSpeechVoice::OnState(int state) {
  if (!speaking_) return;
  if (state == QTextToSpeech::Error) {
    speaking_ = false;
    emit Failed();
  } else if (state == QTextToSpeech::Ready) {
    speaking_ = false;
    emit Done();
  }
}

}  // namespace tavrin::assistant
