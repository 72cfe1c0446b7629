// The Wi-Fi network name comes from NetworkManager over D-Bus. That code lives in a module of
// its own, next to the program, opened on the first Wi-Fi question: a run that asks none (the
// launcher's, mostly) does not load the D-Bus libraries at start.
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "LumarelBuildSettings.h"
#include "platform/Service.h"
#include "platform/WiFi.h"

namespace platform {

namespace {

// As when NetworkManager is not on the bus: the system has no Wi-Fi client.
class NoWiFiService : public WiFiService {
 public:
  std::unique_ptr<WiFiClientClass> ClientClass() override { return nullptr; }
};

std::string ProgramFolder() {
  char path[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  std::string program(path, static_cast<size_t>(n));
  return program.substr(0, program.rfind('/'));
}

}  // namespace

template <>
std::unique_ptr<WiFiService> CreateLinux<WiFiService>() {
  using Factory = WiFiService* (*)();
  std::string module = ProgramFolder() + "/" LUMAREL_NETWORKMANAGER_MODULE;
  // Opened once for the program's life: the service it makes lives as long.
  if (void* library = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL))
    if (auto create = reinterpret_cast<Factory>(::dlsym(library, "lumarel_networkmanager_wifi_service")))
      return std::unique_ptr<WiFiService>(create());
  return std::make_unique<NoWiFiService>();
}

}  // namespace platform
