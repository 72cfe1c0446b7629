#pragma once
// The desktop's settings, as far as the Manager opens them.

namespace platform {

class SystemSettings {
 public:
  virtual ~SystemSettings() = default;
  // Shows the user the place where the session's login items are kept. Shows nothing
  // and reports nothing when that place cannot be opened.
  virtual void OpenLoginItemsSettings() = 0;
};

}  // namespace platform
