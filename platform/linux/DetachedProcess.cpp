#include "DetachedProcess.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fw/Text.h"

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

  // `fd` is the child's process descriptor when the caller has one (the reaper owns it then).
  void Watch(pid_t pid, int fd) {
    if (fd < 0) fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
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

namespace {

// System calls made by the started copy while it shares our memory. They go straight to the
// kernel and give -errno on failure: the C library's wrapper would write errno, which is our
// thread's own while the copy runs next to it.
#if defined(__x86_64__)
constexpr bool kRawSystemCalls = true;
__attribute__((always_inline, no_sanitize("address", "undefined"))) inline long RawSyscall(long number, long a = 0,
                                                                                           long b = 0, long c = 0,
                                                                                           long d = 0) {
  long result;
  register long r10 __asm__("r10") = d;
  __asm__ volatile("syscall" : "=a"(result) : "a"(number), "D"(a), "S"(b), "d"(c), "r"(r10) : "rcx", "r11", "memory");
  return result;
}
#elif defined(__aarch64__)
constexpr bool kRawSystemCalls = true;
__attribute__((always_inline, no_sanitize("address", "undefined"))) inline long RawSyscall(long number, long a = 0,
                                                                                           long b = 0, long c = 0,
                                                                                           long d = 0) {
  register long x8 __asm__("x8") = number;
  register long x0 __asm__("x0") = a;
  register long x1 __asm__("x1") = b;
  register long x2 __asm__("x2") = c;
  register long x3 __asm__("x3") = d;
  __asm__ volatile("svc 0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2), "r"(x3) : "memory");
  return x0;
}
#else
// Elsewhere the copy runs while we wait (CLONE_VFORK), so the C library's wrapper may be used.
constexpr bool kRawSystemCalls = false;
__attribute__((always_inline, no_sanitize("address", "undefined"))) inline long RawSyscall(long number, long a = 0,
                                                                                           long b = 0, long c = 0,
                                                                                           long d = 0) {
  long result = ::syscall(number, a, b, c, d);
  return result == -1 ? -errno : result;
}
#endif

template <class T>
__attribute__((always_inline, no_sanitize("address", "undefined"))) inline long Arg(T* pointer) {
  return reinterpret_cast<long>(pointer);
}

// The kernel's own layout of a signal action (rt_sigaction), not the C library's.
struct KernelSigaction {
  void (*handler)(int);
  unsigned long flags;
  void (*restorer)();
  uint64_t mask;
};

// The copy calls no function: a few hundred bytes of its stack are used.
constexpr size_t kChildStackBytes = 16 * 1024;

}  // namespace

// Everything the started copy reads, prepared before it exists and left untouched until it
// has executed the program or ended: it shares our memory meanwhile.
struct DetachedStart::Child {
  std::string program;
  std::vector<std::string> arguments;
  std::vector<std::string> candidates;  // the program's paths to try, in order
  std::vector<std::string> environment;
  std::string workingDirectory;  // empty: ours
  std::vector<const char*> candidatePaths;
  std::vector<char*> argv;
  std::vector<char*> envp;
  // The same as plain pointers: the copy calls no function of ours.
  const char* const* candidateList = nullptr;
  size_t candidateCount = 0;
  char* const* argvList = nullptr;
  char* const* envpList = nullptr;
  int maxDescriptor = 0;  // the highest descriptor to close where close_range is missing
  // Non-zero until the copy has executed the program or ended: the kernel clears it then and
  // wakes its waiters (CLONE_CHILD_CLEARTID), after which the copy no longer uses our memory.
  int running = 1;
  int error = 0;  // written by the copy before it ends: why nothing could be executed
  std::unique_ptr<char[]> stack;
};

namespace {

// Runs in the started copy, on a stack of its own in our memory. It leaves our session, reads
// /dev/null as standard input, closes our other descriptors, puts every signal with a handler
// of ours back to its default (the handlers are our code, which must not run here; ignored
// signals stay ignored, as across any exec), empties the signal mask, and executes the first
// candidate that can be executed. On failure it notes why and ends.
__attribute__((no_sanitize("address", "undefined"))) int ChildMain(void* argument) {
  DetachedStart::Child& plan = *static_cast<DetachedStart::Child*>(argument);
  RawSyscall(SYS_setsid);
  long in = RawSyscall(SYS_openat, AT_FDCWD, Arg("/dev/null"), O_RDONLY);
  if (in < 0) {
    plan.error = static_cast<int>(-in);
    RawSyscall(SYS_exit_group, 127);
  }
  if (in != STDIN_FILENO) {
    RawSyscall(SYS_dup3, in, STDIN_FILENO, 0);
    RawSyscall(SYS_close, in);
  }
  if (RawSyscall(SYS_close_range, STDERR_FILENO + 1, ~0U, 0) != 0)
    for (long fd = STDERR_FILENO + 1; fd <= plan.maxDescriptor; ++fd) RawSyscall(SYS_close, fd);

  KernelSigaction byDefault;
  byDefault.handler = SIG_DFL;
  byDefault.flags = 0;
  byDefault.restorer = nullptr;
  byDefault.mask = 0;
  for (long signal = 1; signal <= 64; ++signal) {
    KernelSigaction current;
    current.handler = SIG_DFL;
    if (RawSyscall(SYS_rt_sigaction, signal, 0, Arg(&current), 8) != 0) continue;
    bool handled = current.handler != SIG_DFL && current.handler != SIG_IGN;
    // A write to a pipe without reader ends the program as usual, whatever we do with it.
    if (handled || signal == SIGPIPE) RawSyscall(SYS_rt_sigaction, signal, Arg(&byDefault), 0, 8);
  }
  uint64_t none = 0;
  RawSyscall(SYS_rt_sigprocmask, SIG_SETMASK, Arg(&none), 0, 8);
  if (!plan.workingDirectory.empty()) {
    long changed = RawSyscall(SYS_chdir, Arg(plan.workingDirectory.c_str()));
    if (changed < 0) {
      plan.error = static_cast<int>(-changed);
      RawSyscall(SYS_exit_group, 127);
    }
  }

  // As execvp: a candidate that is missing or may not be executed leaves the next one its
  // chance; "permission denied" is reported when it was the reason for one of them.
  long error = ENOENT;
  bool denied = false;
  for (size_t i = 0; i < plan.candidateCount; ++i) {
    error = -RawSyscall(SYS_execve, Arg(plan.candidateList[i]), Arg(plan.argvList), Arg(plan.envpList));
    if (error == EACCES) denied = true;
    if (error != ENOENT && error != ENOTDIR && error != EACCES && error != ESTALE && error != ENODEV &&
        error != ETIMEDOUT)
      break;
  }
  plan.error = static_cast<int>(denied && (error == ENOENT || error == ENOTDIR) ? EACCES : error);
  RawSyscall(SYS_exit_group, 127);
  return 127;
}

// The paths at which `program` is tried: itself when it names a path, else each folder of
// PATH in turn (an empty entry is the working folder).
std::vector<std::string> Candidates(const std::string& program) {
  if (program.find('/') != std::string::npos) return {program};
  const char* path = std::getenv("PATH");
  std::vector<std::string> candidates;
  for (const std::string& folder : fw::Split(path ? path : "/bin:/usr/bin", ":"))
    candidates.push_back(folder.empty() ? program : folder + "/" + program);
  return candidates;
}

void CloseDescriptor(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

DetachedStart::DetachedStart(std::string failure) : finished_(true), started_(false), failure_(std::move(failure)) {}

DetachedStart::DetachedStart(std::unique_ptr<Child> child, pid_t pid, int pidfd)
    : child_(std::move(child)), pid_(pid), pidfd_(pidfd) {}

DetachedStart::~DetachedStart() { Finish(); }

bool DetachedStart::Finish(std::string* error) {
  if (!finished_) {
    finished_ = true;
    // Until the copy has executed the program or ended.
    while (__atomic_load_n(&child_->running, __ATOMIC_ACQUIRE) != 0)
      ::syscall(SYS_futex, &child_->running, FUTEX_WAIT, 1, nullptr, nullptr, 0);
    if (child_->error != 0) {
      // It ended without executing anything: it is ours to reap.
      while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {}
      failure_ = std::strerror(child_->error);
      CloseDescriptor(pidfd_);
    } else {
      started_ = true;
      Reaper::Instance().Watch(pid_, pidfd_);
      pidfd_ = -1;
    }
    child_.reset();
  }
  if (!started_ && error) *error = failure_;
  return started_;
}

std::unique_ptr<DetachedStart> BeginDetached(const std::string& program, const std::vector<std::string>& arguments,
                                             const std::string& workingDirectory) {
  if (program.empty()) return std::unique_ptr<DetachedStart>(new DetachedStart("No program to start"));

  auto child = std::make_unique<DetachedStart::Child>();
  child->program = program;
  child->arguments = arguments;
  child->workingDirectory = workingDirectory;
  child->candidates = Candidates(program);
  for (const auto& c : child->candidates) child->candidatePaths.push_back(c.c_str());
  child->argv.push_back(child->program.data());
  for (auto& a : child->arguments) child->argv.push_back(a.data());
  child->argv.push_back(nullptr);
  // The environment as it is now: a later change of ours must not move it under the copy.
  for (char** e = environ; e && *e; ++e) child->environment.emplace_back(*e);
  for (auto& e : child->environment) child->envp.push_back(e.data());
  child->envp.push_back(nullptr);
  child->candidateList = child->candidatePaths.data();
  child->candidateCount = child->candidatePaths.size();
  child->argvList = child->argv.data();
  child->envpList = child->envp.data();
  static const int maxDescriptor = [] {
    rlimit limit{};
    return ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
               ? static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 1 << 20)) - 1
               : 65535;
  }();
  child->maxDescriptor = maxDescriptor;
  child->stack.reset(new char[kChildStackBytes]);

  // The copy shares our memory and runs on its own stack until the program is executed (or
  // could not be): no copy of the process is made, and we do not wait for it here. Every
  // signal is blocked while it is made, so no handler of ours runs in it.
  int flags = CLONE_VM | CLONE_CHILD_CLEARTID | SIGCHLD | (kRawSystemCalls ? 0 : CLONE_VFORK);
  char* stackTop = child->stack.get() + kChildStackBytes;
  uint64_t all = ~uint64_t{0}, previous = 0;
  RawSyscall(SYS_rt_sigprocmask, SIG_SETMASK, Arg(&all), Arg(&previous), 8);
  int pidfd = -1;
  pid_t pid = ::clone(ChildMain, stackTop, flags | CLONE_PIDFD, child.get(), &pidfd, nullptr, &child->running);
  if (pid < 0 && errno == EINVAL) {
    // A kernel without process descriptors from clone (before Linux 5.2).
    pidfd = -1;
    pid = ::clone(ChildMain, stackTop, flags, child.get(), nullptr, nullptr, &child->running);
  }
  int cloneError = errno;
  RawSyscall(SYS_rt_sigprocmask, SIG_SETMASK, Arg(&previous), 0, 8);
  if (pid < 0) return std::unique_ptr<DetachedStart>(new DetachedStart(std::strerror(cloneError)));
  return std::unique_ptr<DetachedStart>(new DetachedStart(std::move(child), pid, pidfd));
}

bool StartDetached(const std::string& program, const std::vector<std::string>& arguments, std::string* error,
                   const std::string& workingDirectory) {
  return BeginDetached(program, arguments, workingDirectory)->Finish(error);
}

}  // namespace platform::linux_impl
