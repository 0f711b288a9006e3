#include "assistant/voice.h"

#include <QTextToSpeech>
#include <QTimer>

namespace tavrin::assistant {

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
