#pragma once
// Location through Qt Positioning (GeoClue 2 on a desktop).
//
// There is no permission prompt to wait for: the authorisation is "authorised" while a
// position source can be created, "denied" once a source has reported an access error
// (for the rest of the run; a source that cannot reach its service at all reports one as
// soon as it is first asked), and "restricted" when no source exists. It is never "not
// determined", so nothing waits for an answer that cannot come. Location services are
// "available" when a source exists and "enabled" when it exists and access is not denied.
//
// Every event (fix, error, authorisation change) is handed to fw::CurrentClock() and so
// runs only while events are pumped, never inside a call of the manager.
#include <QGeoPositionInfoSource>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Location.h"

namespace platform::linux_impl {

// Makes a new position source, or returns nullptr when the system has none.
using PositionSourceFactory = std::function<std::unique_ptr<QGeoPositionInfoSource>()>;

// The state shared by the service and its managers.
struct LocationState;

class LinuxLocationService : public LocationService {
 public:
  // The system's default source.
  LinuxLocationService();
  explicit LinuxLocationService(PositionSourceFactory factory);
  ~LinuxLocationService() override;

  int64_t AuthorizationStatus() override;
  bool LocationServicesAvailable() override;
  bool LocationServicesEnabled() override;
  std::unique_ptr<LocationManager> CreateManager() override;

 private:
  std::shared_ptr<LocationState> state_;
};

// The texts of the error a source reports.
LocationError DescribePositionError(QGeoPositionInfoSource::Error error);

}  // namespace platform::linux_impl
