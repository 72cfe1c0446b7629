// The session's login items are the XDG autostart entries: the folder that holds them is
// opened with the desktop's default file manager, through xdg-open (the configuration
// folder when the autostart folder does not exist yet). Nothing is created or changed.
// When xdg-open is missing, or ends in failure because no program opens folders, the
// caller hears of it.
#include "platform/SystemSettings.h"

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QTimer>
#include <memory>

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

    // xdg-open hands the folder to the file manager and ends; it ends with a failure when
    // nothing can open a folder. The process belongs to the Qt application, which deletes
    // it when it has ended.
    auto* opener = new QProcess(QCoreApplication::instance());
    opener->setProgram("xdg-open");
    opener->setArguments({QString::fromStdString(folder)});
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    // Reported from a timer, not from inside the process's own notification: a message box
    // shown there would run its event loop while the window system's notifications wait
    // behind that one, and stay unpainted.
    auto report = [failed, folder] {
      if (!failed) return;
      QTimer::singleShot(0, QCoreApplication::instance(), [failed, folder] {
        fw::Application::Guard([&] { failed(folder); });
      });
    };
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, report](QProcess::ProcessError error) {
      if (error != QProcess::FailedToStart) return;
      report();
      opener->deleteLater();
    });
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, report](int exitCode, QProcess::ExitStatus status) {
                       if (status != QProcess::NormalExit || exitCode != 0) report();
                       opener->deleteLater();
                     });
    opener->start();
  }
};

}  // namespace

template <>
std::unique_ptr<SystemSettings> CreateLinux<SystemSettings>() {
  return std::make_unique<LinuxSystemSettings>();
}

}  // namespace platform
