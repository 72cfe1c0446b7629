#pragma once
// Opening with the default application, for tests: records every opening and answers by
// script.
#include <map>
#include <string>
#include <vector>

#include "platform/DefaultApplication.h"

namespace platform {

class FakeDefaultApplicationService : public DefaultApplicationService {
 public:
  struct Opening {
    std::string path;  // the native path asked for
    bool activate;
  };
  std::vector<Opening> openings;
  // The answer for a native path; every other one opens.
  std::map<std::string, OpenResult> results;

  OpenResult OpenWithDefaultApplication(const fw::FolderItem& file, bool activate) override {
    openings.push_back({file.NativePath(), activate});
    auto it = results.find(file.NativePath());
    return it == results.end() ? OpenResult::kOpened : it->second;
  }
};

}  // namespace platform
