// The Wi-Fi radio's power state: NetworkManager's switch, through a stand-in NetworkManager
// on a private bus, else the kernel's radio switches in a fixture tree.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QTemporaryDir>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PrivateBus.h"
#include "WiFiPowerLinux.h"

namespace fs = std::filesystem;
using platform::WiFiPowerState;
using platform::linux_impl::LinuxWiFiPowerService;

namespace {

// The power state of a Wi-Fi interface, asked for by index, is checked against two sources that
// each case sets up: a fake NetworkManager on the private bus and a tree of radio switches in a
// temporary folder. The fixture serves the fake, if the case has one, and the test body writes the
// tree before it creates the service. Many cases fill both sources with conflicting states, so the
// result shows which one was used. Status 0 goes with an interface that was found, status 1 with
// an index that has none.
const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kRoot = QStringLiteral("/org/freedesktop/NetworkManager");
constexpr uint kWiFi = 2, kEthernet = 1;

// An empty wirelessEnabled differs from false: false is an answer, while empty leads to an error
// reply although the devices are still listed.
struct NmScenario {
  std::optional<bool> wirelessEnabled;  // nothing: the property is refused
  std::vector<uint> deviceTypes;        // one device per entry, in order
};

// Answers GetDevices, the devices' DeviceType and the manager's WirelessEnabled.
class FakeNetworkManager : public QDBusVirtualObject {
 public:
  explicit FakeNetworkManager(NmScenario s) : s_(std::move(s)) {}
  QString introspect(const QString&) const override { return {}; }

  // Each path through here sends a reply, because a caller left without one would wait for its
  // timeout. The result tells whether the reply could be sent.
  bool handleMessage(const QDBusMessage& m, const QDBusConnection& c) override {
    if (m.member() == QStringLiteral("GetDevices") && m.path() == kRoot) {
      QList<QDBusObjectPath> paths;
      for (size_t i = 0; i < s_.deviceTypes.size(); ++i) paths << QDBusObjectPath(DevicePath(i));
      return c.send(m.createReply(QVariant::fromValue(paths)));
    }
    if (m.member() == QStringLiteral("Get") && m.arguments().size() == 2) {
      QString interface = m.arguments()[0].toString(), name = m.arguments()[1].toString();
      // The switch belongs to the manager, so both its path and its full interface name must
      // match; for devices the end of the interface name is enough.
      if (m.path() == kRoot && interface == kService && name == "WirelessEnabled" && s_.wirelessEnabled)
        return Reply(m, c, QVariant(*s_.wirelessEnabled));
      for (size_t i = 0; i < s_.deviceTypes.size(); ++i)
        if (m.path() == DevicePath(i) && interface.endsWith(".Device") && name == "DeviceType")
          return Reply(m, c, QVariant::fromValue(s_.deviceTypes[i]));
    }
    return c.send(m.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"), "no such property"));
  }

 private:
  // The device list and the property lookup both take their paths from here, so they agree. The
  // number is the index plus one: {kEthernet, kWiFi} gives Devices/1 and Devices/2.
  static QString DevicePath(size_t i) { return kRoot + "/Devices/" + QString::number(i + 1); }
  static bool Reply(const QDBusMessage& m, const QDBusConnection& c, const QVariant& value) {
    return c.send(m.createReply(QVariant::fromValue(QDBusVariant(value))));
  }
  NmScenario s_;
};

struct Radio {
  std::string name, type, soft, hard;  // an empty attribute is not written
};

// Each radio becomes a folder such as sys/class/rfkill/rfkill0 below root, with one file per
// attribute. An empty list creates nothing, not even sys/class/rfkill, which is what NothingToAsk
// relies on.
void LayRadios(const fs::path& root, const std::vector<Radio>& radios) {
  for (const auto& r : radios) {
    fs::path folder = root / "sys/class/rfkill" / r.name;
    fs::create_directories(folder);
    auto write = [&](const char* file, const std::string& value) {
      // The stream is a temporary, so the file is flushed and closed at the end of this statement,
      // before the service can read it.
      if (!value.empty()) std::ofstream(folder / file) << value << "\n";
    };
    write("type", r.type);
    write("soft", r.soft);
    write("hard", r.hard);
  }
}

struct PowerCase {
  const char* title;
  std::optional<NmScenario> nm;  // nothing: no NetworkManager on the bus
  std::vector<Radio> radios;
  WiFiPowerState first, second;
};

// Test names in listings show the case title, not the bytes of the case.
void PrintTo(const PowerCase& c, std::ostream* os) { *os << c.title; }

class WiFiPowerReading : public ::testing::TestWithParam<PowerCase> {
 protected:
  void SetUp() override {
    if (PrivateBus::Address().isEmpty()) GTEST_SKIP() << "dbus-daemon is not available";
    bus_.emplace(QStringLiteral("wifipower"));
    // The private bus is up but no NetworkManager is served on it, unlike the test without a bus
    // at the end.
    if (!GetParam().nm) return;
    ASSERT_TRUE(bus_->Serve(std::make_unique<FakeNetworkManager>(*GetParam().nm), kRoot, kService));
  }

