/*
 * Turns blocking D-Bus calls into optional values, so that callers need not look at error replies.
 * Property goes through Call, and PathProperty and IsWiFiDevice go through Property, so the
 * timeout and the check of the reply sit in Call alone. OnBus is apart from them: it asks the bus
 * itself, not NetworkManager, and does not use timeoutMs_.
 */
#include "NetworkManagerBus.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>

namespace platform::linux_impl {

namespace {
const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr uint kDeviceTypeWiFi = 2;  // NM_DEVICE_TYPE_WIFI
}  // namespace

const QString NetworkManagerBus::kManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString NetworkManagerBus::kManagerInterface = QStringLiteral("org.freedesktop.NetworkManager");
const QString NetworkManagerBus::kDeviceInterface = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString NetworkManagerBus::kWirelessInterface = QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless");
const QString NetworkManagerBus::kAccessPointInterface = QStringLiteral("org.freedesktop.NetworkManager.AccessPoint");

bool NetworkManagerBus::OnBus() const {
  // The interface pointer is null without a connection, so it is checked before the next line uses
  // it.
  if (!bus_.isConnected() || !bus_.interface()) return false;
  auto registered = bus_.interface()->isServiceRegistered(kService);
  return registered.isValid() && registered.value();
}

std::optional<QVariant> NetworkManagerBus::Call(const QString& path, const QString& interface, const QString& method,
                                                const QList<QVariant>& arguments) const {
  QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
  message.setArguments(arguments);
  QDBusMessage reply = bus_.call(message, QDBus::Block, timeoutMs_);
  // An error reply, which is also what a timeout gives, ends here. So does a successful reply with
  // no values: a method that returns nothing looks like a failure.
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
  return reply.arguments().first();
}

std::optional<QVariant> NetworkManagerBus::Property(const QString& path, const QString& interface,
                                                    const QString& name) const {
  auto value = Call(path, kPropertiesInterface, QStringLiteral("Get"), {interface, name});
  // Get wraps the value in a D-Bus variant; callers check the type of what is inside, so the
  // wrapping is taken off here.
  if (value && value->canConvert<QDBusVariant>()) value = value->value<QDBusVariant>().variant();
  return value;
}

QString NetworkManagerBus::PathProperty(const QString& path, const QString& interface, const QString& name) const {
  auto value = Property(path, interface, name);
  if (!value || !value->canConvert<QDBusObjectPath>()) return {};
  QString p = value->value<QDBusObjectPath>().path();
  return p == QStringLiteral("/") ? QString() : p;
}

std::optional<QList<QDBusObjectPath>> NetworkManagerBus::Devices() const {
  auto value = Call(kManagerPath, kManagerInterface, QStringLiteral("GetDevices"));
  if (!value) return std::nullopt;
  QList<QDBusObjectPath> devices;
  if (value->canConvert<QList<QDBusObjectPath>>()) {
    devices = value->value<QList<QDBusObjectPath>>();
  } else if (value->canConvert<QDBusArgument>()) {
    const QDBusArgument argument = value->value<QDBusArgument>();
    // A list that arrives still marshalled is read only when its signature is an array of object
    // paths. An empty list is a valid answer, distinct from nullopt.
    if (argument.currentSignature() != QStringLiteral("ao")) return std::nullopt;
    argument >> devices;
  } else {
    return std::nullopt;
  }
  return devices;
}

bool NetworkManagerBus::IsWiFiDevice(const QString& device) const {
  auto type = Property(device, kDeviceInterface, QStringLiteral("DeviceType"));
  // A value that is no number converts to 0, which does not match either.
  return type && type->toUInt() == kDeviceTypeWiFi;
}

}  // namespace platform::linux_impl
