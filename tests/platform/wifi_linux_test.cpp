// The Wi-Fi network name from NetworkManager over D-Bus, against a stand-in
// NetworkManager on a private bus: each of the four steps can fail on its own.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QThread>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PrivateBus.h"
#include "WiFiLinux.h"

using platform::linux_impl::LinuxWiFiService;

namespace {

// Each case describes devices and access points as plain data, which a fake object on the private
// bus turns into D-Bus replies. The fixture serves that fake before the test body lets
// LinuxWiFiService read it through the client end of the same bus. WalkSteps makes the service's
// calls in a fixed order, each on the object that the one before returned. The outcome is the
// first step that gave nothing, or the network name when all went through.
const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kRoot = QStringLiteral("/org/freedesktop/NetworkManager");
constexpr uint kWiFi = 2, kEthernet = 1;

// The fake makes an object path of activeAccessPoint for Wi-Fi devices only, so a wired one may
// leave it empty, which is no valid D-Bus path.
struct Device {
  QString path;
  uint type;
  QString activeAccessPoint;  // "/" when not associated
};

// The cases fill this by position, so the order of the two flags matters: {true, true, ...} is a
// service that is present but refuses the list. SSIDs are bytes because they have no fixed
// encoding.
struct Scenario {
  bool serviceOnBus = true;
  bool refuseDeviceList = false;
  std::vector<Device> devices;
  std::map<QString, QByteArray> ssids;  // access point path -> SSID bytes
};

// Answers GetDevices and the properties that the reader asks for; everything else is an
// error, as NetworkManager would answer for a wrong interface.
class FakeNetworkManager : public QDBusVirtualObject {
 public:
  explicit FakeNetworkManager(Scenario s) : s_(std::move(s)) {}
  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& m, const QDBusConnection& c) override {
    if (m.member() == QStringLiteral("GetDevices") && m.path() == kRoot) {
      if (s_.refuseDeviceList)
        return c.send(m.createErrorReply(QStringLiteral("org.freedesktop.NetworkManager.PermissionDenied"), "no"));
      QList<QDBusObjectPath> paths;
      for (const auto& d : s_.devices) paths << QDBusObjectPath(d.path);
      return c.send(m.createReply(QVariant::fromValue(paths)));
    }
    if (m.member() == QStringLiteral("Get") && m.arguments().size() == 2) {
      QString interface = m.arguments()[0].toString(), name = m.arguments()[1].toString();
      // A device that matches by path but not by property drops out of the loop and ends at the
      // error reply, as when a wired device is asked for ActiveAccessPoint.
      for (const auto& d : s_.devices) {
        if (d.path != m.path()) continue;
        if (interface.endsWith(".Device") && name == "DeviceType") return Reply(m, c, QVariant::fromValue(d.type));
        if (interface.endsWith(".Device.Wireless") && name == "ActiveAccessPoint" && d.type == kWiFi)
          return Reply(m, c, QVariant::fromValue(QDBusObjectPath(d.activeAccessPoint)));
      }
      auto ap = s_.ssids.find(m.path());
      if (ap != s_.ssids.end() && interface.endsWith(".AccessPoint") && name == "Ssid")
        return Reply(m, c, QVariant(ap->second));
    }
    return c.send(m.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"), "no such property"));
  }

 private:
  // The standard Get call returns a variant, so the value is wrapped in QDBusVariant. Without that
  // a device type would go out with the signature u instead of v.
  static bool Reply(const QDBusMessage& m, const QDBusConnection& c, const QVariant& value) {
    return c.send(m.createReply(QVariant::fromValue(QDBusVariant(value))));
  }
  Scenario s_;
};

enum class Failed { ClientClass, SharedClient, Interface, Ssid, Nothing };

struct Walk {
  Failed failed;
  std::string ssid;
};

// The four steps in order, as the launcher takes them.
Walk WalkSteps(platform::WiFiService& service) {
  auto clientClass = service.ClientClass();
  if (!clientClass) return {Failed::ClientClass, ""};
  auto client = clientClass->SharedWiFiClient();
  if (!client) return {Failed::SharedClient, ""};
  auto interface = client->Interface();
  if (!interface) return {Failed::Interface, ""};
  std::string ssid = interface->Ssid();
  // The last step has no null to return, so an empty name counts as its failure.
  return {ssid.empty() ? Failed::Ssid : Failed::Nothing, ssid};
}

struct WiFiCase {
  const char* title;
  Scenario scenario;
  Walk expected;
};

// Test names in listings show the case title, not the bytes of the case.
void PrintTo(const WiFiCase& c, std::ostream* os) { *os << c.title; }

class NetworkManagerSteps : public ::testing::TestWithParam<WiFiCase> {
 protected:
  void SetUp() override {
    // Skipping here also keeps the test body from running, which dereferences bus_ without a
    // check.
    if (PrivateBus::Address().isEmpty()) {
      GTEST_SKIP() << "dbus-daemon is not available";
    }
    bus_.emplace(QStringLiteral("linuxsvc"));
    ASSERT_TRUE(bus_->Serve(std::make_unique<FakeNetworkManager>(GetParam().scenario), kRoot,
                            GetParam().scenario.serviceOnBus ? kService : QString()));
  }

