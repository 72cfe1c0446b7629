#include "DetachedProcess.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <cstdlib>
#include <iterator>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Messages.h"
#include "fw/Application.h"
#include "fw/Text.h"
#include "ProgramFiles.h"

extern char** environ;

namespace platform::linux_impl {

namespace {

// Reaps the programs we started, each as it ends, without a descriptor per program and without
// waiting for any child that is not ours (QProcess waits for its own), and tells whoever asked
// how each one ended. A SIGCHLD handler wakes
// a thread of ours, which reaps those of our programs that have ended, each by its process id. The handler passes the signal on to the handler it replaced. The thread blocks every
// signal and lives as long as the process.
class Reaper {
 public:
  static Reaper& Instance() {
    static Reaper* reaper = new Reaper;  // never destroyed: its thread runs until the process ends
    return *reaper;
  }

  void Watch(pid_t pid, std::function<void(int status)> ended) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      running_[pid] = std::move(ended);
    }
    // It may have ended before it was listed: the thread looks once more.
    ::sem_post(&wake_);
  }

 private:
  Reaper() {
    ::sem_init(&wake_, 0, 0);
    instance_ = this;
    struct sigaction action {};
    action.sa_sigaction = &Reaper::OnChildSignal;
    action.sa_flags = SA_SIGINFO | SA_RESTART | SA_NOCLDSTOP;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGCHLD, &action, &previous_);
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    std::thread([this] { Run(); }).detach();
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
  }

  static void OnChildSignal(int signal, siginfo_t* info, void* context) {
    int saved = errno;
    ::sem_post(&instance_->wake_);
    const struct sigaction& previous = instance_->previous_;
    if (previous.sa_flags & SA_SIGINFO) {
      if (previous.sa_sigaction) previous.sa_sigaction(signal, info, context);
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
      previous.sa_handler(signal);
    }
    errno = saved;
  }

  // Who asked how a program ended, and its wait status.
  using Ending = std::pair<std::function<void(int status)>, int>;

  void Run() {
    for (;;) {
      while (::sem_wait(&wake_) != 0) {}
      while (::sem_trywait(&wake_) == 0) {}  // one look serves every wake-up so far
      std::vector<Ending> endings;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        // The kernel names an ended child without reaping it: ours is reaped at once. When the
        // one it names is another owner's, each of ours is asked in turn.
        for (;;) {
          siginfo_t ended{};
          if (::waitid(P_ALL, 0, &ended, WEXITED | WNOHANG | WNOWAIT) != 0 || ended.si_pid == 0) break;
          auto it = running_.find(ended.si_pid);
          if (it == running_.end()) {
            ReapEachEnded(endings);
            break;
          }
          int status = 0;
          Reap(it->first, &status);
          if (it->second) endings.emplace_back(std::move(it->second), status);
          running_.erase(it);
        }
      }
      // Told outside the lock, so that what they do may start programs.
      for (auto& [tell, status] : endings) tell(status);
    }
  }

  // True once `pid` is reaped (its wait status in `status`), or is no longer ours to reap.
  static bool Reap(pid_t pid, int* status) {
    pid_t r;
    do {
      r = ::waitpid(pid, status, WNOHANG);
    } while (r < 0 && errno == EINTR);
    return r == pid || r < 0;
  }

  void ReapEachEnded(std::vector<Ending>& endings) {
    for (auto it = running_.begin(); it != running_.end();) {
      int status = 0;
      if (!Reap(it->first, &status)) {
        ++it;
        continue;
      }
      if (it->second) endings.emplace_back(std::move(it->second), status);
      it = running_.erase(it);
    }
  }

  static inline Reaper* instance_ = nullptr;
  sem_t wake_;
  struct sigaction previous_ {};
  std::mutex mutex_;
  std::unordered_map<pid_t, std::function<void(int status)>> running_;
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
                   const std::string& workingDirectory, std::function<void(int status)> ended) {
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
  Reaper& reaper = Reaper::Instance();  // set up before the first child can end
  pid_t pid = -1;
  int result = setup.Spawn(file, argv, &pid);
  if (result == ENOEXEC) {
    // No "#!" line and no binary: a script for the shell, as execvp runs it.
    std::vector<std::string> shell{"/bin/sh", file};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    result = setup.Spawn("/bin/sh", shell, &pid);
  }
  if (result != 0) return fail(ErrorReason(result));
  reaper.Watch(pid, std::move(ended));
  return true;
}

std::function<void(int status)> ReportFailure(std::function<void()> failed) {
  return [failed = std::move(failed)](int status) {
    if (!failed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) return;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return;
    QMetaObject::invokeMethod(
        application, [failed] { fw::Application::Guard([&] { failed(); }); }, Qt::QueuedConnection);
  };
}

}  // namespace platform::linux_impl
