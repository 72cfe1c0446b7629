#pragma once
// Desktop entries for tests: the entries the test declares, by path, and every launch
// recorded. Header-only.
#include <map>
#include <string>
#include <vector>

#include "platform/DesktopEntries.h"

namespace platform {

class FakeDesktopEntryService : public DesktopEntryService {
 public:
  // An application entry: its Name, its Name[fr] (empty: none) and its Icon.
  struct Entry {
    std::string name;
    std::string frenchName;
    std::string icon;
    std::string program;  // the program its Exec starts
  };
  // The application entries by path; any other path is refused.
  std::map<std::string, Entry> entries;
  // Why a path is refused; a path in neither map is refused as kUnreadable.
  std::map<std::string, DesktopEntryProblem> problems;
  // Launch outcomes by path; an entry not listed here starts and is named after its Name.
  std::map<std::string, LaunchOutcome> outcomes;
  std::vector<std::string> launches;  // the paths launched, in order
  std::vector<std::string> asked;     // the paths read, in order

  std::optional<DesktopApplicationEntry> ReadApplicationEntry(const std::string& path,
                                                              const std::string& language,
                                                              DesktopEntryProblem* problem = nullptr) override {
    asked.push_back(path);
    auto it = entries.find(path);
    if (it == entries.end()) {
      if (problem) {
        auto p = problems.find(path);
        *problem = p == problems.end() ? DesktopEntryProblem::kUnreadable : p->second;
      }
      return std::nullopt;
    }
    if (problem) *problem = DesktopEntryProblem::kNone;
    std::string name = language == "fr" && !it->second.frenchName.empty() ? it->second.frenchName : it->second.name;
    return DesktopApplicationEntry{name, it->second.icon, it->second.program};
  }

  LaunchOutcome Launch(const std::string& path) override {
    launches.push_back(path);
    if (auto o = outcomes.find(path); o != outcomes.end()) return o->second;
    LaunchOutcome outcome;
    if (auto it = entries.find(path); it != entries.end())
      outcome.application = RunningApplication{it->second.name};
    else
      outcome.error = LaunchError{"not an application entry: " + path};
    return outcome;
  }
};

}  // namespace platform
