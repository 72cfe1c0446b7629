// The network path as read from a copy of /proc/net and /sys/class/net, and the monitor
// that reports it.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "NetworkPathLinux.h"
#include "fw/Clock.h"

namespace fs = std::filesystem;
using platform::linux_impl::LinuxNetworkPathService;
using platform::linux_impl::NetworkPathSnapshot;
using platform::linux_impl::ReadNetworkPath;

namespace {

// Makes the missing parent folders first, because an ofstream creates no folders and would fail
// without a sound. The stream is a temporary that closes at the end of its statement, so the text
// is on disk before the code under test reads it. Writing to an existing path replaces its
// content, which lets a test swap a whole route table.
void WriteFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

enum class Kind { Wireless, Phy80211Only, PciEthernet, UsbEthernet, Bridge, TunVpn, Tap, Veth };

// Lays out one interface the way sysfs does: the device folder under sys/devices and the
// class entry as a relative link to it.
void AddInterface(const fs::path& root, const std::string& name, Kind kind) {
  // Decides two things below: virtual interfaces live under devices/virtual, and they get no
  // device link.
  bool isVirtual = kind == Kind::Bridge || kind == Kind::TunVpn || kind == Kind::Tap || kind == Kind::Veth;
  std::string parent = kind == Kind::UsbEthernet ? "devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0"
                       : isVirtual               ? "devices/virtual"
                                                 : "devices/pci0000:00/0000:00:1f.6";
  fs::path folder = root / "sys" / parent / "net" / name;
  fs::create_directories(folder);
  // A tap interface gets type 1, the same as a real Ethernet card, so the type number alone cannot
  // tell the two apart. TapIsNotWired depends on this.
  WriteFile(folder / "type", kind == Kind::TunVpn ? "65534\n" : "1\n");
  // A relative link is resolved from the folder that holds it: from 0000:00:1f.6/net/eth0, going
  // up two levels ends at 0000:00:1f.6, the hardware device itself.
  if (!isVirtual) fs::create_directory_symlink("../..", folder / "device");
  if (kind == Kind::Wireless) fs::create_directories(folder / "wireless");
  if (kind == Kind::Wireless || kind == Kind::Phy80211Only) {
    // The target folder is made before the link so that phy80211 leads to something real. Both
    // wireless kinds use the 1f.6 parent, which is why this path can be fixed.
    fs::create_directories(root / "sys/devices/pci0000:00/0000:00:1f.6/ieee80211/phy0");
    fs::create_directory_symlink("../../ieee80211/phy0", folder / "phy80211");
  }
  if (kind == Kind::Bridge) fs::create_directories(folder / "bridge");
  if (kind == Kind::TunVpn || kind == Kind::Tap) WriteFile(folder / "tun_flags", "0x1002\n");
  fs::create_directories(root / "sys/class/net");
  // From sys/class/net two levels up is sys, so the link stays inside the temporary root and never
  // reaches the real /sys. Creating the link throws if the name is already taken, so add each
  // interface once per root.
  fs::create_directory_symlink(fs::path("../..") / parent / "net" / name, root / "sys/class/net" / name);
}

const char* kRouteHeader = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// One line of /proc/net/route. Flags 0003 = up + gateway.
std::string V4(const std::string& iface, const std::string& destination, const std::string& mask, int metric,
               const std::string& flags = "0003") {
  // The fields follow the header's column order. The metric is written in decimal here, unlike in
  // the IPv6 table.
  return iface + "\t" + destination + "\t0101A8C0\t" + flags + "\t0\t0\t" + std::to_string(metric) + "\t" + mask +
         "\t0\t0\t0\n";
}
// A zero destination with a zero mask matches any address, and that is what makes the route a
// default one.
std::string V4Default(const std::string& iface, int metric, const std::string& flags = "0003") {
  return V4(iface, "00000000", "00000000", metric, flags);
}
std::string V4Local(const std::string& iface) { return V4(iface, "0001A8C0", "00FFFFFF", 0, "0001"); }

const std::string kZero32 = "00000000000000000000000000000000";
// One line of /proc/net/ipv6_route.
std::string V6(const std::string& iface, const std::string& destination, const std::string& prefix,
               const std::string& metric, const std::string& flags) {
  // The order is destination, prefix length, source, source prefix, next hop, metric, reference
  // count, use count, flags and interface. Numbers are hex without 0x, so metric 00000400 means
  // 1024 and prefix 40 means 64.
  return destination + " " + prefix + " " + kZero32 + " 00 " + kZero32 + " " + metric + " 00000001 00000000 " + flags +
         "     " + iface + "\n";
}
// The loopback reject route that every kernel lists, and a link-local route.
const std::string kV6Baseline = V6("lo", kZero32, "00", "ffffffff", "00200200");
std::string V6LinkLocal(const std::string& iface) {
  return V6(iface, "fe800000000000000000000000000000", "40", "00000100", "00000001");
}

struct Interface {
  std::string name;
  Kind kind;
};

struct PathCase {
  const char* title;
  std::string route;      // body of /proc/net/route after its header
  std::string ipv6Route;  // body of /proc/net/ipv6_route
  std::vector<Interface> interfaces;
  // An empty interface name with both flags false stands for no path.
  NetworkPathSnapshot expected;
};

// Test names in listings show the case title, not the bytes of the case.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.title; }

class NetworkPathReading : public ::testing::TestWithParam<PathCase> {};

TEST_P(NetworkPathReading, FindsTheDefaultRouteAndItsKind) {
  const PathCase& c = GetParam();
  QTemporaryDir dir;
  fs::path root = dir.path().toStdString();
  WriteFile(root / "proc/net/route", kRouteHeader + c.route);
  // The baseline puts an all-zero destination on lo into each case, so a reader that ignored the
  // reject flag would report lo. NoDefaultRoute would then fail, as it expects an empty name.
  WriteFile(root / "proc/net/ipv6_route", kV6Baseline + c.ipv6Route);
  for (const auto& i : c.interfaces) AddInterface(root, i.name, i.kind);

  NetworkPathSnapshot path = ReadNetworkPath(root.string());
  EXPECT_EQ(path.interfaceName, c.expected.interfaceName);
  EXPECT_EQ(path.usesWiFi, c.expected.usesWiFi);
  EXPECT_EQ(path.usesWiredEthernet, c.expected.usesWiredEthernet);
}

const Interface kLan{"eth0", Kind::PciEthernet};
const Interface kWlan{"wlan0", Kind::Wireless};

// Several cases set a tempting wrong answer beside the right one. LowestMetricWins lists wlan0 at
// 600 before eth0 at 100, so taking the first line fails. In IPv4DefaultBeforeIPv6 the IPv6 route
// has metric 1 and still loses to IPv4's 600, as metrics are not compared between the families. In
// DownAndRejectRoutesAreSkipped metrics 1 and 2 belong to unusable routes, so 600 wins.
// BridgeIsNotWired has a wired card present, but only the interface of the default route counts.
// Titles become test names, so they must be unique and use only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, NetworkPathReading,
    ::testing::Values(
        PathCase{"WiFiByWirelessFolder",
                 V4Default("wlan0", 600) + V4Local("wlan0"),
                 V6LinkLocal("wlan0"),
                 {kWlan, kLan},
                 {"wlan0", true, false}},
        PathCase{"WiFiByPhy80211Link",
                 V4Default("wlp2s0", 600),
                 "",
                 {{"wlp2s0", Kind::Phy80211Only}},
                 {"wlp2s0", true, false}},
        PathCase{
            "WiredPciEthernet", V4Default("eth0", 100) + V4Local("eth0"), "", {kLan, kWlan}, {"eth0", false, true}},
        PathCase{"WiredUsbAdapter",
                 V4Default("enx00e04c680001", 100),
                 "",
                 {{"enx00e04c680001", Kind::UsbEthernet}},
                 {"enx00e04c680001", false, true}},
        PathCase{"BridgeIsNotWired", V4Default("br0", 0), "", {{"br0", Kind::Bridge}, kLan}, {"br0", false, false}},
        PathCase{"VpnTunnelIsNeither",
                 V4Default("tun0", 50) + V4Default("wlan0", 600),
                 "",
                 {{"tun0", Kind::TunVpn}, kWlan},
                 {"tun0", false, false}},
        PathCase{"TapIsNotWired", V4Default("tap0", 0), "", {{"tap0", Kind::Tap}}, {"tap0", false, false}},
        PathCase{
            "VethIsNotWired", V4Default("veth1a2b", 0), "", {{"veth1a2b", Kind::Veth}}, {"veth1a2b", false, false}},
        PathCase{"NoDefaultRoute", V4Local("eth0"), V6LinkLocal("eth0"), {kLan}, {"", false, false}},
        PathCase{"IPv6OnlyDefaultRoute",
                 V4Local("wlan0"),
                 V6("wlan0", kZero32, "00", "00000400", "00000003") + V6LinkLocal("wlan0"),
                 {kWlan},
                 {"wlan0", true, false}},
        PathCase{"LowestMetricWins",
                 V4Default("wlan0", 600) + V4Default("eth0", 100),
                 "",
                 {kLan, kWlan},
                 {"eth0", false, true}},
        PathCase{"IPv4DefaultBeforeIPv6",
                 V4Default("wlan0", 600),
                 V6("eth0", kZero32, "00", "00000001", "00000003"),
                 {kLan, kWlan},
                 {"wlan0", true, false}},
        PathCase{"DownAndRejectRoutesAreSkipped",
                 V4Default("eth0", 1, "0002") + V4Default("*", 2, "0201") + V4Default("wlan0", 600),
                 "",
                 {kLan, kWlan},
                 {"wlan0", true, false}},
        PathCase{"SlashInNameNamesNoFolder", V4Default("../../x", 0), "", {}, {"", false, false}}),
    [](const auto& info) { return std::string(info.param.title); });

