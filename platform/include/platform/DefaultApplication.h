#pragma once
// Opening a file with the application the desktop associates with it, as a double press in
// a file manager does.
#include <functional>

#include "fw/Files.h"

namespace platform {

class DefaultApplicationService {
 public:
  virtual ~DefaultApplicationService() = default;
  // Opens the file (or application bundle) with its default application, in a process of
  // its own that outlives the caller. `activate` asks the system to bring that application
  // to the front. True when the opening was started; False when it could not be. When the
  // opening was started but comes to nothing (no application opens files of its kind),
  // `failed` is called later, from the event loop.
  virtual bool OpenWithDefaultApplication(const fw::FolderItem& file, bool activate,
                                          std::function<void()> failed) = 0;
};

}  // namespace platform
