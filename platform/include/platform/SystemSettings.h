#pragma once
// The desktop's settings, as far as the Manager opens them.
#include <functional>
#include <string>

namespace platform {

class SystemSettings {
 public:
  virtual ~SystemSettings() = default;
  // Shows the user the place where the session's login items are kept. When it cannot be
  // shown (no program opens it), `failed` gets that place's path: at once, or later from
  // the event loop.
  virtual void OpenLoginItemsSettings(std::function<void(const std::string& folder)> failed) = 0;
};

}  // namespace platform
