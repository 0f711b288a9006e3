#pragma once
// One record on a local socket with open descriptors handed along: how the
// window asks the worker's template for a worker, and how the template
// answers with its process descriptor.
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tavrin {

// Sends `size` bytes and `count` descriptors (at most 2) as one record,
// without waiting and without the signal a closed peer would raise. True
// when the whole record went.
inline bool SendRecord(int socket, const void* bytes, size_t size, const int* fds, int count) {
  iovec part{const_cast<void*>(bytes), size};
  alignas(cmsghdr) char control[CMSG_SPACE(2 * sizeof(int))] = {};
  msghdr record{};
  record.msg_iov = &part;
  record.msg_iovlen = 1;
  if (count > 0) {
    record.msg_control = control;
    record.msg_controllen = CMSG_SPACE(size_t(count) * sizeof(int));
    cmsghdr* given = CMSG_FIRSTHDR(&record);
    given->cmsg_level = SOL_SOCKET;
    given->cmsg_type = SCM_RIGHTS;
    given->cmsg_len = CMSG_LEN(size_t(count) * sizeof(int));
    memcpy(CMSG_DATA(given), fds, size_t(count) * sizeof(int));
  }
  ssize_t sent = 0;
  do sent = sendmsg(socket, &record, MSG_NOSIGNAL | MSG_DONTWAIT);
  while (sent < 0 && errno == EINTR);
  return sent == ssize_t(size);
}

// Receives one record of at most `size` bytes; the descriptors that came
// with it (at most `count`, each closed on exec; any more are closed) go to
// `fds`, the rest of `fds` is -1. Returns the record's length, 0 at the
// peer's end, -1 on an error (EAGAIN: none waits), and -2 for a record cut
// short (its descriptors closed).
inline ssize_t ReceiveRecord(int socket, void* bytes, size_t size, int* fds, int count) {
  for (int i = 0; i < count; ++i) fds[i] = -1;
  iovec part{bytes, size};
  alignas(cmsghdr) char control[CMSG_SPACE(4 * sizeof(int))] = {};
  msghdr record{};
  record.msg_iov = &part;
  record.msg_iovlen = 1;
  record.msg_control = control;
  record.msg_controllen = sizeof control;
  ssize_t n = 0;
  do n = recvmsg(socket, &record, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
  while (n < 0 && errno == EINTR);
  if (n < 0) return n;
  int taken = 0;
  for (cmsghdr* c = CMSG_FIRSTHDR(&record); c; c = CMSG_NXTHDR(&record, c)) {
    if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
    for (size_t i = 0; i < (c->cmsg_len - CMSG_LEN(0)) / sizeof(int); ++i) {
      int fd = -1;
      memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
      if (taken < count) fds[taken++] = fd;
      else close(fd);
    }
  }
  if (record.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) {
    for (int i = 0; i < count; ++i)
      if (fds[i] >= 0) close(fds[i]);
    for (int i = 0; i < count; ++i) fds[i] = -1;
    return -2;
  }
  return n;
}

}  // namespace tavrin
