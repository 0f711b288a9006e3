// tavrin-pageworker: does the work on bytes from outside the program (see
// app/workerprocess.h) under limits it sets on itself before it reads them.
// It starts ahead of its job and gets ready (its libraries linked, the
// builder's and the answer's paths run once on a small page of its own, a
// picture of each usual format decoded), then waits on standard input for its job: the
// limits (processor milliseconds and data MiB, 0: no bound), then the request as
// a frame. The answer goes to standard output as a frame; a job that fails
// answers nothing, which the window shows as work it could not do. After each
// job it waits for the next (a page's job, then the page's pictures) until
// its input ends.
//
// Started with --template, it gets ready in the same way and then does no job
// itself: each worker is forked from it, ready at once (see ServeForks).
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/descriptorpassing.h"
#include "app/workerprocess.h"
#include "web/pagebuilder.h"
#include "web/pagework.h"

namespace {

void Limit(int resource, rlim_t soft, rlim_t hard) {
  const rlimit limit{soft, hard};
  setrlimit(resource, &limit);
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

// A small page of our own with a little of everything the builder makes
// (each heading, the sizes and weights, the fixed font, lists, a table, a
// picture), built and answered as a job is, once: the parser's, the
// builder's and the answer's paths are then set up before the job comes. It
// is not laid out, and no font is loaded: a job lays out only a page large
// enough to measure, and loads its fonts before its clock starts (most pages
// are smaller, and the window lays them out). A picture of each usual format
// is decoded for the same reason.
void GetPageReady(const QString& font) {
  const QByteArray text = "The quick brown fox jumps over the lazy dog";
  QByteArray body;
  for (const char* level : {"1", "2", "3", "4", "5", "6"})
    body += QByteArray("<h") + level + ">" + text + "</h" + level + ">";
  body += "<p>" + text + " <b>" + text + "</b> <i>" + text + "</i> <a href=\"a\">" + text + "</a> <font size=5>" +
          text + "</font></p><pre>" + text + "</pre><ul><li>" + text + "</ul><ol><li>" + text +
          "</ol><blockquote>" + text + "</blockquote><table border=1 cellpadding=3><tr><th>" + text + "<td>" + text +
          "</table><img src=\"a.png\">";
  tavrin::web::PageJob job;
  job.url = QUrl(QStringLiteral("http://ready.invalid/"));
  job.font = font.isEmpty() ? QFont().toString() : font;
  job.body = body;
  job.width = tavrin::web::kPaneWidth;
  job.layoutMs = tavrin::WorkerLimits().layoutMs;
  tavrin::web::RunWorkerJob(tavrin::web::WritePageJob(job));
}
void GetPicturesReady() {
  for (const char* format : {"png", "jpeg"}) tavrin::web::RunWorkerJob(tavrin::web::WritePictureJob(Encoded(format), 1));
}
void GetReady(const QString& font) {
  GetPageReady(font);
  GetPicturesReady();
}

// The signals of a fault in the process's own code, which a page could
// provoke to probe what the template's workers share.
bool RaisedByItself(int signal) {
  switch (signal) {
    case SIGSEGV:
    case SIGBUS:
    case SIGILL:
    case SIGFPE:
    case SIGABRT:
    case SIGSYS:
    case SIGTRAP:
      return true;
    default:
      return false;
  }
}

// Every descriptor but the standard three goes: the window's own files (a
// file it has open for writing, a connection) are nothing of a worker's.
void CloseInheritedDescriptors() {
  if (syscall(SYS_close_range, 3U, UINT_MAX, 0U) == 0) return;
  std::vector<int> open;
  if (DIR* listed = opendir("/proc/self/fd")) {
    while (const dirent* entry = readdir(listed))
      if (const int fd = atoi(entry->d_name); fd > 2 && fd != dirfd(listed)) open.push_back(fd);
    closedir(listed);
  }
  for (const int fd : open) close(fd);
}

// A job that runs out of memory (its data limit) has failed, like any other
// job past a limit: the worker ends without an answer, which is not a crash.
[[noreturn]] void EndOutOfMemory() { _exit(4); }

void OnTerminate() {
  if (const std::exception_ptr thrown = std::current_exception()) {
    try {
      std::rethrow_exception(thrown);
    } catch (const std::bad_alloc&) {
      EndOutOfMemory();
    } catch (...) {
    }
  }
  abort();
}

// Qt's parts built without exceptions say a failed allocation as a fatal message.
void OnMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtFatalMsg && message.startsWith(QLatin1String("Out of memory"))) EndOutOfMemory();
}

