#include "assistant/characterwindow.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QSvgRenderer>
#include <QVBoxLayout>
#include <algorithm>

#include "assistant/speechtags.h"

namespace tavrin::assistant {

namespace {

constexpr int kScale = 1;  // drawing units to pixels
constexpr int kMouthMs = 140;
constexpr int kBalloonWidth = 240;

Qt::WindowFlags FloatingFlags() { return Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool; }

}  // namespace

Balloon::Balloon() : QWidget(nullptr, FloatingFlags() | Qt::WindowDoesNotAcceptFocus), label_(new QLabel(this)) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  // Only text we escaped ourselves reaches the label, bold for emphasis.
  label_->setTextFormat(Qt::RichText);
  label_->setWordWrap(true);
  label_->setFixedWidth(kBalloonWidth - 28);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(14, 10, 14, 24);
  layout->addWidget(label_);
  setFixedWidth(kBalloonWidth);
}

void Balloon::SetHtml(const QString& html) {
  label_->setText(html);
  adjustSize();
  update();
}

void Balloon::PlaceAbove(const QRect& character) {
  adjustSize();
  QPoint at(character.center().x() - width() / 2, character.top() - height() + 8);
  // Near the top of the screen the balloon hangs beside the character instead.
  if (QScreen* s = QGuiApplication::screenAt(character.center())) {
    const QRect area = s->availableGeometry();
    if (at.y() < area.top()) at = QPoint(character.right() - 10, character.top() + 10);
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - width())));
    at.setY(std::max(at.y(), area.top()));
  }
  move(at);
}

void Balloon::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF body = QRectF(rect()).adjusted(2, 2, -2, -20);
  p.setPen(QPen(QColor(60, 50, 90), 1.5));
  p.setBrush(QColor(255, 255, 235));
  if (thought_) {
    // A cloud: the body with rounder corners and two small bubbles below.
    p.drawRoundedRect(body, 20, 20);
    const double cx = width() / 2.0;
    p.drawEllipse(QPointF(cx, body.bottom() + 8), 6, 5);
    p.drawEllipse(QPointF(cx + 3, body.bottom() + 16), 3, 3);
  } else {
    QPainterPath path;
    path.addRoundedRect(body, 10, 10);
    const double cx = width() / 2.0;
    QPolygonF tail;
    tail << QPointF(cx - 10, body.bottom() - 1) << QPointF(cx + 2, height() - 2) << QPointF(cx + 8, body.bottom() - 1);
    QPainterPath t;
    t.addPolygon(tail);
    p.drawPath(path.united(t));
  }
}

CharacterWindow::CharacterWindow() : QWidget(nullptr, FloatingFlags()), balloon_(new Balloon) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFixedSize(kDrawingWidth * kScale, kDrawingHeight * kScale);
  frameTimer_.setSingleShot(true);
  connect(&frameTimer_, &QTimer::timeout, this, [this] {
    if (++frame_ >= frames_.size()) return;
    SetPose(frames_[frame_].pose);
    frameTimer_.start(frames_[frame_].ms);
  });
  mouthTimer_.setInterval(kMouthMs);
  connect(&mouthTimer_, &QTimer::timeout, this, [this] {
    mouthOpen_ = !mouthOpen_;
    update();
  });
  lingerTimer_.setSingleShot(true);
  connect(&lingerTimer_, &QTimer::timeout, balloon_, &QWidget::hide);
  connect(&glide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { move(v.toPoint()); });
}

CharacterWindow::~CharacterWindow() {
  delete menu_;
  delete balloon_;
  qDeleteAll(parts_);
}

QSvgRenderer* CharacterWindow::Part(const QString& name) const {
  auto it = parts_.find(name);
  if (it == parts_.end()) it = parts_.insert(name, new QSvgRenderer(QStringLiteral(":/assistant/%1.svg").arg(name)));
  return *it;
}

void CharacterWindow::SetPose(const QString& pose) {
  pose_ = CharacterArtwork().poses.contains(pose) ? pose : QString::fromLatin1(kRestPose);
  update();
}

void CharacterWindow::PlayFrames(const QList<Frame>& frames) {
  frames_ = frames;
  frame_ = 0;
  frameTimer_.stop();
  if (frames_.isEmpty()) return;
  SetPose(frames_[0].pose);
  frameTimer_.start(frames_[0].ms);
}

