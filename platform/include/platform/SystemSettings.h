#pragma once
// The desktop's settings, as far as the Manager opens them.
#include <optional>
#include <string>

namespace platform {

class SystemSettings {
 public:
  virtual ~SystemSettings() = default;
  // Shows the user the place where the session's login items are kept. Nothing when it is
  // shown; when it cannot be (no program opens it, or it could not be started), that place's
  // path, for the user to open it.
  virtual std::optional<std::string> OpenLoginItemsSettings() = 0;
};

}  // namespace platform
