#pragma once
// Network path monitoring: a monitor reports the current network path in an update event,
// delivered after Start while events are pumped (never inside Start).
#include <functional>
#include <memory>

namespace platform {

enum class InterfaceType { Other = 0, WiFi = 1, Cellular = 2, WiredEthernet = 3, Loopback = 4 };

// The active network path.
struct NetworkPath {
  bool usesWiFi = false;
  bool usesWiredEthernet = false;

  bool UsesInterfaceType(InterfaceType type) const {
    return (type == InterfaceType::WiFi && usesWiFi) || (type == InterfaceType::WiredEthernet && usesWiredEthernet);
  }
};

class PathMonitor {
 public:
  virtual ~PathMonitor() = default;
  virtual void Start() = 0;
  // Stops the updates; a cancelled or destroyed monitor delivers nothing more.
  virtual void Cancel() = 0;

  std::function<void(const NetworkPath& path)> onUpdate;
};

class NetworkPathService {
 public:
  virtual ~NetworkPathService() = default;
  // A monitor with no required interface type.
  virtual std::unique_ptr<PathMonitor> CreateMonitor() = 0;
};

}  // namespace platform