// The pages a job uses that a worker forked from the template does not yet
// hold in its own page tables: those it writes (each then copied from the
// template's) and those of the libraries it reads (a fork copies no tables
// for them). A job would take a fault for each, one at a time, which a
// virtual machine makes dear; a fresh worker has them all made its own in a
// few calls, as it is forked and before its job comes. Which they are, one
// job like a page's tells, done once by a child of the template.
struct PageRun {
  uintptr_t start = 0;
  size_t length = 0;
  bool written = false;
  bool pageJob = false;  // used by the page's own job (else by its pictures only)
};
std::vector<PageRun> jobPages;
constexpr size_t kMaxJobPages = 16384;  // 64 MiB: many times one page's job
// A mapping larger than this is no library's and no heap a job touches: a
// sanitizer's shadow, reserved for terabytes, is never walked.
constexpr uintptr_t kLargestMappingWalked = uintptr_t(1) << 30;
constexpr unsigned kProbeSeconds = 20;  // the most the template waits for its probe's answer

// Each mapping of this process as the system lists it: its range, its
// permissions ("r-xp") and its file or name (empty for none), until `visit`
// returns false. False when the list cannot be read.
template <typename Visit>
bool ForEachMapping(Visit visit) {
  FILE* maps = fopen("/proc/self/maps", "re");
  if (!maps) return false;
  char line[512];
  while (fgets(line, sizeof line, maps)) {
    unsigned long from = 0, to = 0;
    char perms[5] = {};
    int path = 0;
    if (sscanf(line, "%lx-%lx %4s %*s %*s %*s %n", &from, &to, perms, &path) != 3) continue;
    std::string_view name(path > 0 ? line + path : "");
    if (name.ends_with('\n')) name.remove_suffix(1);
    if (!visit(uintptr_t(from), uintptr_t(to), perms, name)) break;
  }
  fclose(maps);
  return true;
}

// Each private mapping of this process that can be read, with whether it can be written.
template <typename Visit>
void ForEachReadableMapping(Visit visit) {
  ForEachMapping([&visit](uintptr_t from, uintptr_t to, const char* perms, std::string_view name) {
    if (perms[0] != 'r' || perms[3] != 'p') return true;
    if (name.starts_with("[vvar") || name == "[vdso]" || name == "[vsyscall]") return true;
    return bool(visit(from, to, perms[1] == 'w'));
  });
}

// In a child of the template that has done a job: the runs of pages it has
// used since it was forked, a writable page that it alone holds (copied or
// new) or a present page of a mapping it only reads.
std::vector<PageRun> PagesUsedSinceFork() {
  std::vector<PageRun> runs;
  const int pagemap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
  if (pagemap < 0) return runs;
  const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  size_t pages = 0;
  ForEachReadableMapping([&](uintptr_t from, uintptr_t to, bool writable) {
    if (to - from > kLargestMappingWalked) return true;
    uint64_t entries[64];
    for (uintptr_t at = from; at < to && pages < kMaxJobPages;) {
      const size_t count = std::min<size_t>(std::size(entries), (to - at) / page);
      const ssize_t got = pread(pagemap, entries, count * sizeof *entries, off_t(at / page * sizeof *entries));
      if (got <= 0) break;
      for (size_t i = 0; i < size_t(got) / sizeof *entries; ++i, at += page) {
        const bool present = (entries[i] >> 63 & 1) != 0;
        const bool alone = (entries[i] >> 56 & 1) != 0;
        if (!present || (writable && !alone)) continue;
        if (!runs.empty() && runs.back().start >= from && runs.back().start + runs.back().length == at)
          runs.back().length += page;
        else
          runs.push_back({at, page, writable});
        ++pages;
      }
    }
    return pages < kMaxJobPages;
  });
  close(pagemap);
  return runs;
}

