// Starting detached programs: what a program gets from us, the PATH lookup of a bare name,
// scripts without "#!", the working folder, and reaping: many starts with failures among
// them, more long-running programs than the descriptor limit, other children's exit status
// left to their owner while ours are reaped, and the program's own handling of SIGCHLD left as
// it was.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "DetachedProcess.h"
#include "FakeLocale.h"
#include "ProgramMarker.h"
#include "ScopedEnv.h"
#include "platform/Service.h"

namespace fs = std::filesystem;
using platform::linux_impl::StartDetached;

namespace {

void WriteScript(const fs::path& p, const std::string& text, fs::perms perms = fs::perms::owner_all) {
  std::ofstream(p) << text;
  fs::permissions(p, perms);
}

// The value of a "Name:\t<value>" line of /proc/<pid>/status as written to a marker.
std::string StatusField(const std::vector<std::string>& status, const std::string& name) {
  for (const auto& line : status)
    if (line.rfind(name + ":", 0) == 0) {
      std::string value = line.substr(name.size() + 1);
      size_t start = value.find_first_not_of(" \t");
      return start == std::string::npos ? "" : value.substr(start);
    }
  ADD_FAILURE() << name << " missing";
  return "";
}

void NoteSignal(int) {}

// Our children: process id and state letter (Z for a zombie), from /proc.
std::vector<std::pair<pid_t, char>> Children() {
  std::vector<std::pair<pid_t, char>> children;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // A process may end while it is read: its file then reads as empty.
    char buffer[1024] = {};
    if (FILE* f = std::fopen((entry.path() / "stat").c_str(), "r")) {
      if (!std::fgets(buffer, sizeof buffer, f)) buffer[0] = 0;
      std::fclose(f);
    }
    std::string text = buffer;
    size_t close = text.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    long parent = 0;
    if (std::sscanf(text.c_str() + close + 1, " %c %ld", &state, &parent) == 2 && parent == ::getpid())
      children.emplace_back(static_cast<pid_t>(std::stol(name)), state);
  }
  return children;
}

// Waits (bounded) until we have no child left at all, running or zombie.
bool NoChildLeft() {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!Children().empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return Children().empty();
}

int OpenDescriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

class DetachedProcess : public ::testing::Test {
 protected:
  fs::path Folder() const { return fs::path(dir_.path().toStdString()); }
  QTemporaryDir dir_;
  // The errors follow the run's language: this one's is English.
  platform::FakeLocale english_{"en_US.UTF-8"};
  platform::ScopedService<platform::Locale> useEnglish_{english_};
};

