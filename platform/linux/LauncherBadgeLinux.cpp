// The launcher-entry count: docks of KDE Plasma, GNOME's dock extensions and others listen on
// the session bus for the "Update" signal of com.canonical.Unity.LauncherEntry, whose first
// argument names the desktop entry ("application://lumarel.desktop") and whose second holds
// the properties to show. Without a session bus, or with no dock listening, nothing happens.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariantMap>
#include <memory>

#include "platform/LauncherBadge.h"
#include "platform/Service.h"

namespace platform {
namespace {

class LinuxLauncherBadge : public LauncherBadge {
 public:
  void SetCount(const std::string& desktopEntryId, int64_t count) override {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage signal =
        QDBusMessage::createSignal(QStringLiteral("/com/lumarel/Lumarel/LauncherEntry"),
                                   QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    QVariantMap properties;
    properties.insert(QStringLiteral("count"), QVariant::fromValue<qint64>(count));
    properties.insert(QStringLiteral("count-visible"), true);
    signal << QStringLiteral("application://") + QString::fromStdString(desktopEntryId) << properties;
    bus.send(signal);
  }
};

}  // namespace

template <>
std::unique_ptr<LauncherBadge> CreateLinux<LauncherBadge>() {
  return std::make_unique<LinuxLauncherBadge>();
}

}  // namespace platform
