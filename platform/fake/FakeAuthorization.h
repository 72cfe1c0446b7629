#pragma once
// The access status that the fakes of location and of the Wi-Fi network name script alike:
// the status a test sets, a change delivered later to every live request, and what the
// requests did. Changes go through fw::CurrentClock().Schedule, so they arrive only while
// events are pumped.
#include <cstdint>
#include <set>
#include <vector>

#include "fw/Clock.h"
#include "platform/Location.h"

namespace platform {

// `Request` is the fake's request, with an onDidChangeAuthorizationStatus callback.
template <class Request>
class FakeAuthorization {
 public:
  FakeAuthorization() = default;
  FakeAuthorization(const FakeAuthorization&) = delete;
  FakeAuthorization& operator=(const FakeAuthorization&) = delete;
  ~FakeAuthorization() {
    for (int64_t id : scheduled_) fw::CurrentClock().Cancel(id);
  }

  // Script.
  int64_t status = kAuthorizationAuthorized;
  bool failCreate = false;  // creating a request throws

  // At `afterMs` from now: the status becomes `newStatus` and every live request receives
  // didChangeAuthorizationStatus with it.
  void ScheduleAuthorizationChange(int64_t newStatus, int64_t afterMs) {
    scheduled_.push_back(fw::CurrentClock().Schedule(afterMs, [this, newStatus] {
      status = newStatus;
      // A handler may destroy requests: deliver to those still alive at each step.
      std::set<Request*> targets = live_;
      for (Request* r : targets)
        if (live_.count(r) && r->onDidChangeAuthorizationStatus) r->onDidChangeAuthorizationStatus(newStatus);
    }));
  }

  // Observations.
  int startCalls = 0;
  int stopCalls = 0;
  int promptsShown = 0;  // starts made while the status was not determined
  int statusReads = 0;

  // For the fake and its requests.
  int64_t ReadStatus() {
    ++statusReads;
    return status;
  }
  void Register(Request* request) { live_.insert(request); }
  void Unregister(Request* request) { live_.erase(request); }
  size_t LiveCount() const { return live_.size(); }
  void CountStart() {
    ++startCalls;
    if (status == kAuthorizationNotDetermined) ++promptsShown;
  }

 private:
  std::set<Request*> live_;
  std::vector<int64_t> scheduled_;
};

}  // namespace platform
