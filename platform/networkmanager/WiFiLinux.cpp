/*
 * Reaches the network name through a chain of objects, each made by the one before and holding its
 * own copy of the Bus, so none depends on its maker staying alive. A step that fails returns null,
 * and the last one an empty string. The device list is read once for each client, while the active
 * access point is asked for again at every Ssid call.
 */
#include "WiFiLinux.h"

#include "NetworkManagerBus.h"
#include "platform/Service.h"

#include <QByteArray>
#include <QDBusObjectPath>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace platform::linux_impl {

namespace {

using Bus = NetworkManagerBus;
// References rather than copies: binding them reads no string, so it does not matter which file's
// statics are built first.
const QString& kWirelessInterface = NetworkManagerBus::kWirelessInterface;
const QString& kAccessPointInterface = NetworkManagerBus::kAccessPointInterface;

// SSIDs are raw bytes; most are UTF-8, the others are read as Latin-1.
std::string SsidText(const QByteArray& bytes) {
  QString text = QString::fromUtf8(bytes);
  // Invalid UTF-8 decodes to replacement characters, so encoding it again gives other bytes. For
  // example 43 61 66 E9 comes back ending in EF BF BD, differs, and is read as Latin-1 "Café".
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

  std::unique_ptr<WiFiInterface> Interface() override {
    QString chosen;
    for (const auto& device : devices_) {
      if (!bus_.IsWiFiDevice(device.path())) continue;
      // The first Wi-Fi device is only a fallback: if it has no active access point and the second
      // has one, the second replaces it and the search stops.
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
    auto devices = bus_.Devices();
    // Only a failed query gives null; an empty list still makes a client, whose Interface then
    // returns null.
    if (!devices) return nullptr;
    return std::make_unique<NmWiFiClient>(bus_, std::move(*devices));
  }

 private:
  Bus bus_;
};

}  // namespace

LinuxWiFiService::LinuxWiFiService() : LinuxWiFiService(QDBusConnection::systemBus()) {}

LinuxWiFiService::LinuxWiFiService(QDBusConnection bus, int timeoutMs) : bus_(std::move(bus)), timeoutMs_(timeoutMs) {}

std::unique_ptr<WiFiClientClass> LinuxWiFiService::ClientClass() {
  Bus nm(bus_, timeoutMs_);
  if (!nm.OnBus()) return nullptr;
  return std::make_unique<NmWiFiClientClass>(std::move(nm));
}

}  // namespace platform::linux_impl

template <>
std::unique_ptr<platform::WiFiService> platform::CreateLinux<platform::WiFiService>() {
  return std::make_unique<platform::linux_impl::LinuxWiFiService>();
}
