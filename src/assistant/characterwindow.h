#pragma once
// The character's window: frameless, drawn from our own SVG parts; its word
// and thought balloons are windows of their own above it. Both are tool
// windows of the main window (its owner): above it and its boxes' owner, not
// above other programs, and hidden while it is minimised. Where the window
// system cannot show translucent windows (an X server without a compositing
// manager) both are shaped by a mask cut from their pictures; translucent,
// they are cut to every drawn pixel, so a compositor's shadow follows the
// figure. Neither takes focus nor stands in the window manager's lists. The mouse
// tells a click from a drag by Qt's drag distance; a drag moves the window.
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

#include "assistant/animations.h"
#include "assistant/placement.h"
class QSvgRenderer;

namespace tavrin::assistant {

struct Segment;

// How the floating windows are drawn: with soft translucent edges, or cut to
// their figure by a mask.
enum class Surface { Translucent, Shaped };
// Shaped on an X server without a compositing manager, translucent elsewhere.
Surface DefaultSurface();
// The pixels of a picture that are at least `leastAlpha` opaque (half by default).
QRegion OpaqueRegion(const QImage& picture, int leastAlpha = 128);
// The question or message box open now (the active modal box; a file picker
// is none), or nullptr.
QWidget* OpenQuestionBox();
// The file picker open now (the active modal picker), or nullptr.
QWidget* OpenFilePicker();

class Balloon : public QWidget {
  Q_OBJECT
 public:
  explicit Balloon(Surface surface = Surface::Translucent);
  void SetThought(bool thought);
  bool Thought() const { return thought_; }
  void SetHtml(const QString& html);
  QString Text() const { return label_->text(); }
  // Where it goes by the character: the rule of placement.h's BalloonPlace
  // on the page of its main window, clear of an open box and of what the
  // lesson keeps clear; false (the balloon hidden) when no such place is left.
  bool PlaceBeside(const QRect& character);
  // The main window whose controls it avoids covering.
  void SetPage(QWidget* page) { page_ = page; }
  // The rectangles (global) it never covers: the controls a lesson's step
  // names; an empty function keeps nothing clear.
  using Clear = std::function<QList<QRect>()>;
  void SetKeepClear(Clear clear) { keepClear_ = std::move(clear); }
  // Shows it beside the character; while a box leaves it no place it waits
  // hidden and comes back once the box is answered.
  void ShowBeside(const QRect& character);
  void Withdraw();  // hidden, and not waiting to come back
  // Held, it stays hidden while its character is out of sight, still wanted; let go, it may show again.
  void Hold(bool held);
  bool Wanted() const { return watch_.isActive(); }  // shown, or waiting for a box to go
  // The balloon's outline drawn on a transparent image of its size.
  QImage Picture() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void Draw(QPainter& p) const;
  void Reshape();
  QLabel* label_;
  bool thought_ = false;
  // Where the tail points from the body's lower edge: towards the character.
  enum class Tail { Middle, Left, Right, None } tail_ = Tail::Middle;
  int tailX_ = 0;  // Middle: where along the lower edge, over the character's middle
  Surface surface_;
  QPointer<QWidget> page_;
  Clear keepClear_;
  QRect character_;  // where the balloon's character stands
  QTimer watch_;     // while wanted: stays clear of boxes opened later
  bool held_ = false;
};

class CharacterWindow : public QWidget {
  Q_OBJECT
 public:
  explicit CharacterWindow(Surface surface = DefaultSurface());
  ~CharacterWindow() override;

  Surface Look() const { return surface_; }
  // The main window the character belongs to: it stands above it and hides
  // while it is minimised.
  void SetOwner(QWidget* owner);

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
  // What its balloon keeps clear from now on (see Balloon::SetKeepClear).
  void SetKeepClear(Balloon::Clear clear) { balloon_->SetKeepClear(std::move(clear)); }

  void Appear();
  void Vanish();
  // A walk to `to` over `ms`, its way checked against the stage the move took
  // (its owner's, once a move: an instant move needs none).
  void Glide(QPoint to, int ms, const Stage& stage);
  // Ends whatever it is doing where it stands: the glide, the animation, the
  // talking and the balloon; it rests.
  void Halt();

  // Off the pages and the controls of the program's shown windows (the main
  // window, the browser, the help window, a box) and off other programs'
  // windows (another copy's), checked whenever one of them shows (before it
  // is on the screen), hides, is activated, raised, moved or resized, the
  // window manager's stacking changes, and before it comes on: where the part of a page or a control that shows comes where the
  // character stands it moves to the nearest free spot, or, where they leave
  // it none (a maximised browser), waits hidden until it has room, whatever the
  // stacking: it never goes below another window, which would take its main
  // window down with it. When the windows that pushed it aside are gone it goes
  // back where it rested, off the main window. Alone with its main window and
  // no room, it stays where it was put.
  void KeepOffPages();
  bool OutOfSight() const { return outOfSight_; }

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
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Draw(QPainter& p) const;
  QSvgRenderer* Part(const QString& name) const;
  void Reshape();
  void StandAboveOwner();
  void ShowBalloon();
  void PushedAside();  // remembers where it rested before the first push
  void ComeForward();
  void GoOutOfSight();
  void KeepOff(const Stage& stage);  // KeepOffPages against a stage already taken
  bool KeepsOff() const;             // whether KeepOffPages has anything to do now

  Surface surface_;
  QPointer<QWidget> owner_;
  bool hiddenWithOwner_ = false;
  bool outOfSight_ = false;  // hidden while the program's other windows leave it no room
  bool pushed_ = false;       // moved aside by the program's other windows from restAt_
  QPoint restAt_;
  QTimer pagesCheck_;  // after another window showed, moved or changed size
  QImage shapedPicture_;  // the hard-edged figure a shaped window shows
  mutable QHash<QString, QPair<QImage, QRegion>> shapes_;  // by pose and mouth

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
