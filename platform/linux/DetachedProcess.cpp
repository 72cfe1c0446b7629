#include "DetachedProcess.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/epoll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

extern char** environ;

namespace platform::linux_impl {

namespace {

// Waits for the programs we started and reaps each as it ends. Each child is watched through
// a process descriptor (pidfd) added to an epoll set, which the thread's wait takes into
// account at once, so a start costs no wake-up of the thread. Where the kernel has no process
// descriptors (before Linux 5.3), such children are reaped at the next start and polled once a
// second while the thread is awake. The thread blocks every signal,
// so signals keep reaching the program's main thread, and it lives as long as the process.
class Reaper {
 public:
  static Reaper& Instance() {
    static Reaper* reaper = new Reaper;  // never destroyed: its thread runs until the process ends
    return *reaper;
  }

  void Watch(pid_t pid) {
    int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0) {
      epoll_event e{};
      e.events = EPOLLIN;
      e.data.u64 = (static_cast<uint64_t>(static_cast<uint32_t>(fd)) << 32) | static_cast<uint32_t>(pid);
      if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &e) == 0) return;
      ::close(fd);
    }
    // Without a process descriptor: the children that ended so far are reaped now, this one
    // at a later start or by the thread's polling.
    ReapUnwatched();
    std::lock_guard<std::mutex> lock(mutex_);
    unwatched_.push_back(pid);
  }

 private:
  Reaper() : epoll_(::epoll_create1(EPOLL_CLOEXEC)) {
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    std::thread([this] { Run(); }).detach();
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
  }

  void Run() {
    epoll_event ready[16];
    for (;;) {
      bool polling;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        polling = !unwatched_.empty();
      }
      int n = ::epoll_wait(epoll_, ready, 16, polling ? 1000 : -1);
      if (n < 0 && errno != EINTR) return;
      for (int i = 0; i < n; ++i) {
        int fd = static_cast<int>(ready[i].data.u64 >> 32);
        pid_t pid = static_cast<pid_t>(ready[i].data.u64 & 0xFFFFFFFFu);
        ::waitpid(pid, nullptr, WNOHANG);
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
        ::close(fd);
      }
      if (polling) ReapUnwatched();
    }
  }

  void ReapUnwatched() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = 0; i < unwatched_.size();) {
      pid_t r = ::waitpid(unwatched_[i], nullptr, WNOHANG);
      if (r == 0 || (r < 0 && errno == EINTR)) {
        ++i;
        continue;
      }
      // Reaped, or no longer ours to reap (someone else waited for it).
      unwatched_[i] = unwatched_.back();
      unwatched_.pop_back();
    }
  }

  int epoll_;
  std::mutex mutex_;
  std::vector<pid_t> unwatched_;  // children without a process descriptor
};

}  // namespace

bool StartDetached(const std::string& program, const std::vector<std::string>& arguments, std::string* error) {
  if (program.empty()) {
    if (error) *error = "No program to start";
    return false;
  }
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // Descriptors of ours (sockets, the configuration file, pipes) are not the program's.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  sigset_t empty, defaults;
  sigemptyset(&empty);
  sigemptyset(&defaults);
  // A write to a pipe without reader ends the program as usual, whatever we do with it.
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &empty);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  // Returns once the program was executed, or with the reason it could not be.
  int result = ::posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (result != 0) {
    if (error) *error = std::strerror(result);
    return false;
  }
  Reaper::Instance().Watch(pid);
  return true;
}

}  // namespace platform::linux_impl
