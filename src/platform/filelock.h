#pragma once
// The one lock that keeps two running copies of Tavrin apart: an exclusive
// advisory lock (flock) on a plain file at a fixed path. The file is made
// readable by every user whatever the umask, opened without following links,
// and checked after locking to be still the file at the path. The lock goes
// with the process when it is killed; a release deletes the file while it is
// still the one held, so a copy that was waiting finds it gone and starts over.
// Only a lock file as the program makes it (empty, this user's, with no other
// name) is ever re-moded or deleted: a file that holds bytes or has a second
// name elsewhere is locked as it is and kept. A run as root gives a lock file
// it makes in another user's folder to that user, and may delete any such file.
//
// It fails closed: a file this user cannot open may be held by another
// user's copy and is never replaced; nor is anything else at the path (a
// link, a FIFO, a folder): a release deletes by name, so a file swapped in
// beside a holder could let a second copy in. The user removes it.
#include <QString>
#include <QtGlobal>

namespace platform::filelock {

enum class State {
  Locked,    // this copy holds it
  Held,      // another copy holds it, or may (a file this user cannot open)
  Unusable,  // it cannot be made or checked: nothing may go on without it
};

enum class Reason {
  None,
  Busy,          // another copy holds the lock
  Unopenable,    // the file is there but this user cannot open it
  CannotCreate,  // there is no file and the folder refuses one
  Folder,        // a folder stands at the path
  NotPlain,      // something that is not a plain file stands there (a link, a FIFO, a device)
  Failed,        // any other error of the system
};

// Whether a copy holds the lock at the path now, asked without making a file
// or keeping the lock: Locked never comes back; Held for a lock another copy
// holds (or a file this user cannot open); Unusable when nothing is there or
// the question cannot be put (a caller's own lock on the path answers Held:
// flock tells no handle of this process from another's).
State Probe(const QString& path);

class Lock {
 public:
  Lock() = default;
  // Tries to take the lock; while another copy holds it, tries again for up
  // to waitMs (0: once, never waiting).
  explicit Lock(const QString& path, int waitMs = 0);
  ~Lock();
  Lock(Lock&& other) noexcept;
  Lock& operator=(Lock&& other) noexcept;
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

  bool locked() const { return fd_ >= 0; }
  // Locked, and its file is still the one at the path: a file removed or
  // replaced since keeps no other copy out.
  bool heldAtPath() const;
  State state() const { return state_; }
  Reason reason() const { return reason_; }
  int error() const { return error_; }  // errno of the failure, 0 when none
  const QString& path() const { return path_; }

  // For a box: what stands in the way, naming the file ("" when locked or
  // merely busy), and what the user can do about it.
  QString Problem() const;
  QString Remedy() const;

  // Gives the lock back and deletes its file (while it is still the one held and one the program makes).
  void Release();

 private:
  enum class Try { Locked, Again, Stop };
  Try TryOnce(const QByteArray& name);
  void Fail(State state, Reason reason, int error);

  QString path_;
  int fd_ = -1;
  State state_ = State::Unusable;
  Reason reason_ = Reason::None;
  int error_ = 0;
};

// A running copy's mark on a file it has written and goes on using (a working
// copy): a shared lock on the file as it is now, kept while this lives. A lock
// file removed meanwhile (a clean-up tool) leaves this mark: another copy asks
// InUseElsewhere before it takes the file's place as an earlier run's.
class InUse {
 public:
  explicit InUse(const QString& path);  // the file at the path now, if it can be opened
  ~InUse();
  InUse(const InUse&) = delete;
  InUse& operator=(const InUse&) = delete;
  // Whether the mark stands on that file (device and inode).
  bool onFile(quint64 device, quint64 inode) const;

 private:
  int fd_ = -1;
};

// Whether another process marks the file at the path as in use (InUse); a
// file this user cannot open, or a link, answers no. This process's own mark
// answers yes too: flock tells no handle of this process from another's.
bool InUseElsewhere(const QString& path);

}  // namespace platform::filelock
