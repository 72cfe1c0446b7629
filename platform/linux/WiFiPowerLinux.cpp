#include "WiFiPowerLinux.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QList>
#include <QVariant>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "fw/Text.h"
#include "platform/Service.h"

namespace platform::linux_impl {

namespace fs = std::filesystem;

namespace {

const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kManagerInterface = QStringLiteral("org.freedesktop.NetworkManager");
const QString kDeviceInterface = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr uint kDeviceTypeWiFi = 2;  // NM_DEVICE_TYPE_WIFI

// Blocking calls to NetworkManager; nothing when it does not answer as expected.
class NetworkManager {
 public:
  NetworkManager(QDBusConnection bus, int timeoutMs) : bus_(std::move(bus)), timeoutMs_(timeoutMs) {}

  bool OnBus() const {
    if (!bus_.isConnected() || !bus_.interface()) return false;
    auto registered = bus_.interface()->isServiceRegistered(kService);
    return registered.isValid() && registered.value();
  }

  std::optional<QVariant> Call(const QString& path, const QString& interface, const QString& method,
                               const QList<QVariant>& arguments = {}) const {
    QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
    message.setArguments(arguments);
    QDBusMessage reply = bus_.call(message, QDBus::Block, timeoutMs_);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    return reply.arguments().first();
  }

  std::optional<QVariant> Property(const QString& path, const QString& interface, const QString& name) const {
    auto value = Call(path, kPropertiesInterface, QStringLiteral("Get"), {interface, name});
    if (value && value->canConvert<QDBusVariant>()) value = value->value<QDBusVariant>().variant();
    return value;
  }

  std::optional<bool> WirelessEnabled() const {
    auto value = Property(kManagerPath, kManagerInterface, QStringLiteral("WirelessEnabled"));
    if (!value || value->typeId() != QMetaType::Bool) return std::nullopt;
    return value->toBool();
  }

  // How many of its devices are Wi-Fi devices; nothing when it gives no device list.
  std::optional<int> WiFiDeviceCount() const {
    auto value = Call(kManagerPath, kManagerInterface, QStringLiteral("GetDevices"));
    if (!value) return std::nullopt;
    QList<QDBusObjectPath> devices;
    if (value->canConvert<QList<QDBusObjectPath>>()) {
      devices = value->value<QList<QDBusObjectPath>>();
    } else if (value->canConvert<QDBusArgument>()) {
      const QDBusArgument argument = value->value<QDBusArgument>();
      if (argument.currentSignature() != QStringLiteral("ao")) return std::nullopt;
      argument >> devices;
    } else {
      return std::nullopt;
    }
    int count = 0;
    for (const auto& device : devices) {
      auto type = Property(device.path(), kDeviceInterface, QStringLiteral("DeviceType"));
      if (type && type->toUInt() == kDeviceTypeWiFi) ++count;
    }
    return count;
  }

 private:
  QDBusConnection bus_;
  int timeoutMs_;
};

std::string ReadAttribute(const fs::path& folder, const char* name) {
  std::ifstream in(folder / name);
  std::string line;
  std::getline(in, line);
  return fw::Trim(line);
}

// The number after "rfkill", for ordering; -1 when the name has none.
int64_t SwitchNumber(const fs::path& folder) {
  std::string name = folder.filename().string();
  if (name.rfind("rfkill", 0) != 0 || name.size() == 6) return -1;
  std::string digits = name.substr(6);
  if (digits.find_first_not_of("0123456789") != std::string::npos) return -1;
  return fw::IntegerVal(digits);
}

// The "wlan" radio switches, in number order.
std::vector<fs::path> WlanSwitches(const std::string& root) {
  fs::path folder = fs::path(root.empty() ? "/" : root) / "sys/class/rfkill";
  std::vector<fs::path> switches;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (fw::EqualsIgnoreCase(ReadAttribute(it->path(), "type"), "wlan")) switches.push_back(it->path());
  std::sort(switches.begin(), switches.end(), [](const fs::path& a, const fs::path& b) {
    int64_t na = SwitchNumber(a), nb = SwitchNumber(b);
    return na != nb ? na < nb : a < b;
  });
  return switches;
}

// Blocked unless the attribute reads "0" (a missing attribute does not block).
bool Blocks(const fs::path& radio, const char* name) {
  std::string value = ReadAttribute(radio, name);
  return !value.empty() && value != "0";
}

}  // namespace

LinuxWiFiPowerService::LinuxWiFiPowerService() : LinuxWiFiPowerService(QDBusConnection::systemBus(), "/") {}

LinuxWiFiPowerService::LinuxWiFiPowerService(QDBusConnection bus, std::string root, int timeoutMs)
    : bus_(std::move(bus)), root_(std::move(root)), timeoutMs_(timeoutMs) {}

WiFiPowerState LinuxWiFiPowerService::InterfacePower(int index) {
  if (index < 0) return {1, false};
  NetworkManager nm(bus_, timeoutMs_);
  if (nm.OnBus()) {
    std::optional<bool> enabled = nm.WirelessEnabled();
    std::optional<int> devices = enabled ? nm.WiFiDeviceCount() : std::nullopt;
    if (enabled && devices) {
      if (index >= *devices) return {1, false};
      return {0, *enabled};
    }
  }
  std::vector<fs::path> radios = WlanSwitches(root_);
  if (static_cast<size_t>(index) >= radios.size()) return {1, false};
  const fs::path& radio = radios[static_cast<size_t>(index)];
  return {0, !Blocks(radio, "soft") && !Blocks(radio, "hard")};
}

}  // namespace platform::linux_impl

template <>
std::unique_ptr<platform::WiFiPowerService> platform::CreateLinux<platform::WiFiPowerService>() {
  return std::make_unique<platform::linux_impl::LinuxWiFiPowerService>();
}
