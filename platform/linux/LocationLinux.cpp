/*
 * Delivers positions from a Qt position source to location managers, queueing what the source
 * reports before any handler hears of it. The service and its managers share one state that
 * remembers whether a source exists and whether access was refused, while each manager runs a
 * source of its own. A signal from that source becomes a fix or an error, waits in the current
 * clock's queue, and is dropped if by then the manager is gone or has stopped updating. A refused
 * access reported to one manager marks the shared state and is announced to all registered
 * managers.
 */
#include "LocationLinux.h"

#include <QDateTime>
#include <QGeoCoordinate>
#include <QGeoPositionInfo>
#include <algorithm>
#include <optional>

#include "fw/Clock.h"
#include "platform/Service.h"

namespace platform::linux_impl {

class LinuxLocationManager;

struct LocationState {
  PositionSourceFactory factory;
  // Empty until the first question, then fixed for the life of the state: a source that appears
  // later is not noticed.
  std::optional<bool> sourceExists;
  bool accessDenied = false;
  // Not owned. A manager adds itself when constructed and takes itself out when destroyed, so no
  // pointer here outlives its manager.
  std::vector<LinuxLocationManager*> managers;

  bool SourceExists() {
    if (!sourceExists) {
      // The probe only answers the question and is deleted on return; managers call the factory
      // again for their own source.
      auto probe = factory ? factory() : nullptr;
      sourceExists = probe != nullptr;
      // Asking what the source supports makes it reach its service; a source that cannot
      // (GeoClue absent, or refusing this application) reports an access error at once.
      if (probe) {
        probe->supportedPositioningMethods();
        if (probe->error() == QGeoPositionInfoSource::AccessError) accessDenied = true;
      }
    }
    return *sourceExists;
  }

  int64_t Status() {
    // Asked first because the probe behind it may also set accessDenied, which the next line
    // reads.
    if (!SourceExists()) return kAuthorizationRestricted;
    return accessDenied ? kAuthorizationDenied : kAuthorizationAuthorized;
  }

  // Defined below LinuxLocationManager, since it calls a method of that class and needs its full
  // definition.
  void DenyAccess();
};

namespace {

double NowSeconds() { return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }

LocationFix ToFix(const QGeoPositionInfo& info) {
  LocationFix fix;
  fix.latitude = info.coordinate().latitude();
  fix.longitude = info.coordinate().longitude();
  fix.horizontalAccuracy = info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy)
                               ? info.attribute(QGeoPositionInfo::HorizontalAccuracy)
                               : -1.0;  // unknown accuracy, as a negative value
  // Milliseconds become seconds with a fraction: 1500 gives 1.5. A fix without a valid time is
  // stamped with the present.
  fix.timestamp =
      info.timestamp().isValid() ? static_cast<double>(info.timestamp().toMSecsSinceEpoch()) / 1000.0 : NowSeconds();
  return fix;
}

QGeoPositionInfoSource::PositioningMethods MethodsFor(double desiredAccuracy) {
  // The limit itself counts as coarse: 999 metres still allows satellites, 1000 does without them.
  if (desiredAccuracy < 1000) return QGeoPositionInfoSource::AllPositioningMethods;
  return QGeoPositionInfoSource::NonSatellitePositioningMethods;
}

}  // namespace

LocationError DescribePositionError(QGeoPositionInfoSource::Error error) {
  switch (error) {
    case QGeoPositionInfoSource::AccessError:
      return {
          "Access to the location was denied.", "The location service refused to give this application the position.",
          "Allow this application to use the location in the system's privacy settings.", kLocationErrorAccessDenied};
    case QGeoPositionInfoSource::ClosedError:
      return {"The location service is no longer available.", "The connection to the location service was closed.", "",
              kLocationErrorServiceClosed};
    case QGeoPositionInfoSource::UpdateTimeoutError:
      return {"The position could not be determined.", "No position arrived in time.", "", kLocationErrorUpdateTimeout};
    case QGeoPositionInfoSource::NoError:
    case QGeoPositionInfoSource::UnknownSourceError: break;
  }
  return {"The location service reported an unknown error.", "", "", kLocationErrorUnknown};
}

class LinuxLocationManager : public LocationManager {
 public:
  explicit LinuxLocationManager(std::shared_ptr<LocationState> state) : state_(std::move(state)) {
    state_->managers.push_back(this);
    // With no source the manager stays registered and usable; starting it then reports an error.
    if (state_->SourceExists() && state_->factory) source_ = state_->factory();
    if (!source_) return;
    source_->setPreferredPositioningMethods(MethodsFor(desiredAccuracy_));
    QObject::connect(source_.get(), &QGeoPositionInfoSource::positionUpdated, source_.get(),
                     [this](const QGeoPositionInfo& info) { OnPosition(info); });
    QObject::connect(source_.get(), &QGeoPositionInfoSource::errorOccurred, source_.get(),
                     [this](QGeoPositionInfoSource::Error error) { OnError(error); });
  }

  ~LinuxLocationManager() override {
    auto& list = state_->managers;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (!source_) return;
    // Disconnecting comes before stopUpdates, so nothing the source emits while stopping can call
    // into a manager being destroyed.
    QObject::disconnect(source_.get(), nullptr, source_.get(), nullptr);
    if (updating_) source_->stopUpdates();
  }

