// Whether the computer is portable, read from fixture trees of /sys.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "PortableComputerLinux.h"

namespace fs = std::filesystem;
using platform::linux_impl::LinuxPortableComputerService;

namespace {

// An empty scope means that no scope file is written, which differs from a file with an empty
// line.
struct Supply {
  std::string name, type, scope;
};

struct PortableCase {
  const char* title;
  std::optional<std::string> chassisType;  // nothing: no DMI file
  bool supplyFolder;                       // root/sys/class/power_supply exists
  std::vector<Supply> supplies;
  // 0 when the question could be answered, even with no, and 1 when neither the chassis type nor
  // the supply folder gave an answer.
  int64_t status;
  bool portable;
};

// Test names in listings show the case title, not the bytes of the case.
void PrintTo(const PortableCase& c, std::ostream* os) { *os << c.title; }

void Lay(const fs::path& root, const PortableCase& c) {
  if (c.chassisType) {
    fs::create_directories(root / "sys/class/dmi/id");
    // Written exactly as given, so the cases cover a number with a line end ("9\n") and without
    // one ("10").
    std::ofstream(root / "sys/class/dmi/id/chassis_type") << *c.chassisType;
  }
  if (c.supplyFolder) fs::create_directories(root / "sys/class/power_supply");
  for (const auto& s : c.supplies) {
    fs::path folder = root / "sys/class/power_supply" / s.name;
    // Also creates power_supply itself, so a case that lists supplies has that folder whatever
    // supplyFolder says.
    fs::create_directories(folder);
    std::ofstream(folder / "type") << s.type << "\n";
    if (!s.scope.empty()) std::ofstream(folder / "scope") << s.scope << "\n";
  }
}

class PortableCheckReading : public ::testing::TestWithParam<PortableCase> {};

TEST_P(PortableCheckReading, ChassisTypeOrSystemBattery) {
  const PortableCase& c = GetParam();
  QTemporaryDir dir;
  Lay(dir.path().toStdString(), c);
  LinuxPortableComputerService service(dir.path().toStdString());
  platform::PortableCheck check = service.Check();
  EXPECT_EQ(check.status, c.status);
  EXPECT_EQ(check.portable, c.portable);
}

// A battery without a scope counts as the system's own, just like one marked System. Only the
// Device scope of kMouse rules a battery out.
const Supply kBattery{"BAT0", "Battery", ""};
const Supply kSystemScope{"BAT1", "Battery", "System"};
const Supply kMouse{"hidpp_battery_0", "Battery", "Device"};
const Supply kMains{"AC", "Mains", ""};

// A portable chassis type is enough without any battery, as in Notebook. Otherwise a system
// battery decides: chassis 2 with BAT0 is portable, chassis 3 with only a mouse battery is not. An
// empty supply folder still counts as an answer, so NoDmiAndNoBattery gives status 0, while
// NothingToAsk, which lacks the folder too, gives 1. The text "portable" is not a number and is
// treated like a missing chassis type.
INSTANTIATE_TEST_SUITE_P(
    Cases, PortableCheckReading,
    ::testing::Values(PortableCase{"Laptop", "9\n", true, {}, 0, true},
                      PortableCase{"Notebook", "10", false, {}, 0, true},
                      PortableCase{"Convertible", "31", false, {}, 0, true},
                      PortableCase{"Detachable", "32", false, {}, 0, true},
                      PortableCase{"DesktopWithoutBattery", "3", true, {kMains}, 0, false},
                      PortableCase{"DesktopWithAMouseBattery", "3", true, {kMains, kMouse}, 0, false},
                      PortableCase{"UnknownChassisWithSystemBattery", "2", true, {kMains, kBattery}, 0, true},
                      PortableCase{"NoDmiButSystemScopeBattery", std::nullopt, true, {kSystemScope}, 0, true},
                      PortableCase{"NoDmiAndNoBattery", std::nullopt, true, {}, 0, false},
                      PortableCase{"UnreadableChassisAndNoSupplyFolder", "portable", false, {}, 1, false},
                      PortableCase{"NothingToAsk", std::nullopt, false, {}, 1, false}),
    [](const auto& info) { return std::string(info.param.title); });

// Runs the check on a stored tree with the fuller set of files of a laptop, instead of the few
// files that Lay writes.
TEST(PortableCheckFixture, TheLaptopTreeIsPortable) {
  LinuxPortableComputerService service(LUMAREL_PLATFORM_FIXTURES "/laptop");
  platform::PortableCheck check = service.Check();
  EXPECT_EQ(check.status, 0);
  EXPECT_TRUE(check.portable);
}

}  // namespace
