// The Wi-Fi network name comes from NetworkManager over D-Bus. That code lives in a module of
// its own, next to the program, opened on the first Wi-Fi question: a run that asks none (the
// launcher's, mostly) does not load the D-Bus libraries at start.
#include <dlfcn.h>

#include <memory>
#include <string>

#include "LumarelBuildSettings.h"
#include "fw/Files.h"
#include "platform/Service.h"
#include "platform/WiFi.h"

namespace platform {

namespace {

// As when NetworkManager is not on the bus: the system has no Wi-Fi client.
class NoWiFiService : public WiFiService {
 public:
  std::unique_ptr<WiFiClientClass> ClientClass() override { return nullptr; }
};

}  // namespace

template <>
std::unique_ptr<WiFiService> CreateLinux<WiFiService>() {
  using Factory = WiFiService* (*)();
  std::string module = fw::ExecutableFile().Parent().Child(LUMAREL_NETWORKMANAGER_MODULE).NativePath();
  // Opened once for the program's life: the service it makes lives as long.
  if (void* library = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL))
    if (auto create = reinterpret_cast<Factory>(::dlsym(library, "lumarel_networkmanager_wifi_service")))
      return std::unique_ptr<WiFiService>(create());
  return std::make_unique<NoWiFiService>();
}

}  // namespace platform