// Which pages of the libraries the small page's job reads, page by page. A
// fault in a library maps the pages around it too, so the pages present after
// a job are some three times those it read, and reading them all ahead costs
// a worker more than the job saves. The probe child takes every page of the
// libraries away and gives each back on its first touch, noting it. The
// handler calls nothing of a library's (any may be away): it makes its own
// system calls. Where that cannot be done (another processor, a sanitizer
// that handles the same faults), the present pages stand in.
#if defined(__x86_64__) && !defined(TAVRIN_SANITIZED)
#define TAVRIN_NOTES_PAGES_READ 1
namespace pagesread {
struct Range {
  uintptr_t from = 0;
  uintptr_t to = 0;
  int prot = 0;
};
constexpr uintptr_t kPage = 4096;
constexpr size_t kMaxRanges = 1024;
Range ranges[kMaxRanges];
size_t rangeCount = 0;
uintptr_t seen[kMaxJobPages];
std::atomic<size_t> seenCount{0};

long Protect(uintptr_t at, size_t length, int prot) {
  long result = SYS_mprotect;
  asm volatile("syscall" : "+a"(result) : "D"(at), "S"(length), "d"(long(prot)) : "rcx", "r11", "memory");
  return result;
}
[[noreturn]] void EndNow() {
  long result = SYS_exit_group;
  asm volatile("syscall" : "+a"(result) : "D"(long(4)) : "rcx", "r11", "memory");
  __builtin_unreachable();
}
void OnFault(int, siginfo_t* info, void*) {
  const uintptr_t at = uintptr_t(info->si_addr) & ~(kPage - 1);
  for (size_t i = 0; i < rangeCount; ++i) {
    if (at < ranges[i].from || at >= ranges[i].to) continue;
    if (Protect(at, kPage, ranges[i].prot) != 0) break;
    const size_t n = seenCount.fetch_add(1, std::memory_order_relaxed);
    if (n < kMaxJobPages) seen[n] = at;
    return;
  }
  EndNow();  // a fault of the job's own: the probe tells nothing
}

// Each mapping of a library file that the process only reads, taken away;
// the program's own file (where this code lies) stays.
bool Start() {
  if (uintptr_t(sysconf(_SC_PAGESIZE)) != kPage) return false;
  const uintptr_t self = uintptr_t(&OnFault);
  // The C library hands its own constants to the kernel (an empty path to
  // fstat), which a page taken away would fail: its read-only data stays.
  Dl_info cLibrary{};
  if (dladdr(reinterpret_cast<void*>(&fstat), &cLibrary) == 0 || !cLibrary.dli_fname) return false;
  const uintptr_t cLibraryBase = uintptr_t(cLibrary.dli_fbase);
  std::vector<std::pair<Range, std::string>> mapped;
  std::string own, cLibraryName;
  const bool listed = ForEachMapping([&](uintptr_t from, uintptr_t to, const char* perms, std::string_view name) {
    if (self >= from && self < to) own = name;
    if (cLibraryBase == from) cLibraryName = name;
    if (perms[0] != 'r' || perms[1] == 'w' || perms[3] != 'p' || !name.starts_with('/')) return true;
    if (to - from > kLargestMappingWalked) return true;
    mapped.push_back({{from, to, PROT_READ | (perms[2] == 'x' ? PROT_EXEC : 0)}, std::string(name)});
    return true;
  });
  if (!listed) return false;
  std::erase_if(mapped, [&](const auto& m) {
    return m.second == own || (m.second == cLibraryName && (m.first.prot & PROT_EXEC) == 0);
  });
  if (own.empty() || cLibraryName.empty() || mapped.size() > kMaxRanges) return false;
  for (const auto& m : mapped) ranges[rangeCount++] = m.first;
  struct sigaction action {};
  action.sa_sigaction = &OnFault;
  // The handler's own return goes through the C library's code, which may be away too.
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  if (sigaction(SIGSEGV, &action, nullptr) != 0) return false;
  for (size_t i = 0; i < rangeCount; ++i)
    if (Protect(ranges[i].from, ranges[i].to - ranges[i].from, PROT_NONE) != 0) EndNow();
  return true;
}

bool Watched(uintptr_t at) {
  return std::any_of(ranges, ranges + rangeCount, [at](const Range& r) { return at >= r.from && at < r.to; });
}

// The pages read since Start, as runs, every mapping given back.
std::vector<PageRun> Stop() {
  for (size_t i = 0; i < rangeCount; ++i) Protect(ranges[i].from, ranges[i].to - ranges[i].from, ranges[i].prot);
  signal(SIGSEGV, SIG_DFL);
  std::vector<uintptr_t> pages(seen, seen + std::min(seenCount.load(), kMaxJobPages));
  std::sort(pages.begin(), pages.end());
  std::vector<PageRun> runs;
  for (const uintptr_t at : pages) {
    if (!runs.empty() && runs.back().start + runs.back().length == at)
      runs.back().length += kPage;
    else if (runs.empty() || runs.back().start + runs.back().length < at)
      runs.push_back({at, kPage, false, true});
  }
  return runs;
}
}  // namespace pagesread
#endif

