/*
 * Every launch is recorded before its outcome is looked up, so launches scripted to fail are
 * recorded too.
 */
#include "FakeAppLaunch.h"

#include "fw/Clock.h"

namespace platform {

LaunchOutcome FakeAppLaunchService::LaunchApplicationAtFile(const fw::FolderItem& file, uint32_t options) {
  launches.push_back({file.NativePath(), options, fw::CurrentClock().Microseconds()});
  auto it = outcomes.find(file.NativePath());
  if (it != outcomes.end()) return it->second;
  std::string name = file.Name();
  // "Notes.app" becomes "Notes"; the size test keeps a file named just ".app" from ending up
  // nameless.
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".app") == 0) name.resize(name.size() - 4);
  LaunchOutcome ok;
  ok.application = RunningApplication{name};
  return ok;
}

}  // namespace platform
