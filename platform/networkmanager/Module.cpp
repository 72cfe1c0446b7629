// The entry of the NetworkManager module, which the programs open on their first Wi-Fi
// question (linux/NetworkManagerModule.cpp).
#include "WiFiLinux.h"

extern "C" __attribute__((visibility("default"))) platform::WiFiService* lumarel_networkmanager_wifi_service() {
  return new platform::linux_impl::LinuxWiFiService();
}
