#pragma once
// Reading the active network path from the kernel's route tables and /sys/class/net.
// Every reader takes a root folder ("/" on a running system) so that it can be pointed at
// a copy of /proc and /sys.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/NetworkPath.h"

namespace platform::linux_impl {

// What the default route goes through at one moment.
struct NetworkPathSnapshot {
  std::string interfaceName;  // empty when there is no default route
  bool usesWiFi = false;
  bool usesWiredEthernet = false;

  bool operator==(const NetworkPathSnapshot&) const = default;
};

// The interface of the default route: the IPv4 default route of lowest metric
// (root/proc/net/route), else the IPv6 one (root/proc/net/ipv6_route); empty when neither
// table holds a usable default route (up, not a reject route, not on the loopback).
std::string DefaultRouteInterface(const std::string& root);

// A wireless interface: it has root/sys/class/net/NAME/wireless or .../phy80211.
bool IsWirelessInterface(const std::string& root, const std::string& name);

// A wired Ethernet interface: type 1 (ARPHRD_ETHER), backed by a device, not wireless, and
// not a virtual device (under devices/virtual, a bridge, a tun/tap).
bool IsWiredEthernetInterface(const std::string& root, const std::string& name);

NetworkPathSnapshot ReadNetworkPath(const std::string& root);

// A monitor that reads the path when it starts and again every `pollMs`, and reports the
// first reading and every change. Readings are delivered through fw::CurrentClock(), so
// only while events are pumped.
class LinuxPathMonitor : public PathMonitor {
 public:
  LinuxPathMonitor(std::string root, int64_t pollMs);
  ~LinuxPathMonitor() override;
  void Start() override;
  void Cancel() override;

 private:
  void Arm(int64_t delayMs);
  void Poll();
  std::string root_;
  int64_t pollMs_;
  bool started_ = false;
  bool delivered_ = false;
  int64_t scheduled_ = 0;
  NetworkPathSnapshot last_;
};

class LinuxNetworkPathService : public NetworkPathService {
 public:
  explicit LinuxNetworkPathService(std::string root = "/", int64_t pollMs = 1000)
      : root_(std::move(root)), pollMs_(pollMs) {}
  std::unique_ptr<PathMonitor> CreateMonitor() override;

 private:
  std::string root_;
  int64_t pollMs_;
};

}  // namespace platform::linux_impl
