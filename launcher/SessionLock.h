#pragma once
// One launcher pass per login. A launcher started while another runs in the same login (two
// autostart entries, a start by hand) ends at once; a launcher left over from an earlier login
// (idle without a configuration, or still waiting, after a logout that ended nothing) holds
// only that login's lock and never stops a later login's launcher. A launcher started, directly
// or not, by a launcher's item (a wrapper script, a shell, env, a copy of the program) ends at
// once as well, so no chain of launchers can grow.
#include <string>

namespace launcher {

// An exclusive lock on the file LMLauncher-<login>.lock in $XDG_RUNTIME_DIR (the user's folder
// of the session), else on /tmp/LMLauncher-<uid>-<login>.lock, where <login> is XDG_SESSION_ID.
// Without a session id that is a plain word (letters and digits), the file is LMLauncher.lock
// (/tmp/LMLauncher-<uid>.lock): one for the user. Held until the object goes; a program started
// by the launcher never holds it. The holder writes its process id into the file, which stays
// there after it ended.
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

// The launcher puts LMLAUNCHER_STARTED_BY=<its process id> in its own environment, which every
// program it starts inherits, and so does whatever those start in turn.
inline constexpr char kStartedByVariable[] = "LMLAUNCHER_STARTED_BY";

// What LMLAUNCHER_STARTED_BY says of this process.
struct StartedBy {
  std::string value;        // the variable's value; empty when it is not set
  bool byLauncher = false;  // it names a launcher whose item started this process, directly or not
  bool processId = false;   // the value is a process id
};
// The variable is believed only when its process id is a running launcher (a running process,
// not this one, whose executable is this program's file or has the launcher's name), or the
// launcher that last took this login's lock (a launcher that ended right after it started its
// last item). Any other value, left in an environment by something else, is no reason to open
// nothing.
StartedBy StartingLauncher();
// Marks everything this process starts from now on as started by this launcher.
void MarkWhatThisLauncherStarts();

}  // namespace launcher
