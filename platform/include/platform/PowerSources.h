#pragma once
// A snapshot of the power sources. Each description is a dictionary with text keys, among
// them "Type" (e.g. "InternalBattery", "UPS") and "Power Source State" (e.g. "AC Power",
// "Battery Power"); any value may be missing or of another kind than text, and a
// description itself may be missing.
#include <optional>
#include <vector>

#include "fw/Variant.h"

namespace platform {

class PowerSourcesService {
 public:
  virtual ~PowerSourcesService() = default;
  // The power-source descriptions of this moment, in the system's order.
  virtual std::vector<std::optional<fw::Dictionary>> Snapshot() = 0;
};

}  // namespace platform