  std::optional<StandInOnPrivateBus> bus_;
};

TEST_P(WiFiPowerReading, FirstAndSecondInterface) {
  QTemporaryDir dir;
  LayRadios(dir.path().toStdString(), GetParam().radios);
  LinuxWiFiPowerService service(bus_->Client(),
                                dir.path().toStdString(), 2000);
  // Both indexes go to the same service object, so the second answer must also hold after a first
  // question.
  WiFiPowerState first = service.InterfacePower(0), second = service.InterfacePower(1);
  EXPECT_EQ(first.status, GetParam().first.status);
  EXPECT_EQ(first.on, GetParam().first.on);
  EXPECT_EQ(second.status, GetParam().second.status);
  EXPECT_EQ(second.on, GetParam().second.on);
  // A negative index has no interface in any case, even where NetworkManager lists a Wi-Fi device.
  EXPECT_EQ(service.InterfacePower(-1).status, 1);
}

const Radio kWlanOn{"rfkill0", "wlan", "0", "0"};
const Radio kWlanSoftOff{"rfkill2", "wlan", "1", "0"};
const Radio kWlanHardOff{"rfkill1", "wlan", "0", "1"};
const Radio kBluetooth{"rfkill3", "bluetooth", "0", "0"};
const Radio kWlanTen{"rfkill10", "wlan", "1", "0"};

// In the first case the wired device is not counted, so index 0 is the Wi-Fi device and on,
// although the tree holds a hard-blocked radio. One switch covers all Wi-Fi devices, hence two
// times {0, false} when it is off. A NetworkManager without a Wi-Fi device settles the matter:
// status 1 despite an unblocked radio. In RadioSwitchesInNumberOrder the folders are created from
// rfkill10 down, yet index 0 must be rfkill0, which is on, and index 1 rfkill2, which is
// soft-blocked.
INSTANTIATE_TEST_SUITE_P(
    Cases, WiFiPowerReading,
    ::testing::Values(
        PowerCase{
            "NetworkManagerSwitchOn", NmScenario{true, {kEthernet, kWiFi}}, {kWlanHardOff}, {0, true}, {1, false}},
        PowerCase{"NetworkManagerSwitchOff", NmScenario{false, {kWiFi, kWiFi}}, {kWlanOn}, {0, false}, {0, false}},
        PowerCase{"NetworkManagerWithoutWiFiDevice", NmScenario{true, {kEthernet}}, {kWlanOn}, {1, false}, {1, false}},
        PowerCase{"NetworkManagerRefusesTheSwitch",
                  NmScenario{std::nullopt, {kWiFi}},
                  {kWlanSoftOff},
                  {0, false},
                  {1, false}},
        PowerCase{"RadioSwitchesInNumberOrder",
                  std::nullopt,
                  {kWlanTen, kBluetooth, kWlanSoftOff, kWlanOn},
                  {0, true},
                  {0, false}},
        PowerCase{"HardBlockedRadio", std::nullopt, {kWlanHardOff}, {0, false}, {1, false}},
        PowerCase{"OnlyBluetooth", std::nullopt, {kBluetooth}, {1, false}, {1, false}},
        PowerCase{"NothingToAsk", std::nullopt, {}, {1, false}, {1, false}}),
    [](const auto& info) { return std::string(info.param.title); });

TEST(WiFiPowerWithoutBus, ReadsTheRadioSwitches) {
  QTemporaryDir dir;
  LayRadios(dir.path().toStdString(), {kWlanOn});
  // A connection that failed must lead to the radio switches just as a bus without NetworkManager
  // does.
  LinuxWiFiPowerService service(
      QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/wifipower-bus"), "wifipower-nobus"),
      dir.path().toStdString(), 2000);
  EXPECT_EQ(service.InterfacePower(0).status, 0);
  EXPECT_TRUE(service.InterfacePower(0).on);
  // connectToBus enters the connection in Qt's table under this name, and it stays there until it
  // is removed by name.
  QDBusConnection::disconnectFromBus("wifipower-nobus");
}

}  // namespace
