#pragma once
// The Wi-Fi radio's power state.
//   - NetworkManager on the bus: its "WirelessEnabled" switch, for each of its Wi-Fi devices
//     (in its device order); an interface number past its Wi-Fi devices is unknown.
//   - Otherwise the kernel's radio switches under root/sys/class/rfkill ("/" on a running
//     system): the switches of type "wlan" in number order; a radio is on when neither its
//     soft nor its hard switch blocks it. A number past them is unknown.
#include <QDBusConnection>
#include <string>

#include "platform/WiFiPower.h"

namespace platform::linux_impl {

class LinuxWiFiPowerService : public WiFiPowerService {
 public:
  // The system bus and "/".
  LinuxWiFiPowerService();
  LinuxWiFiPowerService(QDBusConnection bus, std::string root, int timeoutMs = 2000);
  WiFiPowerState InterfacePower(int index) override;

 private:
  QDBusConnection bus_;
  std::string root_;
  int timeoutMs_;
};

}  // namespace platform::linux_impl
