#include "app/workerprocess.h"

#include "app/descriptorpassing.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHash>
#include <QSet>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace tavrin {

namespace {

InProcessWork inProcess = nullptr;

QString& NamedWorker() {
  static QString named;
  return named;
}

// A write to a worker that has ended must not end the program: the signal
// the system sends for it is held back and taken, the failure left to the
// caller.
ssize_t WriteWithoutSignal(int fd, const char* bytes, size_t count) {
  sigset_t broken, before;
  sigemptyset(&broken);
  sigaddset(&broken, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &broken, &before);
  const ssize_t n = write(fd, bytes, count);
  const int error = errno;
  if (n < 0 && error == EPIPE) {
    const timespec now{};
    sigtimedwait(&broken, nullptr, &now);
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  errno = error;
  return n;
}

// The C library's own declaration is not usable from C++ here (glibc 2.36).
int KillByHandle(int handle) { return int(syscall(SYS_pidfd_send_signal, handle, SIGKILL, nullptr, 0)); }

// Whatever has happened on `fd` without waiting: its other end closed, bytes to
// read, or an error.
bool Stirred(int fd) {
  pollfd one{fd, POLLIN, 0};
  return fd >= 0 && poll(&one, 1, 0) > 0 && one.revents != 0;
}

}  // namespace

ForkedWorker::ForkedWorker(int input, QObject* parent) : QObject(parent), input_(input) {}

ForkedWorker::~ForkedWorker() {
  CloseInput();
  if (handle_ >= 0) close(handle_);
}

void ForkedWorker::Write(const QByteArray& bytes) {
  unwritten_.append(bytes);
  Flush();
}

void ForkedWorker::EndInput() {
  endInput_ = true;
  Flush();
}

void ForkedWorker::Flush() {
  while (input_ >= 0 && written_ < unwritten_.size()) {
    const ssize_t n = WriteWithoutSignal(input_, unwritten_.constData() + written_, size_t(unwritten_.size() - written_));
    if (n > 0) {
      written_ += n;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!writable_) {
        writable_ = new QSocketNotifier(input_, QSocketNotifier::Write, this);
        connect(writable_, &QSocketNotifier::activated, this, &ForkedWorker::Flush);
      }
      writable_->setEnabled(true);
      return;
    } else {
      // The worker has gone: its answer's pipe ends, which says so.
      CloseInput();
    }
  }
  unwritten_.clear();
  written_ = 0;
  if (writable_) writable_->setEnabled(false);
  if (endInput_) CloseInput();
}

void ForkedWorker::CloseInput() {
  delete writable_;
  writable_ = nullptr;
  if (input_ >= 0) close(input_);
  input_ = -1;
}

void ForkedWorker::Kill() {
  killed_ = true;
  // Killed before its pipes close: a worker that saw them close first would
  // end of its own, which is not the window's stop.
  if (handle_ >= 0) KillByHandle(handle_);
  CloseInput();
  // One the template has not answered for yet waits for its answer.
  if (replied_) deleteLater();
}

void ForkedWorker::Forked(int pid, int handle) {
  replied_ = true;
  pid_ = pid;
  handle_ = handle;
  if (killed_) Kill();
  // None forked: its answer's pipe has no writer left, which ends the job.
  if (handle_ < 0) CloseInput();
}

void ForkedWorker::Orphaned() {
  if (handle_ >= 0) KillByHandle(handle_);
  orphaned_ = true;
}

void ForkedWorker::Crashed() { crashed_ = true; }

qint64 ForkedWorker::Unread() const {
  int inPipe = 0;
  if (input_ < 0 || ioctl(input_, FIONREAD, &inPipe) != 0) inPipe = 0;
  return qint64(inPipe) + (unwritten_.size() - written_);
}

bool ForkedWorker::ended() const { return orphaned_ || (replied_ && handle_ < 0) || Stirred(handle_); }

void FillSpares();

// The worker's template: started once while runs are kept warm, in the
// pages' font, it gets ready as a worker does, says so, and forks each
// worker from then on, ready at once. Until it has said so, workers are
// started on their own; a program that ends before it says so is no
// template, and is not started as one again.
struct WorkerTemplate {
  enum class State { None, GettingReady, Serving };
  static inline State state = State::None;
  static inline QSet<QString> noTemplate;
  static inline QHash<QString, int> endedBeforeReady;
  static inline QPointer<QProcess> process;
  static inline int socket = -1;
  static inline QPointer<QSocketNotifier> replies;
  static inline QString program, font;
  static inline QList<ForkedWorker*> asked;  // in the order asked, each until its answer
  static inline QList<QPointer<ForkedWorker>> forkedFromThis;
  static inline bool endWhenIdle = false;