void CharacterWindow::SetTalking(bool talking) {
  talking_ = talking;
  mouthOpen_ = talking;
  if (talking)
    mouthTimer_.start();
  else
    mouthTimer_.stop();
  update();
}

void CharacterWindow::StartWords() {
  lingerTimer_.stop();
  balloon_->SetThought(false);
  balloon_->SetHtml(QString());
}

void CharacterWindow::AddWords(const Segment& words) {
  balloon_->SetHtml(balloon_->Text() + words.WrittenHtml());
  balloon_->PlaceAbove(geometry());
  if (isVisible()) balloon_->show();
}

void CharacterWindow::EndWords(int lingerMs) {
  if (lingerMs <= 0) return;  // instant: the balloon stays until the next one
  lingerTimer_.start(lingerMs);
}

void CharacterWindow::ShowThought(const QString& text) {
  lingerTimer_.stop();
  balloon_->SetThought(true);
  balloon_->SetHtml(text.toHtmlEscaped());
  balloon_->PlaceAbove(geometry());
  if (isVisible()) balloon_->show();
}

void CharacterWindow::EndThought() { balloon_->hide(); }

void CharacterWindow::CloseBalloon() {
  lingerTimer_.stop();
  balloon_->hide();
}

void CharacterWindow::Appear() {
  SetPose(QString::fromLatin1(kRestPose));
  show();
  raise();
}

void CharacterWindow::Vanish() {
  frameTimer_.stop();
  SetPose(QString::fromLatin1(kRestPose));
  SetTalking(false);
  CloseBalloon();
  if (menu_) menu_->close();
  hide();
}

void CharacterWindow::Glide(QPoint to, int ms) {
  glide_.stop();
  if (ms <= 0 || !isVisible()) {
    move(to);
    return;
  }
  glide_.setStartValue(pos());
  glide_.setEndValue(to);
  glide_.setDuration(ms);
  glide_.start();
}

void CharacterWindow::PopUp(QMenu* menu, QPoint globalPos) {
  if (menu_) menu_->close();
  menu_ = menu;
  menu->popup(globalPos);
}

void CharacterWindow::Draw(QPainter& p) const {
  const QStringList parts = CharacterArtwork().poses.value(pose_);
  const QRectF area(0, 0, kDrawingWidth * kScale, kDrawingHeight * kScale);
  for (QString part : parts) {
    // While it speaks the mouth opens and closes, whatever the pose's mouth.
    if (talking_ && part.startsWith(QLatin1String("mouth_")))
      part = mouthOpen_ ? QStringLiteral("mouth_open") : QStringLiteral("mouth_closed");
    Part(part)->render(&p, area);
  }
}

QImage CharacterWindow::Picture() const {
  QImage image(size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  Draw(p);
  return image;
}

void CharacterWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  Draw(p);
}

void CharacterWindow::mousePressEvent(QMouseEvent* e) {
  if (pressed_ != Qt::NoButton) return;
  pressed_ = e->button();
  pressGlobal_ = e->globalPosition().toPoint();
  pressWindow_ = pos();
  dragging_ = false;
}

void CharacterWindow::mouseMoveEvent(QMouseEvent* e) {
  if (pressed_ != Qt::LeftButton) return;
  const QPoint delta = e->globalPosition().toPoint() - pressGlobal_;
  if (!dragging_ && delta.manhattanLength() < QApplication::startDragDistance()) return;
  if (!dragging_) {
    dragging_ = true;
    emit DragStarted();
  }
  move(pressWindow_ + delta);
}

void CharacterWindow::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != pressed_) return;
  const Qt::MouseButton button = pressed_;
  pressed_ = Qt::NoButton;
  if (dragging_) {
    dragging_ = false;
    emit DragFinished();
  } else if (button == Qt::RightButton) {
    emit MenuWanted(e->globalPosition().toPoint());
  } else if (button == Qt::LeftButton) {
    emit Clicked(1);
  } else if (button == Qt::MiddleButton) {
    emit Clicked(4);
  }
}

void CharacterWindow::moveEvent(QMoveEvent*) {
  if (balloon_->isVisible()) balloon_->PlaceAbove(geometry());
}

}  // namespace tavrin::assistant
