// The launcher-entry count: docks of KDE Plasma, GNOME's dock extensions and others listen on
// the session bus for the "Update" signal of com.canonical.Unity.LauncherEntry, whose first
// argument names the desktop entry ("application://lumarel.desktop") and whose second holds
// the properties to show. Without a session bus, or with no dock listening, nothing happens.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QString>
#include <QVariantMap>
#include <QtGlobal>
#include <memory>

#include "platform/LauncherBadge.h"
#include "platform/Service.h"

namespace platform {
namespace {

bool SessionBusKnown() {
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

class LinuxLauncherBadge : public LauncherBadge {
 public:
  void SetCount(const std::string& desktopEntryId, int64_t count) override {
    // Without a session bus of the desktop's, none is started for this (D-Bus would launch
    // one on the X display).
    if (!SessionBusKnown()) return;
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
