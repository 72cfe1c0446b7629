#pragma once
// Launching an application, a script or a document as its own detached process.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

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

// A launch under way: the program is already being started, and its outcome is known at
// once or once the program runs (or could not be started).
class PendingLaunch {
 public:
  explicit PendingLaunch(LaunchOutcome known) : outcome_(std::move(known)) {}
  explicit PendingLaunch(std::function<LaunchOutcome()> wait) : wait_(std::move(wait)) {}
  // Whether the outcome is known already: Outcome() then does not wait.
  bool Known() const { return outcome_.has_value(); }
  // Waits for the outcome when it is not known yet; the same outcome on every call.
  const LaunchOutcome& Outcome() {
    if (!outcome_) {
      outcome_ = wait_();
      wait_ = nullptr;
    }
    return *outcome_;
  }

 private:
  std::optional<LaunchOutcome> outcome_;
  std::function<LaunchOutcome()> wait_;
};

class AppLaunchService {
 public:
  virtual ~AppLaunchService() = default;
  virtual LaunchOutcome LaunchApplicationAtFile(const fw::FolderItem& file, uint32_t options) = 0;
  // Launches as LaunchApplicationAtFile does without waiting for the outcome, so that the
  // caller can launch the next file meanwhile; launches begin in the order of the calls. By
  // default the launch is made at once and its outcome kept.
  virtual PendingLaunch BeginLaunchApplicationAtFile(const fw::FolderItem& file, uint32_t options) {
    return PendingLaunch(LaunchApplicationAtFile(file, options));
  }
};

}  // namespace platform
