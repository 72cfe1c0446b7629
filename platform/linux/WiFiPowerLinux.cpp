/*
 * Tells whether the Wi-Fi radio with a given index is on, asking NetworkManager first and reading
 * the kernel's switch files when it gives no complete answer. The result pairs a status, 0 for
 * known and 1 for unknown, with the on/off value. Nothing is cached, so each query reads the
 * current state. The index counts devices on the first path and switches on the second.
 */
#include "WiFiPowerLinux.h"

#include "NetworkManagerBus.h"

#include <QDBusObjectPath>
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

std::optional<bool> WirelessEnabled(const NetworkManagerBus& nm) {
  auto value = nm.Property(NetworkManagerBus::kManagerPath, NetworkManagerBus::kManagerInterface,
                           QStringLiteral("WirelessEnabled"));
  if (!value || value->typeId() != QMetaType::Bool) return std::nullopt;
  return value->toBool();
}

// How many of its devices are Wi-Fi devices; nothing when it gives no device list.
std::optional<int> WiFiDeviceCount(const NetworkManagerBus& nm) {
  auto devices = nm.Devices();
  if (!devices) return std::nullopt;
  int count = 0;
  for (const auto& device : *devices) count += nm.IsWiFiDevice(device.path());
  return count;
}

// A file that cannot be opened reads as "", which WlanSwitches takes as no match and Blocks as not
// blocking.
std::string ReadAttribute(const fs::path& folder, const char* name) {
  std::ifstream in(folder / name);
  std::string line;
  std::getline(in, line);
  return fw::Trim(line);
}

// The number after "rfkill", for ordering; -1 when the name has none.
int64_t SwitchNumber(const fs::path& folder) {
  std::string name = folder.filename().string();
  // “rfkill” alone has six characters and no number, so it gives -1, as “rfkill1a” does below;
  // “rfkill12” gives 12.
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
  // The error_code forms keep a missing or unreadable folder from throwing: the loop ends and the
  // switches found so far are kept.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (fw::EqualsIgnoreCase(ReadAttribute(it->path(), "type"), "wlan")) switches.push_back(it->path());
  std::sort(switches.begin(), switches.end(), [](const fs::path& a, const fs::path& b) {
    int64_t na = SwitchNumber(a), nb = SwitchNumber(b);
    // Compares numbers so that rfkill2 comes before rfkill10, which text order would reverse;
    // equal numbers, such as two of -1, fall back to the path.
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
  NetworkManagerBus nm(bus_, timeoutMs_);
  if (nm.OnBus()) {
    std::optional<bool> enabled = WirelessEnabled(nm);
    std::optional<int> devices = enabled ? WiFiDeviceCount(nm) : std::nullopt;
    // Both answers are needed, else the kernel's switches decide. Once both are there, an index
    // past the count ends here as unknown: with two devices, index 1 gets the shared switch state
    // and index 2 gives {1, false}.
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
