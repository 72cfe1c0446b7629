/*
 * Monitors register with their service for their lifetime, and updates reach them through
 * callbacks scheduled on the current clock. Each monitor keeps the ids of its undelivered
 * callbacks so that Cancel and destruction can withdraw them.
 */
#include "FakeNetworkPath.h"

#include <stdexcept>

#include "fw/Clock.h"

namespace platform {

std::unique_ptr<PathMonitor> FakeNetworkPathService::CreateMonitor() {
  if (failCreate) throw std::runtime_error("path monitor unavailable");
  ++monitorsCreated;
  return std::make_unique<FakePathMonitor>(*this);
}

void FakeNetworkPathService::ScheduleUpdate(NetworkPath p, int64_t afterMs) {
  for (FakePathMonitor* m : monitors_) {
    if (!m->started) continue;
    // Schedule returns the id only after the lambda is built, so the shared holder passes it in
    // afterwards.
    auto holder = std::make_shared<int64_t>(0);
    *holder = fw::CurrentClock().Schedule(afterMs, [m, p, holder] {
      m->pending_.erase(*holder);
      if (m->started && m->onUpdate) m->onUpdate(p);
    });
    m->pending_.insert(*holder);
  }
}

FakePathMonitor::FakePathMonitor(FakeNetworkPathService& service) : service_(service) {
  service_.monitors_.insert(this);
}

FakePathMonitor::~FakePathMonitor() {
  // Callbacks hold a raw pointer to this monitor, so none may outlive it.
  for (int64_t id : pending_) fw::CurrentClock().Cancel(id);
  service_.monitors_.erase(this);
}

void FakePathMonitor::Start() {
  ++service_.startCalls;
  started = true;
  // With no path the monitor stays started, so ScheduleUpdate can still reach it.
  if (!service_.path) return;
  NetworkPath p = *service_.path;
  auto holder = std::make_shared<int64_t>(0);
  *holder = fw::CurrentClock().Schedule(service_.updateAfterMs, [this, p, holder] {
    pending_.erase(*holder);
    if (started && onUpdate) onUpdate(p);
  });
  pending_.insert(*holder);
}

void FakePathMonitor::Cancel() {
  ++service_.cancelCalls;
  started = false;
  for (int64_t id : pending_) fw::CurrentClock().Cancel(id);
  pending_.clear();
}

}  // namespace platform