// The small page and its pictures, done by a child of the template (which
// holds no connection of the template's); the runs of pages it used that lie
// in the template's own mappings (none when the child could not say).
std::vector<PageRun> PagesOfAJob(const QString& font) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return {};
  const pid_t probe = fork();
  if (probe == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    close(STDIN_FILENO);
    close(ends[0]);
#ifdef TAVRIN_NOTES_PAGES_READ
    const bool noted = pagesread::Start();
#endif
    GetPageReady(font);
    std::vector<PageRun> runs = PagesUsedSinceFork();
#ifdef TAVRIN_NOTES_PAGES_READ
    if (noted) {
      // The pages it wrote as found, those it only read as noted.
      std::erase_if(runs, [](const PageRun& run) { return !run.written && pagesread::Watched(run.start); });
      const std::vector<PageRun> read = pagesread::Stop();
      runs.insert(runs.end(), read.cbegin(), read.cend());
    }
#endif
    for (PageRun& run : runs) run.pageJob = true;
    GetPicturesReady();
    // Of the pictures' pages, those written and not listed already: the pages read around them are left to fault.
    std::vector<PageRun> written = PagesUsedSinceFork();
    std::erase_if(written, [&runs](const PageRun& run) {
      return !run.written || std::any_of(runs.cbegin(), runs.cend(), [&run](const PageRun& listed) {
               return listed.written && listed.start == run.start && listed.length == run.length;
             });
    });
    runs.insert(runs.end(), written.cbegin(), written.cend());
    const QByteArray bytes(reinterpret_cast<const char*>(runs.data()), qsizetype(runs.size() * sizeof(PageRun)));
    _exit(WriteAll(ends[1], bytes) ? 0 : 1);
  }
  close(ends[1]);
  // A probe that has not answered within its time (stuck, or stopped from
  // outside, which no alarm of its own would end) is ended here: the
  // template gets ready all the same, and the workers fault as they go.
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const qint64 deadlineMs = qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000 + qint64(kProbeSeconds) * 1000;
  QByteArray answer;
  bool ended = probe > 0;
  while (ended && answer.size() < qsizetype(kMaxJobPages * sizeof(PageRun))) {
    clock_gettime(CLOCK_MONOTONIC, &now);
    const qint64 leftMs = deadlineMs - (qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000);
    pollfd out{ends[0], POLLIN, 0};
    const int ready = leftMs > 0 ? poll(&out, 1, int(leftMs)) : 0;
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      ended = false;
      break;
    }
    char chunk[4096];
    const ssize_t n = read(ends[0], chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // its end
    answer.append(chunk, n);
  }
  close(ends[0]);
  if (probe > 0 && !ended) kill(probe, SIGKILL);
  int status = 0;
  if (probe <= 0 || waitpid(probe, &status, 0) != probe || !ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return {};
  std::vector<PageRun> runs(size_t(answer.size()) / sizeof(PageRun));
  memcpy(runs.data(), answer.constData(), runs.size() * sizeof(PageRun));
  std::vector<std::pair<uintptr_t, uintptr_t>> mapped;
  ForEachReadableMapping([&mapped](uintptr_t from, uintptr_t to, bool) {
    mapped.emplace_back(from, to);
    return true;
  });
  std::erase_if(runs, [&mapped](const PageRun& r) {
    return std::none_of(mapped.cbegin(), mapped.cend(),
                        [&r](const auto& m) { return r.start >= m.first && r.start + r.length <= m.second; });
  });
  return runs;
}

