#pragma once
// The icon the desktop shows for a file, as a picture.
#include <cstdint>

#include "fw/Files.h"
#include "fw/ui/Picture.h"

namespace platform {

class FileIcon {
 public:
  virtual ~FileIcon() = default;
  // The file's icon at `size` x `size` points; a null picture when the file does not
  // exist or has no icon.
  virtual fw::ui::Picture IconForFile(const fw::FolderItem& file, int64_t size = 16) = 0;
};

}  // namespace platform