  void StartUpdatingLocation() override {
    // Set even without a source, because DeliverError discards errors while this is false.
    updating_ = true;
    if (!source_) {
      LocationError error{"Location services are not available.", "No position source is installed on this system.", "",
                          kLocationErrorUnknown};
      Post([this, error] { DeliverError(error); });
      return;
    }
    source_->setPreferredPositioningMethods(MethodsFor(desiredAccuracy_));
    source_->startUpdates();
  }

  void StopUpdatingLocation() override {
    // Fixes and errors already queued are discarded on delivery, unless updating has started again
    // by then.
    updating_ = false;
    if (source_) source_->stopUpdates();
  }

  std::optional<LocationFix> Location() override {
    if (!source_) return std::nullopt;
    // False accepts a last position from any method, not just satellites. The answer does not
    // depend on updates running.
    QGeoPositionInfo info = source_->lastKnownPosition(false);
    if (!info.isValid() || !info.coordinate().isValid()) return std::nullopt;
    return ToFix(info);
  }

  void SetDesiredAccuracy(double metres) override {
    desiredAccuracy_ = metres;
    if (source_) source_->setPreferredPositioningMethods(MethodsFor(metres));
  }

  void SetDistanceFilter(double metres) override { distanceFilter_ = metres; }

  // Queued for delivery; runs only while events are pumped.
  void QueueAuthorizationChange(int64_t status) {
    Post([this, status] {
      // The handler is copied before the call, so it may replace or destroy the member it came
      // from while it runs. The other deliveries do the same.
      if (auto handler = onDidChangeAuthorizationStatus) handler(status);
    });
  }

 private:
  // Runs `action` from the clock's queue unless this manager is gone by then. The action
  // calls the user's handler last: the handler may destroy the manager.
  void Post(std::function<void()> action) {
    // The manager holds the only lasting strong reference, so the weak one expires with it and the
    // queued action, which captures a bare `this`, is skipped.
    std::weak_ptr<int> alive = alive_;
    fw::CurrentClock().Schedule(0, [alive, action = std::move(action)] {
      if (alive.lock()) action();
    });
  }

  void OnPosition(const QGeoPositionInfo& info) {
    if (!info.isValid() || !info.coordinate().isValid()) return;
    LocationFix fix = ToFix(info);
    Post([this, fix] { DeliverFix(fix); });
  }

  void OnError(QGeoPositionInfoSource::Error error) {
    if (error == QGeoPositionInfoSource::NoError) return;
    // Marks the shared state before the error is posted, so a handler that asks for the
    // authorization status already sees the refusal.
    if (error == QGeoPositionInfoSource::AccessError) state_->DenyAccess();
    LocationError described = DescribePositionError(error);
    Post([this, described] { DeliverError(described); });
  }

  void DeliverFix(const LocationFix& fix) {
    if (!updating_) return;
    // Distance is measured from the last fix delivered, not the last received, so small steps add
    // up. With a filter of 100, a fix 60 metres away is dropped and leaves previous_ alone; one
    // 120 metres from the same point passes. Zero or a negative filter lets everything through, as
    // does having no earlier fix.
    if (distanceFilter_ > 0 && previous_ &&
        QGeoCoordinate(previous_->latitude, previous_->longitude)
                .distanceTo(QGeoCoordinate(fix.latitude, fix.longitude)) < distanceFilter_)
      return;
    // Both the copy and the update come before the handler, which may destroy this manager; no
    // member is touched after it.
    std::optional<LocationFix> previous = previous_;
    previous_ = fix;
    if (auto handler = onDidUpdate) handler(fix, previous);
  }

  void DeliverError(const LocationError& error) {
    if (!updating_) return;
    if (auto handler = onDidFailWithError) handler(error);
  }

  std::shared_ptr<LocationState> state_;
  std::unique_ptr<QGeoPositionInfoSource> source_;
  // Only its lifetime matters, not the number it holds.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  bool updating_ = false;
  double desiredAccuracy_ = kLocationAccuracyBest;
  double distanceFilter_ = 0;
  std::optional<LocationFix> previous_;
};

void LocationState::DenyAccess() {
  // Access once refused stays refused in this state, so the change is announced a single time
  // however many managers report it.
  if (accessDenied) return;
  accessDenied = true;
  for (auto* manager : managers) manager->QueueAuthorizationChange(kAuthorizationDenied);
}

LinuxLocationService::LinuxLocationService()
    : LinuxLocationService([] {
        // Created without a parent, so the unique_ptr is the sole owner. A null result counts as
        // no source.
        return std::unique_ptr<QGeoPositionInfoSource>(QGeoPositionInfoSource::createDefaultSource(nullptr));
      }) {}

LinuxLocationService::LinuxLocationService(PositionSourceFactory factory) : state_(std::make_shared<LocationState>()) {
  state_->factory = std::move(factory);
}

LinuxLocationService::~LinuxLocationService() = default;

int64_t LinuxLocationService::AuthorizationStatus() { return state_->Status(); }

bool LinuxLocationService::LocationServicesAvailable() { return state_->SourceExists(); }

// The order matters: on first use SourceExists runs the probe that may set accessDenied.
bool LinuxLocationService::LocationServicesEnabled() { return state_->SourceExists() && !state_->accessDenied; }

std::unique_ptr<LocationManager> LinuxLocationService::CreateManager() {
  // The manager shares ownership of the state and so can outlive the service.
  return std::make_unique<LinuxLocationManager>(state_);
}

}  // namespace platform::linux_impl

template <>
std::unique_ptr<platform::LocationService> platform::CreateLinux<platform::LocationService>() {
  return std::make_unique<platform::linux_impl::LinuxLocationService>();
}
