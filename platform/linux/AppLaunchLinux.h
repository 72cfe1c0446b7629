#pragma once
// Launching a file as its own detached process: a Name.app bundle runs Name.app/Name, an
// executable file runs itself, anything else is handed to xdg-open. No shell is involved:
// the path is passed as one argument, whatever characters it holds.
#include <string>
#include <vector>

#include "platform/AppLaunch.h"

namespace platform::linux_impl {

// What a launch of one file will run.
struct LaunchPlan {
  std::string program;  // empty when the file cannot be launched
  std::vector<std::string> arguments;
  std::string name;     // the running application's name
  std::string problem;  // why it cannot be launched, when program is empty (the run's language)
};

// Decides how the file at `path` is launched; touches nothing. With `executablesRunThemselves`
// false, an executable file that is no bundle goes to xdg-open like any other file, as a
// double press opens it (a script opens in the application that takes it).
LaunchPlan PlanLaunch(const std::string& path, bool executablesRunThemselves = true);

class LinuxAppLaunchService : public AppLaunchService {
 public:
  // The hide and recent-items options have no equivalent here and are ignored.
  LaunchOutcome LaunchApplicationAtFile(const fw::FolderItem& file, uint32_t options) override;
};

}  // namespace platform::linux_impl
