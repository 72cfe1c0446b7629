#pragma once
// Counts the requests to open the login items' settings; `opens` false makes each request
// fail with `folder`.
#include <optional>
#include <string>

#include "platform/SystemSettings.h"

namespace platform {

class FakeSystemSettings : public SystemSettings {
 public:
  std::optional<std::string> OpenLoginItemsSettings() override {
    ++loginItemsOpened;
    if (opens) return std::nullopt;
    return folder;
  }
  int loginItemsOpened = 0;
  bool opens = true;
  std::string folder = "/home/user/.config/autostart";
};

}  // namespace platform
