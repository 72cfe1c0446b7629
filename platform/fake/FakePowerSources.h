#pragma once
// Scriptable power sources for tests.
#include "platform/PowerSources.h"

namespace platform {

class FakePowerSourcesService : public PowerSourcesService {
 public:
  std::vector<std::optional<fw::Dictionary>> sources;
  int snapshots = 0;

  std::vector<std::optional<fw::Dictionary>> Snapshot() override {
    ++snapshots;
    return sources;
  }

  // A description with "Type" and "Power Source State" (nil values are left out).
  static fw::Dictionary Source(const fw::Variant& type, const fw::Variant& state) {
    fw::Dictionary d;
    if (!type.IsNil()) d.SetValue("Type", type);
    if (!state.IsNil()) d.SetValue("Power Source State", state);
    return d;
  }
};

}  // namespace platform