  // No run keeps workers ahead any more: it ends once no worker of its is at
  // work (each would die with it).
  static void Release() {
    endWhenIdle = true;
    EndIfIdle();
  }
  static void EndIfIdle() {
    if (endWhenIdle && std::none_of(forkedFromThis.cbegin(), forkedFromThis.cend(),
                                    [](const QPointer<ForkedWorker>& f) { return f && !f->killed(); }))
      End(false);
  }

  // An end the event loop has not seen yet is seen now: no worker is asked
  // of a template that has gone, and none of its workers is given a job.
  static void See() {
    if (Stirred(socket)) Read();
  }

  // A worker asked of it whose pipes have ended (or whose job's wall clock
  // has passed) before it said it forked one, what it has said read first:
  // it dropped or never took the request, and is ended.
  static void Dropped(const ForkedWorker* forked) {
    See();
    if (asked.contains(forked)) End(true);
  }

  // Started unless it runs (or cannot be), and how it stands.
  static State Start(const QString& pagesFont) {
    endWhenIdle = false;
    See();
    if (process && socket >= 0 && program == WorkerProgram() && Stamp(program) == stamp) return state;
    End(false);
    if (const QFileInfo file(WorkerProgram()); !file.isFile() || !file.isExecutable() || noTemplate.contains(file.filePath()))
      return state;
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return state;
    fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    program = WorkerProgram();
    stamp = Stamp(program);
    font = pagesFont;
    Watch();
    process = new QProcess(QCoreApplication::instance());
    process->setProgram(program);
    QStringList arguments{QLatin1String(kWorkerTemplateArgument)};
    if (!font.isEmpty()) arguments << QStringLiteral("--font") << font;
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // Every symbol of its libraries bound as it starts, once: bound lazily,
    // each worker would bind them again and write (copy) the tables that hold them.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_BIND_NOW"), QStringLiteral("1"));
    process->setProcessEnvironment(environment);
    const int theirs = ends[1];
    process->setChildProcessModifier([theirs] { dup2(theirs, STDIN_FILENO); });
    QObject::connect(process, &QProcess::finished, process, [] { End(true); });
    process->start(QIODevice::ReadOnly);
    close(ends[1]);
    socket = ends[0];
    replies = new QSocketNotifier(socket, QSocketNotifier::Read, process);
    QObject::connect(replies, &QSocketNotifier::activated, [] { Read(); });
    state = State::GettingReady;
    return state;
  }

  // A worker with its jobs' pipe and its answers' pipe, or none when the
  // template cannot be asked.
  static WorkerRun::Worker Fork() {
    WorkerRun::Worker worker;
    if (socket < 0 || state != State::Serving) return worker;
    int jobs[2], answers[2];
    if (pipe2(jobs, O_CLOEXEC) != 0) return worker;
    if (pipe2(answers, O_CLOEXEC) != 0) {
      close(jobs[0]);
      close(jobs[1]);
      return worker;
    }
    const char ask = 'F';
    const int theirs[2] = {jobs[0], answers[1]};
    const bool sent = SendRecord(socket, &ask, 1, theirs, 2);
    close(jobs[0]);
    close(answers[1]);
    if (!sent) {
      close(jobs[1]);
      close(answers[0]);
      return worker;
    }
    fcntl(jobs[1], F_SETFL, fcntl(jobs[1], F_GETFL) | O_NONBLOCK);
    fcntl(answers[0], F_SETFL, fcntl(answers[0], F_GETFL) | O_NONBLOCK);
    auto* forked = new ForkedWorker(jobs[1], QCoreApplication::instance());
    asked.append(forked);
    AwaitForks();
    forkedFromThis.removeAll(nullptr);
    forkedFromThis.append(forked);
    worker.forked = forked;
    worker.program = program;
    worker.answer = answers[0];
    worker.readable = new QSocketNotifier(answers[0], QSocketNotifier::Read, forked);
    return worker;
  }