TEST_F(DetachedProcess, TheProgramHasItsOwnSessionDefaultSignalsNullInputAndNoDescriptorOfOurs) {
  // Our state: a handler, two ignored signals, a blocked one, and descriptors without
  // close-on-exec.
  struct sigaction handler {
  }, ignore{}, oldUsr1{}, oldHup{}, oldPipe{};
  handler.sa_handler = NoteSignal;
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGUSR1, &handler, &oldUsr1), 0);
  ASSERT_EQ(sigaction(SIGHUP, &ignore, &oldHup), 0);
  ASSERT_EQ(sigaction(SIGPIPE, &ignore, &oldPipe), 0);
  sigset_t blocked, oldMask;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGUSR2);
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &blocked, &oldMask), 0);
  int file = ::open("/dev/null", O_RDONLY);
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  int high = ::dup2(file, 200);

  fs::path out = Folder() / "state";
  std::string error;
  // The shell notes which of our descriptors it has before it opens any of its own. It reads its
  // status itself: while it starts a program (cat) it blocks every signal for a moment, which a
  // cat reading the shell's status could see.
  bool started = StartDetached(
      "/bin/sh",
      {"-c",
       "out=$1; shift; open=; for n in \"$@\"; do [ -e /proc/$$/fd/$n ] && open=\"$open $n\"; done; "
       "{ while IFS= read -r line; do printf '%s\\n' \"$line\"; done < /proc/$$/status; echo \"Ours:$open\"; echo \"Stdin: $(readlink /proc/$$/fd/0)\"; } > \"$out.tmp\"; "
       "mv \"$out.tmp\" \"$out\"",
       "sh", out.string(), std::to_string(file), std::to_string(pipeEnds[0]), std::to_string(pipeEnds[1]),
       std::to_string(high)},
      &error);

  pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
  sigaction(SIGUSR1, &oldUsr1, nullptr);
  sigaction(SIGHUP, &oldHup, nullptr);
  sigaction(SIGPIPE, &oldPipe, nullptr);
  for (int fd : {file, pipeEnds[0], pipeEnds[1], high}) ::close(fd);

  ASSERT_TRUE(started) << error;
  std::vector<std::string> lines = AwaitMarkerLines(out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(StatusField(lines, "SigBlk"), "0000000000000000");
  // Signals 32 and 33 (the bits above 31) are the C library's own, which no program of ours can use.
  EXPECT_EQ(std::stoull(StatusField(lines, "SigIgn"), nullptr, 16) & 0x7FFFFFFFu, 0u) << "every signal at its default";
  EXPECT_EQ(StatusField(lines, "NSsid"), StatusField(lines, "Pid")) << "a session of its own";
  EXPECT_EQ(StatusField(lines, "Ours"), "");
  EXPECT_EQ(StatusField(lines, "Stdin"), "/dev/null");
}

TEST_F(DetachedProcess, ManyStartsWithFailuresAmongThemAllRunAndAllAreReaped) {
  constexpr int kStarts = 60;
  for (int i = 0; i < kStarts; ++i) {
    SCOPED_TRACE(i);
    fs::path script = Folder() / ("s" + std::to_string(i));
    int kind = i % 6;  // 0: no interpreter, 1: may not be executed, else runs
    WriteScript(script,
                kind == 0 ? "#!/nonexistent/interpreter\n" : "#!/bin/sh\necho $$ > \"$0.tmp\" && mv \"$0.tmp\" \"$0.ran\"\n",
                kind == 1 ? fs::perms::owner_read | fs::perms::owner_write : fs::perms::owner_all);
    std::string error;
    EXPECT_EQ(StartDetached(script.string(), {}, &error), kind > 1);
    if (kind <= 1) {
      EXPECT_EQ(error, kind == 0 ? "No such file or directory" : "Permission denied");
    }
  }
  for (int i = 0; i < kStarts; ++i) {
    if (i % 6 <= 1) continue;
    SCOPED_TRACE(i);
    std::vector<std::string> ran = AwaitMarkerLines(Folder() / ("s" + std::to_string(i) + ".ran"));
    ASSERT_EQ(ran.size(), 1u);
    ExpectReaped(static_cast<pid_t>(std::stol(ran[0])));
  }
  EXPECT_TRUE(NoChildLeft()) << "no zombie stays";
}

TEST_F(DetachedProcess, MoreLongRunningProgramsThanTheDescriptorLimitAllStartAndLeaveDescriptors) {
  // A small descriptor limit shows the same fault as the usual 1,024 with fewer programs: a
  // descriptor kept for every running program runs out before all of them have started, or
  // leaves none to the rest of the program.
  constexpr rlim_t kLimit = 64;
  constexpr int kPrograms = kLimit + 36;
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
  rlimit small = old;
  small.rlim_cur = std::min(kLimit, old.rlim_max);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &small), 0);

  const int freeBefore = static_cast<int>(small.rlim_cur) - OpenDescriptors();
  int started = 0;
  std::string error;
  for (int i = 0; i < kPrograms; ++i) started += StartDetached("sleep", {"60"}, &error) ? 1 : 0;
  // The running programs leave at least half of the free descriptors to the rest of the program.
  std::vector<int> more;
  for (int i = 0; i < freeBefore / 2; ++i) {
    int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd < 0) break;
    more.push_back(fd);
  }
  for (int fd : more) ::close(fd);
  ::setrlimit(RLIMIT_NOFILE, &old);  // before any report, which needs descriptors of its own
  EXPECT_EQ(started, kPrograms) << error;
  EXPECT_EQ(static_cast<int>(more.size()), freeBefore / 2) << "descriptors left to the rest of the program";

  for (const auto& [pid, state] : Children()) ::kill(pid, SIGTERM);
  EXPECT_TRUE(NoChildLeft()) << "each was reaped when it ended";
}

