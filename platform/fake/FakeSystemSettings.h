#pragma once
// Counts the requests to open the login items' settings; `opens` false makes each request
// fail at once with `folder`.
#include <string>

#include "platform/SystemSettings.h"

namespace platform {

class FakeSystemSettings : public SystemSettings {
 public:
  void OpenLoginItemsSettings(std::function<void(const std::string& folder)> failed) override {
    ++loginItemsOpened;
    if (!opens && failed) failed(folder);
  }
  int loginItemsOpened = 0;
  bool opens = true;
  std::string folder = "/home/user/.config/autostart";
};

}  // namespace platform
