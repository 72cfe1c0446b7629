#pragma once
// Opening a web address in the user's default browser.
#include <string>

namespace platform {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Hands the address to the desktop's default browser and returns once the browser runs or
  // could not be started. Only "http://" and "https://" addresses are opened; False when the
  // address is refused, no browser takes addresses of its kind, or the browser could not be
  // started.
  virtual bool OpenUrl(const std::string& url) = 0;
};

}  // namespace platform