TEST_F(DetachedProcess, AnotherChildsExitStatusIsLeftToItsOwner) {
  fs::path quick = Folder() / "quick";
  WriteScript(quick, "#!/bin/sh\nexit 0\n");
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    // Ours end meanwhile, and are reaped while QProcess waits for its own.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(StartDetached(quick.string(), {}));
    QProcess process;
    process.start("/bin/sh", {"-c", "exit " + QString::number(round + 1)});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), round + 1);
  }
  EXPECT_TRUE(NoChildLeft());
}

TEST_F(DetachedProcess, AnotherChildThatEndedIsLeftToItsOwnerWhileOursEnd) {
  // Ours runs on while a child of someone else's has ended and waits to be reaped by its owner;
  // then another of ours ends. Ours is reaped; the other child is still there for its owner,
  // with its own status.
  fs::path quick = Folder() / "quick";
  WriteScript(quick, "#!/bin/sh\necho $$ > \"$0.tmp\" && mv \"$0.tmp\" \"$0.ran\"\n");
  std::string error;
  ASSERT_TRUE(StartDetached("sleep", {"60"}, &error)) << error;
  pid_t other = ::fork();
  ASSERT_GE(other, 0);
  if (other == 0) ::_exit(7);
  siginfo_t info{};
  ASSERT_EQ(::waitid(P_PID, other, &info, WEXITED | WNOWAIT), 0) << "it has ended, and is not reaped";

  ASSERT_TRUE(StartDetached(quick.string(), {}, &error)) << error;
  std::vector<std::string> ran = AwaitMarkerLines(quick.string() + ".ran");
  ASSERT_EQ(ran.size(), 1u);
  ExpectReaped(static_cast<pid_t>(std::stol(ran[0])));

  int status = 0;
  EXPECT_EQ(::waitpid(other, &status, WNOHANG), other) << "left to its owner";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << status;
  for (const auto& [pid, state] : Children()) ::kill(pid, SIGTERM);
  EXPECT_TRUE(NoChildLeft());
}

