#pragma once
// Opening a file with the application the desktop associates with it, as a double press in
// a file manager does.
#include "fw/Files.h"

namespace platform {

// What came of an opening, known when the call returns.
enum class OpenResult {
  kOpened,         // its application was started
  kNoApplication,  // no application opens files of its kind: nothing was started
  kFailed,         // the file is missing, or its application could not be started
};

class DefaultApplicationService {
 public:
  virtual ~DefaultApplicationService() = default;
  // Opens the file (or application bundle) with its default application, in a process of
  // its own that outlives the caller, and returns once that application runs or could not be
  // started; how the application ends later says nothing about the opening. `activate` asks
  // the system to bring that application to the front.
  virtual OpenResult OpenWithDefaultApplication(const fw::FolderItem& file, bool activate) = 0;
};

}  // namespace platform
