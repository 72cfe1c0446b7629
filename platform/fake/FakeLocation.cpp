#include "FakeLocation.h"

#include <stdexcept>

#include "fw/Clock.h"

namespace platform {

FakeLocationService::~FakeLocationService() {
  for (int64_t id : scheduled_) fw::CurrentClock().Cancel(id);
}

int64_t FakeLocationService::AuthorizationStatus() {
  ++statusReads;
  return status;
}

std::unique_ptr<LocationManager> FakeLocationService::CreateManager() {
  if (failCreate) throw std::runtime_error("location manager unavailable");
  ++managersCreated;
  return std::make_unique<FakeLocationManager>(*this);
}

void FakeLocationService::ScheduleAuthorizationChange(int64_t newStatus, int64_t afterMs) {
  scheduled_.push_back(fw::CurrentClock().Schedule(afterMs, [this, newStatus] {
    status = newStatus;
    // A handler may destroy managers: deliver to those still alive at each step.
    std::set<FakeLocationManager*> targets = managers_;
    for (FakeLocationManager* m : targets)
      if (managers_.count(m) && m->onDidChangeAuthorizationStatus) m->onDidChangeAuthorizationStatus(newStatus);
  }));
}

FakeLocationManager::FakeLocationManager(FakeLocationService& service) : service_(service) {
  service_.managers_.insert(this);
}

FakeLocationManager::~FakeLocationManager() {
  CancelPending();
  service_.managers_.erase(this);
}

void FakeLocationManager::CancelPending() {
  if (pending_) fw::CurrentClock().Cancel(pending_);
  pending_ = 0;
}

void FakeLocationManager::StartUpdatingLocation() {
  ++service_.startCalls;
  if (service_.status == kAuthorizationNotDetermined) ++service_.promptsShown;
  updating = true;
  CancelPending();
  if (service_.freshError) {
    pending_ = fw::CurrentClock().Schedule(service_.errorAfterMs, [this] {
      pending_ = 0;
      if (updating && onDidFailWithError) onDidFailWithError(*service_.freshError);
    });
  } else if (service_.freshFix) {
    pending_ = fw::CurrentClock().Schedule(service_.fixAfterMs, [this] {
      pending_ = 0;
      bool authorised =
          service_.status == kAuthorizationAuthorized || service_.status == kAuthorizationAuthorizedWhenInUse;
      if (!updating || !authorised) return;
      LocationFix fix = *service_.freshFix;
      auto previous = previous_;
      previous_ = fix;
      if (onDidUpdate) onDidUpdate(fix, previous);
    });
  }
}

void FakeLocationManager::StopUpdatingLocation() {
  ++service_.stopCalls;
  updating = false;
  CancelPending();
}

}  // namespace platform
