// The launcher count on Linux: the com.canonical.Unity.LauncherEntry "Update" signal on the
// session bus, naming the desktop entry, with the count and its visibility. Runs on the tests'
// private bus (dbus-daemon), given as the session bus, and watches it with dbus-monitor.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <memory>

#include "PrivateBus.h"
#include "ScopedEnv.h"
#include "platform/LauncherBadge.h"
#include "platform/Service.h"

namespace {

TEST(LauncherBadgeLinux, SendsTheLauncherEntryUpdateSignalOnTheSessionBus) {
  const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
  const QString monitor = QStandardPaths::findExecutable("dbus-monitor");
  if (daemon.isEmpty() || monitor.isEmpty()) GTEST_SKIP() << "dbus-daemon or dbus-monitor is not installed";

  const QString address = PrivateBus::Address();
  ASSERT_FALSE(address.isEmpty()) << "the private bus did not start";
  // The badge takes the session bus of the environment; this program opens no other.
  ScopedEnv sessionBus("DBUS_SESSION_BUS_ADDRESS", address.toStdString());

  QProcess watch;
  watch.start(monitor, {"--address", address, "type='signal',interface='com.canonical.Unity.LauncherEntry'"});
  ASSERT_TRUE(watch.waitForStarted(10000));
  // The monitor prints its own NameAcquired lines once it listens.
  QByteArray seen;
  QElapsedTimer t;
  t.start();
  while (!seen.contains("NameAcquired") && t.elapsed() < 10000)
    if (watch.waitForReadyRead(100)) seen += watch.readAll();

  platform::CreateLinux<platform::LauncherBadge>()->SetCount("lumarel.desktop", 1);

  t.restart();
  while (!seen.contains("count-visible") && t.elapsed() < 10000)
    if (watch.waitForReadyRead(100)) seen += watch.readAll();
  watch.waitForReadyRead(200);
  seen += watch.readAll();
  const std::string out = seen.toStdString();
  EXPECT_NE(out.find("interface=com.canonical.Unity.LauncherEntry; member=Update"), std::string::npos) << out;
  EXPECT_NE(out.find("string \"application://lumarel.desktop\""), std::string::npos) << out;
  EXPECT_NE(out.find("string \"count\"\n         variant             int64 1"), std::string::npos) << out;
  EXPECT_NE(out.find("string \"count-visible\"\n         variant             boolean true"), std::string::npos) << out;

  watch.kill();
  watch.waitForFinished(5000);
}

}  // namespace
