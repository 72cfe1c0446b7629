#pragma once
// Scriptable network path monitors for tests: after Start, one update with `path` arrives
// `updateAfterMs` later while events are pumped; no update at all when `path` is empty.
#include <cstdint>
#include <optional>
#include <set>

#include "platform/NetworkPath.h"

namespace platform {

class FakePathMonitor;

class FakeNetworkPathService : public NetworkPathService {
 public:
  std::optional<NetworkPath> path = NetworkPath{};
  int64_t updateAfterMs = 10;
  bool failCreate = false;

  int monitorsCreated = 0;
  int startCalls = 0;
  int cancelCalls = 0;
  size_t LiveMonitors() const { return monitors_.size(); }
  // Sends another update with `p` to every started monitor at `afterMs` from now.
  void ScheduleUpdate(NetworkPath p, int64_t afterMs);

  std::unique_ptr<PathMonitor> CreateMonitor() override;

 private:
  friend class FakePathMonitor;
  std::set<FakePathMonitor*> monitors_;
};

class FakePathMonitor : public PathMonitor {
 public:
  explicit FakePathMonitor(FakeNetworkPathService& service);
  ~FakePathMonitor() override;
  void Start() override;
  void Cancel() override;
  bool started = false;

 private:
  friend class FakeNetworkPathService;
  FakeNetworkPathService& service_;
  std::set<int64_t> pending_;
};

}  // namespace platform
