#pragma once
// Application launch for tests: records every launch and answers by script.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/AppLaunch.h"

namespace platform {

class FakeAppLaunchService : public AppLaunchService {
 public:
  struct Launch {
    std::string path;
    uint32_t options;
    int64_t atMicroseconds;  // fw::CurrentClock() time of the launch
  };
  std::vector<Launch> launches;

  // Outcome by native path; a path not listed launches and is named after its file
  // (a bundle's name without ".app").
  std::map<std::string, LaunchOutcome> outcomes;

  LaunchOutcome LaunchApplicationAtFile(const fw::FolderItem& file, uint32_t options) override;
};

}  // namespace platform
