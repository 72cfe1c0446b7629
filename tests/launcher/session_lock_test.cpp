// The launcher's session lock: where it lives (one file per login), one holder at a time, a
// launcher of an earlier login that blocks no later one, and a lock file that cannot be used
// safely, with which the run goes on unlocked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <optional>

#include "ScopedEnv.h"
#include "SessionLock.h"

namespace {

namespace fs = std::filesystem;
using launcher::SessionLock;

TEST(SessionLock, OneFilePerLoginInTheSessionFolderElseInTmpUnderTheUsersNumber) {
  std::string tmp = "/tmp/LMLauncher-" + std::to_string(::getuid());
  struct Case {
    const char* runtime;  // nullptr: unset
    const char* session;  // nullptr: unset
    std::string path;
  } cases[] = {{"/run/user/1000", "3", "/run/user/1000/LMLauncher-3.lock"},
               {"/run/user/1000", "c12", "/run/user/1000/LMLauncher-c12.lock"},
               {"/run/user/1000", nullptr, "/run/user/1000/LMLauncher.lock"},
               {"/run/user/1000", "", "/run/user/1000/LMLauncher.lock"},
               // A session name that is not a plain word names no file of its own.
               {"/run/user/1000", "../x", "/run/user/1000/LMLauncher.lock"},
               {"/run/user/1000", "a b", "/run/user/1000/LMLauncher.lock"},
               {nullptr, "3", tmp + "-3.lock"},
               {nullptr, nullptr, tmp + ".lock"},
               {"", nullptr, tmp + ".lock"},
               {"relative/folder", "3", tmp + "-3.lock"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.runtime ? c.runtime : "(unset)") + " " + (c.session ? c.session : "(unset)"));
    ScopedEnv runtime("XDG_RUNTIME_DIR", c.runtime);
    ScopedEnv session("XDG_SESSION_ID", c.session);
    EXPECT_EQ(SessionLock::LockPath(), c.path);
  }
}

TEST(SessionLock, ALauncherOfAnEarlierLoginLeavesANewLoginFree) {
  // The launcher of login 2 stays up (idle, or waiting); the user logs out and in again.
  QTemporaryDir dir;
  ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().toStdString());
  std::optional<SessionLock> earlier;
  {
    ScopedEnv session("XDG_SESSION_ID", "2");
    earlier.emplace();
    ASSERT_TRUE(earlier->Acquired());
  }
  ScopedEnv session("XDG_SESSION_ID", "5");
  SessionLock later;
  EXPECT_TRUE(later.Acquired());
  EXPECT_EQ(later.Problem(), "");
}

TEST(SessionLock, OneHolderAtATime) {
  QTemporaryDir dir;
  ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().toStdString());
  ScopedEnv session("XDG_SESSION_ID", "7");
  std::optional<SessionLock> first(std::in_place);
  EXPECT_TRUE(first->Acquired());
  EXPECT_EQ(first->Problem(), "");
  EXPECT_FALSE(SessionLock().Acquired()) << "held by the first";
  first.reset();
  EXPECT_TRUE(SessionLock().Acquired()) << "let go with the first";
}

TEST(SessionLock, ALinkInPlaceOfTheLockFileIsNeverFollowed) {
  QTemporaryDir dir;
  ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().toStdString());
  fs::path target = fs::path(dir.path().toStdString()) / "elsewhere";
  fs::create_symlink(target, SessionLock::LockPath());
  SessionLock lock;
  EXPECT_TRUE(lock.Acquired()) << "the run goes on";
  EXPECT_NE(lock.Problem(), "");
  EXPECT_FALSE(fs::exists(target)) << "nothing was made through the link";
}

TEST(SessionLock, AnotherUsersLockFileIsNeverUsed) {
  // In a folder others may write (as /tmp is), another user's file in place of ours could be
  // held by that user, or read ours: the run goes on unlocked, and says why. Only the superuser
  // can make a file of another user.
  if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser to give the lock file to nobody";
  QTemporaryDir dir;
  ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().toStdString());
  ScopedEnv session("XDG_SESSION_ID", "4");
  const std::string path = SessionLock::LockPath();
  { std::ofstream(path).flush(); }
  ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);  // nobody's
  SessionLock lock;
  EXPECT_TRUE(lock.Acquired()) << "the run goes on";
  EXPECT_EQ(lock.Problem(), path + " (not a file of ours)");
}

}  // namespace
