#pragma once
// Launching a file as its own detached process: a Name.app bundle runs Name.app/Name, an
// executable file runs itself, anything else opens with the default application of its
// content type (DefaultApplicationLinux.h). No shell is involved: the path is passed as one
// argument, whatever characters it holds.
#include <string>

#include "platform/AppLaunch.h"

namespace platform::linux_impl {

// What a launch of one file will run.
struct LaunchPlan {
  std::string program;                  // the program that runs, with no argument: a bundle's or the file
  bool withDefaultApplication = false;  // else the file opens with its default application
  std::string name;                     // the running application's name
  std::string problem;                  // why it cannot be launched, when neither (the run's language)
};

// Decides how the file at `path` is launched; touches nothing. With `executablesRunThemselves`
// false, an executable file that is no bundle opens with its default application like any
// other file, as a double press opens it (a script opens in the application that takes it).
LaunchPlan PlanLaunch(const std::string& path, bool executablesRunThemselves = true);

class LinuxAppLaunchService : public AppLaunchService {
 public:
  // The hide and recent-items options have no equivalent here and are ignored.
  LaunchOutcome LaunchApplicationAtFile(const fw::FolderItem& file, uint32_t options) override;
};

}  // namespace platform::linux_impl