// One byte of a page, read as it is: the page may hold a heap's free chunks
// or a global's padding, which the address sanitizer would take for a bug.
__attribute__((no_sanitize("address"), noinline)) void ReadOnce(uintptr_t at) {
  (void)*reinterpret_cast<const volatile unsigned char*>(at);
}

// A run that is no longer mapped as it was is left alone (it faults as
// before); a system without these calls does the same. On a virtual machine
// the first touch of each page in a new process costs a trip to the host
// even once its table entry is made (some microseconds a page here, a page's
// job some milliseconds): a worker that waits for its job reads each page
// of the page's own job once too, so that the job finds it ready, and stops
// as soon as its job is in (the job then pays only for the pages it uses).
// Reading copies nothing. The pages only the pictures read are left to fault.
void MakeJobPagesOwn() {
  std::erase_if(jobPages, [](const PageRun& run) {
    if (!run.written && !run.pageJob) return false;
    return madvise(reinterpret_cast<void*>(run.start), run.length,
                   run.written ? MADV_POPULATE_WRITE : MADV_POPULATE_READ) != 0;
  });
  constexpr size_t kPagesBetweenLooks = 32;
  const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  size_t touched = 0;
  for (const PageRun& run : jobPages) {
    if (!run.pageJob) continue;
    for (uintptr_t at = run.start; at < run.start + run.length; at += page) {
      ReadOnce(at);
      if (++touched % kPagesBetweenLooks != 0) continue;
      pollfd job{STDIN_FILENO, POLLIN, 0};
      if (poll(&job, 1, 0) != 0) return;
    }
  }
}

