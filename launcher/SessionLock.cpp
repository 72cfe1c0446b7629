#include "SessionLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

#include "lumarel/LauncherIdentity.h"

namespace launcher {

namespace {

// "-<id>" for a session id made of letters and digits only (logind's are), else nothing: any
// other text could name another folder or another file.
std::string LoginPart() {
  const char* id = std::getenv("XDG_SESSION_ID");
  if (!id || !*id) return "";
  for (const char* c = id; *c; ++c)
    if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9'))) return "";
  return std::string("-") + id;
}

}  // namespace

std::string SessionLock::LockPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // Only an absolute folder counts, as the base directory rules say.
  if (runtime && runtime[0] == '/') return std::string(runtime) + "/LMLauncher" + LoginPart() + ".lock";
  return "/tmp/LMLauncher-" + std::to_string(::getuid()) + LoginPart() + ".lock";
}

SessionLock::SessionLock() {
  std::string path = LockPath();
  // Never through a link, never a file of another user: /tmp is shared.
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
    problem_ = path + " (" + (fd_ < 0 ? std::strerror(errno) : "not a file of ours") + ")";
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    return;
  }
  int r;
  do {
    r = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  if (r == 0) {
    // Who holds it, for the launchers its items start (StartingLauncher).
    std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, pid.data(), pid.size(), 0) < 0) {
      // Only the record is missing: the lock holds all the same.
    }
    return;
  }
  if (errno == EWOULDBLOCK)
    acquired_ = false;
  else
    problem_ = path + " (" + std::strerror(errno) + ")";
  ::close(fd_);
  fd_ = -1;
}

SessionLock::~SessionLock() {
  if (fd_ >= 0) ::close(fd_);
}

namespace {

// The process id a text names: digits only, above 0.
std::optional<pid_t> ProcessId(std::string_view text) {
  long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || text.front() == '-' || error != std::errc() || end != text.data() + text.size() || value <= 0 ||
      value > std::numeric_limits<pid_t>::max())
    return std::nullopt;
  return static_cast<pid_t>(value);
}

// Whether `pid` is a running launcher other than this process: its executable (which a process
// that ended has no more, even before it is reaped) is this program's file, or has the
// launcher's name.
bool IsRunningLauncher(pid_t pid) {
  if (pid == ::getpid()) return false;
  const std::string exe = "/proc/" + std::to_string(pid) + "/exe";
  struct stat theirs, ours;
  if (::stat(exe.c_str(), &theirs) != 0) return false;
  if (::stat("/proc/self/exe", &ours) == 0 && ours.st_dev == theirs.st_dev && ours.st_ino == theirs.st_ino) return true;
  char target[PATH_MAX];
  ssize_t length = ::readlink(exe.c_str(), target, sizeof target);
  if (length <= 0 || static_cast<size_t>(length) >= sizeof target) return false;
  std::string_view path(target, static_cast<size_t>(length));
  // The file was replaced since the process started.
  constexpr std::string_view kDeleted = " (deleted)";
  if (path.ends_with(kDeleted)) path.remove_suffix(kDeleted.size());
  size_t slash = path.rfind('/');
  return lumarel::IsLauncherName(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The process id written in this login's lock file by the launcher that took it last; never
// through a link, never from another user's file.
std::optional<pid_t> LastLockHolder() {
  int fd = ::open(SessionLock::LockPath().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st;
  char text[32];
  ssize_t length = -1;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid()) length = ::read(fd, text, sizeof text);
  ::close(fd);
  if (length <= 0) return std::nullopt;
  std::string_view record(text, static_cast<size_t>(length));
  if (record.ends_with('\n')) record.remove_suffix(1);
  return ProcessId(record);
}

}  // namespace

StartedBy StartingLauncher() {
  StartedBy startedBy;
  const char* value = std::getenv(kStartedByVariable);
  if (!value || !*value) return startedBy;
  startedBy.value = value;
  std::optional<pid_t> pid = ProcessId(startedBy.value);
  startedBy.processId = pid.has_value();
  startedBy.byLauncher = pid && *pid != ::getpid() && (IsRunningLauncher(*pid) || LastLockHolder() == pid);
  return startedBy;
}

void MarkWhatThisLauncherStarts() { ::setenv(kStartedByVariable, std::to_string(::getpid()).c_str(), 1); }

}  // namespace launcher
