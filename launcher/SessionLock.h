#pragma once
// One launcher per session: a launcher started while another runs (a login item that points
// at the launcher, a script that starts it) ends at once, so no chain of launchers can grow.
#include <string>

namespace launcher {

// An exclusive lock on the file LMLauncher.lock in $XDG_RUNTIME_DIR (the user's folder of the
// session), else on /tmp/LMLauncher-<uid>.lock. Held until the object goes; a program started
// by the launcher never holds it.
class SessionLock {
 public:
  SessionLock();
  ~SessionLock();
  SessionLock(const SessionLock&) = delete;
  SessionLock& operator=(const SessionLock&) = delete;

  // False only when another process holds the lock. When the lock file cannot be used at all,
  // the run goes on unlocked (true) and `problem` says why.
  bool Acquired() const { return acquired_; }
  const std::string& Problem() const { return problem_; }

  static std::string LockPath();

 private:
  int fd_ = -1;
  bool acquired_ = true;
  std::string problem_;
};

}  // namespace launcher
