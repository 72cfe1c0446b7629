#pragma once
// Scriptable access to the Wi-Fi network name for tests. Status changes go through
// fw::CurrentClock().Schedule, so they arrive only while events are pumped.
#include <cstdint>
#include <set>
#include <vector>

#include "platform/WiFiNameAccess.h"

namespace platform {

class FakeWiFiNameAccessRequest;

class FakeWiFiNameAccessService : public WiFiNameAccessService {
 public:
  ~FakeWiFiNameAccessService() override;

  // Script.
  int64_t status = kAuthorizationAuthorized;
  bool failCreate = false;  // CreateRequest throws

  // At `afterMs` from now: the status becomes `newStatus` and every live request receives
  // didChangeAuthorizationStatus with it.
  void ScheduleAuthorizationChange(int64_t newStatus, int64_t afterMs);

  // Observations.
  int requestsCreated = 0;
  int startCalls = 0;
  int stopCalls = 0;
  int promptsShown = 0;  // starts made while the status was not determined
  int statusReads = 0;
  size_t LiveRequests() const { return requests_.size(); }

  int64_t AuthorizationStatus() override;
  std::unique_ptr<WiFiNameAccessRequest> CreateRequest() override;

 private:
  friend class FakeWiFiNameAccessRequest;
  std::set<FakeWiFiNameAccessRequest*> requests_;
  std::vector<int64_t> scheduled_;
};

class FakeWiFiNameAccessRequest : public WiFiNameAccessRequest {
 public:
  explicit FakeWiFiNameAccessRequest(FakeWiFiNameAccessService& service);
  ~FakeWiFiNameAccessRequest() override;
  void Start() override;
  void Stop() override;
  bool started = false;

 private:
  FakeWiFiNameAccessService& service_;
};

}  // namespace platform
