#pragma once
// The user's global locale setting, the one the whole session runs with.
#include <string>

#include "fw/Text.h"

namespace platform {

class Locale {
 public:
  virtual ~Locale() = default;
  // The locale name in effect for user messages, as the system's `locale` tool reports it
  // (for example "fr_FR.UTF-8"); empty when the session sets none.
  virtual std::string GlobalLocale() = 0;
  // One run speaks one language: French when the locale names it (any "fr" in its name, as
  // "fr_FR.UTF-8" or "fr_CA"), English otherwise, a missing locale included.
  bool SpeaksFrench() { return fw::ContainsIgnoreCase(GlobalLocale(), "fr"); }
};

}  // namespace platform
