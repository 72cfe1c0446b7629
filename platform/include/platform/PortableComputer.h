#pragma once
// Whether this computer is a portable one (a laptop, a notebook, a tablet with a system
// battery). The answer comes with a status, as a command's exit status would: 0 when the
// system could tell, anything else when it could not (the answer is then false).
#include <cstdint>

namespace platform {

struct PortableCheck {
  int64_t status = 0;     // 0: answered; otherwise the system could not tell
  bool portable = false;  // meaningful only when status is 0
};

class PortableComputerService {
 public:
  virtual ~PortableComputerService() = default;
  // Asks the system anew at each call. May throw when the question cannot be asked at all.
  virtual PortableCheck Check() = 0;
};

}  // namespace platform
