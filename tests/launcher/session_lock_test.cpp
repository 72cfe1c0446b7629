// The launcher's session lock: where it lives, one holder at a time, and a lock file that
// cannot be used safely, with which the run goes on unlocked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <filesystem>
#include <optional>

#include "ScopedEnv.h"
#include "SessionLock.h"

namespace {

namespace fs = std::filesystem;
using launcher::SessionLock;

TEST(SessionLock, LivesInTheSessionFolderElseInTmpUnderTheUsersNumber) {
  std::string fallback = "/tmp/LMLauncher-" + std::to_string(::getuid()) + ".lock";
  struct Case {
    const char* value;  // nullptr: unset
    std::string path;
  } cases[] = {{"/run/user/1000", "/run/user/1000/LMLauncher.lock"},
               {nullptr, fallback},
               {"", fallback},
               {"relative/folder", fallback}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    ScopedEnv runtime("XDG_RUNTIME_DIR", c.value);
    EXPECT_EQ(SessionLock::LockPath(), c.path);
  }
}

TEST(SessionLock, OneHolderAtATime) {
  QTemporaryDir dir;
  ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().toStdString());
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

}  // namespace
