#pragma once
// Scriptable Wi-Fi name for tests: each of the four steps can be made to fail.
#include <string>

#include "platform/WiFi.h"

namespace platform {

class FakeWiFiService : public WiFiService {
 public:
  bool hasClientClass = true;
  bool hasSharedClient = true;
  bool hasInterface = true;
  std::string ssid;        // empty: the interface has no network name
  bool failClass = false;  // ClientClass throws
  int lookups = 0;

  std::unique_ptr<WiFiClientClass> ClientClass() override;
};

}  // namespace platform
