#pragma once
// A locale setting chosen by the test.
#include <string>

#include "platform/Locale.h"

namespace platform {

class FakeLocale : public Locale {
 public:
  explicit FakeLocale(std::string text = {}) : text(std::move(text)) {}
  std::string GlobalLocale() override;

  std::string text;  // what GlobalLocale answers
  int calls = 0;     // how many times it was asked
};

}  // namespace platform
