#pragma once
// Records the addresses it is asked to open, and the callers' reports of a later failure;
// opens nothing.
#include <functional>
#include <string>
#include <vector>

#include "platform/UrlOpener.h"

namespace platform {

class FakeUrlOpener : public UrlOpener {
 public:
  bool OpenUrl(const std::string& url, std::function<void()> failed) override {
    opened.push_back(url);
    failures.push_back(std::move(failed));
    return answer;
  }
  std::vector<std::string> opened;  // in the order asked
  // One per address: calling it is the browser's start coming to nothing.
  std::vector<std::function<void()>> failures;
  bool answer = true;               // what OpenUrl returns
};

}  // namespace platform
