// The session's login items are the XDG autostart entries: the folder that holds them is
// opened with the desktop's default file manager, through xdg-open (the configuration
// folder when the autostart folder does not exist yet). Nothing is created or changed.
// When xdg-open is missing, or ends in failure because no program opens folders, the
// caller hears of it.
#include "platform/SystemSettings.h"

#include <QCoreApplication>
#include <QTimer>

#include "DetachedProcess.h"
#include "fw/Application.h"
#include "fw/Files.h"
#include "platform/Service.h"

namespace platform {
namespace {

class LinuxSystemSettings : public SystemSettings {
 public:
  void OpenLoginItemsSettings(std::function<void(const std::string& folder)> failed) override {
    fw::FolderItem config = fw::GetSpecialFolder(fw::SpecialFolder::Preferences);
    fw::FolderItem autostart = config.Child("autostart");
    const std::string folder = (autostart.IsFolder() ? autostart : config).NativePath();
    std::function<void()> tell = [failed, folder] {
      if (failed) failed(folder);
    };
    // xdg-open hands the folder to the file manager and ends; it ends with a failure when
    // nothing can open a folder, which is told from the event loop.
    if (linux_impl::StartDetached("xdg-open", {folder}, nullptr, {}, linux_impl::ReportFailure(tell))) return;
    // Told from a timer, so that a message box shown then paints as usual.
    QTimer::singleShot(0, QCoreApplication::instance(), [tell] { fw::Application::Guard(tell); });
  }
};

}  // namespace

template <>
std::unique_ptr<SystemSettings> CreateLinux<SystemSettings>() {
  return std::make_unique<LinuxSystemSettings>();
}

}  // namespace platform
