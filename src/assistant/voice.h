#pragma once
// The character's voice. Say speaks one stretch of text and later reports
// Done when it has been said, or Failed when the engine cannot speak; the
// agent goes silent for good after a failure. Tests inject their own voice,
// so that none needs a sound device.
#include <QObject>
#include <QString>
#include <memory>

class QTextToSpeech;

namespace tavrin::assistant {

class Voice : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  virtual void Say(const QString& text) = 0;
  virtual void Stop() = 0;

 signals:
  void Done();
  void Failed();
};

// Qt TextToSpeech, made at the first Say: the offline "flite" engine when
// the system has it, else Qt's default engine; with none, Say fails.
class TextToSpeechVoice : public Voice {
  Q_OBJECT
 public:
  TextToSpeechVoice();
  ~TextToSpeechVoice() override;
  void Say(const QString& text) override;
  void Stop() override;
  // The engine the voice uses or would use ("" when the system has none).
  static QString EngineName();

 private:
  void OnState(int state);
  QTextToSpeech* tts_ = nullptr;
  bool speaking_ = false;
};

}  // namespace tavrin::assistant
