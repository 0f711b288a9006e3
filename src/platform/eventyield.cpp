#include "platform/eventyield.h"

#include <dlfcn.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QList>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace platform::eventyield {

namespace {

// The few calls of the glib main loop that Qt's own dispatcher runs on. They
// are looked up in the running process: where Qt was built without glib the
// dispatcher is another one and every yield is a full pass.
struct GlibLoop {
  using Context = void;
  Context* (*contextDefault)() = nullptr;
  int (*acquire)(Context*) = nullptr;
  int (*prepare)(Context*, int*) = nullptr;
  void (*release)(Context*) = nullptr;

  GlibLoop() {
    contextDefault = reinterpret_cast<Context* (*)()>(dlsym(RTLD_DEFAULT, "g_main_context_default"));
    acquire = reinterpret_cast<int (*)(Context*)>(dlsym(RTLD_DEFAULT, "g_main_context_acquire"));
    prepare = reinterpret_cast<int (*)(Context*, int*)>(dlsym(RTLD_DEFAULT, "g_main_context_prepare"));
    release = reinterpret_cast<void (*)(Context*)>(dlsym(RTLD_DEFAULT, "g_main_context_release"));
  }
  bool usable() const { return contextDefault && acquire && prepare && release; }

  // Asks every source of the main thread's context whether it is ready without
  // polling: posted events, due timers and queued window-system events answer
  // from memory. Unknown (true) when the context belongs to another thread.
  bool Pending() const {
    Context* context = contextDefault();
    if (!acquire(context)) return true;
    int priority = 0;
    const bool ready = prepare(context, &priority) != 0;
    release(context);
    return ready;
  }
};

// The glib loop when this thread's dispatcher is Qt's glib dispatcher on the
// default context (the main thread's); nothing otherwise.
const GlibLoop* CheapCheck() {
  static const GlibLoop loop;
  if (!loop.usable()) return nullptr;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || app->thread() != QThread::currentThread()) return nullptr;
  static QPointer<QAbstractEventDispatcher> known;
  static bool glib = false;
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  if (dispatcher != known) {
    known = dispatcher;
    glib = dispatcher && dispatcher->inherits("QEventDispatcherGlib");
  }
  return glib ? &loop : nullptr;
}

// The yields running now, innermost last (the main thread's only): true for a wait.
QList<bool>& Open() {
  static QList<bool> open;
  return open;
}

// The Hold scopes open now.
int& OpenHolds() {
  static int holds = 0;
  return holds;
}

// A pass runs the loop once, or with `untilIdle` again and again until nothing is left to run (half a
// second at most, for sources that never rest): one turn of the glib loop runs only the most urgent of the
// sources that are ready, and the window system's queue may wait behind the others.
// With `allRead`, idle is not enough: the pass goes on until it is true (within the same bound), waking
// for each event that comes.
void Pass(bool wait, QEventLoop::ProcessEventsFlags flags = QEventLoop::ExcludeUserInputEvents, bool untilIdle = false,
          const std::function<bool()>& allRead = {}) {
  if (!QCoreApplication::instance() || (!wait && OpenHolds() > 0)) return;
  struct Opened {
    explicit Opened(bool wait) { Open().append(wait); }
    ~Opened() { Open().removeLast(); }
  } opened(wait);
  constexpr int kIdleBoundMs = 500;
  if (!untilIdle) return QCoreApplication::processEvents(flags);
  const QDeadlineTimer bound(kIdleBoundMs);
  QCoreApplication::processEvents(flags, kIdleBoundMs);
  if (!allRead || allRead()) return;
  QTimer wake;  // ends the wait at the bound
  wake.setSingleShot(true);
  wake.start(int(bound.remainingTime()));
  while (!allRead() && !bound.hasExpired()) {
    QCoreApplication::processEvents(flags | QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents(flags, int(bound.remainingTime()));
  }
}

// Eats the input the window system delivers while it is installed on the
// application; a key's shortcut check is answered "taken", so no shortcut fires.
// Only the input the passing yields kept back is meant. With a moment it alone
// tells that input, wherever it is delivered (a box opened in the pass may run
// its own loop before the kept input comes). Without one, none inside an event
// loop opened meanwhile (a box's or a menu's own) and none to an object shown
// since the drop began or inside one (a box opened by a timer of the pass).
class InputEater : public QObject {
 public:
  explicit InputEater(const InputMoment& moment)
      : level_(QThread::currentThread()->loopLevel()), moment_(moment) {}
  bool eventFilter(QObject* receiver, QEvent* e) override {
    if (e->type() == QEvent::Show) {
      shown_.append(receiver);
      return false;
    }
    const bool input = e->type() == QEvent::ShortcutOverride || (e->spontaneous() && e->isInputEvent());
    if (!input) return false;
    if (moment_.madeBefore) {
      if (!moment_.madeBefore(e)) return false;
    } else if (QThread::currentThread()->loopLevel() != level_ || ShownSince(receiver)) {
      return false;
    }
    if (e->type() == QEvent::ShortcutOverride) e->accept();
    return true;
  }

 private:
  bool ShownSince(const QObject* receiver) const {
    for (const QObject* o = receiver; o; o = o->parent())
      if (std::any_of(shown_.begin(), shown_.end(), [o](const QPointer<QObject>& s) { return s == o; })) return true;
    return false;
  }
  const int level_;
  const InputMoment& moment_;
  QList<QPointer<QObject>> shown_;
};

}  // namespace

Hold::Hold() : scope_(OpenHolds()) {}

void YieldToEventLoop() { Pass(false); }

void WaitTurn() { Pass(true); }

void DropKeptInput(const InputMoment& moment) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || OpenHolds() > 0) return;
  InputEater eater(moment);
  app->installEventFilter(&eater);
  Pass(false, QEventLoop::AllEvents, true, moment.allRead);
  app->removeEventFilter(&eater);
}

int OpenYields() { return int(Open().size()); }

bool OnlyPassingSince(int depth) {
  const QList<bool>& open = Open();
  if (depth < 0 || depth >= open.size()) return false;
  for (qsizetype i = depth; i < open.size(); ++i)
    if (open[i]) return false;
  return true;
}

void YieldIfPending() {
  if (!QCoreApplication::instance() || OpenHolds() > 0) return;
  const GlibLoop* glib = CheapCheck();
  if (!glib || glib->Pending()) YieldToEventLoop();
}

}  // namespace platform::eventyield
