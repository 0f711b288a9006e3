#include "assistant/agent.h"

#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

#include "assistant/animations.h"
#include "assistant/characterwindow.h"
#include "platform/eventyield.h"

namespace tavrin::assistant {

namespace {

constexpr int kUnknownAnimationMs = 300;
constexpr int kMoveMs = 300;
constexpr int kBalloonLingerMs = 1500;
constexpr int kBoxWaitMs = 100;
constexpr int kPlaceRetryMs = 20;
constexpr int kPlaceWaitMs = 1500;  // a page that has not come to the front by then will not

}  // namespace

void CommandMenu::Add(const QString& name, const QString& caption, const QString& voice, bool enabled, bool visible) {
  const MenuCommand c{name, caption, voice, enabled, visible};
  for (MenuCommand& item : items_) {
    if (item.name == name) {
      item = c;
      return;
    }
  }
  items_.append(c);
}

void CommandMenu::Remove(const QString& name) {
  items_.removeIf([&](const MenuCommand& c) { return c.name == name; });
}

AssistantAgent::AssistantAgent(std::unique_ptr<Voice> voice, Timing timing)
    : voice_(std::move(voice)), timing_(timing), silent_(!voice_) {
  step_.setSingleShot(true);
  watchdog_.setSingleShot(true);
  connect(&step_, &QTimer::timeout, this, [this] {
    if (stepFn_) (this->*stepFn_)();
  });
  connect(&watchdog_, &QTimer::timeout, this, &AssistantAgent::OnVoiceFailed);
  boxWait_.setSingleShot(true);
  connect(&boxWait_, &QTimer::timeout, this, &AssistantAgent::Kick);
  if (voice_) {
    connect(voice_.get(), &Voice::Done, this, &AssistantAgent::OnVoiceDone);
    connect(voice_.get(), &Voice::Failed, this, &AssistantAgent::OnVoiceFailed);
  }
  window_ = new CharacterWindow;
  connect(window_, &CharacterWindow::Clicked, this, [this](int button) { Raise(Event::Click, button); });
  connect(window_, &CharacterWindow::DragStarted, this, [this] { Raise(Event::DragStart); });
  connect(window_, &CharacterWindow::DragFinished, this, [this] {
    window_->move(Clamp(window_->pos()));
    Raise(Event::DragComplete);
  });
  connect(window_, &CharacterWindow::MenuWanted, this, &AssistantAgent::OpenMenu);
}

AssistantAgent::~AssistantAgent() {
  // Nothing may wait on a character that is gone: raise what is on its way
  // and finish what is pending, now.
  while (!pending_.empty()) DeliverNext();
  CompleteAll(true);
  delete window_;
}

void AssistantAgent::SetAnchor(QWidget* window) {
  anchor_ = window;
  window_->SetOwner(window);
}

int AssistantAgent::Queue(Request r) {
  r.id = ++lastRequest_;
  r.holds = holdForBoxes_;
  queue_.push_back(std::move(r));
  Kick();
  return lastRequest_;
}

int AssistantAgent::Speak(const QString& text) {
  Request r;
  r.kind = Kind::Speak;
  r.text = text;
  r.segments = ParseSpeech(text);
  return Queue(std::move(r));
}

int AssistantAgent::Think(const QString& text) {
  Request r;
  r.kind = Kind::Think;
  r.text = text;
  return Queue(std::move(r));
}

int AssistantAgent::PlayAnimation(const QString& animation) {
  Request r;
  r.kind = Kind::Play;
  r.text = animation;
  return Queue(std::move(r));
}

int AssistantAgent::ShowCharacter() { return Queue(Request{0, Kind::Show, {}, {}, {}, {}, {}}); }
int AssistantAgent::HideCharacter() { return Queue(Request{0, Kind::Hide, {}, {}, {}, {}, {}}); }
int AssistantAgent::MoveTo(int x, int y) { return Queue(Request{0, Kind::MoveTo, {}, {}, QPoint(x, y), {}, {}}); }
int AssistantAgent::GestureAt(int x, int y) { return Queue(Request{0, Kind::GestureAt, {}, {}, QPoint(x, y), {}, {}}); }
int AssistantAgent::MoveTo(Place where, const QString& label, Clear keepClear) {
  Request r{0, Kind::MoveTo, {}, {}, {}, std::move(where), label};
  r.keepClear = std::move(keepClear);
  return Queue(std::move(r));
}
int AssistantAgent::GestureAt(Place where, const QString& label) {
  return Queue(Request{0, Kind::GestureAt, {}, {}, {}, std::move(where), label});
}
QSize AssistantAgent::Size() const { return window_->size(); }

void AssistantAgent::Kick() {
  if (kicked_ || current_ || queue_.empty()) return;
  kicked_ = true;
  QMetaObject::invokeMethod(this, &AssistantAgent::Advance, Qt::QueuedConnection);
}

void AssistantAgent::Advance() {
  kicked_ = false;
  if (current_ || queue_.empty()) return;
  if (WaitsForABox(queue_.front())) return boxWait_.start(kBoxWaitMs);
  if (WaitsForItsPlace(queue_.front())) return boxWait_.start(kPlaceRetryMs);
  current_ = std::move(queue_.front());
  queue_.pop_front();
  Raise(Event::Start, current_->id);
  Perform();
}

// A held request waits while a question is open. While a file picker is
// open it waits too, once the character has said the line that asks the user
// to choose (the first line without bookmarks since the picker opened): what
// comes after the choice acts on the page the picker covers.
bool AssistantAgent::WaitsForABox(const Request& r) {
  if (!r.holds) return false;
  if (OpenQuestionBox()) return true;
  QWidget* picker = OpenFilePicker();
  if (!picker) return false;
  if (pickerAskedFor_ == picker) return true;
  const bool acts = std::any_of(r.segments.begin(), r.segments.end(),
                                [](const Segment& s) { return s.kind == Segment::Kind::Bookmark; });
  if (r.kind == Kind::GestureAt || acts) return true;
  if (r.kind == Kind::Speak) pickerAskedFor_ = picker;
  return false;
}

// A move's place is found once the events already raised have been handled
// (a bookmark of the line before turns the page the move is for, and a page
// made on first need is laid out by then); a place still unknown is asked
// again for a while, then must be answered.
bool AssistantAgent::WaitsForItsPlace(Request& r) {
  if (!r.where) return false;
  if (!placeWait_.isValid()) placeWait_.start();
  const bool overdue = placeWait_.elapsed() >= kPlaceWaitMs;
  if (!overdue && (!pending_.empty() || HoldBack())) return true;
  const std::optional<QPoint> at = r.where(overdue);
  if (!at) return true;
  r.at = *at;
  r.where = nullptr;
  placeWait_.invalidate();
  return false;
}

void AssistantAgent::After(int ms, void (AssistantAgent::*step)()) {
  stepFn_ = step;
  step_.start(ms);
}

void AssistantAgent::Perform() {
  Request& r = *current_;
  const QString beside = r.label.isEmpty() ? QString() : QStringLiteral(" beside ") + r.label;
  switch (r.kind) {
    case Kind::Speak:
      // Hidden speech is neither voiced nor shown, and its bookmarks are not performed.
      if (!visible_) return After(0, &AssistantAgent::Finish);
      Note(QStringLiteral("speak ") + r.text);
      segment_ = 0;
      window_->StartWords();
      return After(0, &AssistantAgent::NextSegment);
    case Kind::Think:
      if (!visible_) return After(0, &AssistantAgent::Finish);
      Note(QStringLiteral("think ") + r.text);
      window_->ShowThought(r.text);
      return After(Ms(ReadingMs(r.text)), &AssistantAgent::FinishThought);
    case Kind::Play:
      if (!visible_) return After(0, &AssistantAgent::Finish);
      return Animate(r.text);
    case Kind::Show:
      visible_ = true;
      Note(QStringLiteral("show"));
      window_->move(Clamp(window_->pos()));
      window_->Appear();
      Raise(Event::Shown);
      return After(Ms(Transition(QStringLiteral("Showing"))), &AssistantAgent::Finish);
    case Kind::Hide:
      visible_ = false;
      Note(QStringLiteral("hide"));
      Raise(Event::Hidden);
      if (!window_->isVisible()) return After(0, &AssistantAgent::FinishHide);
      return After(Ms(Transition(QStringLiteral("Hiding"))), &AssistantAgent::FinishHide);
    case Kind::MoveTo: {
      const QPoint to = Clamp(r.at);
      Note(QStringLiteral("move %1,%2").arg(to.x()).arg(to.y()) + beside);
      window_->SetKeepClear(r.keepClear);
      const int ms = visible_ ? Ms(kMoveMs) : 0;
      // The stage taken once a move: the walk's way is checked against it, and its end where the way crosses a page.
      window_->Glide(to, ms, ms > 0 ? StageOf(anchor_) : Stage{});
      return After(ms, &AssistantAgent::Finish);
    }
    case Kind::GestureAt: {
      if (!visible_) return After(0, &AssistantAgent::Finish);
      if (!beside.isEmpty()) Note(QStringLiteral("gesture towards ") + r.label);
      const QPoint d = r.at - window_->geometry().center();
      const char* name = std::abs(d.x()) >= std::abs(d.y()) ? (d.x() >= 0 ? "GestureRight" : "GestureLeft")
                                                            : (d.y() >= 0 ? "GestureDown" : "GestureUp");
      return Animate(QString::fromLatin1(name));
    }
  }
}

void AssistantAgent::Animate(const QString& name) {
  QList<Frame> frames = AnimationFrames(name);
  if (frames.isEmpty()) {
    // An unknown animation shows the rest pose briefly and completes.
    Note(QStringLiteral("play ") + name + QStringLiteral(" (unknown)"));
    frames = {Frame{QString::fromLatin1(kRestPose), kUnknownAnimationMs}};
  } else {
    Note(QStringLiteral("play ") + name);
  }
  int total = 0;
  for (const Frame& f : frames) total += f.ms;
  window_->PlayFrames(frames);
  After(Ms(total), &AssistantAgent::Finish);
}

void AssistantAgent::NextSegment() {
  if (!current_) return;
  const Request& r = *current_;
  if (segment_ >= r.segments.size()) {
    window_->SetTalking(false);
    window_->EndWords(Ms(kBalloonLingerMs));
    return Finish();
  }
  const Segment& s = r.segments[segment_++];
  switch (s.kind) {
    case Segment::Kind::Bookmark:
      Raise(Event::Bookmark, s.value);
      return After(0, &AssistantAgent::NextSegment);
    case Segment::Kind::Pause:
      window_->SetTalking(false);
      return After(Ms(s.value), &AssistantAgent::NextSegment);
    case Segment::Kind::Words:
      window_->AddWords(s);
      Note(QStringLiteral("say ") + s.spoken);
      if (s.spoken.trimmed().isEmpty()) return After(0, &AssistantAgent::NextSegment);
      window_->SetTalking(true);
      if (silent_) return After(Ms(ReadingMs(s.spoken)), &AssistantAgent::NextSegment);
      awaitingVoice_ = true;
      // A voice that has not finished long after its text should have been
      // said is taken as lost.
      watchdog_.start(3 * ReadingMs(s.spoken) + voiceGraceMs_);
      saying_.start();
      voice_->Say(s.spoken);
      return;
  }
}

void AssistantAgent::OnVoiceDone() {
  if (!awaitingVoice_) return;
  awaitingVoice_ = false;
  watchdog_.stop();
  NextAfterReadingTime();
}

void AssistantAgent::NextAfterReadingTime() {
  // The words stay their reading time whatever the voice reports: one with
  // no sound device to play on says it is done, or fails, at once.
  const int left = current_ && segment_ > 0 ? Ms(ReadingMs(current_->segments[segment_ - 1].spoken)) - int(saying_.elapsed()) : 0;
  After(std::max(0, left), &AssistantAgent::NextSegment);
}

void AssistantAgent::OnVoiceFailed() {
  // Silent for the rest of the run; the speech goes on in its balloon and no
  // box interrupts the user.
  if (!silent_) Note(QStringLiteral("voice lost"));
  silent_ = true;
  watchdog_.stop();
  if (voice_) voice_->Stop();
  if (!awaitingVoice_) return;
  awaitingVoice_ = false;
  NextAfterReadingTime();
}

int AssistantAgent::Transition(const QString& name) {
  const QList<Frame> frames = AnimationFrames(name);
  window_->PlayFrames(frames);
  int total = 0;
  for (const Frame& f : frames) total += f.ms;
  return total;
}

void AssistantAgent::FinishHide() {
  window_->Vanish();
  Finish();
}

void AssistantAgent::FinishThought() {
  window_->EndThought();
  Finish();
}

void AssistantAgent::Finish() {
  if (!current_) return;
  const int id = current_->id;
  current_.reset();
  Raise(Event::Complete, id);
  Kick();
}

void AssistantAgent::CompleteAll(bool direct) {
  step_.stop();
  boxWait_.stop();
  placeWait_.invalidate();
  watchdog_.stop();
  if (awaitingVoice_ && voice_) voice_->Stop();
  awaitingVoice_ = false;
  if (current_) {
    if (current_->kind == Kind::Hide) window_->Vanish();
    const int id = current_->id;
    current_.reset();
    Raise(Event::Complete, id, {}, direct);
  }
  while (!queue_.empty()) {
    const int id = queue_.front().id;
    queue_.pop_front();
    Raise(Event::Start, id, {}, direct);
    Raise(Event::Complete, id, {}, direct);
  }
}

void AssistantAgent::Stop() {
  Note(QStringLiteral("stop"));
  // A bookmark said but not yet handed over belongs to the speech stopped:
  // it would still turn a page or set a value of what was left unsaid.
  std::erase_if(pending_, [](const Pending& p) { return p.event == Event::Bookmark; });
  CompleteAll(false);
  window_->Halt();
}

void AssistantAgent::OpenMenu(const QPoint& globalPos) {
  auto* menu = new QMenu;
  menu->setAttribute(Qt::WA_DeleteOnClose);
  if (commands_.Visible) {
    for (const MenuCommand& c : commands_.Items()) {
      if (!c.visible) continue;
      QAction* a = menu->addAction(c.caption);
      a->setEnabled(c.enabled);
      const QString name = c.name;
      connect(a, &QAction::triggered, this, [this, name] { Raise(Event::Command, 0, name); });
    }
    if (!menu->isEmpty()) menu->addSeparator();
  }
  // The layer's own "Hide" comes last: it stops the queue, then hides.
  connect(menu->addAction(QStringLiteral("Hide")), &QAction::triggered, this, [this] {
    Stop();
    HideCharacter();
  });
  window_->PopUp(menu, globalPos);
}

QRect AssistantAgent::ScreenArea() const {
  QWidget* window = anchor_ ? anchor_.data() : QApplication::activeWindow();
  QScreen* screen = window ? window->screen() : nullptr;
  if (!screen) screen = QApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QPoint AssistantAgent::Clamp(QPoint p) const {
  const QRect area = ScreenArea();
  const QSize size = window_->size();
  p.setX(std::clamp(p.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
  p.setY(std::clamp(p.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
  return p;
}

int AssistantAgent::ReadingMs(const QString& text) {
  // About fourteen characters a second, and never too short to read.
  return std::max(600, int(text.size()) * 70);
}

void AssistantAgent::Raise(Event e, int value, const QString& name, bool direct) {
  if (direct) return Deliver(e, value, name);
  pending_.push_back(Pending{e, value, name});
  PostDelivery();
}

void AssistantAgent::PostDelivery() {
  QMetaObject::invokeMethod(this, &AssistantAgent::DeliverNext, Qt::QueuedConnection);
}

// A handler still busy with its own work (yielding in passing, no box opened
// since it began) has the next event come after it, as it would without the
// yield: a bookmark's page load finishes before the next bookmark or the
// sentence's end is handled. A handler that waits gets it at once.
bool AssistantAgent::HoldBack() const {
  if (delivering_.empty()) return false;
  const Delivery& d = delivering_.back();
  return platform::eventyield::OnlyPassingSince(d.yields) && QApplication::activeModalWidget() == d.box;
}

void AssistantAgent::DeliverNext() {
  if (pending_.empty()) return;
  if (HoldBack()) return PostDelivery();  // asks again at the next pass
  const Pending p = pending_.front();
  pending_.pop_front();
  // A delivery posted before the current round of posted events does not run
  // in a loop nested in it (a handler's wait), so the next event gets a fresh
  // one; whichever runs first delivers it, the other finds nothing.
  if (!pending_.empty()) PostDelivery();
  struct Running {
    std::vector<Delivery>& all;
    ~Running() { all.pop_back(); }
  } running{delivering_};
  delivering_.push_back({platform::eventyield::OpenYields(), QApplication::activeModalWidget()});
  Deliver(p.event, p.value, p.name);
}

void AssistantAgent::Deliver(Event e, int value, const QString& name) {
  switch (e) {
    case Event::Start:
      Note(QStringLiteral("start %1").arg(value));
      emit RequestStart(value);
      break;
    case Event::Complete:
      lastCompleted_ = std::max(lastCompleted_, value);
      Note(QStringLiteral("complete %1").arg(value));
      emit RequestComplete(value);
      break;
    case Event::Bookmark:
      Note(QStringLiteral("bookmark %1").arg(value));
      emit Bookmark(value);
      break;
    case Event::Click:
      Note(QStringLiteral("click %1").arg(value));
      emit Click(value);
      break;
    case Event::DragStart:
      Note(QStringLiteral("drag start"));
      emit DragStart();
      break;
    case Event::DragComplete:
      Note(QStringLiteral("drag complete"));
      emit DragComplete();
      break;
    case Event::Shown:
      Note(QStringLiteral("event show"));
      emit CharacterShown();
      break;
    case Event::Hidden:
      Note(QStringLiteral("event hide"));
      emit CharacterHidden();
      break;
    case Event::Command:
      Note(QStringLiteral("command ") + name);
      emit Command(name);
      break;
  }
}

}  // namespace tavrin::assistant
