/*
 * Keeps a stack of the running owners, so that a service is taken from the innermost one, and
 * throws when none runs or while one is ending its services.
 */
#include <algorithm>

#include "platform/Service.h"

namespace platform {

namespace {

// The running owners, innermost last, and whether one of them is ending its services.
struct Owners {
  std::vector<Services*> running;
  bool ending = false;
};

Owners& TheOwners() {
  static Owners owners;
  return owners;
}

}  // namespace

Services::Services() { TheOwners().running.push_back(this); }

Services::~Services() {
  Owners& owners = TheOwners();
  owners.running.erase(std::remove(owners.running.begin(), owners.running.end(), this), owners.running.end());
  bool wasEnding = std::exchange(owners.ending, true);
  // The last held goes first, and has left held_ before its destructor runs.
  while (!held_.empty()) {
    std::unique_ptr<detail::HeldService> last = std::move(held_.back());
    held_.pop_back();
    last.reset();
  }
  // Put back rather than cleared: when an owner ends inside another's ending, the outer one still
  // needs the flag set.
  owners.ending = wasEnding;
}

Services& Services::Taking(const std::string& service) {
  Owners& owners = TheOwners();
  if (owners.ending) throw ServiceUnavailable("platform service " + service + " asked for while the services end");
  if (owners.running.empty()) throw ServiceUnavailable("platform service " + service + " asked for with no platform::Services running");
  return *owners.running.back();
}

}  // namespace platform
