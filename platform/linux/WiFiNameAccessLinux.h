#pragma once
// NetworkManager gives the Wi-Fi network name to every local client: access is always
// granted, and a request has nothing to ask and never reports a change.
#include "platform/WiFiNameAccess.h"

namespace platform::linux_impl {

class LinuxWiFiNameAccessService : public WiFiNameAccessService {
 public:
  int64_t AuthorizationStatus() override { return kAuthorizationAuthorized; }
  std::unique_ptr<WiFiNameAccessRequest> CreateRequest() override;
};

}  // namespace platform::linux_impl
