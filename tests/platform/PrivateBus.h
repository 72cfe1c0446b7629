#pragma once
// A D-Bus daemon of our own, started at the first use and ended with the test program, so
// that tests talk to their stand-in services and never to the machine's buses.
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QString>
#include <QThread>
#include <memory>

class PrivateBus {
 public:
  // The bus's address; empty when the daemon could not be started.
  static const QString& Address() {
    static PrivateBus bus;
    return bus.address_;
  }

 private:
  PrivateBus() {
    daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                  QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted(5000)) return;
    while (!daemon_.canReadLine())
      if (!daemon_.waitForReadyRead(5000)) return;  // the address is one whole line
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  }
  ~PrivateBus() {
    daemon_.terminate();
    daemon_.waitForFinished(5000);
  }
  QProcess daemon_;
  QString address_;
};

// A stand-in service of one test on the private bus, and the connection that the code under
// test uses. The stand-in answers from a thread of its own, since the calls under test block
// the test's thread: it is registered first, then moved there with what the registration
// made. Both connections and the thread end with this object.
class StandInOnPrivateBus {
 public:
  // The connections are named after `prefix` and a number of their own in the test program.
  explicit StandInOnPrivateBus(const QString& prefix) {
    static int serial = 0;
    ++serial;
    serverName_ = QStringLiteral("%1-stand-in-%2").arg(prefix).arg(serial);
    clientName_ = QStringLiteral("%1-client-%2").arg(prefix).arg(serial);
  }
  ~StandInOnPrivateBus() {
    QDBusConnection::disconnectFromBus(clientName_);
    QDBusConnection::disconnectFromBus(serverName_);
    thread_.quit();
    thread_.wait();
  }
  StandInOnPrivateBus(const StandInOnPrivateBus&) = delete;
  StandInOnPrivateBus& operator=(const StandInOnPrivateBus&) = delete;

  // Serves `object` at `path` and below, under the name `service` unless it is empty; false
  // when the bus refuses a step.
  bool Serve(std::unique_ptr<QDBusVirtualObject> object, const QString& path, const QString& service) {
    object_ = std::move(object);
    QDBusConnection server = QDBusConnection::connectToBus(PrivateBus::Address(), serverName_);
    if (!server.isConnected() || !server.registerVirtualObject(path, object_.get(), QDBusConnection::SubPath))
      return false;
    object_->moveToThread(&thread_);
    thread_.start();
    return service.isEmpty() || server.registerService(service);
  }

  // The connection of the code under test.
  QDBusConnection Client() const { return QDBusConnection::connectToBus(PrivateBus::Address(), clientName_); }

 private:
  QString serverName_, clientName_;
  QThread thread_;
  std::unique_ptr<QDBusVirtualObject> object_;
};
