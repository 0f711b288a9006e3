#include "app/workerprocess.h"

#include <QCoreApplication>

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

void SetWorkInProcess(InProcessWork work) { inProcess = work; }

WorkerLimits DefaultWorkerLimits() {
#if defined(TAVRIN_SANITIZED)
  // The sanitizers' shadow memory is no heap the worker could bound, and
  // their work is several times slower.
  return {.cpuSeconds = 30, .dataMiB = 0, .wallMs = 300000, .layoutMs = 0};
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
  connect(&wall_, &QTimer::timeout, this, [this] { Done(false); });
}

WorkerRun::~WorkerRun() { Stop(); }

void WorkerRun::Stop() {
  wall_.stop();
  if (QProcess* process = process_) {
    process_ = nullptr;
    process->disconnect(this);
    // Killed at once; the process object is reaped once the system says the
    // worker has ended, and belongs to the application meanwhile so that it
    // goes at the end of the run even when no event loop runs again.
    if (process->state() == QProcess::NotRunning) {
      process->deleteLater();
    } else {
      process->setParent(QCoreApplication::instance());
      connect(process, &QProcess::finished, process, &QObject::deleteLater);
      process->kill();
    }
  }
  answer_.clear();
  tooLong_ = false;
}

void WorkerRun::Start(const QByteArray& request, const WorkerLimits& limits) {
  Stop();
  if (inProcess) {
    const QByteArray answer = inProcess(request);
    emit finished(!answer.isEmpty(), answer);
    return;
  }
  process_ = new QProcess(this);
  QProcess* process = process_;
  process->setProgram(WorkerProgram());
  process->setArguments({QString::number(limits.cpuSeconds), QString::number(limits.dataMiB)});
  process->setProcessChannelMode(QProcess::SeparateChannels);
  process->setStandardErrorFile(QProcess::nullDevice());
  connect(process, &QProcess::readyReadStandardOutput, this, [this, process] {
    const QByteArray more = process->readAllStandardOutput();
    if (answer_.size() + more.size() > kMaxWorkerAnswer) {
      tooLong_ = true;
      return Done(false);
    }
    // Room for the longest answer at once (the pages are used only as it
    // comes): a growing answer is never copied, so the window holds it once.
    if (answer_.isEmpty()) answer_.reserve(kMaxWorkerAnswer);
    answer_ += more;
  });
  connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    // A failed write means the worker has ended; its end says how.
    if (error == QProcess::FailedToStart || error == QProcess::Crashed) Done(false);
  });
  connect(process, &QProcess::finished, this, [this, process](int code, QProcess::ExitStatus status) {
    answer_ += process->readAllStandardOutput();
    Done(status == QProcess::NormalExit && code == 0 && !tooLong_ && answer_.size() <= kMaxWorkerAnswer);
  });
  wall_.start(limits.wallMs);
  process->start(QIODevice::ReadWrite);
  process->write(request);
  process->closeWriteChannel();
}

void WorkerRun::Done(bool ok) {
  if (!process_) return;
  QByteArray answer = ok ? std::move(answer_) : QByteArray();
  Stop();
  emit finished(ok, answer);
}

}  // namespace tavrin
