#pragma once
// Scriptable portable-computer check for tests.
#include <stdexcept>
#include <string>

#include "platform/PortableComputer.h"

namespace platform {

class FakePortableComputerService : public PortableComputerService {
 public:
  PortableCheck answer;  // what Check gives
  std::string failure;   // not empty: Check throws with this message
  int checks = 0;

  PortableCheck Check() override {
    ++checks;
    if (!failure.empty()) throw std::runtime_error(failure);
    return answer;
  }
};

}  // namespace platform
