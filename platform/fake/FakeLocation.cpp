/*
 * Delivers scripted location events to managers that share one service. Each start schedules a
 * single event, not a stream, and a scripted error takes precedence over a fix. A manager keeps a
 * reference to its service, which must outlive it.
 */
#include "FakeLocation.h"

#include <stdexcept>

#include "fw/Clock.h"

namespace platform {

std::unique_ptr<LocationManager> FakeLocationService::CreateManager() {
  if (failCreate) throw std::runtime_error("location manager unavailable");
  ++managersCreated;
  return std::make_unique<FakeLocationManager>(*this);
}

FakeLocationManager::FakeLocationManager(FakeLocationService& service) : service_(service) {
  service_.Register(this);
}

FakeLocationManager::~FakeLocationManager() {
  CancelPending();
  service_.Unregister(this);
}

void FakeLocationManager::CancelPending() {
  // 0 means that nothing is scheduled.
  if (pending_) fw::CurrentClock().Cancel(pending_);
  pending_ = 0;
}

void FakeLocationManager::StartUpdatingLocation() {
  service_.CountStart();
  updating = true;
  // Starting again restarts the wait, so a manager has at most one event pending.
  CancelPending();
  if (service_.freshError) {
    pending_ = fw::CurrentClock().Schedule(service_.errorAfterMs, [this] {
      // Cleared before the handler runs: if the handler starts updates again, the new id must not
      // be overwritten.
      pending_ = 0;
      if (updating && onDidFailWithError) onDidFailWithError(*service_.freshError);
    });
  } else if (service_.freshFix) {
    pending_ = fw::CurrentClock().Schedule(service_.fixAfterMs, [this] {
      pending_ = 0;
      // Access is checked at delivery, so a grant during the wait counts; without access the fix
      // is dropped and not retried.
      bool authorised =
          service_.status == kAuthorizationAuthorized || service_.status == kAuthorizationAuthorizedWhenInUse;
      if (!updating || !authorised) return;
      LocationFix fix = *service_.freshFix;
      // Taken before previous_ is replaced; the first fix is delivered with no previous one.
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