// The template's one connection to the window is its standard input, a
// socket of records: each asks for a worker with the two descriptors it is to
// have as its standard input (its jobs) and output (its answers). The
// template forks one, which returns from here as a worker; the template
// answers with the worker's process id and its process descriptor (pidfd),
// taken before the template can reap it, so the window can kill it and no
// other process that came to have its id. The template forks only from this
// state, single-threaded and before any job: no worker sees another's page.
// It ends when the window's end of the socket closes, and its workers with it.
void ServeForks(const QString& font) {
  sigset_t childEnded;
  sigemptyset(&childEnded);
  sigaddset(&childEnded, SIGCHLD);
  sigprocmask(SIG_BLOCK, &childEnded, nullptr);
  const int reap = signalfd(-1, &childEnded, SFD_CLOEXEC | SFD_NONBLOCK);
  if (reap < 0) _exit(1);
  const pid_t self = getpid();
  // The heap's free chunks, scattered through pages the workers share, go
  // now, once: a worker's first allocations would otherwise walk and write
  // them, and each page so written is copied for it.
  malloc_trim(0);
  // Which pages a job uses, found once: each worker makes them its own as it is forked.
  jobPages = PagesOfAJob(font);
  const qint32 ready = tavrin::kWorkerTemplateReady;
  if (!tavrin::SendRecord(STDIN_FILENO, &ready, sizeof ready, nullptr, 0)) _exit(1);
  for (;;) {
    pollfd wait[2] = {{STDIN_FILENO, POLLIN, 0}, {reap, POLLIN, 0}};
    if (poll(wait, 2, -1) < 0) {
      if (errno == EINTR) continue;
      _exit(1);
    }
    if (wait[1].revents != 0) {
      signalfd_siginfo info{};
      while (read(reap, &info, sizeof info) > 0) {
      }
      int status = 0;
      pid_t ended = 0;
      while ((ended = waitpid(-1, &status, WNOHANG)) > 0) {
        // A worker that crashed may have been made to by its page, to learn
        // what every worker forked from here shares (where the code lies,
        // the stack's guard): the template ends, and the next one, started
        // afresh, shares nothing with this one. It tells the window which
        // worker crashed first, so that only that one's job is lost. Only
        // the faults a worker's own code raises count: the window's kills,
        // the job's limits and any signal sent from outside are no crash.
        if (WIFSIGNALED(status) && RaisedByItself(WTERMSIG(status))) {
          const qint32 crashed = -qint32(ended);
          tavrin::SendRecord(STDIN_FILENO, &crashed, sizeof crashed, nullptr, 0);
          _exit(0);
        }
      }
    }
    if (wait[0].revents == 0) continue;
    char byte = 0;
    int given[2];
    const ssize_t n = tavrin::ReceiveRecord(STDIN_FILENO, &byte, 1, given, 2);
    if (n == -1 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n == 0 || n == -1) _exit(0);  // the window has ended its side
    pid_t worker = n == 1 && given[0] >= 0 && given[1] >= 0 ? fork() : -1;
    if (worker == 0) {
      // The worker: its jobs and answers on its standard streams, and nothing
      // of the template's connection.
      dup2(given[0], STDIN_FILENO);
      dup2(given[1], STDOUT_FILENO);
      close(given[0]);
      close(given[1]);
      close(reap);
      sigprocmask(SIG_UNBLOCK, &childEnded, nullptr);
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != self) _exit(3);
      prctl(PR_SET_NAME, tavrin::kWorkerName);
      MakeJobPagesOwn();
      return;
    }
    for (const int fd : given)
      if (fd >= 0) close(fd);
    const int handle = worker > 0 ? int(syscall(SYS_pidfd_open, worker, 0)) : -1;
    if (handle < 0 && worker > 0) kill(worker, SIGKILL);
    const qint32 id = handle >= 0 ? qint32(worker) : 0;
    const bool sent = tavrin::SendRecord(STDIN_FILENO, &id, sizeof id, &handle, handle >= 0 ? 1 : 0);
    if (handle >= 0) close(handle);
    if (!sent && worker > 0) kill(worker, SIGKILL);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Never outlives the program that started it.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() == 1) return 3;
  CloseInheritedDescriptors();
  Limit(RLIMIT_CORE, 0, 0);
  // A write to a window that has stopped the job fails, which ends the
  // answer; the signal it would raise is no crash of the worker's.
  signal(SIGPIPE, SIG_IGN);
  std::set_terminate(&OnTerminate);
  qInstallMessageHandler(&OnMessage);
  // Named apart from its workers from the start: the system lists it as what it is.
  for (int i = 1; i < argc; ++i)
    if (strcmp(argv[i], tavrin::kWorkerTemplateArgument) == 0) prctl(PR_SET_NAME, tavrin::kWorkerTemplateName);
  // No window: the layout needs fonts only.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  const qsizetype named = arguments.indexOf(QStringLiteral("--font"));
  const QString font = named > 0 && named + 1 < arguments.size() ? arguments.at(named + 1) : QString();
  GetReady(font);
  // Returns only in a worker forked from the template, the pages a job uses
  // already its own (see MakeJobPagesOwn).
  if (arguments.contains(QLatin1String(tavrin::kWorkerTemplateArgument))) ServeForks(font);
  // Each job's own time from the moment its frame is in: the time spent
  // getting ready or waiting is not counted. A profiling timer on the
  // process's clock stops it (SIGPROF); the system's processor limit, a
  // second past, stops it for good, and bounds the jobs of a series together.
  const auto used = [] {
    rusage now{};
    getrusage(RUSAGE_SELF, &now);
    return rlim_t(now.ru_utime.tv_sec + now.ru_stime.tv_sec) + 1;
  };
  // A page's job and its pictures at most, one after another.
  constexpr int kMaxJobs = tavrin::web::kMaxPictures + 1;
  rlim_t hard = RLIM_INFINITY;
  for (int jobs = 0; jobs < kMaxJobs; ++jobs) {
    char given[tavrin::kWorkerLimitsBytes];
    ssize_t first = 0;
    do first = read(STDIN_FILENO, given, 1);
    while (first < 0 && errno == EINTR);
    if (first == 0 && jobs > 0) return 0;  // no more jobs
    if (first <= 0 || !ReadExactly(STDIN_FILENO, given + 1, sizeof given - 1)) return 2;
    const quint32 cpuMs = qFromBigEndian<quint32>(given);
    // The system's limit counts whole seconds: the job's, rounded up.
    const rlim_t cpuSeconds = (rlim_t(cpuMs) + 999) / 1000;
    const quint32 dataMiB = qFromBigEndian<quint32>(given + 4);
    if (jobs == 0) {
      // The first job's bounds hold the whole series: its data memory is the
      // most a later job gets, its time sets the series' processor bound.
      if (dataMiB > 0) Limit(RLIMIT_DATA, rlim_t(dataMiB) << 20, rlim_t(dataMiB) << 20);
      if (cpuSeconds > 0) hard = used() + rlim_t(kMaxJobs) * (cpuSeconds + 1) + 1;
    } else {
      rlimit data{};
      getrlimit(RLIMIT_DATA, &data);
      const rlim_t wanted = dataMiB > 0 ? rlim_t(dataMiB) << 20 : RLIM_INFINITY;
      Limit(RLIMIT_DATA, std::min(wanted, data.rlim_max), data.rlim_max);
    }
    char header[tavrin::kFrameHeaderBytes];
    if (!ReadExactly(STDIN_FILENO, header, sizeof header)) return 2;
    const quint32 size = qFromBigEndian<quint32>(header);
    if (size > quint32(512) * 1024 * 1024) return 2;
    if (cpuMs > 0) {
      Limit(RLIMIT_CPU, std::min(used() + cpuSeconds + 1, hard - 1), hard);
      itimerval budget{};
      budget.it_value.tv_sec = time_t(cpuMs / 1000);
      budget.it_value.tv_usec = suseconds_t(cpuMs % 1000) * 1000;
      setitimer(ITIMER_PROF, &budget, nullptr);
    }
    QByteArray request(qsizetype(size), Qt::Uninitialized);
    if (!ReadExactly(STDIN_FILENO, request.data(), size)) return 2;
    QByteArray answer;
    try {
      answer = tavrin::web::RunWorkerJob(request);
    } catch (const std::bad_alloc&) {
      EndOutOfMemory();
    }
    const itimerval off{};
    setitimer(ITIMER_PROF, &off, nullptr);
    // Its length, then the answer as it is (not copied behind the length).
    QByteArray length(tavrin::kFrameHeaderBytes, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(answer.size()), length.data());
    if (!WriteAll(STDOUT_FILENO, length) || !WriteAll(STDOUT_FILENO, answer)) return 1;
  }
  // The series' last answer is out and the process ends: the window sees its
  // output end at once, and nothing is left worth tidying.
  close(STDOUT_FILENO);
  _exit(0);
}
