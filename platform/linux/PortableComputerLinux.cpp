/*
 * Decides whether the computer is portable from two sources, the chassis type first and then the
 * batteries. Check settles on a portable chassis at once; otherwise a system battery, found
 * through ReadPowerSourceDescriptions, can still make the answer yes.
 */
#include "PortableComputerLinux.h"

#include <filesystem>
#include <fstream>
#include <optional>

#include "PowerSourcesLinux.h"
#include "fw/Text.h"
#include "platform/Service.h"

namespace platform::linux_impl {

namespace fs = std::filesystem;

namespace {

// The chassis type number, or nothing when the file is missing or holds no number.
std::optional<int64_t> ChassisType(const fs::path& root) {
  std::ifstream in(root / "sys/class/dmi/id/chassis_type");
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  line = fw::Trim(line);
  // Text other than plain digits counts as an unknown chassis and does not reach IntegerVal.
  if (line.empty() || line.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return fw::IntegerVal(line);
}

bool IsPortableChassis(int64_t type) {
  switch (type) {
    case 8:   // portable
    case 9:   // laptop
    case 10:  // notebook
    case 14:  // sub-notebook
    case 30:  // tablet
    case 31:  // convertible
    case 32:  // detachable
      return true;
    default: return false;
  }
}

bool HasSystemBattery(const std::string& root) {
  // The reader has already left out peripheral batteries, and a UPS has another Type, so a desktop
  // with a UPS is not taken for portable.
  for (const auto& d : ReadPowerSourceDescriptions(root))
    if (d.HasKey("Type") && d.Value("Type").StringValue() == "InternalBattery") return true;
  return false;
}

}  // namespace

PortableCheck LinuxPortableComputerService::Check() {
  fs::path root(root_.empty() ? "/" : root_);
  std::optional<int64_t> chassis = ChassisType(root);
  std::error_code ec;
  bool supplyFolder = fs::is_directory(root / "sys/class/power_supply", ec);
  if (!chassis && !supplyFolder) return {1, false};
  if (chassis && IsPortableChassis(*chassis)) return {0, true};
  // Reached with an unknown or non-portable chassis: type 3 with a system battery gives {0, true},
  // without one {0, false}.
  return {0, supplyFolder && HasSystemBattery(root.string())};
}

}  // namespace platform::linux_impl

template <>
std::unique_ptr<platform::PortableComputerService> platform::CreateLinux<platform::PortableComputerService>() {
  return std::make_unique<platform::linux_impl::LinuxPortableComputerService>();
}
