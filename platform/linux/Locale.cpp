// The messages locale comes from the environment with the precedence the C library uses:
// LC_ALL, then LC_MESSAGES, then LANG; the first one that is set and not empty wins.
#include "platform/Locale.h"

#include <cstdlib>
#include <memory>

#include "platform/Service.h"

namespace platform {
namespace {

class LinuxLocale : public Locale {
 public:
  std::string GlobalLocale() override {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* value = std::getenv(name);
      if (value && *value) return value;
    }
    return {};
  }
};

}  // namespace

template <>
std::unique_ptr<Locale> CreateLinux<Locale>() {
  return std::make_unique<LinuxLocale>();
}

}  // namespace platform
