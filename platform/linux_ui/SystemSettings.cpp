// The session's login items are the XDG autostart entries: the folder that holds them is
// opened with the desktop's default file manager (the configuration folder when the
// autostart folder does not exist yet). Nothing is created or changed.
#include "platform/SystemSettings.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>
#include <memory>

#include "fw/Files.h"
#include "platform/Service.h"

namespace platform {
namespace {

class LinuxSystemSettings : public SystemSettings {
 public:
  void OpenLoginItemsSettings() override {
    fw::FolderItem config = fw::GetSpecialFolder(fw::SpecialFolder::Preferences);
    fw::FolderItem autostart = config.Child("autostart");
    const fw::FolderItem& target = autostart.IsFolder() ? autostart : config;
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(target.NativePath())));
  }
};

}  // namespace

template <>
std::unique_ptr<SystemSettings> CreateLinux<SystemSettings>() {
  return std::make_unique<LinuxSystemSettings>();
}

}  // namespace platform
