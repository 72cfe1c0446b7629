/*
 * Works out which network interface carries the default route, classes it as Wi-Fi or wired, and
 * reports changes on a timer. ReadNetworkPath joins the route tables under proc with the interface
 * folders under sys into one snapshot. The monitor's Poll compares a new snapshot with the last
 * one, arms the next poll and then calls onUpdate. The scheduled callback holds a bare pointer to
 * the monitor, so a pending one is cancelled before the monitor goes away.
 */
#include "NetworkPathLinux.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <vector>

#include "fw/Clock.h"
#include "platform/Service.h"

namespace platform::linux_impl {

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kRouteUp = 0x0001;      // RTF_UP
constexpr uint32_t kRouteReject = 0x0200;  // RTF_REJECT

// A file that cannot be opened gives no rows, which the callers treat as a table without routes.
std::vector<std::vector<std::string>> ReadTable(const fs::path& file) {
  std::vector<std::vector<std::string>> rows;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::vector<std::string> row;
    for (std::string f; fields >> f;) row.push_back(f);
    if (!row.empty()) rows.push_back(std::move(row));
  }
  return rows;
}

// The number must reach the last character: "1f" gives 31 in base 16 but nothing in base 10. On
// overflow stoull throws, which also gives nothing, and the callers skip the row.
std::optional<uint64_t> ParseNumber(const std::string& text, int base) {
  if (text.empty()) return std::nullopt;
  try {
    size_t used = 0;
    uint64_t value = std::stoull(text, &used, base);
    if (used != text.size()) return std::nullopt;
    return value;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

bool AllZeros(const std::string& hex) { return !hex.empty() && hex.find_first_not_of('0') == std::string::npos; }

// Kernel interface names never hold a slash; refusing them (and the dot names) keeps a
// malformed table from naming a path outside the interface folder.
bool IsPlainInterfaceName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos && name != "*";
}

bool UsableRoute(uint32_t flags, const std::string& name) {
  return (flags & kRouteUp) && !(flags & kRouteReject) && name != "lo" && IsPlainInterfaceName(name);
}

// Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT
std::string DefaultIPv4Interface(const fs::path& file) {
  std::string best;
  uint64_t bestMetric = std::numeric_limits<uint64_t>::max();
  for (const auto& row : ReadTable(file)) {
    if (row.size() < 8 || row[0] == "Iface") continue;
    auto destination = ParseNumber(row[1], 16);
    auto flags = ParseNumber(row[3], 16);
    auto metric = ParseNumber(row[6], 10);
    auto mask = ParseNumber(row[7], 16);
    if (!destination || !flags || !metric || !mask) continue;
    if (*destination != 0 || *mask != 0) continue;
    if (!UsableRoute(static_cast<uint32_t>(*flags), row[0])) continue;
    // The strict comparison keeps the earlier row on a tie: metrics 600, 100, 100 select the
    // second row.
    if (best.empty() || *metric < bestMetric) {
      best = row[0];
      bestMetric = *metric;
    }
  }
  return best;
}

// Destination PrefixLen Source SourcePrefixLen NextHop Metric RefCnt Use Flags Device
std::string DefaultIPv6Interface(const fs::path& file) {
  std::string best;
  uint64_t bestMetric = std::numeric_limits<uint64_t>::max();
  for (const auto& row : ReadTable(file)) {
    if (row.size() < 10) continue;
    auto prefixLength = ParseNumber(row[1], 16);
    // The metric is hexadecimal here, unlike the decimal one of the IPv4 table: 00000400 is 1024.
    auto metric = ParseNumber(row[5], 16);
    auto flags = ParseNumber(row[8], 16);
    if (!prefixLength || !metric || !flags) continue;
    // An IPv6 address has 128 bits, more than ParseNumber can hold, so it is tested as text.
    if (!AllZeros(row[0]) || *prefixLength != 0) continue;
    if (!UsableRoute(static_cast<uint32_t>(*flags), row[9])) continue;
    if (best.empty() || *metric < bestMetric) {
      best = row[9];
      bestMetric = *metric;
    }
  }
  return best;
}

fs::path InterfaceFolder(const std::string& root, const std::string& name) {
  return fs::path(root.empty() ? "/" : root) / "sys/class/net" / name;
}

// symlink_status looks at the link itself, so a link whose target is absent, as can happen in a
// copied tree, still counts. An error counts as not present.
bool Present(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

std::string ReadFirstWord(const fs::path& file) {
  std::ifstream in(file);
  std::string word;
  in >> word;
  return word;
}

}  // namespace

std::string DefaultRouteInterface(const std::string& root) {
  fs::path base(root.empty() ? "/" : root);
  std::string name = DefaultIPv4Interface(base / "proc/net/route");
  if (name.empty()) name = DefaultIPv6Interface(base / "proc/net/ipv6_route");
  return name;
}

bool IsWirelessInterface(const std::string& root, const std::string& name) {
  if (!IsPlainInterfaceName(name)) return false;
  fs::path folder = InterfaceFolder(root, name);
  return Present(folder / "wireless") || Present(folder / "phy80211");
}

bool IsWiredEthernetInterface(const std::string& root, const std::string& name) {
  if (!IsPlainInterfaceName(name)) return false;
  fs::path folder = InterfaceFolder(root, name);
  if (ReadFirstWord(folder / "type") != "1") return false;  // ARPHRD_ETHER
  if (!Present(folder / "device")) return false;            // virtual devices have no backing device
  if (IsWirelessInterface(root, name)) return false;
  if (Present(folder / "bridge") || Present(folder / "tun_flags")) return false;
  std::error_code ec;
  // The entry under class/net is normally a link, and its resolved path tells whether the device
  // sits among the virtual ones.
  fs::path real = fs::weakly_canonical(folder, ec);
  if (ec) return false;
  std::string text = real.generic_string() + "/";
  return text.find("/devices/virtual/") == std::string::npos;
}

NetworkPathSnapshot ReadNetworkPath(const std::string& root) {
  NetworkPathSnapshot path;
  path.interfaceName = DefaultRouteInterface(root);
  if (path.interfaceName.empty()) return path;
  path.usesWiFi = IsWirelessInterface(root, path.interfaceName);
  // At most one of the two flags is set; both stay false when the default route goes through a tun
  // interface, for example.
  path.usesWiredEthernet = !path.usesWiFi && IsWiredEthernetInterface(root, path.interfaceName);
  return path;
}

LinuxPathMonitor::LinuxPathMonitor(std::string root, int64_t pollMs) : root_(std::move(root)), pollMs_(pollMs) {}

LinuxPathMonitor::~LinuxPathMonitor() { Cancel(); }

void LinuxPathMonitor::Start() {
  if (started_) return;
  started_ = true;
  // Forgetting the delivery makes a restart after Cancel report its first reading even when
  // nothing has changed.
  delivered_ = false;
  Arm(0);
}

void LinuxPathMonitor::Cancel() {
  started_ = false;
  // Zero in scheduled_ means that no poll is pending, so a second call, such as the destructor's,
  // has nothing to cancel.
  if (scheduled_) fw::CurrentClock().Cancel(scheduled_);
  scheduled_ = 0;
}

void LinuxPathMonitor::Arm(int64_t delayMs) {
  scheduled_ = fw::CurrentClock().Schedule(delayMs, [this] { Poll(); });
}

void LinuxPathMonitor::Poll() {
  scheduled_ = 0;
  if (!started_) return;
  NetworkPathSnapshot now = ReadNetworkPath(root_);
  // The interface name takes part in the comparison, so a move from one Wi-Fi interface to another
  // is reported although both flags stay the same.
  bool report = !delivered_ || !(now == last_);
  delivered_ = true;
  last_ = now;
  // Armed before the handler runs: the handler may cancel or destroy this monitor, after
  // which nothing here is touched again.
  Arm(pollMs_);
  if (report && onUpdate) {
    // Called through a copy, since a handler that destroys the monitor would otherwise destroy the
    // function object it is running in.
    auto handler = onUpdate;
    NetworkPath path;
    path.usesWiFi = now.usesWiFi;
    path.usesWiredEthernet = now.usesWiredEthernet;
    handler(path);
  }
}

std::unique_ptr<PathMonitor> LinuxNetworkPathService::CreateMonitor() {
  return std::make_unique<LinuxPathMonitor>(root_, pollMs_);
}

}  // namespace platform::linux_impl

template <>
std::unique_ptr<platform::NetworkPathService> platform::CreateLinux<platform::NetworkPathService>() {
  return std::make_unique<platform::linux_impl::LinuxNetworkPathService>();
}
