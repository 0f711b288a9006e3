#pragma once
// The character's window: frameless, on top, with a transparent background,
// drawn from our own SVG parts; its word and thought balloons are windows
// of their own above it. The mouse tells a click from a drag by Qt's drag
// distance; a drag moves the window.
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include "assistant/animations.h"
class QSvgRenderer;

namespace tavrin::assistant {

struct Segment;

class Balloon : public QWidget {
  Q_OBJECT
 public:
  Balloon();
  void SetThought(bool thought) { thought_ = thought; }
  bool Thought() const { return thought_; }
  void SetHtml(const QString& html);
  QString Text() const { return label_->text(); }
  void PlaceAbove(const QRect& character);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QLabel* label_;
  bool thought_ = false;
};

class CharacterWindow : public QWidget {
  Q_OBJECT
 public:
  CharacterWindow();
  ~CharacterWindow() override;

  QString Pose() const { return pose_; }
  void SetPose(const QString& pose);
  void PlayFrames(const QList<Frame>& frames);  // ends in the last frame's pose
  void SetTalking(bool talking);
  bool Talking() const { return talking_; }

  // The word balloon grows with each stretch said and stays a moment after.
  void StartWords();
  void AddWords(const Segment& words);
  void EndWords(int lingerMs);
  void ShowThought(const QString& text);
  void EndThought();
  void CloseBalloon();
  Balloon* BalloonWindow() const { return balloon_; }

  void Appear();
  void Vanish();
  void Glide(QPoint to, int ms);

  // The command menu while it is open (for tests; nullptr otherwise).
  QMenu* OpenMenu() const { return menu_; }
  void PopUp(QMenu* menu, QPoint globalPos);

  // The character drawn in its current pose on a transparent image.
  QImage Picture() const;

 signals:
  void Clicked(int button);
  void DragStarted();
  void DragFinished();
  void MenuWanted(QPoint globalPos);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void moveEvent(QMoveEvent*) override;

 private:
  void Draw(QPainter& p) const;
  QSvgRenderer* Part(const QString& name) const;

  QString pose_ = QString::fromLatin1(kRestPose);
  bool talking_ = false;
  bool mouthOpen_ = false;
  QList<Frame> frames_;
  int frame_ = 0;
  QTimer frameTimer_;
  QTimer mouthTimer_;
  QTimer lingerTimer_;
  QVariantAnimation glide_;
  Balloon* balloon_;
  QPointer<QMenu> menu_;
  mutable QHash<QString, QSvgRenderer*> parts_;
  // Mouse: where the left button went down, and whether it became a drag.
  Qt::MouseButton pressed_ = Qt::NoButton;
  QPoint pressGlobal_;
  QPoint pressWindow_;
  bool dragging_ = false;
};

}  // namespace tavrin::assistant
