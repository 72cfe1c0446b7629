// Power-source descriptions read from a copy of /sys/class/power_supply.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PowerSourcesLinux.h"

namespace fs = std::filesystem;
using platform::linux_impl::LinuxPowerSourcesService;
using platform::linux_impl::ReadPowerSourceDescriptions;

namespace {

// One folder of /sys/class/power_supply; an empty attribute is not written.
struct Supply {
  std::string name, type, scope, online, status;
};

// Compared by position with the descriptions read, so the order within a case matters when its
// entries differ.
struct Expected {
  std::string type, state;
};

struct PowerCase {
  const char* title;
  std::vector<Supply> supplies;
  std::vector<Expected> expected;
};

// Test names in listings show the case title, not the bytes of the case.
void PrintTo(const PowerCase& c, std::ostream* os) { *os << c.title; }

void Lay(const fs::path& root, const std::vector<Supply>& supplies) {
  for (const auto& s : supplies) {
    fs::path folder = root / "sys/class/power_supply" / s.name;
    fs::create_directories(folder);
    // Skipping empty values lets a case leave an attribute out, as the batteries here do with
    // online.
    auto write = [&](const char* file, const std::string& value) {
      if (!value.empty()) std::ofstream(folder / file) << value << "\n";
    };
    write("type", s.type);
    write("scope", s.scope);
    write("online", s.online);
    write("status", s.status);
  }
}

// Reduces each description to the two values under test, so the cases can be written as plain
// pairs of text.
std::vector<Expected> Read(const fs::path& root) {
  std::vector<Expected> got;
  for (const auto& d : ReadPowerSourceDescriptions(root.string()))
    got.push_back({d.Value("Type").StringValue(), d.Value("Power Source State").StringValue()});
  return got;
}

class PowerSourcesReading : public ::testing::TestWithParam<PowerCase> {};

TEST_P(PowerSourcesReading, DescribesSystemBatteriesAndUps) {
  const PowerCase& c = GetParam();
  QTemporaryDir dir;
  Lay(dir.path().toStdString(), c.supplies);
  auto got = Read(dir.path().toStdString());
  // This has to stop the test on a mismatch, because the loop runs to the size of got and would
  // index past the end of a shorter expected list.
  ASSERT_EQ(got.size(), c.expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].type, c.expected[i].type) << i;
    EXPECT_EQ(got[i].state, c.expected[i].state) << i;
  }
}

const Supply kMainsOn{"AC", "Mains", "", "1", ""};
const Supply kMainsOff{"AC", "Mains", "", "0", ""};
const Supply kBattery{"BAT0", "Battery", "", "", "Discharging"};
// Online is 1 on purpose: the Device scope must keep this supply out of the list and also stop it
// from counting as outside power.
const Supply kMouse{"hid-00:1f:20:aa:bb:cc-battery", "Battery", "Device", "1", "Discharging"};

// Mains and USB supplies are never listed themselves; they only set the state of the batteries.
// BAT1 on a USB charger with online 1 reads "AC Power", but the same kind of supply with Device
// scope leaves BAT0 on "Battery Power". A UPS is listed and takes its state from its own entry:
// online 1 gives "AC Power", 0 gives "Battery Power". In TwoSystemBatteries BAT1 has no status
// file and is still described, with the mains off deciding its state.
INSTANTIATE_TEST_SUITE_P(
    Cases, PowerSourcesReading,
    ::testing::Values(
        PowerCase{"LaptopOnMains", {kMainsOn, kBattery}, {{"InternalBattery", "AC Power"}}},
        PowerCase{"LaptopOnBattery", {kMainsOff, kBattery}, {{"InternalBattery", "Battery Power"}}},
        PowerCase{"LaptopWithoutMainsSupplyListed", {kBattery}, {{"InternalBattery", "Battery Power"}}},
        PowerCase{"LaptopOnUsbCCharger",
                  {{"ucsi-source-psy-USBC000:001", "USB", "", "1", ""}, {"BAT1", "Battery", "System", "", "Charging"}},
                  {{"InternalBattery", "AC Power"}}},
        PowerCase{"DesktopWithoutBattery", {kMainsOn}, {}}, PowerCase{"NoSuppliesAtAll", {}, {}},
        PowerCase{"PeripheralBatteryIsIgnored", {kMouse}, {}},
        PowerCase{"PeripheralBatteryBesideLaptopOnBattery",
                  {kMainsOff, kBattery, kMouse},
                  {{"InternalBattery", "Battery Power"}}},
        PowerCase{"PeripheralChargerIsNotMains",
                  {{"phone-usb", "USB", "Device", "1", ""}, kBattery},
                  {{"InternalBattery", "Battery Power"}}},
        PowerCase{"UpsOnLine", {{"ups0", "UPS", "", "1", "Charging"}}, {{"UPS", "AC Power"}}},
        PowerCase{"UpsOnItsBattery", {{"ups0", "UPS", "", "0", "Discharging"}}, {{"UPS", "Battery Power"}}},
        PowerCase{"TwoSystemBatteries",
                  {kMainsOff, {"BAT1", "Battery", "", "", ""}, kBattery},
                  {{"InternalBattery", "Battery Power"}, {"InternalBattery", "Battery Power"}}}),
    [](const auto& info) { return std::string(info.param.title); });

TEST(PowerSourcesReading, SampleLaptopTree) {
  // A laptop on its charger, with a USB-C port not in use and a wireless mouse battery.
  auto got = Read(LUMAREL_PLATFORM_FIXTURES "/laptop");
  // Just one entry may remain, so the mouse battery and the unused port must both be left out. The
  // assertion also guards the indexing below.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].type, "InternalBattery");
  EXPECT_EQ(got[0].state, "AC Power");
}

TEST(PowerSourcesService, SnapshotHoldsTextValuesOnly) {
  LinuxPowerSourcesService service(LUMAREL_PLATFORM_FIXTURES "/laptop");
  auto snapshot = service.Snapshot();
  ASSERT_EQ(snapshot.size(), 1u);
  // Entries are optional, so this must hold before the arrow is used on the next lines.
  ASSERT_TRUE(snapshot[0].has_value());
  // Checks the kind of the value and not its content, since a number or flag stored under the same
  // key would break callers that read text.
  EXPECT_TRUE(snapshot[0]->Value("Type").IsText());
  EXPECT_TRUE(snapshot[0]->Value("Power Source State").IsText());
  // A root that does not exist gives an empty list and no exception, the same result as a machine
  // without supplies.
  EXPECT_TRUE(LinuxPowerSourcesService("/nonexistent-root").Snapshot().empty());
}

}  // namespace
