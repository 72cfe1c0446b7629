#pragma once
// A D-Bus daemon of our own, started at the first use and ended with the test program, so
// that tests talk to their stand-in services and never to the machine's buses.
#include <QProcess>
#include <QString>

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
