#pragma once
// The current Wi-Fi network name, reached in four steps that may each fail on their own:
// the client class, its shared client, the client's default interface, the interface's
// network name.
#include <memory>
#include <string>

namespace platform {

class WiFiInterface {
 public:
  virtual ~WiFiInterface() = default;
  // The current network name; empty when there is none.
  virtual std::string Ssid() = 0;
};

class WiFiClient {
 public:
  virtual ~WiFiClient() = default;
  // The default Wi-Fi interface, or nullptr when it cannot be reached.
  virtual std::unique_ptr<WiFiInterface> Interface() = 0;
};

class WiFiClientClass {
 public:
  virtual ~WiFiClientClass() = default;
  // The shared client, or nullptr when it is unavailable.
  virtual std::unique_ptr<WiFiClient> SharedWiFiClient() = 0;
};

class WiFiService {
 public:
  virtual ~WiFiService() = default;
  // The client class, or nullptr when the system has none.
  virtual std::unique_ptr<WiFiClientClass> ClientClass() = 0;
};

}  // namespace platform
