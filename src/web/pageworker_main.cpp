// tavrin-pageworker: does the work on bytes from outside the program (see
// app/workerprocess.h) under limits it sets on itself before it reads them.
// It starts ahead of its job and gets ready (its libraries linked, the font
// database built, its font loaded, the builder's and the layout's paths run
// once on a page of its own), then waits on standard input for its one job:
// the limits (processor seconds and data MiB, 0: no bound), then the request
// to its end. The answer goes to standard output; any failure is an exit
// without an answer, which the window shows as a page it could not show.
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QtEndian>
#include <csignal>
#include <cstdlib>

#include "app/workerprocess.h"
#include "web/pagework.h"

namespace {

void Limit(int resource, rlim_t soft, rlim_t hard) {
  const rlimit limit{soft, hard};
  setrlimit(resource, &limit);
}

// Reads to the end of the input; false past `most` bytes.
bool ReadAll(int fd, QByteArray* into, qsizetype most) {
  char chunk[64 * 1024];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n == 0) return true;
    if (n < 0) return false;
    into->append(chunk, n);
    if (into->size() > most) return false;
  }
}

bool ReadExactly(int fd, char* into, size_t count) {
  while (count > 0) {
    const ssize_t n = read(fd, into, count);
    if (n <= 0) return false;
    into += n;
    count -= size_t(n);
  }
  return true;
}

bool WriteAll(int fd, const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

QByteArray Encoded(const char* format) {
  QImage image(2, 2, QImage::Format_RGB32);
  image.fill(Qt::white);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// A page of our own with a little of everything the builder makes, laid out
// in the default font, and a picture of each usual format decoded: what a job
// would otherwise pay on its first use is paid before the job comes.
void GetReady() {
  tavrin::web::PageJob job;
  job.url = QUrl(QStringLiteral("http://ready.invalid/"));
  job.font = QFont().toString();
  job.body =
      "<h1>Ready</h1><h2>Steady</h2><p>Words <b>bold</b> <i>slanted</i> <a href=\"a\">linked</a></p><ul><li>an "
      "item</ul><table border=1><tr><th>a head<td>a cell</table><img src=\"a.png\">";
  tavrin::web::RunWorkerJob(tavrin::web::WritePageJob(job));
  for (const char* format : {"png", "jpeg"}) tavrin::web::RunWorkerJob(tavrin::web::WritePictureJob(Encoded(format), 1));
}

}  // namespace

int main(int argc, char** argv) {
  // Never outlives the program that started it.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() == 1) return 3;
  Limit(RLIMIT_CORE, 0, 0);
  // No window: the layout needs fonts only.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  GetReady();
  char given[tavrin::kWorkerLimitsBytes];
  if (!ReadExactly(STDIN_FILENO, given, sizeof given)) return 2;
  const quint32 cpuSeconds = qFromBigEndian<quint32>(given);
  const quint32 dataMiB = qFromBigEndian<quint32>(given + 4);
  // The job's own seconds from now: the time spent getting ready is not
  // counted. A profiling timer on the process's clock stops it (SIGPROF);
  // the system's processor limit, a second past, stops it for good.
  if (cpuSeconds > 0) {
    rusage used{};
    getrusage(RUSAGE_SELF, &used);
    const rlim_t spent = rlim_t(used.ru_utime.tv_sec + used.ru_stime.tv_sec) + 1;
    Limit(RLIMIT_CPU, spent + cpuSeconds + 1, spent + cpuSeconds + 2);
    itimerval budget{};
    budget.it_value.tv_sec = time_t(cpuSeconds);
    setitimer(ITIMER_PROF, &budget, nullptr);
  }
  if (dataMiB > 0) Limit(RLIMIT_DATA, rlim_t(dataMiB) << 20, rlim_t(dataMiB) << 20);
  QByteArray request;
  if (!ReadAll(STDIN_FILENO, &request, qsizetype(512) * 1024 * 1024)) return 2;
  const QByteArray answer = tavrin::web::RunWorkerJob(request);
  if (answer.isEmpty() || !WriteAll(STDOUT_FILENO, answer)) return 1;
  // The answer is out and the process ends: nothing is left worth tidying.
  _exit(0);
}