// The instantiated suite is called Cases/NetworkPathReading, so plain tests can share the name
// without mixing fixture classes in one suite.
TEST(NetworkPathReading, MissingTablesGiveNoPath) {
  QTemporaryDir dir;
  EXPECT_EQ(ReadNetworkPath(dir.path().toStdString()), NetworkPathSnapshot{});
}

TEST(NetworkPathReading, CapturedTablesOfAVirtualMachine) {
  // Tables copied from a machine whose default route goes through a virtio NIC, with an
  // IPv6 default route too and the loopback reject route.
  QTemporaryDir dir;
  fs::path root = dir.path().toStdString();
  // The copy creates only the last folder of its target, so proc has to exist beforehand.
  fs::create_directories(root / "proc");
  fs::copy(LUMAREL_PLATFORM_FIXTURES "/proc_net", root / "proc/net");
  AddInterface(root, "eth0", Kind::PciEthernet);
  AddInterface(root, "ifb0", Kind::Veth);
  EXPECT_EQ(ReadNetworkPath(root.string()), (NetworkPathSnapshot{"eth0", false, true}));
  // Without the IPv4 table the answer must stay the same, which shows that a missing file counts
  // as no IPv4 routes and the IPv6 default is still used.
  fs::remove(root / "proc/net/route");
  EXPECT_EQ(ReadNetworkPath(root.string()), (NetworkPathSnapshot{"eth0", false, true}));  // by IPv6
}

