/*
 * Reads text anew on each call, so a test can change it midway.
 */
#include "FakeLocale.h"

namespace platform {

std::string FakeLocale::GlobalLocale() {
  ++calls;
  return text;
}

}  // namespace platform
