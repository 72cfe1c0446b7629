#include "SessionLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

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
  if (r == 0) return;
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

std::string StartingLauncher() {
  const char* pid = std::getenv(kStartedByVariable);
  return pid ? pid : "";
}

void MarkWhatThisLauncherStarts() { ::setenv(kStartedByVariable, std::to_string(::getpid()).c_str(), 1); }

}  // namespace launcher