  std::optional<StandInOnPrivateBus> bus_;
};

TEST_P(NetworkManagerSteps, EachStepFailsOnItsOwn) {
  LinuxWiFiService service(bus_->Client(), 2000);
  Walk walk = WalkSteps(service);
  EXPECT_EQ(walk.failed, GetParam().expected.failed);
  EXPECT_EQ(walk.ssid, GetParam().expected.ssid);
}

// Built from kRoot at program start, so they must stay below it: such constants are initialized in
// their order within the file.
const QString kWlan = kRoot + "/Devices/3", kEth = kRoot + "/Devices/2", kWlan2 = kRoot + "/Devices/4";
const QString kAp = kRoot + "/AccessPoint/7", kAp2 = kRoot + "/AccessPoint/9";

// WiredOnly and NoDevices still get a client and fail one step later, at the interface. With two
// Wi-Fi devices, Devices/3 has "/" as its access point and Devices/4 has AccessPoint/9, so the
// expected name is "Office": an unassociated device must not end the search. The byte 0xE9 alone
// at the end of a name is not valid UTF-8; it is expected to be read as Latin-1 and returned as
// the two UTF-8 bytes of é.
INSTANTIATE_TEST_SUITE_P(
    Cases, NetworkManagerSteps,
    ::testing::Values(
        WiFiCase{
            "ServiceAbsent", Scenario{false, false, {{kWlan, kWiFi, kAp}}, {{kAp, "Home"}}}, {Failed::ClientClass, ""}},
        WiFiCase{"DeviceListRefused",
                 Scenario{true, true, {{kWlan, kWiFi, kAp}}, {{kAp, "Home"}}},
                 {Failed::SharedClient, ""}},
        WiFiCase{"WiredOnly", Scenario{true, false, {{kEth, kEthernet, ""}}, {}}, {Failed::Interface, ""}},
        WiFiCase{"NoDevices", Scenario{true, false, {}, {}}, {Failed::Interface, ""}},
        WiFiCase{"WiFiNotAssociated", Scenario{true, false, {{kWlan, kWiFi, "/"}}, {}}, {Failed::Ssid, ""}},
        WiFiCase{
            "AccessPointWithoutName", Scenario{true, false, {{kWlan, kWiFi, kAp}}, {{kAp, ""}}}, {Failed::Ssid, ""}},
        WiFiCase{"Connected",
                 Scenario{true, false, {{kEth, kEthernet, ""}, {kWlan, kWiFi, kAp}}, {{kAp, "Café Wi-Fi"}}},
                 {Failed::Nothing, "Café Wi-Fi"}},
        WiFiCase{"SecondWiFiDeviceIsTheConnectedOne",
                 Scenario{true, false, {{kWlan, kWiFi, "/"}, {kWlan2, kWiFi, kAp2}}, {{kAp2, "Office"}}},
                 {Failed::Nothing, "Office"}},
        WiFiCase{"Latin1NameBytes",
                 Scenario{true, false, {{kWlan, kWiFi, kAp}}, {{kAp, QByteArray("Caf\xe9")}}},
                 {Failed::Nothing, "Café"}}),
    [](const auto& info) { return std::string(info.param.title); });

TEST(NetworkManagerWithoutBus, ClientClassIsMissing) {
  // Nothing listens at this path, so the service gets a connection that was never established.
  // This needs no dbus-daemon and therefore has no skip.
  LinuxWiFiService service(
      QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/linuxsvc-bus"), "linuxsvc-nobus"), 2000);
  EXPECT_EQ(WalkSteps(service).failed, Failed::ClientClass);
  QDBusConnection::disconnectFromBus("linuxsvc-nobus");
}

}  // namespace
