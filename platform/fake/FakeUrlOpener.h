#pragma once
// Records the addresses it is asked to open; opens nothing.
#include <string>
#include <vector>

#include "platform/UrlOpener.h"

namespace platform {

class FakeUrlOpener : public UrlOpener {
 public:
  bool OpenUrl(const std::string& url) override {
    opened.push_back(url);
    return answer;
  }
  std::vector<std::string> opened;  // in the order asked
  bool answer = true;               // what OpenUrl returns
};

}  // namespace platform
