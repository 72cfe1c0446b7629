#pragma once
// Launching an application, a script or a document as its own detached process.
#include <cstdint>
#include <optional>
#include <string>

#include "fw/Files.h"

namespace platform {

// Launch option bits.
inline constexpr uint32_t kLaunchWithoutAddingToRecents = 0x100;
inline constexpr uint32_t kLaunchAndHide = 0x100000;

struct RunningApplication {
  std::string localizedName;
};

struct LaunchError {
  std::string localizedDescription;
};

// A launch either gives the running application or fails; a failure normally carries an
// error, but may come without one.
struct LaunchOutcome {
  std::optional<RunningApplication> application;
  std::optional<LaunchError> error;
};

class AppLaunchService {
 public:
  virtual ~AppLaunchService() = default;
  // Returns once the program runs or could not be started.
  virtual LaunchOutcome LaunchApplicationAtFile(const fw::FolderItem& file, uint32_t options) = 0;
};

}  // namespace platform
