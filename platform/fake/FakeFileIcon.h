#pragma once
// File icons chosen by the test: a picture per path, else one picture for every existing
// file (or for every file when `onlyExistingFiles` is off). Records the paths asked for.
// Header-only, so the fakes library needs no Widgets.
#include <map>
#include <string>
#include <vector>

#include "platform/FileIcon.h"

namespace platform {

class FakeFileIcon : public FileIcon {
 public:
  fw::ui::Picture IconForFile(const fw::FolderItem& file, int64_t size = 16) override {
    asked.push_back(file.NativePath());
    sizes.push_back(size);
    auto it = byPath.find(file.NativePath());
    if (it != byPath.end()) return it->second;
    if (onlyExistingFiles && !file.Exists()) return {};
    if (defaultIcon.IsNull()) defaultIcon = fw::ui::Picture::Filled(16, 16, 40, 120, 200);
    return defaultIcon;
  }

  std::map<std::string, fw::ui::Picture> byPath;
  fw::ui::Picture defaultIcon;
  bool onlyExistingFiles = true;
  std::vector<std::string> asked;
  std::vector<int64_t> sizes;
};

}  // namespace platform
