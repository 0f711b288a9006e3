#include "app/workerprocess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QFileInfo>
#include <QSocketNotifier>
#include <cerrno>

namespace tavrin {

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVRIN_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TAVRIN_SANITIZED 1
#endif

const char* const kWorkerName = "tavrin-pageworker";

InProcessWork inProcess = nullptr;

QString& NamedWorker() {
  static QString named;
  return named;
}

}  // namespace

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
      if (spare.process && (spare.process->state() == QProcess::NotRunning || HasEnded(spare.process->processId())))
        WorkerRun::Kill(spare, nullptr);
      if (!spare.process) spare = WorkerRun::Launch();
    }
  }
  // A while after a job is done: a start holds the window a millisecond or
  // two, which an answer or a page's pictures coming meanwhile would wait for.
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
    WorkerRun::Worker taken = spares[0];
    for (int i = 0; i + 1 < kAhead; ++i) spares[i] = spares[i + 1];
    spares[kAhead - 1] = {};
    if (taken.process && (taken.process->state() == QProcess::NotRunning || taken.program != WorkerProgram() ||
                          HasEnded(taken.process->processId())))
      WorkerRun::Kill(taken, nullptr);
    return taken;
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
  connect(&wall_, &QTimer::timeout, this, [this] { Fail(); });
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

// Started with its standard output on a pipe of ours; it gets its job (and
// its limits) on its standard input when a run takes it.
WorkerRun::Worker WorkerRun::Launch() {
  Worker worker;
  // A program that cannot be run is not started at all: a QProcess that
  // fails to start leaves a descriptor of its own open (Qt 6.4).
  if (const QFileInfo program(WorkerProgram()); !program.isFile() || !program.isExecutable()) return worker;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return worker;
  fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
  worker.program = WorkerProgram();
  worker.process = new QProcess(QCoreApplication::instance());
  QProcess* process = worker.process;
  process->setProgram(worker.program);
  if (!WarmWorkers::font.isEmpty()) process->setArguments({QStringLiteral("--font"), WarmWorkers::font});
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  const int write = ends[1];
  process->setChildProcessModifier([write] { dup2(write, STDOUT_FILENO); });
  process->start(QIODevice::WriteOnly);
  close(ends[1]);
  worker.answer = ends[0];
  worker.readable = new QSocketNotifier(ends[0], QSocketNotifier::Read, process);
  return worker;
}

// Killed at once; the process object is reaped once the system says the
// worker has ended, and belongs to the application meanwhile so that it goes
// at the end of the run even when no event loop runs again.
void WorkerRun::Kill(Worker& worker, QObject* owner) {
  delete worker.readable;
  if (worker.answer >= 0) close(worker.answer);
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
  worker = {};
}

void WorkerRun::Stop() {
  wall_.stop();
  // The next job's worker gets ready (while any run is kept warm) once this one is done.
  if (worker_.process) WarmWorkers::StartSoon();
  Kill(worker_, this);
  busy_ = false;
  inProcessSeries_ = false;
  headerRead_ = 0;
  expected_ = 0;
  answer_.clear();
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
  if (!worker_.process) worker_ = Launch();
  busy_ = true;
  const int run = ++run_;
  QProcess* process = worker_.process;
  if (!process) {
    QMetaObject::invokeMethod(this, [this, run] { if (run == run_) Fail(); }, Qt::QueuedConnection);
    return;
  }
  connect(worker_.readable, &QSocketNotifier::activated, this, &WorkerRun::ReadAnswer);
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
  Give(request, limits);
  // A worker kept for no other job sees its input end, and ends after its answer.
  if (then_ == Then::End) process->closeWriteChannel();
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
  QByteArray given;
  given.reserve(kWorkerLimitsBytes + kFrameHeaderBytes + request.size());
  QDataStream(&given, QIODevice::WriteOnly) << quint32(std::max(limits.cpuMs, 0))
                                            << quint32(std::max(limits.dataMiB, 0));
  given.append(Frame(request));
  worker_.process->write(given);
}

// Takes what the worker has written of the answer under way, and no byte
// more: Answered once its frame is whole, More while it is not, Ended when the
// output ended before that, Failed on a read error, an answer past the bound,
// or any byte written while no job is given.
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
      if (expected_ > kMaxWorkerAnswer) return Read::Failed;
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
  wall_.stop();
  if (then_ == Then::End) Stop();
  emit finished(!answer.isEmpty(), answer);
}

// The job given, if any, is lost; a worker that ended or wrote out of turn
// while it waited goes without a word, as no job was asked of it.
void WorkerRun::Fail() {
  const bool asked = busy_;
  Stop();
  if (asked) emit finished(false, {});
}

}  // namespace tavrin
