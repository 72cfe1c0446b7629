#pragma once
// Records the counts it is asked to show.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/LauncherBadge.h"

namespace platform {

class FakeLauncherBadge : public LauncherBadge {
 public:
  void SetCount(const std::string& desktopEntryId, int64_t count) override {
    calls.emplace_back(desktopEntryId, count);
  }
  std::vector<std::pair<std::string, int64_t>> calls;  // (desktop entry, count), in order
};

}  // namespace platform
