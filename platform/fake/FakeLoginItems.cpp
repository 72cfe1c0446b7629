/*
 * Login items held in memory. Each opened list works directly on its owner's entries, so changes
 * made through one list show in the others, and items are matched by id. Operations first set
 * error_ from the owner's script; a positive code stops them, while a negative one is reported by
 * LastError but lets the work go on.
 */
#include "FakeLoginItems.h"

#include <algorithm>
#include <cerrno>

namespace platform {

// Holds a reference to its owner, so the FakeLoginItems must outlive every list it opens.
class FakeLoginItemsList : public LoginItemsList {
 public:
  // Taking openError here lets LastError report a failed opening before any other call.
  explicit FakeLoginItemsList(FakeLoginItems& owner) : o_(owner), error_(owner.openError) {}

  int LastError() const override { return error_; }

  std::vector<LoginItemEntry> Snapshot() override {
    std::vector<LoginItemEntry> out;
    // A scripted openError hides snapshotError and is read afresh, so setting it later also
    // affects lists already open.
    error_ = o_.openError ? o_.openError : o_.snapshotError;
    if (error_ > 0) return out;
    for (const auto& e : o_.entries) out.push_back({e.id, e.displayName, e.moreThanFile, e.program, {}, e.switchedOn});
    return out;
  }

  std::optional<fw::FolderItem> Resolve(const LoginItemEntry& entry) override {
    auto it = find(entry.id);
    if (it == o_.entries.end()) {
      error_ = ENOENT;
      return std::nullopt;
    }
    error_ = 0;
    // An entry with no target gives no file but leaves the error at 0, unlike an unknown id, which
    // gives ENOENT.
    if (it->target.empty()) return std::nullopt;
    return fw::FolderItem(it->target);
  }

  std::optional<LoginItemEntry> InsertFile(LoginItemPosition where, const std::string& displayName,
                                           const fw::FolderItem& file, const LoginItemDetails& details) override {
    ++o_.inserts;
    error_ = o_.insertError;
    if (error_ > 0) return std::nullopt;
    // The counter is shared with Add, so ids from the two never clash: after Add returns "fake-1",
    // the next insertion could get "fake-2".
    FakeLoginItems::Entry e{"fake-" + std::to_string(o_.nextId_++), displayName, file.NativePath(), false, {}, details, true};
    // Any position other than BeforeFirst appends.
    if (where == LoginItemPosition::BeforeFirst)
      o_.entries.insert(o_.entries.begin(), e);
    else
      o_.entries.push_back(e);
    // Only the id and the name are filled in; the id is enough for Resolve and Remove to find the
    // entry.
    LoginItemEntry added;
    added.id = e.id;
    added.displayName = e.displayName;
    return added;
  }

  void Remove(const LoginItemEntry& entry) override {
    ++o_.removes;
    error_ = o_.removeError;
    if (error_ > 0) return;
    auto it = find(entry.id);
    if (it == o_.entries.end()) {
      error_ = ENOENT;
      return;
    }
    o_.entries.erase(it);
  }

 private:
  std::vector<FakeLoginItems::Entry>::iterator find(const std::string& id) {
    return std::find_if(o_.entries.begin(), o_.entries.end(), [&](const auto& e) { return e.id == id; });
  }
  FakeLoginItems& o_;
  int error_;
};

// Sets up an entry directly: it ignores insertError and does not count in inserts.
std::string FakeLoginItems::Add(const std::string& displayName, const std::string& target) {
  std::string id = "fake-" + std::to_string(nextId_++);
  entries.push_back({id, displayName, target, false, {}, {}, true});
  return id;
}

std::unique_ptr<LoginItemsList> FakeLoginItems::OpenSessionLoginItems() {
  // Counted before the throw, so failed openings are included.
  ++opens;
  if (throwOnOpen) throw std::runtime_error(*throwOnOpen);
  return std::make_unique<FakeLoginItemsList>(*this);
}

}  // namespace platform
