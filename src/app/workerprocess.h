#pragma once
// Work on bytes from outside the program (a web page, its pictures, a car
// package's picture) runs in the worker program, tavrin-pageworker, beside
// the program: the parsers, decoders and the text layout are code whose worst
// cases cannot be listed, so a separate process does that work under limits
// of processor time and memory and under a wall clock, and is killed past any
// of them. The window's event loop runs meanwhile.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <QtEndian>

// A build with a sanitizer: its shadow memory is no heap a worker could
// bound, its work is several times slower, and it handles memory faults of
// its own.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define TAVRIN_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TAVRIN_SANITIZED 1
#endif

namespace tavrin {

// What a worker may use: processor time (each job's own) and data (heap)
// memory in MiB, and the wall time the window waits for its answer.
struct WorkerLimits {
  int cpuMs = 2000;
  int dataMiB = 1024;
  int wallMs = 15000;
  // The processor time the window's one layout of a page may take, measured
  // by the worker on its own layout; a page past it is cut there. 0: none.
  int layoutMs = 500;
  // The longest answer the job may give (0: kMaxWorkerAnswer): a longer one
  // is refused from its frame's length, before a byte of it is held.
  qint64 answerBytes = 0;
};

// The limits every run gets unless its caller sets others. Builds with a
// sanitizer do the same work several times slower: their limits are wider.
WorkerLimits DefaultWorkerLimits();

// Where the worker program is: beside the running program, and nowhere else,
// unless SetWorkerProgram named another. A missing worker fails its runs
// ("could not start"), which their users show as work not done.
QString WorkerProgram();

// The tests, benches and tools of the build tree are not beside the worker:
// they name the worker they run. The shipped program never calls this.
void SetWorkerProgram(const QString& path);

// The worker's name, and its template's: started with kWorkerTemplateArgument
// it gets ready and then forks each worker, ready at once, instead of doing
// a job itself. The system keeps 15 characters of a process's name.
inline constexpr char kWorkerName[] = "tavrin-pageworker";
inline constexpr char kWorkerTemplateName[] = "tavrin-pagetmpl";
inline constexpr char kWorkerTemplateArgument[] = "--template";
// What the template says once it is ready, before any worker is asked of it:
// no process id is as large.
inline constexpr qint32 kWorkerTemplateReady = 0x54565452;  // "TVTR"

// The first bytes of every request tell the worker which job it is.
inline constexpr quint32 kPageJob = 0x54565047;     // "TVPG"
inline constexpr quint32 kPictureJob = 0x54565049;  // "TVPI"
// The most a worker may answer; a longer answer is refused as it passes this.
// The largest honest answer is a page's document (8 MB at most) with a
// picture shown as the page, or a picture job's picture: scaled pixels,
// 4096 x 4096 at most, four bytes a pixel; and room for names.
inline constexpr qint64 kMaxWorkerAnswer = (8 + 64 + 2) * 1024 * 1024;
// What the window writes to a worker ahead of each request: the job's
// processor milliseconds and data MiB (0: no bound), each a big-endian quint32.
// The worker sets them on itself before it reads a byte of the request; a
// later job of a series has no more data memory than the first.
inline constexpr int kWorkerLimitsBytes = 8;

// Each request and each answer goes as a frame: its length, a big-endian
// quint32, then its bytes; an answer of length 0 is no answer. The worker
// starts on a job as soon as its frame is in and the window takes an answer
// as soon as its frame is, neither waiting for the other's end. After a job
// the worker waits for the next limits and frame (a page's job, then its
// pictures one after another, each under its own limits) or the end of its
// input; a series holds a page and its pictures at most.
inline constexpr int kFrameHeaderBytes = 4;
inline QByteArray Frame(const QByteArray& bytes) {
  QByteArray framed(kFrameHeaderBytes, Qt::Uninitialized);
  qToBigEndian<quint32>(quint32(bytes.size()), framed.data());
  return framed + bytes;
}

// For the fuzz targets only: every run's job is done by `work` in this
// process, at once, so that one process holds all of the work; null puts the
// worker back.
using InProcessWork = QByteArray (*)(const QByteArray& request);
void SetWorkInProcess(InProcessWork work);

// A worker forked by the worker's template (see kWorkerTemplateArgument): its
// jobs go on a pipe of the window's, written as the pipe takes them; its
// process descriptor comes from the template once it has forked it. Until
// then it is asked for, and a job written meanwhile waits in the pipe.
class ForkedWorker : public QObject {
 public:
  explicit ForkedWorker(int input, QObject* parent);
  ~ForkedWorker() override;
  void Write(const QByteArray& bytes);
  // Its input ends once what was written has gone.
  void EndInput();
  // Killed now, or as soon as the template says which process it is.
  void Kill();
  // The template's answer: the worker's process id and descriptor, or none.
  void Forked(int pid, int handle);
  // Its template has ended: so has it, or it soon will.
  void Orphaned();
  // Its template said it crashed (and ended).
  void Crashed();
  bool killed() const { return killed_; }
  bool orphaned() const { return orphaned_; }
  bool crashed() const { return crashed_; }
  // The template has said which process it forked: a job written before
  // then may have been read by no one.
  bool forked() const { return replied_ && handle_ >= 0; }
  // The bytes written that the worker has not read yet (those still in the pipe too).
  qint64 Unread() const;
  bool ended() const;
  qint64 pid() const { return pid_; }

