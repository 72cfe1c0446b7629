// File icons from the desktop's icon theme, by the file's type (Qt's file icon provider).
#include "platform/FileIcon.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QString>
#include <memory>

#include "platform/Service.h"

namespace platform {
namespace {

class LinuxFileIcon : public FileIcon {
 public:
  fw::ui::Picture IconForFile(const fw::FolderItem& file, int64_t size) override {
    if (file.NativePath().empty() || !file.Exists()) return {};
    QIcon icon = provider_.icon(QFileInfo(QString::fromStdString(file.NativePath())));
    if (icon.isNull()) return {};
    return fw::ui::Picture::FromQIcon(icon, size, size);
  }

 private:
  QFileIconProvider provider_;
};

}  // namespace

template <>
std::unique_ptr<FileIcon> CreateLinux<FileIcon>() {
  return std::make_unique<LinuxFileIcon>();
}

}  // namespace platform
