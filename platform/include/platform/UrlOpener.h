#pragma once
// Opening a web address in the user's default browser.
#include <functional>
#include <string>

namespace platform {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Hands the address to the desktop's default browser and returns at once. Only "http://"
  // and "https://" addresses are opened; False when the address is refused or the browser
  // could not be started. When no browser takes the address after all, `failed` is called
  // later, from the event loop.
  virtual bool OpenUrl(const std::string& url, std::function<void()> failed) = 0;
};

}  // namespace platform
