#pragma once
// The user's global locale setting, the one the whole session runs with.
#include <string>

namespace platform {

class Locale {
 public:
  virtual ~Locale() = default;
  // The locale name in effect for user messages, as the system's `locale` tool reports it
  // (for example "fr_FR.UTF-8"); empty when the session sets none.
  virtual std::string GlobalLocale() = 0;
};

}  // namespace platform
