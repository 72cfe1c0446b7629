// The launcher count on Linux: the com.canonical.Unity.LauncherEntry "Update" signal on the
// session bus, naming the desktop entry, with the count and its visibility. Runs a private
// session bus (dbus-daemon) for the test and watches it with dbus-monitor.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <cstdlib>
#include <memory>

#include "platform/LauncherBadge.h"
#include "platform/Service.h"

namespace {

TEST(LauncherBadgeLinux, SendsTheLauncherEntryUpdateSignalOnTheSessionBus) {
  const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
  const QString monitor = QStandardPaths::findExecutable("dbus-monitor");
  if (daemon.isEmpty() || monitor.isEmpty()) GTEST_SKIP() << "dbus-daemon or dbus-monitor is not installed";

  QProcess bus;
  bus.start(daemon, {"--session", "--nofork", "--print-address=1"});
  ASSERT_TRUE(bus.waitForStarted(10000));
  while (!bus.canReadLine()) ASSERT_TRUE(bus.waitForReadyRead(10000)) << "the bus printed no address";
  const QString address = QString::fromUtf8(bus.readLine()).trimmed();
  // The badge takes the session bus of the environment; this program opens no other.
  setenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8().constData(), 1);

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
  bus.kill();
  bus.waitForFinished(5000);
}

}  // namespace
