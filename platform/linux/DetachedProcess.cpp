#include "DetachedProcess.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <thread>

extern char** environ;

namespace platform::linux_impl {

namespace {

// Waits for the programs we started and reaps each as it ends. Each child is watched
// through a process descriptor (pidfd); where the kernel has none, the children without one
// are polled once a second. The thread blocks every signal, so signals keep reaching the
// program's main thread, and it lives as long as the process.
class Reaper {
 public:
  static Reaper& Instance() {
    static Reaper* reaper = new Reaper;  // never destroyed: its thread runs until the process ends
    return *reaper;
  }

  void Watch(pid_t pid) {
    int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    {
      std::lock_guard<std::mutex> lock(mutex_);
      children_.push_back({pid, fd});
    }
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wake_, &one, sizeof one);
  }

 private:
  struct Child {
    pid_t pid;
    int fd;  // -1 without a process descriptor
  };

  Reaper() : wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    std::thread([this] { Run(); }).detach();
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
  }

  void Run() {
    std::vector<pollfd> fds;
    for (;;) {
      bool polling = false;
      fds.assign(1, pollfd{wake_, POLLIN, 0});
      {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const Child& c : children_) {
          if (c.fd >= 0)
            fds.push_back(pollfd{c.fd, POLLIN, 0});
          else
            polling = true;
        }
      }
      if (::poll(fds.data(), fds.size(), polling ? 1000 : -1) < 0 && errno != EINTR) return;
      uint64_t count;
      while (::read(wake_, &count, sizeof count) > 0) {
      }
      ReapEnded();
    }
  }

  void ReapEnded() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = 0; i < children_.size();) {
      pid_t r = ::waitpid(children_[i].pid, nullptr, WNOHANG);
      if (r == 0 || (r < 0 && errno == EINTR)) {
        ++i;
        continue;
      }
      // Reaped, or no longer ours to reap (someone else waited for it).
      if (children_[i].fd >= 0) ::close(children_[i].fd);
      children_[i] = children_.back();
      children_.pop_back();
    }
  }

  int wake_;
  std::mutex mutex_;
  std::vector<Child> children_;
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
