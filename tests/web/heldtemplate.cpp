// Loaded into the worker program by the web tests (LD_PRELOAD, through a
// script around the worker: HeldTemplate in heldtemplate.h) to hold back what
// a busy machine may hold back, at the moment a row needs it:
// - TAVRIN_HELD_REPLIES_MS: each of the template's replies after its first
//   (which says it is ready) waits that long before it goes, the worker it
//   names already forked and at work;
// - TAVRIN_HELD_ANSWER_MS: the answer of a worker the template forked waits
//   that long after its first byte (a worker started on its own answers at once);
// - TAVRIN_STOPPED_PROBE: the template's first child (the probe it forks as it
//   gets ready) stops itself at once, for a row to find it and send it what
//   it will.
#include <dlfcn.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

long Milliseconds(const char* name) {
  const char* value = getenv(name);
  return value ? strtol(value, nullptr, 10) : 0;
}

void Wait(long ms) {
  timespec left{ms / 1000, (ms % 1000) * 1000000};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

template <typename Call>
Call Next(const char* name) {
  return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

int replies = 0;
bool answering = false;
bool forked = false;    // this process has forked
bool isForked = false;  // this process was forked

}  // namespace

extern "C" {

ssize_t sendmsg(int fd, const msghdr* message, int flags) {
  static const auto real = Next<ssize_t (*)(int, const msghdr*, int)>("sendmsg");
  if (fd == STDIN_FILENO && replies++ > 0)
    if (const long ms = Milliseconds("TAVRIN_HELD_REPLIES_MS"); ms > 0) Wait(ms);
  return real(fd, message, flags);
}

ssize_t write(int fd, const void* bytes, size_t count) {
  static const auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
  if (fd != STDOUT_FILENO || count == 0) return real(fd, bytes, count);
  const long ms = Milliseconds("TAVRIN_HELD_ANSWER_MS");
  if (ms <= 0 || !isForked || answering) return real(fd, bytes, count);
  answering = true;
  const ssize_t first = real(fd, bytes, 1);
  Wait(ms);
  return first;
}

pid_t fork() {
  static const auto real = Next<pid_t (*)()>("fork");
  const bool first = !forked;
  forked = true;
  const pid_t child = real();
  if (child != 0) return child;
  isForked = true;
  if (first && getenv("TAVRIN_STOPPED_PROBE")) raise(SIGSTOP);
  return child;
}
}
