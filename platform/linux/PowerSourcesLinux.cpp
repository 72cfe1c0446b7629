/*
 * Turns the power-supply folders into dictionaries, in two passes over their sorted paths. The
 * first pass finds out whether an external supply of the system is online; the second describes
 * batteries with that answer and UPS units by their own status. Attributes are read from small
 * files, and a missing one reads as empty text.
 */
#include "PowerSourcesLinux.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "fw/Text.h"
#include "platform/Service.h"

namespace platform::linux_impl {

namespace fs = std::filesystem;

namespace {

std::string ReadAttribute(const fs::path& supply, const char* name) {
  std::ifstream in(supply / name);
  std::string line;
  std::getline(in, line);
  return fw::Trim(line);
}

// A supply without a scope attribute counts as part of the system.
bool IsPeripheral(const fs::path& supply) { return fw::EqualsIgnoreCase(ReadAttribute(supply, "scope"), "Device"); }

bool IsExternalSupplyType(const std::string& type) {
  // The prefix test takes in variants such as USB_C and USB_PD.
  return fw::EqualsIgnoreCase(type, "Mains") || fw::Lowercase(type).rfind("usb", 0) == 0;
}

bool IsOnline(const fs::path& supply) {
  std::string online = ReadAttribute(supply, "online");
  return !online.empty() && fw::IntegerVal(online) != 0;
}

fw::Dictionary Description(const char* type, bool onMains) {
  fw::Dictionary d;
  d.SetValue("Type", type);
  d.SetValue("Power Source State", onMains ? "AC Power" : "Battery Power");
  return d;
}

}  // namespace

std::vector<fw::Dictionary> ReadPowerSourceDescriptions(const std::string& root) {
  fs::path folder = fs::path(root.empty() ? "/" : root) / "sys/class/power_supply";
  std::vector<fs::path> supplies;
  std::error_code ec;
  // A listing error ends the loop and keeps the supplies gathered so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) supplies.push_back(it->path());
  std::sort(supplies.begin(), supplies.end());

  // Needs a pass of its own: BAT0 sorts before a supply named usb, so one pass would describe the
  // battery before that supply had been read.
  bool mainsOnline = false;
  for (const auto& supply : supplies)
    if (IsExternalSupplyType(ReadAttribute(supply, "type")) && !IsPeripheral(supply) && IsOnline(supply))
      mainsOnline = true;

  std::vector<fw::Dictionary> descriptions;
  for (const auto& supply : supplies) {
    std::string type = ReadAttribute(supply, "type");
    if (fw::EqualsIgnoreCase(type, "Battery")) {
      if (!IsPeripheral(supply)) descriptions.push_back(Description("InternalBattery", mainsOnline));
    } else if (fw::EqualsIgnoreCase(type, "UPS")) {
      // A UPS reports on its own: it is on battery while it discharges.
      bool discharging = fw::EqualsIgnoreCase(ReadAttribute(supply, "status"), "Discharging");
      descriptions.push_back(Description("UPS", !discharging));
    }
  }
  return descriptions;
}

std::vector<std::optional<fw::Dictionary>> LinuxPowerSourcesService::Snapshot() {
  std::vector<std::optional<fw::Dictionary>> snapshot;
  // Every entry holds a dictionary, though the return type allows empty ones.
  for (auto& d : ReadPowerSourceDescriptions(root_)) snapshot.emplace_back(std::move(d));
  return snapshot;
}

}  // namespace platform::linux_impl

template <>
std::unique_ptr<platform::PowerSourcesService> platform::CreateLinux<platform::PowerSourcesService>() {
  return std::make_unique<platform::linux_impl::LinuxPowerSourcesService>();
}
