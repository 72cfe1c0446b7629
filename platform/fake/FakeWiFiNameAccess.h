#pragma once
// Scriptable access to the Wi-Fi network name for tests (FakeAuthorization: the status, its
// scheduled changes and the observations).
#include <cstdint>
#include <memory>

#include "FakeAuthorization.h"
#include "platform/WiFiNameAccess.h"

namespace platform {

class FakeWiFiNameAccessRequest;

class FakeWiFiNameAccessService : public WiFiNameAccessService, public FakeAuthorization<FakeWiFiNameAccessRequest> {
 public:
  int requestsCreated = 0;
  size_t LiveRequests() const { return LiveCount(); }

  int64_t AuthorizationStatus() override { return ReadStatus(); }
  std::unique_ptr<WiFiNameAccessRequest> CreateRequest() override;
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
