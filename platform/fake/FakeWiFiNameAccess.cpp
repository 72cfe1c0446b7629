#include "FakeWiFiNameAccess.h"

#include <stdexcept>

#include "fw/Clock.h"

namespace platform {

FakeWiFiNameAccessService::~FakeWiFiNameAccessService() {
  for (int64_t id : scheduled_) fw::CurrentClock().Cancel(id);
}

int64_t FakeWiFiNameAccessService::AuthorizationStatus() {
  ++statusReads;
  return status;
}

std::unique_ptr<WiFiNameAccessRequest> FakeWiFiNameAccessService::CreateRequest() {
  if (failCreate) throw std::runtime_error("Wi-Fi name access unavailable");
  ++requestsCreated;
  return std::make_unique<FakeWiFiNameAccessRequest>(*this);
}

void FakeWiFiNameAccessService::ScheduleAuthorizationChange(int64_t newStatus, int64_t afterMs) {
  scheduled_.push_back(fw::CurrentClock().Schedule(afterMs, [this, newStatus] {
    status = newStatus;
    // A handler may destroy requests: deliver to those still alive at each step.
    std::set<FakeWiFiNameAccessRequest*> targets = requests_;
    for (FakeWiFiNameAccessRequest* r : targets)
      if (requests_.count(r) && r->onDidChangeAuthorizationStatus) r->onDidChangeAuthorizationStatus(newStatus);
  }));
}

FakeWiFiNameAccessRequest::FakeWiFiNameAccessRequest(FakeWiFiNameAccessService& service) : service_(service) {
  service_.requests_.insert(this);
}

FakeWiFiNameAccessRequest::~FakeWiFiNameAccessRequest() { service_.requests_.erase(this); }

void FakeWiFiNameAccessRequest::Start() {
  ++service_.startCalls;
  if (service_.status == kAuthorizationNotDetermined) ++service_.promptsShown;
  started = true;
}

void FakeWiFiNameAccessRequest::Stop() {
  ++service_.stopCalls;
  started = false;
}

}  // namespace platform