// The monitor, on a virtual clock.
class PathMonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = dir_.path().toStdString();
    AddInterface(root_, "eth0", Kind::PciEthernet);
    AddInterface(root_, "wlan0", Kind::Wireless);
    // Both interfaces exist from the start, so a test changes the path just by rewriting the
    // table.
    Route(V4Default("wlan0", 600));
  }
  // This fixture writes no IPv6 table, so an empty body leaves no default route at all.
  void Route(const std::string& body) { WriteFile(root_ / "proc/net/route", kRouteHeader + body); }
  // A monitor that polls every second and records its updates.
  std::unique_ptr<platform::PathMonitor> Monitor() {
    // The service is a temporary that is gone after this statement, so a monitor has to work
    // without the service that made it.
    auto monitor = LinuxNetworkPathService(root_.string(), 1000).CreateMonitor();
    monitor->onUpdate = [this](const platform::NetworkPath& p) { updates_.push_back(p); };
    return monitor;
  }

  fw::ScopedVirtualClock clock_;
  QTemporaryDir dir_;
  fs::path root_;
  std::vector<platform::NetworkPath> updates_;
};

TEST_F(PathMonitorTest, FirstUpdateComesOnlyWhenEventsArePumpedAfterStart) {
  auto monitor = Monitor();
  // Pumping before Start shows that creating a monitor and setting its handler schedules no
  // report.
  clock_->DoEvents(5);
  EXPECT_TRUE(updates_.empty()) << "nothing before Start";
  monitor->Start();
  EXPECT_TRUE(updates_.empty()) << "nothing inside Start";
  clock_->DoEvents(-1);
  ASSERT_EQ(updates_.size(), 1u);
  EXPECT_TRUE(updates_[0].UsesInterfaceType(platform::InterfaceType::WiFi));
  EXPECT_FALSE(updates_[0].UsesInterfaceType(platform::InterfaceType::WiredEthernet));
}

TEST_F(PathMonitorTest, ReportsChangesOnlyAndStopsWhenCancelled) {
  auto monitor = Monitor();
  monitor->Start();
  // With a period of 1000, this spans the polls at 1000 and 2000 after the first report, and both
  // find the same path.
  clock_->DoEvents(2500);
  EXPECT_EQ(updates_.size(), 1u) << "an unchanged path is not reported again";

  // The old route stays in the table, and eth0 takes over by its lower metric, 100 against 600.
  Route(V4Default("eth0", 100) + V4Default("wlan0", 600));
  // The clock moves from 2500 to 3500, which takes in the poll due at 3000.
  clock_->DoEvents(1000);
  ASSERT_EQ(updates_.size(), 2u);
  EXPECT_TRUE(updates_[1].usesWiredEthernet);
  EXPECT_FALSE(updates_[1].usesWiFi);

  monitor->Cancel();
  // Losing the default route is a change that a running monitor would report, so silence over the
  // next five periods proves that Cancel worked.
  Route("");
  clock_->DoEvents(5000);
  EXPECT_EQ(updates_.size(), 2u);
  // Cancel must also take its timer off the clock, not merely mute the handler.
  EXPECT_EQ(clock_->PendingCount(), 0u);
}

TEST_F(PathMonitorTest, HandlerMayDestroyItsMonitor) {
  auto monitor = Monitor();
  int calls = 0;
  monitor->onUpdate = [&](const platform::NetworkPath&) {
    ++calls;
    // Destroys the monitor while it is calling this handler, so the monitor may not touch its own
    // members once the handler returns. The count goes up first because the reset may also destroy
    // this lambda and its captures.
    monitor.reset();
  };
  monitor->Start();
  // Three periods give a surviving timer the chance to fire again, which would raise the count or
  // leave work pending.
  clock_->DoEvents(3000);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(clock_->PendingCount(), 0u);
}

}  // namespace
