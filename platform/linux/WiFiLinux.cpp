/*
 * Reads the name of the connected Wi-Fi network from NetworkManager over D-Bus. The service checks
 * that the bus and NetworkManager are present, then a copy of Bus passes down a chain: the client
 * class fetches the device list, the client picks one Wi-Fi device from it, and the interface
 * reads that device's access point. A step that fails gives a null pointer, or an empty name at
 * the last one. The device list and the chosen device stay fixed in their objects, while the
 * access point is looked up anew on each Ssid call.
 */
#include "WiFiLinux.h"

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

#include "platform/Service.h"

namespace platform::linux_impl {

namespace {

const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kManagerInterface = QStringLiteral("org.freedesktop.NetworkManager");
const QString kDeviceInterface = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString kWirelessInterface = QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless");
const QString kAccessPointInterface = QStringLiteral("org.freedesktop.NetworkManager.AccessPoint");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr uint kDeviceTypeWiFi = 2;  // NM_DEVICE_TYPE_WIFI

// Blocking calls: no event runs while NetworkManager answers.
struct Bus {
  QDBusConnection connection;
  // Limits each call, not a whole lookup: Interface() makes up to two calls per Wi-Fi device, so
  // three such devices can block for six timeouts.
  int timeoutMs;

  // An error reply, a timeout and a reply without arguments all become nullopt, so callers may
  // take arguments().first() without a check of their own.
  std::optional<QDBusMessage> Call(const QString& path, const QString& interface, const QString& method,
                                   const QList<QVariant>& arguments = {}) const {
    QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
    message.setArguments(arguments);
    QDBusMessage reply = connection.call(message, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    return reply;
  }

  std::optional<QVariant> Property(const QString& path, const QString& interface, const QString& name) const {
    auto reply = Call(path, kPropertiesInterface, QStringLiteral("Get"), {interface, name});
    if (!reply) return std::nullopt;
    QVariant value = reply->arguments().first();
    // Get wraps its result in a D-Bus variant; it is unwrapped here because callers test the type
    // of the value inside.
    if (value.canConvert<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
    return value;
  }

  // An object path property; empty when missing or "/" (NetworkManager's none).
  QString PathProperty(const QString& path, const QString& interface, const QString& name) const {
    auto value = Property(path, interface, name);
    if (!value || !value->canConvert<QDBusObjectPath>()) return {};
    QString p = value->value<QDBusObjectPath>().path();
    return p == QStringLiteral("/") ? QString() : p;
  }
};

// SSIDs are raw bytes; most are UTF-8, the others are read as Latin-1.
std::string SsidText(const QByteArray& bytes) {
  QString text = QString::fromUtf8(bytes);
  // Invalid UTF-8 does not survive the round trip: a lone byte E9 decodes to U+FFFD, which encodes
  // as EF BF BD, so the bytes differ and Latin-1 gives “é”.
  if (text.toUtf8() != bytes) text = QString::fromLatin1(bytes);
  return text.toStdString();
}

class NmWiFiInterface : public WiFiInterface {
 public:
  NmWiFiInterface(Bus bus, QString device) : bus_(std::move(bus)), device_(std::move(device)) {}

  std::string Ssid() override {
    QString accessPoint = bus_.PathProperty(device_, kWirelessInterface, QStringLiteral("ActiveAccessPoint"));
    if (accessPoint.isEmpty()) return {};
    auto ssid = bus_.Property(accessPoint, kAccessPointInterface, QStringLiteral("Ssid"));
    // The type is tested exactly, since toByteArray() would also convert a string or a number into
    // something that looks like a name.
    if (!ssid || ssid->typeId() != QMetaType::QByteArray) return {};
    return SsidText(ssid->toByteArray());
  }

 private:
  Bus bus_;
  QString device_;
};

class NmWiFiClient : public WiFiClient {
 public:
  NmWiFiClient(Bus bus, QList<QDBusObjectPath> devices) : bus_(std::move(bus)), devices_(std::move(devices)) {}

  // A connected Wi-Fi device wins over an earlier idle one, and the first Wi-Fi device is the
  // fallback. With Ethernet, idle Wi-Fi A and connected Wi-Fi B in the list, B is chosen; were B
  // idle too, A would be.
  std::unique_ptr<WiFiInterface> Interface() override {
    QString chosen;
    for (const auto& device : devices_) {
      auto type = bus_.Property(device.path(), kDeviceInterface, QStringLiteral("DeviceType"));
      if (!type || type->toUInt() != kDeviceTypeWiFi) continue;
      if (chosen.isEmpty()) chosen = device.path();
      if (!bus_.PathProperty(device.path(), kWirelessInterface, QStringLiteral("ActiveAccessPoint")).isEmpty()) {
        chosen = device.path();
        break;
      }
    }
    if (chosen.isEmpty()) return nullptr;
    return std::make_unique<NmWiFiInterface>(bus_, chosen);
  }

 private:
  Bus bus_;
  QList<QDBusObjectPath> devices_;
};

class NmWiFiClientClass : public WiFiClientClass {
 public:
  explicit NmWiFiClientClass(Bus bus) : bus_(std::move(bus)) {}

  std::unique_ptr<WiFiClient> SharedWiFiClient() override {
    auto reply = bus_.Call(kManagerPath, kManagerInterface, QStringLiteral("GetDevices"));
    if (!reply) return nullptr;
    QVariant value = reply->arguments().first();
    QList<QDBusObjectPath> devices;
    if (value.canConvert<QList<QDBusObjectPath>>()) {
      devices = value.value<QList<QDBusObjectPath>>();
    } else if (value.canConvert<QDBusArgument>()) {
      // The list can still be in its raw D-Bus form. Its signature must be “ao”, an array of
      // object paths, before it is read, because the extraction itself reports no mismatch. An
      // empty list still makes a client, whose Interface() then returns null.
      const QDBusArgument argument = value.value<QDBusArgument>();
      if (argument.currentSignature() != QStringLiteral("ao")) return nullptr;
      argument >> devices;
    } else {
      return nullptr;
    }
    return std::make_unique<NmWiFiClient>(bus_, std::move(devices));
  }

 private:
  Bus bus_;
};

}  // namespace

LinuxWiFiService::LinuxWiFiService() : LinuxWiFiService(QDBusConnection::systemBus()) {}

LinuxWiFiService::LinuxWiFiService(QDBusConnection bus, int timeoutMs) : bus_(std::move(bus)), timeoutMs_(timeoutMs) {}

std::unique_ptr<WiFiClientClass> LinuxWiFiService::ClientClass() {
  if (!bus_.isConnected() || !bus_.interface()) return nullptr;
  auto registered = bus_.interface()->isServiceRegistered(kService);
  if (!registered.isValid() || !registered.value()) return nullptr;
  return std::make_unique<NmWiFiClientClass>(Bus{bus_, timeoutMs_});
}

}  // namespace platform::linux_impl

template <>
std::unique_ptr<platform::WiFiService> platform::CreateLinux<platform::WiFiService>() {
  return std::make_unique<platform::linux_impl::LinuxWiFiService>();
}
