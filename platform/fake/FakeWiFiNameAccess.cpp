/*
 * Requests register with their service while they live and report each start and stop to it, so
 * the service must outlive them.
 */
#include "FakeWiFiNameAccess.h"

#include <stdexcept>

namespace platform {

std::unique_ptr<WiFiNameAccessRequest> FakeWiFiNameAccessService::CreateRequest() {
  // Throws before the count, so requestsCreated leaves out a creation refused here.
  if (failCreate) throw std::runtime_error("Wi-Fi name access unavailable");
  ++requestsCreated;
  return std::make_unique<FakeWiFiNameAccessRequest>(*this);
}

FakeWiFiNameAccessRequest::FakeWiFiNameAccessRequest(FakeWiFiNameAccessService& service) : service_(service) {
  service_.Register(this);
}

FakeWiFiNameAccessRequest::~FakeWiFiNameAccessRequest() { service_.Unregister(this); }

void FakeWiFiNameAccessRequest::Start() {
  service_.CountStart();
  started = true;
}

void FakeWiFiNameAccessRequest::Stop() {
  ++service_.stopCalls;
  started = false;
}

}  // namespace platform
