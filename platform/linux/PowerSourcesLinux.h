#pragma once
// Power-source descriptions read from root/sys/class/power_supply ("/" on a running system).
#include <string>
#include <vector>

#include "fw/Variant.h"
#include "platform/PowerSources.h"

namespace platform::linux_impl {

// One dictionary per power source, in the order of the supply names:
//   "Type": "InternalBattery" for a battery that powers the system (scope not "Device"),
//           "UPS" for an uninterruptible power supply;
//   "Power Source State": "AC Power" or "Battery Power".
// A system battery is on "AC Power" while a mains or USB supply of the system is online.
// Mains and USB supplies themselves, and batteries of peripherals (scope "Device"), are not
// listed. A missing folder gives an empty list.
std::vector<fw::Dictionary> ReadPowerSourceDescriptions(const std::string& root);

class LinuxPowerSourcesService : public PowerSourcesService {
 public:
  explicit LinuxPowerSourcesService(std::string root = "/") : root_(std::move(root)) {}
  std::vector<std::optional<fw::Dictionary>> Snapshot() override;

 private:
  std::string root_;
};

}  // namespace platform::linux_impl
