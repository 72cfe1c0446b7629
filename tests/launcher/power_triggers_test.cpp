// The AC-power and battery-power triggers on tables of power-source snapshots.
#include "LauncherFixture.h"

using namespace testing_launcher;
using platform::FakePowerSourcesService;

namespace {

struct PowerCase {
  const char* label;
  // A plain function pointer, so the table's lambdas must capture nothing; each builds its list
  // only when the test body calls it.
  std::vector<std::optional<fw::Dictionary>> (*sources)();
  bool ac;
  bool battery;
};

// Returns the optional type that the snapshot list holds, so std::vector{Src(...)} deduces exactly
// the return type of PowerCase::sources. Lists that are empty or begin with nullopt have to spell
// the type out.
std::optional<fw::Dictionary> Src(const fw::Variant& type, const fw::Variant& state) {
  return FakePowerSourcesService::Source(type, state);
}

class PowerTriggers : public LauncherTest, public ::testing::WithParamInterface<PowerCase> {};

TEST_P(PowerTriggers, FireByTheInternalBatterysState) {
  // The snapshots must be in place before Start, whose checks read them.
  power.sources = GetParam().sources();
  std::string f = MakeFile("f");
  // Both sets start the same file, so only the trigger lines in the log tell which of the two
  // fired.
  WriteConfig(Config({Set("AC", "5", {Item(f)}), Set("Battery", "6", {Item(f)})}));
  Start();
  EXPECT_EQ(Has("Déclencheur activé pour : AC"), GetParam().ac);
  EXPECT_EQ(Has("Déclencheur activé pour : Battery"), GetParam().battery);
  EXPECT_EQ(power.snapshots, 2);                                             // a new snapshot at each check
  // Four lines come with every run and each fired trigger adds two: OnCharger gives 4 + 2 * (1 +
  // 0) = 6, OffLine gives 4.
  EXPECT_EQ(Lines().size(), 4u + 2 * (GetParam().ac + GetParam().battery));  // the checks log nothing
}

// The label becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Snapshots, PowerTriggers,
    ::testing::Values(
        PowerCase{"OnCharger", [] { return std::vector{Src("InternalBattery", "AC Power")}; }, true, false},
        PowerCase{"OnBattery", [] { return std::vector{Src("InternalBattery", "Battery Power")}; }, false, true},
        PowerCase{"StateInOtherCase", [] { return std::vector{Src("internalbattery", "ac power")}; }, true, false},
        PowerCase{"BatteryStateInOtherCase", [] { return std::vector{Src("InternalBattery", "BATTERY POWER")}; }, false,
                  true},
        PowerCase{"BatteryOnUpsPower", [] { return std::vector{Src("InternalBattery", "UPS Power")}; }, false, true},
        PowerCase{"OffLine", [] { return std::vector{Src("InternalBattery", "Off Line")}; }, false, false},
        PowerCase{"UpsOnlyIsSkipped",
                  [] {
                    // On an internal battery these two states would fire AC and Battery in turn;
                    // on a UPS neither counts.
                    return std::vector{Src("UPS", "AC Power"), Src("UPS", "UPS Power")};
                  },
                  false, false},
        PowerCase{"MissingTypeIsNotSkipped", [] { return std::vector{Src(nullptr, "AC Power")}; }, true, false},
        PowerCase{"TypeNotTextIsNotSkipped", [] { return std::vector{Src(int32_t{1}, "Battery Power")}; }, false, true},
        PowerCase{"StateNotText", [] { return std::vector{Src("InternalBattery", true)}; }, false, false},
        PowerCase{"MissingState", [] { return std::vector{Src("InternalBattery", nullptr)}; }, false, false},
        PowerCase{"NoSource", [] { return std::vector<std::optional<fw::Dictionary>>{}; }, false, false},
        PowerCase{"MissingDescriptionThenBattery",
                  [] {
                    // The absent description must not end the search, and the UPS on AC power must
                    // not decide: the third entry does, so Battery fires and AC does not.
                    return std::vector<std::optional<fw::Dictionary>>{std::nullopt, Src("UPS", "AC Power"),
                                                                      Src("InternalBattery", "Battery Power")};
                  },
                  false, true}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
