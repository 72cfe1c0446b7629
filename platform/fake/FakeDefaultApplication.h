#pragma once
// Opening with the default application, for tests: records every opening and answers by
// script.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/DefaultApplication.h"

namespace platform {

class FakeDefaultApplicationService : public DefaultApplicationService {
 public:
  struct Opening {
    std::string path;  // the native path asked for
    bool activate;
    std::function<void()> failed;  // calling it is the opening coming to nothing
  };
  std::vector<Opening> openings;
  // Native paths whose opening fails; every other one succeeds.
  std::set<std::string> failing;

  bool OpenWithDefaultApplication(const fw::FolderItem& file, bool activate, std::function<void()> failed) override {
    openings.push_back({file.NativePath(), activate, std::move(failed)});
    return failing.count(file.NativePath()) == 0;
  }
};

}  // namespace platform
