#include "DetachedProcess.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "Messages.h"
#include "fw/Text.h"
#include "ProgramFiles.h"

extern char** environ;

namespace platform::linux_impl {

namespace {

// Reaps the programs we started, each as soon as it ends, with no signal handler and without
// taking any other child's exit status (QProcess waits for its own). How a program ended is
// nobody's business: it says nothing of whether it did its work. A thread of ours sleeps in
// poll() on a process descriptor (pidfd) of each running program and on an eventfd by which a
// start wakes it to watch one more; it reaps by process id only the programs that are ours. It
// wakes only when one of them ends or starts.
// Process descriptors take at most a quarter of the descriptor limit, so that many running
// programs never leave the rest of the program short of descriptors: a program started beyond
// that (or when no descriptor can be had) is looked at soon after its start and then less and
// less often, every half second at the most, while it runs. The thread is made at the first
// start and blocks every signal; when it cannot be made (the user's process limit), each later
// start looks once and tries again.
class Reaper {
 public:
  static Reaper& Instance() {
    static Reaper* reaper = new Reaper;  // never destroyed: its thread runs until the process ends
    return *reaper;
  }

  void Watch(pid_t pid) {
    std::lock_guard<std::mutex> lock(mutex_);
    running_[pid] = OpenProcessDescriptor(pid);
    started_ = true;
    if (!threadRuns_) threadRuns_ = StartThread();
    if (threadRuns_)
      Wake();
    else
      ReapEnded();
  }

 private:
  // Most programs that fail end at once; one that runs on is looked at every half second.
  static constexpr std::chrono::milliseconds kFirstLook{10};
  static constexpr std::chrono::milliseconds kLongestLook{500};

  // A descriptor that becomes readable when `pid` ends, within the share of descriptors the
  // reaper may hold; else -1.
  int OpenProcessDescriptor(pid_t pid) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || descriptors_ >= limit.rlim_cur / 4) return -1;
    // Through syscall(): the C library's wrapper (2.36) is declared without C linkage for C++.
    int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));  // close-on-exec
    if (fd >= 0) ++descriptors_;
    return fd;
  }

  bool StartThread() {
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);  // without it, the thread looks from time to time
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    bool started = true;
    try {
      std::thread([this] { Run(); }).detach();
    } catch (const std::system_error&) {
      started = false;
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (!started && wake_ >= 0) {
      ::close(wake_);
      wake_ = -1;
    }
    return started;
  }

  void Wake() {
    if (wake_ < 0) return;
    uint64_t one = 1;
    [[maybe_unused]] ssize_t written = ::write(wake_, &one, sizeof one);  // only fails when already due
  }

  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    std::chrono::milliseconds period = kFirstLook;
    std::vector<pollfd> watched;
    for (;;) {
      ReapEnded();
      period = started_ ? kFirstLook : std::min(2 * period, kLongestLook);
      started_ = false;
      watched.clear();
      bool looks = wake_ < 0;  // whether the thread must look from time to time
      if (wake_ >= 0) watched.push_back({wake_, POLLIN, 0});
      for (const auto& [pid, descriptor] : running_) {
        if (descriptor >= 0)
          watched.push_back({descriptor, POLLIN, 0});
        else
          looks = true;
      }
      int timeout = looks ? static_cast<int>(period.count()) : -1;
      lock.unlock();
      if (::poll(watched.data(), watched.size(), timeout) > 0 && wake_ >= 0 && (watched[0].revents & POLLIN)) {
        uint64_t count;
        [[maybe_unused]] ssize_t read = ::read(wake_, &count, sizeof count);
      }
      lock.lock();
    }
  }

  // Reaps each of ours that has ended.
  void ReapEnded() {
    for (auto it = running_.begin(); it != running_.end();) {
      if (!Reap(it->first)) {
        ++it;
        continue;
      }
      if (it->second >= 0) {
        ::close(it->second);
        --descriptors_;
      }
      it = running_.erase(it);
    }
  }

  // True once `pid` is reaped, or is no longer ours to reap.
  static bool Reap(pid_t pid) {
    pid_t r;
    do {
      r = ::waitpid(pid, nullptr, WNOHANG);
    } while (r < 0 && errno == EINTR);
    return r == pid || r < 0;
  }

  std::mutex mutex_;
  bool threadRuns_ = false;
  bool started_ = false;  // a program was listed since the thread last looked
  int wake_ = -1;         // the eventfd by which a start wakes the thread
  rlim_t descriptors_ = 0;  // process descriptors held
  std::unordered_map<pid_t, int> running_;  // each running program of ours, and its pidfd or -1
};

// What the program starts with, besides its arguments.
class SpawnSetup {
 public:
  explicit SpawnSetup(const std::string& workingDirectory) {
    posix_spawnattr_init(&attributes_);
    posix_spawn_file_actions_init(&actions_);
    sigset_t every, none;
    sigfillset(&every);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes_, &every);
    posix_spawnattr_setsigmask(&attributes_, &none);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (!workingDirectory.empty()) posix_spawn_file_actions_addchdir_np(&actions_, workingDirectory.c_str());
    posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // posix_spawn's answer: 0 once `file` runs, else the reason it could not be executed.
  int Spawn(const std::string& file, const std::vector<std::string>& argv, pid_t* pid) const {
    std::vector<char*> list;
    for (const std::string& a : argv) list.push_back(const_cast<char*>(a.c_str()));
    list.push_back(nullptr);
    return posix_spawn(pid, file.c_str(), &actions_, &attributes_, list.data(), environ);
  }

 private:
  posix_spawnattr_t attributes_;
  posix_spawn_file_actions_t actions_;
};

}  // namespace

bool StartDetached(const std::string& program, const std::vector<std::string>& arguments, std::string* error,
                   const std::string& workingDirectory) {
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (program.empty()) return fail(Say({"aucun programme à lancer", "No program to start"}));

  // The file is found here, before the working folder changes, so that what runs is what was found.
  std::string file = program;
  if (program.find('/') == std::string::npos) {
    int notFound = ENOENT;
    std::optional<std::string> found = FindProgram(program, &notFound);
    if (!found) return fail(ErrorReason(notFound));
    file = *found;
  } else if (program[0] != '/' && !workingDirectory.empty()) {
    // A relative path names a file below our working folder, not below the program's.
    std::error_code ec;
    file = std::filesystem::absolute(program, ec).string();
    if (ec) return fail(ErrorReason(ec.value()));
  }

  std::vector<std::string> argv{program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  SpawnSetup setup(workingDirectory);
  pid_t pid = -1;
  int result = setup.Spawn(file, argv, &pid);
  if (result == ENOEXEC) {
    // No "#!" line and no binary: a script for the shell, as execvp runs it.
    std::vector<std::string> shell{"/bin/sh", file};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    result = setup.Spawn("/bin/sh", shell, &pid);
  }
  if (result != 0) return fail(ErrorReason(result));
  Reaper::Instance().Watch(pid);
  return true;
}

}  // namespace platform::linux_impl
