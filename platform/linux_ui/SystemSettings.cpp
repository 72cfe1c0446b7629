// The session's login items are the XDG autostart entries: the folder that holds them is
// opened with the application GIO names as the default for folders (the configuration folder
// when the autostart folder does not exist yet). Nothing is created or changed. When no
// application opens folders, or it could not be started, the caller hears of it at once.
#include "platform/SystemSettings.h"

#include "DefaultApplicationLinux.h"
#include "fw/Files.h"
#include "platform/Service.h"

namespace platform {
namespace {

class LinuxSystemSettings : public SystemSettings {
 public:
  std::optional<std::string> OpenLoginItemsSettings() override {
    fw::FolderItem config = fw::GetSpecialFolder(fw::SpecialFolder::Preferences);
    fw::FolderItem autostart = config.Child("autostart");
    const std::string folder = (autostart.IsFolder() ? autostart : config).NativePath();
    if (linux_impl::OpenFileWithDefaultApplication(folder).outcome.application) return std::nullopt;
    return folder;
  }
};

}  // namespace

template <>
std::unique_ptr<SystemSettings> CreateLinux<SystemSettings>() {
  return std::make_unique<LinuxSystemSettings>();
}

}  // namespace platform
