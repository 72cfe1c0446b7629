#pragma once
// Blocking calls to NetworkManager on a D-Bus connection: no event runs while it answers.
// Every query gives nothing when NetworkManager does not answer as expected.
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace platform::linux_impl {

class NetworkManagerBus {
 public:
  static const QString kManagerPath;
  static const QString kManagerInterface;
  static const QString kDeviceInterface;
  static const QString kWirelessInterface;
  static const QString kAccessPointInterface;

  NetworkManagerBus(QDBusConnection bus, int timeoutMs) : bus_(std::move(bus)), timeoutMs_(timeoutMs) {}

  // Whether NetworkManager is registered on the bus.
  bool OnBus() const;
  // The first value of a method's reply.
  std::optional<QVariant> Call(const QString& path, const QString& interface, const QString& method,
                               const QList<QVariant>& arguments = {}) const;
  std::optional<QVariant> Property(const QString& path, const QString& interface, const QString& name) const;
  // An object path property; empty when missing or "/" (NetworkManager's none).
  QString PathProperty(const QString& path, const QString& interface, const QString& name) const;
  // The object paths of its network devices.
  std::optional<QList<QDBusObjectPath>> Devices() const;
  bool IsWiFiDevice(const QString& device) const;

 private:
  QDBusConnection bus_;
  int timeoutMs_;
};

}  // namespace platform::linux_impl
