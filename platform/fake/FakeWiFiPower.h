#pragma once
// Scriptable Wi-Fi power for tests: one answer per interface number; an interface without
// an answer reads as unknown (status 1).
#include <map>
#include <vector>

#include "platform/WiFiPower.h"

namespace platform {

class FakeWiFiPowerService : public WiFiPowerService {
 public:
  std::map<int, WiFiPowerState> interfaces;
  std::vector<int> reads;  // the interface numbers asked, in order

  WiFiPowerState InterfacePower(int index) override {
    reads.push_back(index);
    auto it = interfaces.find(index);
    if (it == interfaces.end()) return {1, false};
    return it->second;
  }
};

}  // namespace platform
