#pragma once
// Opening a file with its default application on Linux: a Name.app bundle (a folder holding
// the executable Name) runs Name.app/Name, a desktop entry starts its application (through
// the desktop entry service), anything else is handed to xdg-open. The path is
// always one argument of an argument list: no shell sees it.
#include <string>
#include <vector>

#include "platform/DefaultApplication.h"

namespace platform::linux_impl {

// The program to run and its arguments for opening the file at `path`; an empty program
// when the file cannot be opened (missing, or a bundle without its executable).
struct OpenPlan {
  std::string program;
  std::vector<std::string> arguments;
};

OpenPlan PlanOpenWithDefaultApplication(const std::string& path);

class LinuxDefaultApplicationService : public DefaultApplicationService {
 public:
  // `activate` has no portable equivalent: a newly started application comes to the front
  // by itself.
  bool OpenWithDefaultApplication(const fw::FolderItem& file, bool activate, std::function<void()> failed) override;
};

}  // namespace platform::linux_impl