  // The template's answers, each for the oldest worker asked for; anything
  // else from it, or its end, ends it.
  static void Read() {
    for (;;) {
      qint32 pid = 0;
      int handle = -1;
      const ssize_t n = ReceiveRecord(socket, &pid, sizeof pid, &handle, 1);
      if (n == -1 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      const bool whole = n == sizeof pid;
      if (whole && handle < 0 && pid == kWorkerTemplateReady && state == State::GettingReady) {
        state = State::Serving;
        endedBeforeReady.remove(program);
        // Not from here: this may be read while the places are being filled.
        QMetaObject::invokeMethod(QCoreApplication::instance(), &FillSpares, Qt::QueuedConnection);
        continue;
      }
      // A worker of its crashed, and it ends: that worker's job is lost, the
      // others' are given again.
      if (whole && handle < 0 && pid < 0 && state == State::Serving) {
        for (const QPointer<ForkedWorker>& forked : std::as_const(forkedFromThis))
          if (forked && forked->pid() == -qint64(pid)) forked->Crashed();
        continue;
      }
      if (!whole || asked.isEmpty() || (pid > 0) != (handle >= 0)) {
        if (handle >= 0) close(handle);
        return End(true);
      }
      asked.takeFirst()->Forked(pid, handle);
      // It answers in turn: the next is given the whole bound from now.
      ForkBound().stop();
      AwaitForks();
    }
  }

  // A template that has not answered a fork within a short bound (stopped,
  // or stuck) is ended: the jobs of the workers asked of it go to workers
  // started for them rather than wait for their wall clock.
  static constexpr int kForkAnswerMs = 2000;
  static QTimer& ForkBound() {
    static QTimer* bound = [] {
      auto* timer = new QTimer(QCoreApplication::instance());
      timer->setSingleShot(true);
      QObject::connect(timer, &QTimer::timeout, [] {
        See();
        if (!asked.isEmpty()) End(true);
      });
      return timer;
    }();
    return *bound;
  }
  // The bound counts from the oldest fork asked since the last answer.
  static void AwaitForks() {
    if (asked.isEmpty()) ForkBound().stop();
    else if (!ForkBound().isActive()) ForkBound().start(kForkAnswerMs);
  }

  // What tells the worker file apart from one put in its place (an update):
  // its file's identity and its time of change.
  static QByteArray Stamp(const QString& path) {
    struct stat file {};
    if (stat(QFile::encodeName(path).constData(), &file) != 0) return {};
    return QByteArray::number(quint64(file.st_dev)) + ':' + QByteArray::number(quint64(file.st_ino)) + ':' +
           QByteArray::number(qint64(file.st_mtim.tv_sec)) + '.' + QByteArray::number(qint64(file.st_mtim.tv_nsec)) +
           ':' + QByteArray::number(qint64(file.st_size));
  }
  static inline QByteArray stamp;
  // Watched while it serves: a template of a file that has changed ends at
  // once, and the places are filled from a fresh one.
  static void Watch() {
    static QFileSystemWatcher* watcher = [] {
      auto* w = new QFileSystemWatcher(QCoreApplication::instance());
      QObject::connect(w, &QFileSystemWatcher::fileChanged, [](const QString& path) {
        if (path != program || !process || Stamp(path) == stamp) return;
        End(false);
        QMetaObject::invokeMethod(QCoreApplication::instance(), &FillSpares, Qt::QueuedConnection);
      });
      return w;
    }();
    if (!watcher->files().isEmpty()) watcher->removePaths(watcher->files());
    watcher->addPath(program);
  }

  // Its workers go with it: those it has forked die with it, those it has
  // not answered for are never forked (their pipes close with its socket).
  // `ofItself`: it ended or answered out of turn, not ended by the window.
  static void End(bool ofItself) {
    // Twice in a row: a template killed as it got ready is not taken for a
    // program that cannot be one.
    if (ofItself && state == State::GettingReady && ++endedBeforeReady[program] >= 2) noTemplate.insert(program);
    state = State::None;
    endWhenIdle = false;
    for (ForkedWorker* forked : std::exchange(asked, {})) forked->Forked(0, -1);
    ForkBound().stop();
    // Each dies with it; killed now, so that none is taken for a job meanwhile.
    for (const QPointer<ForkedWorker>& forked : std::exchange(forkedFromThis, {}))
      if (forked) forked->Orphaned();
    // Maybe called from its own signal: it goes once that is done.
    if (QSocketNotifier* notifier = replies) {
      notifier->setEnabled(false);
      notifier->deleteLater();
    }
    if (socket >= 0) close(socket);
    socket = -1;
    if (QProcess* ending = process) {
      process = nullptr;
      ending->disconnect();
      if (ending->state() == QProcess::NotRunning) {
        ending->deleteLater();
      } else {
        QObject::connect(ending, &QProcess::finished, ending, &QObject::deleteLater);
        ending->kill();
        // Reaped here, as a killed process ends at once: the last pane may
        // go as the event loop ends, which would leave it a zombie holding
        // its descriptor. One the system is slow to end is reaped by the loop.
        ending->waitForFinished(kReapMs);
      }
    }
  }
  static constexpr int kReapMs = 200;
};

// The workers started ahead, shared by every run kept warm, and how many such
// runs there are. Two: a page's job finds one ready, and so does the page
// clicked next or a second series of its pictures (its first goes on in the
// page's own worker).
struct WarmWorkers {
  static constexpr int kAhead = 2;
  static inline WorkerRun::Worker spares[kAhead];
  static inline int runs = 0;
  static inline QString font;  // the pages' font the next ones get ready in

