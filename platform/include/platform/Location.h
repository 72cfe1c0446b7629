#pragma once
// Location services: the application's location authorisation, whether location services
// can be used, and location managers that deliver fixes, errors and authorisation changes.
// Events are delivered on the event thread only while events are pumped (never inside
// StartUpdatingLocation or any other call).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// The application's location authorisation.
enum LocationAuthorization : int64_t {
  kAuthorizationNotDetermined = 0,
  kAuthorizationRestricted = 1,
  kAuthorizationDenied = 2,
  kAuthorizationAuthorized = 3,
  kAuthorizationAuthorizedWhenInUse = 4,
};

// Desired accuracy meaning "the best the system can give".
inline constexpr double kLocationAccuracyBest = -1.0;

struct LocationFix {
  double latitude = 0;            // decimal degrees
  double longitude = 0;           // decimal degrees
  double horizontalAccuracy = 0;  // metres
  double timestamp = 0;           // the fix's time, seconds since 1970-01-01 UTC (with fraction)
};

// What a location failure was (a LocationError's code).
enum LocationErrorCode : int64_t {
  kLocationErrorAccessDenied = 0,   // the user or the system refused the location
  kLocationErrorServiceClosed = 1,  // the location service went away
  kLocationErrorUnknown = 2,        // no position source, or a failure without a reason
  kLocationErrorUpdateTimeout = 4,  // no position arrived in time
};

struct LocationError {
  std::string localizedDescription;
  std::string localizedFailureReason;       // may be empty
  std::string localizedRecoverySuggestion;  // may be empty
  int64_t code = kLocationErrorUnknown;     // a LocationErrorCode
};

// One location manager. Its handlers are called only while events are pumped; a manager
// that is destroyed delivers nothing more.
class LocationManager {
 public:
  virtual ~LocationManager() = default;

  // Starts the delivery of fixes and errors. While the authorisation is not determined
  // this raises the system's permission prompt.
  virtual void StartUpdatingLocation() = 0;
  virtual void StopUpdatingLocation() = 0;
  // The most recent fix the system holds, readable without starting updates.
  virtual std::optional<LocationFix> Location() = 0;
  virtual void SetDesiredAccuracy(double metres) = 0;
  virtual void SetDistanceFilter(double metres) = 0;

  // Events. The first argument of didUpdate is the new fix, the second the previous one.
  std::function<void(const LocationFix& newFix, const std::optional<LocationFix>& previous)> onDidUpdate;
  std::function<void(const LocationError& error)> onDidFailWithError;
  std::function<void(int64_t status)> onDidChangeAuthorizationStatus;
};

class LocationService {
 public:
  virtual ~LocationService() = default;
  // The application's current authorisation (LocationAuthorization values).
  virtual int64_t AuthorizationStatus() = 0;
  // Location can be used at all on this system.
  virtual bool LocationServicesAvailable() = 0;
  // The user has location services switched on.
  virtual bool LocationServicesEnabled() = 0;
  virtual std::unique_ptr<LocationManager> CreateManager() = 0;
};

}  // namespace platform
