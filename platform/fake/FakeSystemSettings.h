#pragma once
// Counts the requests to open the login items' settings.
#include "platform/SystemSettings.h"

namespace platform {

class FakeSystemSettings : public SystemSettings {
 public:
  void OpenLoginItemsSettings() override { ++loginItemsOpened; }
  int loginItemsOpened = 0;
};

}  // namespace platform
