#pragma once
// Access to the current Wi-Fi network name. Some systems give the name only to
// applications that the user has allowed, and answer with the values of the location
// authorisation (LocationAuthorization: 0 not determined, 1 restricted, 2 denied,
// 3 granted); others give it to every local program, and access is then always granted.
// Events are delivered on the event thread only while events are pumped.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/Location.h"

namespace platform {

// One request for access. While it is started and the status is not determined, the
// system asks the user; the answer changes the service's status.
class WiFiNameAccessRequest {
 public:
  virtual ~WiFiNameAccessRequest() = default;
  virtual void Start() = 0;
  virtual void Stop() = 0;

  // Called with the new status when it changes, only while events are pumped; a request
  // that is destroyed delivers nothing more.
  std::function<void(int64_t status)> onDidChangeAuthorizationStatus;
};

class WiFiNameAccessService {
 public:
  virtual ~WiFiNameAccessService() = default;
  // The application's current access to the network name (LocationAuthorization values).
  virtual int64_t AuthorizationStatus() = 0;
  virtual std::unique_ptr<WiFiNameAccessRequest> CreateRequest() = 0;
};

}  // namespace platform
