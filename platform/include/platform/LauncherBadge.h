#pragma once
// The count shown on the program's icon in the desktop's dock or task bar.
#include <cstdint>
#include <string>

namespace platform {

class LauncherBadge {
 public:
  virtual ~LauncherBadge() = default;
  // Shows `count` on the launcher of the desktop entry `desktopEntryId` ("lumarel.desktop").
  // Where no dock listens nothing happens.
  virtual void SetCount(const std::string& desktopEntryId, int64_t count) = 0;
};

}  // namespace platform