  // Each that is missing or has ended is started again.
  static void StartSpares() {
    if (runs == 0 || inProcess) return;
    for (WorkerRun::Worker& spare : spares) {
      if (Ended(spare)) WorkerRun::Kill(spare, nullptr);
      if (spare.process || spare.forked) continue;
      // A template getting ready fills the places once it is.
      const WorkerTemplate::State stands = WorkerTemplate::Start(font);
      if (spare.process || spare.forked) continue;
      switch (stands) {
        case WorkerTemplate::State::Serving:
          spare = WorkerTemplate::Fork();
          break;
        case WorkerTemplate::State::GettingReady:
          continue;
        case WorkerTemplate::State::None:
          break;
      }
      if (!spare.forked) spare = WorkerRun::Launch();
    }
  }
  // A while after a job is done: a start holds the window a millisecond or
  // two, which an answer or a page's pictures coming meanwhile would wait for,
  // and a fork makes its pages its own while the page's worker is still at work.
  static constexpr int kStartAfterMs = 100;
  static void StartSoon() {
    static QTimer* soon = [] {
      auto* timer = new QTimer(QCoreApplication::instance());
      timer->setSingleShot(true);
      QObject::connect(timer, &QTimer::timeout, [] { StartSpares(); });
      return timer;
    }();
    if (!soon->isActive()) soon->start(kStartAfterMs);
  }
  // The longest waiting, when it is still waiting and is the worker the
  // program would start now.
  static WorkerRun::Worker Take() {
    WorkerTemplate::See();
    WorkerRun::Worker taken = spares[0];
    for (int i = 0; i + 1 < kAhead; ++i) spares[i] = spares[i + 1];
    spares[kAhead - 1] = {};
    if (taken.program != WorkerProgram() || Ended(taken)) WorkerRun::Kill(taken, nullptr);
    return taken;
  }
  // Gone, or not what a spare may be: a forked one that has ended or has
  // written while no job was given.
  static bool Ended(const WorkerRun::Worker& spare) {
    if (spare.process) return spare.process->state() == QProcess::NotRunning || HasEnded(spare.process->processId());
    if (spare.forked) {
      if (spare.forked->ended()) return true;
      if (!Stirred(spare.answer)) return false;
      WorkerTemplate::Dropped(spare.forked);
      return true;
    }
    return spare.answer >= 0;
  }
  // A worker that ended since the event loop last ran is still running for
  // its QProcess: the system knows better, and is asked without reaping it
  // (one already reaped, by Qt's own handler, is no child any more).
  static bool HasEnded(qint64 pid) {
    if (pid <= 0) return false;
    siginfo_t info{};
    if (waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return errno == ECHILD;
    return info.si_pid != 0;
  }
  static void KillAll() {
    for (WorkerRun::Worker& spare : spares) WorkerRun::Kill(spare, nullptr);
    WorkerTemplate::Release();
  }
};

void SetWorkInProcess(InProcessWork work) { inProcess = work; }

WorkerLimits DefaultWorkerLimits() {
#if defined(TAVRIN_SANITIZED)
  // The sanitizers' shadow memory is no heap the worker could bound, and
  // their work is several times slower.
  return {.cpuMs = 30000, .dataMiB = 0, .wallMs = 300000, .layoutMs = 0};
#else
  return {};
#endif
}

void SetWorkerProgram(const QString& path) { NamedWorker() = path; }

QString WorkerProgram() {
  if (!NamedWorker().isEmpty()) return NamedWorker();
  return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kWorkerName);
}

WorkerRun::WorkerRun(QObject* parent) : QObject(parent) {
  wall_.setSingleShot(true);
  connect(&wall_, &QTimer::timeout, this, [this] {
    // A started worker that has not taken its job yet gets as long again to
    // get ready, and then its job's whole wall clock.
    if (taking_.isActive() && !startedLate_) {
      startedLate_ = true;
      return wall_.start(wallMs_);
    }
    Fail();
  });
  taking_.setInterval(kTakingMs);
  connect(&taking_, &QTimer::timeout, this, &WorkerRun::Taking);
}

WorkerRun::~WorkerRun() {
  Stop();
  if (warm_ && --WarmWorkers::runs == 0) WarmWorkers::KillAll();
}

int WorkerRun::RunsKeptWarm() { return WarmWorkers::runs; }

void WorkerRun::KeepWarm(const QString& font) {
  if (!font.isEmpty()) WarmWorkers::font = font;
  if (!warm_) {
    warm_ = true;
    ++WarmWorkers::runs;
  }
  WarmWorkers::StartSpares();
}

void FillSpares() { WarmWorkers::StartSpares(); }

WorkerRun::Worker WorkerRun::Ready() {
  if (WarmWorkers::runs > 0 && !inProcess && WorkerTemplate::Start(WarmWorkers::font) == WorkerTemplate::State::Serving)
    if (Worker forked = WorkerTemplate::Fork(); forked.forked) return forked;
  return Launch();
}

QList<qint64> WorkerRun::ReadyProcessIds() {
  QList<qint64> ids;
  for (const Worker& spare : WarmWorkers::spares) {
    const qint64 id = ProcessId(spare);
    if (id <= 0) break;
    ids.append(id);
  }
  return ids;
}

qint64 WorkerRun::processId() const { return ProcessId(worker_); }

qint64 WorkerRun::ProcessId(const Worker& worker) {
  if (worker.process) return worker.process->processId();
  return worker.forked ? worker.forked->pid() : 0;
}

// Started with its standard output on a pipe of ours; it gets its job (and
// its limits) on its standard input when a run takes it.
WorkerRun::Worker WorkerRun::Launch() {
  Worker worker;
  // A program that cannot be run is not started at all: a QProcess that
  // fails to start leaves a descriptor of its own open (Qt 6.4).
  if (const QFileInfo program(WorkerProgram()); !program.isFile() || !program.isExecutable()) return worker;
  int ends[2], jobs[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return worker;
  if (pipe2(jobs, O_CLOEXEC) != 0) {
    close(ends[0]);
    close(ends[1]);
    return worker;
  }
  fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
  fcntl(jobs[1], F_SETFL, fcntl(jobs[1], F_GETFL) | O_NONBLOCK);
  worker.program = WorkerProgram();
  worker.process = new QProcess(QCoreApplication::instance());
  QProcess* process = worker.process;
  process->setProgram(worker.program);
  if (!WarmWorkers::font.isEmpty()) process->setArguments({QStringLiteral("--font"), WarmWorkers::font});
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  const int write = ends[1], read = jobs[0];
  process->setChildProcessModifier([write, read] {
    dup2(write, STDOUT_FILENO);
    dup2(read, STDIN_FILENO);
  });
  process->start(QIODevice::ReadOnly);
  close(ends[1]);
  close(jobs[0]);
  worker.answer = ends[0];
  worker.readable = new QSocketNotifier(ends[0], QSocketNotifier::Read, process);
  worker.jobs = new ForkedWorker(jobs[1], process);
  return worker;
}

// Killed at once; the process object is reaped once the system says the
// worker has ended, and belongs to the application meanwhile so that it goes
// at the end of the run even when no event loop runs again.
void WorkerRun::Kill(Worker& worker, QObject* owner) {
  delete worker.readable;
  // The worker is killed before its answer's pipe closes: one blocked
  // writing its answer would otherwise end of its own first.
  if (ForkedWorker* forked = worker.forked) forked->Kill();
  if (QProcess* process = worker.process) {
    if (owner) process->disconnect(owner);
    if (process->state() == QProcess::NotRunning) {
      process->deleteLater();
    } else {
      connect(process, &QProcess::finished, process, &QObject::deleteLater);
      // One that then fails to start says so instead of finishing.
      connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) process->deleteLater();
      });
      process->kill();
    }
  }
  if (ForkedWorker* jobs = worker.jobs) jobs->Kill();
  if (worker.answer >= 0) close(worker.answer);
  if (worker.forked) WorkerTemplate::EndIfIdle();
  worker = {};
}

