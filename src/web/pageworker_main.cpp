// tavrin-pageworker: does the work on bytes from outside the program (see
// app/workerprocess.h) under limits it sets on itself before it reads them.
// Arguments: processor seconds and data MiB (0: no bound). The request comes
// on standard input, the answer goes to standard output; any failure is an
// exit without an answer, which the window shows as a page it could not show.
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QByteArray>
#include <QGuiApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "web/pagework.h"

namespace {

void Limit(int resource, rlim_t soft, rlim_t hard) {
  const rlimit limit{soft, hard};
  setrlimit(resource, &limit);
}

bool ReadAll(int fd, QByteArray* into) {
  char chunk[64 * 1024];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n == 0) return true;
    if (n < 0) return false;
    into->append(chunk, n);
    if (into->size() > 512 * 1024 * 1024) return false;
  }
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

}  // namespace

int main(int argc, char** argv) {
  // Never outlives the program that started it.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() == 1) return 3;
  const int cpuSeconds = argc > 1 ? std::atoi(argv[1]) : 2;
  const int dataMiB = argc > 2 ? std::atoi(argv[2]) : 1024;
  // Past the soft processor limit the system stops the worker (SIGXCPU),
  // a second later for good; no core file is written.
  Limit(RLIMIT_CORE, 0, 0);
  if (cpuSeconds > 0) Limit(RLIMIT_CPU, rlim_t(cpuSeconds), rlim_t(cpuSeconds) + 1);
  if (dataMiB > 0) Limit(RLIMIT_DATA, rlim_t(dataMiB) << 20, rlim_t(dataMiB) << 20);
  // No window: the layout needs fonts only.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QByteArray request;
  if (!ReadAll(STDIN_FILENO, &request)) return 2;
  const QByteArray answer = tavrin::web::RunWorkerJob(request);
  if (answer.isEmpty() || !WriteAll(STDOUT_FILENO, answer)) return 1;
  // The answer is out and the process ends: nothing is left worth tidying.
  _exit(0);
}
