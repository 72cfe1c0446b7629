#pragma once
// Whether the Wi-Fi radio of a wireless interface is switched on. Interfaces are numbered
// from 0 in the system's order (0 the first wireless interface, 1 the second). Each answer
// comes with a status, as a command's exit status would: 0 when the state was read,
// anything else when it could not be (no such wireless interface, nothing to ask).
#include <cstdint>

namespace platform {

struct WiFiPowerState {
  int64_t status = 0;  // 0: read; otherwise the state is unknown
  bool on = false;     // meaningful only when status is 0
};

class WiFiPowerService {
 public:
  virtual ~WiFiPowerService() = default;
  // The power state of the wireless interface of that number, read anew at each call.
  virtual WiFiPowerState InterfacePower(int index) = 0;
};

}  // namespace platform