void WorkerRun::Stop() {
  wall_.stop();
  taking_.stop();
  // The next job's worker gets ready (while any run is kept warm) once this one is done.
  if (worker_.process || worker_.forked) WarmWorkers::StartSoon();
  Kill(worker_, this);
  busy_ = false;
  inProcessSeries_ = false;
  headerRead_ = 0;
  expected_ = 0;
  answer_.clear();
  job_.clear();
}

void WorkerRun::Start(const QByteArray& request, const WorkerLimits& limits, Then then) {
  Stop();
  then_ = then;
  limits_ = limits;
  if (inProcess) {
    const QByteArray answer = inProcess(request);
    inProcessSeries_ = then == Then::Wait;
    emit finished(!answer.isEmpty(), answer);
    return;
  }
  worker_ = WarmWorkers::Take();
  if (!running()) worker_ = Ready();
  Begin(request, limits_);
}

void WorkerRun::Begin(const QByteArray& request, const WorkerLimits& limits) {
  busy_ = true;
  const int run = ++run_;
  if (!running()) {
    QMetaObject::invokeMethod(this, [this, run] { if (run == run_) Fail(); }, Qt::QueuedConnection);
    return;
  }
  connect(worker_.readable, &QSocketNotifier::activated, this, &WorkerRun::ReadAnswer);
  if (ForkedWorker* forked = worker_.forked) {
    // Its end shows as the end of its answer's pipe.
    Give(request, limits);
    if (then_ == Then::End) forked->EndInput();
    return;
  }
  QProcess* process = worker_.process;
  connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    // A failed write means the worker has ended; its end says how.
    if (error == QProcess::FailedToStart || error == QProcess::Crashed) Fail();
  });
  connect(process, &QProcess::finished, this, [this] {
    // Ended before its output was read to the end: all of it is in the pipe.
    if (Drain() == Read::Answered) return Answered();
    Fail();
  });
  if (process->state() == QProcess::NotRunning) {
    wall_.start(limits.wallMs);
    // It could not start (or has ended); that was said before this run listened.
    QMetaObject::invokeMethod(this, [this, run] { if (run == run_) Fail(); }, Qt::QueuedConnection);
    return;
  }
  // A worker kept for no other job sees its input end once it has taken its
  // job, and ends after its answer.
  Give(request, limits);
}

