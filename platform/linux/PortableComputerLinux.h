#pragma once
// Whether this computer is portable, read from root ("/" on a running system):
//   - the firmware's chassis type (root/sys/class/dmi/id/chassis_type) is a portable one:
//     8 portable, 9 laptop, 10 notebook, 14 sub-notebook, 30 tablet, 31 convertible,
//     32 detachable;
//   - or root/sys/class/power_supply holds a battery that powers the system (scope not
//     "Device").
// The system cannot tell (status 1) when the chassis type cannot be read and there is no
// power-supply folder at all.
#include <string>

#include "platform/PortableComputer.h"

namespace platform::linux_impl {

class LinuxPortableComputerService : public PortableComputerService {
 public:
  explicit LinuxPortableComputerService(std::string root = "/") : root_(std::move(root)) {}
  PortableCheck Check() override;

 private:
  std::string root_;
};

}  // namespace platform::linux_impl
