#pragma once
// Work on bytes from outside the program (a web page, its pictures, a car
// package's picture) runs in the worker program, tavrin-pageworker, beside
// the program: the parsers, decoders and the text layout are code whose worst
// cases cannot be listed, so a separate process does that work under limits
// of processor time and memory and under a wall clock, and is killed past any
// of them. The window's event loop runs meanwhile.
#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>

namespace tavrin {

// What a worker may use: processor seconds and data (heap) memory in MiB, and
// the wall time the window waits for its answer.
struct WorkerLimits {
  int cpuSeconds = 2;
  int dataMiB = 1024;
  int wallMs = 15000;
  // The processor time the window's one layout of a page may take, measured
  // by the worker on its own layout; a page past it is cut there. 0: none.
  int layoutMs = 500;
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

// The first bytes of every request tell the worker which job it is.
inline constexpr quint32 kPageJob = 0x54565047;     // "TVPG"
inline constexpr quint32 kPictureJob = 0x54565049;  // "TVPI"
// The most a worker may answer; a longer answer is refused as it passes this.
// The largest honest answer is a page's: its document (8 MB at most) and its
// pictures as scaled pixels within the page's 128 MB of pictures, with room
// for their names.
inline constexpr qint64 kMaxWorkerAnswer = (8 + 128 + 2) * 1024 * 1024;

// For the fuzz targets only: every run's job is done by `work` in this
// process, at once, so that one process holds all of the work; null puts the
// worker back.
using InProcessWork = QByteArray (*)(const QByteArray& request);
void SetWorkInProcess(InProcessWork work);

// One run of the worker: the request goes to its standard input, its answer
// comes from its standard output. `finished` comes once, with ok false when
// the worker could not start, passed a limit, crashed or answered too much.
// Deleting the run kills its worker; so does a second Start.
class WorkerRun : public QObject {
  Q_OBJECT
 public:
  explicit WorkerRun(QObject* parent = nullptr);
  ~WorkerRun() override;
  void Start(const QByteArray& request, const WorkerLimits& limits = DefaultWorkerLimits());
  void Stop();
  bool running() const { return process_ != nullptr; }

 signals:
  void finished(bool ok, const QByteArray& answer);

 private:
  void Done(bool ok);

  QProcess* process_ = nullptr;
  QTimer wall_;
  QByteArray answer_;
  bool tooLong_ = false;
};

}  // namespace tavrin