void WorkerRun::Next(const QByteArray& request, const WorkerLimits& limits) {
  if (!waiting()) return;
  if (inProcess) {
    const QByteArray answer = inProcess(request);
    emit finished(!answer.isEmpty(), answer);
    return;
  }
  busy_ = true;
  Give(request, limits);
}

// The job's limits, then its request, in one write: QProcess sends each
// written block on its own turn of the event loop. Its wall clock starts now.
void WorkerRun::Give(const QByteArray& request, const WorkerLimits& limits) {
  wall_.start(limits.wallMs);
  wallMs_ = limits.wallMs;
  answerBound_ = limits.answerBytes > 0 ? std::min(limits.answerBytes, kMaxWorkerAnswer) : kMaxWorkerAnswer;
  // Kept while a worker of the template's has it: see Fail.
  if (worker_.forked) {
    job_ = request;
    jobLimits_ = limits;
  }
  QByteArray given;
  given.reserve(kWorkerLimitsBytes + kFrameHeaderBytes + request.size());
  QDataStream(&given, QIODevice::WriteOnly) << quint32(std::max(limits.cpuMs, 0))
                                            << quint32(std::max(limits.dataMiB, 0));
  given.append(Frame(request));
  if (worker_.jobs) {
    // A started worker may still be getting ready (one started for a job
    // given again, after its template ended, on a busy machine): its wall
    // clock starts again once it has begun to read the job, so that the job
    // has all of it; getting ready has as long (see the wall clock's end).
    given_ = given.size();
    startedLate_ = false;
    worker_.jobs->Write(given);
    taking_.start();
  } else if (worker_.forked) {
    worker_.forked->Write(given);
  }
}