 private:
  void Flush();
  void CloseInput();
  int input_ = -1;
  int handle_ = -1;
  qint64 pid_ = 0;
  bool replied_ = false;
  bool killed_ = false;
  bool orphaned_ = false;
  bool crashed_ = false;
  bool endInput_ = false;
  QByteArray unwritten_;
  qsizetype written_ = 0;
  QSocketNotifier* writable_ = nullptr;
};

// One run of the worker: the request goes to its standard input, its answer
// comes from its standard output. `finished` comes once a job, with ok false
// when the worker could not start, passed a limit, crashed or answered
// nothing, too much or out of turn. A worker that has answered in full is
// killed then, whether or not it ends by itself, unless the run keeps it for
// the next job of a series. Deleting the run kills its worker; so does a
// second Start.
class WorkerRun : public QObject {
  Q_OBJECT
 public:
  // What becomes of the worker once it has answered: End kills it; Wait
  // keeps it for the next job (Next: a page's worker, then its pictures),
  // each job with the limits and the wall clock it is given (those of the
  // first unless told), until Stop.
  enum class Then { End, Wait };

  explicit WorkerRun(QObject* parent = nullptr);
  ~WorkerRun() override;
  void Start(const QByteArray& request, const WorkerLimits& limits = DefaultWorkerLimits(), Then then = Then::End);
  // The next job of a series, for a worker that has answered and waits.
  void Next(const QByteArray& request) { Next(request, limits_); }
  void Next(const QByteArray& request, const WorkerLimits& limits);
  void Stop();
  bool running() const { return worker_.process || worker_.forked; }
  qint64 processId() const;
  // Answered its last job and waits for the next (Next may be called).
  bool waiting() const { return !busy_ && then_ == Then::Wait && (running() || inProcessSeries_); }

  // Keeps workers started ahead from now on (two), their libraries linked
  // and a job's paths run once, each waiting for its job: a Start takes the one
  // that has waited longest, and the next is started a while after that
  // job is done (answered, failed or stopped). They serve every run kept
  // warm (and any other run) and are killed with the last run kept warm.
  // Each is forked from the template, started with the first run kept warm
  // and ended with the last (once no worker of its is at work), or started
  // on its own where the template cannot serve. Each job still has a fresh
  // process, its limits counted from the job.
  // `font` (QFont::toString) is the font the workers started from now get
  // ready in: the font of the pages they will lay out.
  void KeepWarm(const QString& font = {});
  // How many runs keep workers ahead now (the tests, which may share a process).
  static int RunsKeptWarm();
  // The workers started ahead whose process is known, in the order jobs take
  // them, up to the first whose process is not known yet: the first is the
  // one the next job is given (the tests, which end them behind the
  // program's back, or need a job's worker known before its answer is read).
  static QList<qint64> ReadyProcessIds();

 signals:
  void finished(bool ok, const QByteArray& answer);

 private:
  // A worker process, and the pipe its answer comes on: a pipe of our own,
  // since QProcess does not say when a worker's output ends before the
  // worker does.
  struct Worker {
    QPointer<QProcess> process;     // started for itself
    QPointer<ForkedWorker> forked;  // or forked by the template
    // A started worker's jobs go on a pipe of ours too, written as a forked
    // worker's are: what it has read of its job tells when it took it.
    QPointer<ForkedWorker> jobs;
    QString program;
    int answer = -1;
    QPointer<QSocketNotifier> readable;
  };
  friend struct WarmWorkers;
  friend struct WorkerTemplate;
  static Worker Launch();
  static qint64 ProcessId(const Worker& worker);
  // A worker forked by the template while runs are kept warm, else started.
  static Worker Ready();
  static void Kill(Worker& worker, QObject* owner);

  enum class Read { More, Answered, Ended, Failed };
  Read Drain();
  void ReadAnswer();
  // The job, on the worker the run holds now.
  void Begin(const QByteArray& request, const WorkerLimits& limits);
  void Give(const QByteArray& request, const WorkerLimits& limits);
  void Taking();
  static constexpr int kTakingMs = 20;
  void Answered();
  void Fail();

  Worker worker_;
  QTimer wall_;
  // While a started worker has not begun to read its job (it is still
  // getting ready): its wall clock starts again, whole, once it has.
  QTimer taking_;
  qint64 given_ = 0;  // the bytes of the job given
  int wallMs_ = 0;
  bool startedLate_ = false;  // the wall clock has passed once while it got ready
  WorkerLimits limits_;  // the first job's: the series' unless a job is given its own
  qint64 answerBound_ = 0;  // the job under way's longest answer
  Then then_ = Then::End;
  bool busy_ = false;  // a job is given and not yet answered
  bool inProcessSeries_ = false;
  // The answer under way: its frame's header, then its bytes.
  char header_[kFrameHeaderBytes] = {};
  int headerRead_ = 0;
  qint64 expected_ = 0;
  QByteArray answer_;
  // The job given to a worker of the template's, and its limits, until it is
  // answered: given again once when the template never named that worker or it died
  // with its template (see Fail).
  QByteArray job_;
  WorkerLimits jobLimits_;
  bool warm_ = false;
  int run_ = 0;
};

}  // namespace tavrin
