// The Wi-Fi service is made by the NetworkManager module next to the program, opened on first
// use; without the module the program still runs, as on a system without NetworkManager.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "LumarelBuildSettings.h"
#include "platform/Service.h"
#include "platform/WiFi.h"

namespace fs = std::filesystem;

namespace {

// The file that holds the code of `object`'s class (through its virtual table).
std::string FileOfClass(const void* object) {
  Dl_info info{};
  if (::dladdr(*static_cast<void* const*>(object), &info) == 0 || !info.dli_fname) return {};
  return fs::path(info.dli_fname).filename().string();
}

fs::path ProgramFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

TEST(NetworkManagerModule, MakesTheWiFiServiceAndIsMissedWithoutHarm) {
  fs::path module = ProgramFolder() / LUMAREL_NETWORKMANAGER_MODULE;
  ASSERT_TRUE(fs::exists(module)) << "the build puts the module next to this test";
  {
    // Moved away for a moment: the program has no Wi-Fi client, as without NetworkManager.
    fs::path away = module.string() + ".away";
    fs::rename(module, away);
    std::unique_ptr<platform::WiFiService> service = platform::CreateLinux<platform::WiFiService>();
    fs::rename(away, module);
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->ClientClass(), nullptr);
  }
  std::unique_ptr<platform::WiFiService> service = platform::CreateLinux<platform::WiFiService>();
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(FileOfClass(service.get()), LUMAREL_NETWORKMANAGER_MODULE);
}

}  // namespace
