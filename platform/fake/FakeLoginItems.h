#pragma once
// Scriptable login items for tests: an in-memory list with error injection and a record of
// what was asked.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/LoginItems.h"

namespace platform {

class FakeLoginItems : public LoginItemsService {
 public:
  struct Entry {
    std::string id;
    std::string displayName;
    std::string target;  // native path; empty when the entry cannot be resolved
    bool moreThanFile = false;
    std::string program;  // what the entry starts, as LoginItemEntry::program
    LoginItemDetails details;
    bool switchedOn = true;
  };

  // The list, in order. Tests may edit it directly.
  std::vector<Entry> entries;

  // Error numbers reported by LastError after the matching operation (0 = success).
  int openError = 0;
  int snapshotError = 0;
  int insertError = 0;  // the entry is not added
  int removeError = 0;  // the entry is not removed
  // When set, opening the list throws this message.
  std::optional<std::string> throwOnOpen;

  // What was asked.
  int opens = 0;
  int inserts = 0;
  int removes = 0;

  // Appends an entry and returns its id.
  std::string Add(const std::string& displayName, const std::string& target = "");

  std::unique_ptr<LoginItemsList> OpenSessionLoginItems() override;

 private:
  int nextId_ = 1;
  friend class FakeLoginItemsList;
};

}  // namespace platform