TEST_F(DetachedProcess, TheProgramsOwnHandlingOfChildSignalsIsLeftAsItWas) {
  // Whatever the program had for SIGCHLD (here the default, then a handler of its own) is what
  // it has after starts and ends: nothing of ours runs on that signal, so nothing of ours can
  // be left behind on it either.
  struct sigaction old {};
  ASSERT_EQ(sigaction(SIGCHLD, nullptr, &old), 0);
  struct sigaction ours {};
  ours.sa_handler = NoteSignal;
  fs::path quick = Folder() / "quick";
  WriteScript(quick, "#!/bin/sh\nexit 0\n");
  for (struct sigaction* set : {static_cast<struct sigaction*>(nullptr), &ours}) {
    if (set) {
      ASSERT_EQ(sigaction(SIGCHLD, set, nullptr), 0);
    }
    ASSERT_TRUE(StartDetached(quick.string(), {}));
    EXPECT_TRUE(NoChildLeft());
    struct sigaction now {};
    ASSERT_EQ(sigaction(SIGCHLD, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, set ? NoteSignal : old.sa_handler);
  }
  sigaction(SIGCHLD, &old, nullptr);
}

TEST_F(DetachedProcess, AScriptWithoutInterpreterLineRunsThroughTheShellWithItsArguments) {
  fs::path plain = Folder() / "plain script.sh";
  WriteScript(plain, "printf '%s\\n' \"$0\" \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.ran\"\n");
  std::string error;
  ASSERT_TRUE(StartDetached(plain.string(), {"one", "two words"}, &error)) << error;
  EXPECT_EQ(AwaitMarkerLines(plain.string() + ".ran"),
            (std::vector<std::string>{plain.string(), "one", "two words"}));
}

TEST_F(DetachedProcess, TheProgramStartsInItsWorkingFolder) {
  fs::create_directories(Folder() / "work");
  fs::path marker = Folder() / "pwd";
  std::string error;
  ASSERT_TRUE(StartDetached("/bin/sh", {"-c", "pwd > \"$1.tmp\" && mv \"$1.tmp\" \"$1\"", "sh", marker.string()},
                            &error, (Folder() / "work").string()))
      << error;
  EXPECT_EQ(AwaitMarkerLines(marker), (std::vector<std::string>{(Folder() / "work").string()}));

  // A relative program names a file below our working folder, not below the program's.
  fs::create_directories(Folder() / "work" / "bin");
  WriteScript(Folder() / "work" / "bin" / "tool", "#!/bin/sh\nexit 0\n");
  fs::create_directories(Folder() / "bin");
  WriteScript(Folder() / "bin" / "tool", "#!/bin/sh\necho ours > \"$1.tmp\" && mv \"$1.tmp\" \"$1\"\n");
  fs::path here = fs::current_path();
  fs::current_path(Folder());
  bool started = StartDetached("bin/tool", {(Folder() / "which").string()}, &error, (Folder() / "work").string());
  fs::current_path(here);
  ASSERT_TRUE(started) << error;
  EXPECT_EQ(AwaitMarkerLines(Folder() / "which"), (std::vector<std::string>{"ours"}));

  EXPECT_FALSE(StartDetached("/bin/true", {}, &error, (Folder() / "none").string()));
  EXPECT_EQ(error, "No such file or directory");
}

TEST_F(DetachedProcess, ABareNameIsLookedUpInPathAsExecvpDoes) {
  fs::create_directories(Folder() / "first");
  fs::create_directories(Folder() / "second");
  fs::create_directories(Folder() / "work");
  const std::string name = "lumarel-detached-test-tool";
  // The first folder's copy may not be executed: the second one runs.
  WriteScript(Folder() / "first" / name, "#!/bin/sh\nexit 0\n", fs::perms::owner_read | fs::perms::owner_write);
  WriteScript(Folder() / "second" / name, "#!/bin/sh\necho \"$0\" > \"$1.tmp\" && /bin/mv \"$1.tmp\" \"$1\"\n");

  struct Found {
    const char* title;
    std::string path;         // PATH
    std::string workingFolder;  // of the started program
  };
  const Found found[] = {
      {"absolute entries", (Folder() / "first").string() + ":" + (Folder() / "second").string(), ""},
      // A relative entry is a folder below our working folder, wherever the program starts.
      {"a relative entry", "first:second", (Folder() / "work").string()},
  };
  fs::path here = fs::current_path();
  fs::current_path(Folder());
  for (const Found& f : found) {
    SCOPED_TRACE(f.title);
    fs::path marker = Folder() / (std::string(f.title) + ".ran");
    std::string error;
    {
      ScopedEnv path("PATH", f.path);
      ASSERT_TRUE(StartDetached(name, {marker.string()}, &error, f.workingFolder)) << error;
    }
    EXPECT_EQ(AwaitMarkerLines(marker), (std::vector<std::string>{(Folder() / "second" / name).string()}));
  }
  fs::current_path(here);

  struct Case {
    const char* title;
    std::string program;
    const char* error;
  };
  const Case cases[] = {
      {"only a copy that may not be executed", name, "Permission denied"},
      {"no copy anywhere", "lumarel-detached-test-missing", "No such file or directory"},
      {"an empty name", "", "No program to start"},
  };
  ScopedPathPrefix path((Folder() / "first").string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::string error;
    EXPECT_FALSE(StartDetached(c.program, {}, &error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
