#pragma once
// The current Wi-Fi network name from NetworkManager over D-Bus, in four steps:
//   client class  -> the bus is connected and NetworkManager is on it;
//   shared client -> NetworkManager answers with its device list;
//   interface     -> one of those devices is a Wi-Fi device (the one with an active
//                    access point first);
//   network name  -> the SSID bytes of that device's active access point.
#include <QDBusConnection>
#include <memory>

#include "platform/WiFi.h"

namespace platform::linux_impl {

class LinuxWiFiService : public WiFiService {
 public:
  // The system bus.
  LinuxWiFiService();
  explicit LinuxWiFiService(QDBusConnection bus, int timeoutMs = 2000);
  std::unique_ptr<WiFiClientClass> ClientClass() override;

 private:
  QDBusConnection bus_;
  int timeoutMs_;
};

}  // namespace platform::linux_impl