void WorkerRun::Taking() {
  if (!worker_.jobs || !busy_) return taking_.stop();
  if (worker_.jobs->Unread() >= given_) return;
  taking_.stop();
  wall_.start(wallMs_);
  if (then_ == Then::End) worker_.jobs->EndInput();
}

// Takes what the worker has written of the answer under way, and no byte
// more: Answered once its frame is whole, More while it is not, Ended when the
// output ended before that, Failed on a read error, an answer longer than its
// job's bound (told by its frame's length, before any of it is read), or any
// byte written while no job is given.
WorkerRun::Read WorkerRun::Drain() {
  char chunk[64 * 1024];
  while (worker_.answer >= 0) {
    if (busy_ && headerRead_ == kFrameHeaderBytes && answer_.size() == expected_) return Read::Answered;
    const size_t want = !busy_                               ? 1
                        : headerRead_ < kFrameHeaderBytes ? size_t(kFrameHeaderBytes - headerRead_)
                                                          : size_t(std::min<qint64>(sizeof chunk, expected_ - answer_.size()));
    const ssize_t n = read(worker_.answer, headerRead_ < kFrameHeaderBytes ? header_ + headerRead_ : chunk, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Read::More;
    if (n == 0) return Read::Ended;
    if (n < 0 || !busy_) return Read::Failed;
    if (headerRead_ < kFrameHeaderBytes) {
      headerRead_ += int(n);
      if (headerRead_ < kFrameHeaderBytes) continue;
      expected_ = qFromBigEndian<quint32>(header_);
      if (expected_ > answerBound_) return Read::Failed;
      // Room for the whole answer at once (its pages are used only as it
      // comes): a growing answer is never copied, so the window holds it once.
      answer_.reserve(expected_);
      continue;
    }
    answer_.append(chunk, n);
  }
  return Read::Failed;
}

void WorkerRun::ReadAnswer() {
  switch (Drain()) {
    case Read::More:
      return;
    case Read::Answered:
      return Answered();
    case Read::Ended:
    case Read::Failed:
      return Fail();
  }
}

// A whole answer: the worker is not waited for after it, unless it is kept
// for the next job of its series.
void WorkerRun::Answered() {
  QByteArray answer = std::move(answer_);
  answer_ = QByteArray();
  headerRead_ = 0;
  expected_ = 0;
  busy_ = false;
  job_.clear();
  wall_.stop();
  if (then_ == Then::End) Stop();
  emit finished(!answer.isEmpty(), answer);
}

// The job given, if any, is lost; a worker that ended or wrote out of turn
// while it waited goes without a word, as no job was asked of it.
void WorkerRun::Fail() {
  // A job whose worker the template never named (it ended, failed to fork,
  // dropped the request, or was ended by the fork bound or a crash before it
  // said so, whatever the worker had answered meanwhile), and a job whose
  // worker died with its template (another worker crashed, or the template
  // was ended), were cut short by no fault of their page: either is given
  // once to a worker started for it. A worker that crashed is always named
  // before its crash is told, and loses its own job. What the template has
  // said is read first: a named worker's end is then never taken for one
  // never named, and its template's end, which comes before its workers', is
  // known; a template that has not named a worker whose answer has ended is
  // ended.
  if (busy_ && worker_.forked && !job_.isNull()) {
    ForkedWorker* forked = worker_.forked;
    if (forked->forked()) WorkerTemplate::See();
    else WorkerTemplate::Dropped(forked);
    if (!forked->forked() || (forked->orphaned() && !forked->crashed())) {
      const QByteArray request = std::exchange(job_, {});
      const WorkerLimits limits = jobLimits_;
      Stop();
      worker_ = Launch();
      return Begin(request, limits);
    }
  }
  const bool asked = busy_;
  Stop();
  if (asked) emit finished(false, {});
}

}  // namespace tavrin
