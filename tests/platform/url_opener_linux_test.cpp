// Opening web addresses on Linux: the address goes to xdg-open as one argument (no shell),
// and only web addresses go at all. A stand-in xdg-open on PATH records what it gets.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "PumpUntil.h"
#include "ScopedEnv.h"
#include "platform/Service.h"
#include "platform/UrlOpener.h"

namespace {

class UrlOpenerLinux : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QFile script(dir.path() + "/xdg-open");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // One line per argument, then a marker, so the test knows the program has finished.
    script.write(
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args.tmp\"\n"
        "mv \"$0.args.tmp\" \"$0.args\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    path.emplace(dir.path().toStdString());
  }
  void TearDown() override { path.reset(); }

  // What the stand-in received, once it has run (empty when it did not run within 5 s).
  std::string Received(int waitMs = 5000) {
    QElapsedTimer t;
    t.start();
    QFile args(dir.path() + "/xdg-open.args");
    while (!args.exists() && t.elapsed() < waitMs) QThread::msleep(10);
    if (!args.open(QIODevice::ReadOnly)) return {};
    return args.readAll().toStdString();
  }

  QTemporaryDir dir;
  std::optional<ScopedPathPrefix> path;
};

TEST_F(UrlOpenerLinux, AWebAddressIsOneArgumentOfXdgOpen) {
  auto opener = platform::CreateLinux<platform::UrlOpener>();
  const std::string url = "https://lumarel.test/a b;touch pwned$(id)`x`";
  EXPECT_TRUE(opener->OpenUrl(url, {}));
  EXPECT_EQ(Received(), url + "\n");
  EXPECT_FALSE(QFile::exists(dir.path() + "/pwned"));
}

TEST_F(UrlOpenerLinux, OtherAddressesAreRefusedWithoutRunningAnything) {
  auto opener = platform::CreateLinux<platform::UrlOpener>();
  for (const char* url : {"file:///etc/passwd", "--help", "-h", "/home/user/Lumarel.json", "javascript:alert(1)",
                          "ftp://lumarel.test/", ""})
    EXPECT_FALSE(opener->OpenUrl(url, {})) << url;
  EXPECT_EQ(Received(300), "");
  EXPECT_TRUE(opener->OpenUrl("HTTP://lumarel.test/", {}));  // the scheme in any case
  EXPECT_EQ(Received(), "HTTP://lumarel.test/\n");
}

// xdg-open ending in failure (no browser takes the address) is told later, from the event
// loop; its success is not.
TEST_F(UrlOpenerLinux, NoBrowserIsToldFromTheEventLoop) {
  auto opener = platform::CreateLinux<platform::UrlOpener>();
  for (int exitCode : {3, 0}) {
    SCOPED_TRACE(exitCode);
    QFile::remove(dir.path() + "/xdg-open.args");
    QFile script(dir.path() + "/xdg-open");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write(("#!/bin/sh\nprintf '%s\\n' \"$1\" > \"$0.args.tmp\"\nmv \"$0.args.tmp\" \"$0.args\"\nexit " +
                  std::to_string(exitCode) + "\n")
                     .c_str());
    script.close();
    bool failed = false;
    ASSERT_TRUE(opener->OpenUrl("https://lumarel.test/", [&] { failed = true; }));
    EXPECT_FALSE(failed);  // not before the event loop runs
    PumpUntil([&] { return failed; }, exitCode ? 5000 : 300);
    EXPECT_EQ(failed, exitCode != 0);
    EXPECT_EQ(Received(), "https://lumarel.test/\n");
  }
}

}  // namespace
