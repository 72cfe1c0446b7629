// File icons from the desktop's icon theme, by the file's type (Qt's file icon provider); a
// desktop entry shows its application's icon.
#include "platform/FileIcon.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QString>
#include <memory>
#include <optional>

#include "platform/DesktopEntries.h"
#include "platform/Service.h"

namespace platform {
namespace {

class LinuxFileIcon : public FileIcon {
 public:
  fw::ui::Picture IconForFile(const fw::FolderItem& file, int64_t size) override {
    if (file.NativePath().empty() || !file.Exists()) return {};
    QIcon icon = HasDesktopEntryName(file.NativePath()) && !file.IsFolder()
                     ? ApplicationIcon(file.NativePath())
                     : provider_.icon(QFileInfo(QString::fromStdString(file.NativePath())));
    if (icon.isNull()) return {};
    return fw::ui::Picture::FromQIcon(icon, size, size);
  }

 private:
  // The entry's Icon (a theme icon name or a picture's absolute path), else the theme's
  // generic application icon, else the generic file icon.
  QIcon ApplicationIcon(const std::string& path) {
    QIcon generic =
        QIcon::fromTheme(QStringLiteral("application-x-executable"), provider_.icon(QAbstractFileIconProvider::File));
    std::optional<DesktopApplicationEntry> entry = Get<DesktopEntryService>().ReadApplicationEntry(path, "");
    if (!entry || entry->icon.empty()) return generic;
    QString icon = QString::fromStdString(entry->icon);
    if (icon.startsWith('/')) return QFileInfo(icon).isFile() ? QIcon(icon) : generic;
    return QIcon::fromTheme(icon, generic);
  }

  QFileIconProvider provider_;
};

}  // namespace

template <>
std::unique_ptr<FileIcon> CreateLinux<FileIcon>() {
  return std::make_unique<LinuxFileIcon>();
}

}  // namespace platform
