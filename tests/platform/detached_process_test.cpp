// Starting detached programs: what a program gets from us, starts begun before any is
// awaited, and the PATH lookup of a bare program name.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DetachedProcess.h"
#include "ProgramMarker.h"
#include "ScopedEnv.h"

namespace fs = std::filesystem;
using platform::linux_impl::BeginDetached;
using platform::linux_impl::DetachedStart;
using platform::linux_impl::StartDetached;

namespace {

void WriteScript(const fs::path& p, const std::string& text, fs::perms perms = fs::perms::owner_all) {
  std::ofstream(p) << text;
  fs::permissions(p, perms);
}

// The value of a "Name:\t<hex>" line of /proc/<pid>/status as written to `file`.
uint64_t StatusMask(const std::vector<std::string>& status, const std::string& name) {
  for (const auto& line : status)
    if (line.rfind(name + ":", 0) == 0) return std::stoull(line.substr(name.size() + 1), nullptr, 16);
  ADD_FAILURE() << name << " missing";
  return ~uint64_t{0};
}

uint64_t Bit(int signal) { return uint64_t{1} << (signal - 1); }

void NoteSignal(int) {}

class DetachedProcess : public ::testing::Test {
 protected:
  fs::path Folder() const { return fs::path(dir_.path().toStdString()); }
  QTemporaryDir dir_;
};

TEST_F(DetachedProcess, TheProgramStartsWithAnEmptyMaskDefaultPipeSignalAndOurIgnoredSignals) {
  // Our state: a handler, two ignored signals (one of them SIGPIPE) and a blocked signal.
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

  fs::path status = Folder() / "status";
  std::string error;
  // The shell reads its own status with builtins only: it starts no other program meanwhile.
  bool started = StartDetached(
      "/bin/sh",
      {"-c",
       "while IFS= read -r l; do printf '%s\\n' \"$l\"; done < /proc/$$/status > \"$1.tmp\"; mv \"$1.tmp\" \"$1\"",
       "sh", status.string()},
      &error);

  pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
  sigaction(SIGUSR1, &oldUsr1, nullptr);
  sigaction(SIGHUP, &oldHup, nullptr);
  sigaction(SIGPIPE, &oldPipe, nullptr);

  ASSERT_TRUE(started) << error;
  std::vector<std::string> lines = AwaitMarkerLines(status);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(StatusMask(lines, "SigBlk"), 0u);
  uint64_t ignored = StatusMask(lines, "SigIgn");
  EXPECT_TRUE(ignored & Bit(SIGHUP)) << "an ignored signal stays ignored";
  EXPECT_FALSE(ignored & Bit(SIGPIPE)) << "SIGPIPE is at its default";
  EXPECT_FALSE(ignored & Bit(SIGUSR1));
}

TEST_F(DetachedProcess, StartsBegunBeforeAnyIsAwaitedAllRunAndEachFailureIsItsOwn) {
  constexpr int kStarts = 16;
  std::vector<std::unique_ptr<DetachedStart>> starts;
  for (int i = 0; i < kStarts; ++i) {
    fs::path script = Folder() / ("s" + std::to_string(i));
    bool broken = i % 5 == 2;
    WriteScript(script, broken ? "#!/nonexistent/interpreter\n"
                               : "#!/bin/sh\necho $$ > \"$0.tmp\" && mv \"$0.tmp\" \"$0.ran\"\n");
    starts.push_back(BeginDetached(script.string(), {}));
  }
  for (int i = 0; i < kStarts; ++i) {
    SCOPED_TRACE(i);
    std::string error;
    bool broken = i % 5 == 2;
    EXPECT_EQ(starts[i]->Finish(&error), !broken);
    EXPECT_EQ(starts[i]->Finish(), !broken) << "a second call gives the same answer";
    if (broken) {
      EXPECT_EQ(error, "No such file or directory");
      continue;
    }
    std::vector<std::string> ran = AwaitMarkerLines(Folder() / ("s" + std::to_string(i) + ".ran"));
    ASSERT_EQ(ran.size(), 1u);
    ExpectReaped(static_cast<pid_t>(std::stol(ran[0])));
  }
}

TEST_F(DetachedProcess, ABareNameIsLookedUpInPathAsExecvpDoes) {
  fs::create_directories(Folder() / "first");
  fs::create_directories(Folder() / "second");
  const std::string name = "lumarel-detached-test-tool";
  fs::path marker = Folder() / "ran";
  // The first folder's copy may not be executed: the second one runs.
  WriteScript(Folder() / "first" / name, "#!/bin/sh\nexit 0\n", fs::perms::owner_read | fs::perms::owner_write);
  WriteScript(Folder() / "second" / name, "#!/bin/sh\necho \"$0\" > '" + marker.string() + "'\n");
  {
    ScopedPathPrefix path((Folder() / "first").string() + ":" + (Folder() / "second").string());
    std::string error;
    ASSERT_TRUE(StartDetached(name, {}, &error)) << error;
  }
  std::vector<std::string> ran = AwaitMarkerLines(marker);
  ASSERT_EQ(ran.size(), 1u);
  EXPECT_EQ(ran[0], (Folder() / "second" / name).string());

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
