// Location through a position source: authorisation without a prompt, and fixes, errors
// and authorisation changes delivered only while events are pumped.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QGeoCoordinate>
#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LocationLinux.h"
#include "fw/Clock.h"

using platform::LocationError;
using platform::LocationFix;
using platform::LocationManager;
using platform::linux_impl::LinuxLocationService;

namespace {

// A position source driven by the test. Every source the factory makes is listed, so the
// test can make the source of a given manager speak.
class ScriptedSource : public QGeoPositionInfoSource {
 public:
  // One script is shared by the test and the sources it is given to: the test sets the inputs
  // before the source is asked, and reads the counters afterwards. `live` holds bare pointers in
  // order of creation, newest last, and owns nothing.
  struct Script {
    std::vector<ScriptedSource*> live;
    QGeoPositionInfo lastKnown;
    std::optional<QGeoPositionInfo> fixOnStart;  // emitted from inside startUpdates
    bool serviceUnreachable = false;             // as GeoClue's source without GeoClue
    int starts = 0, stops = 0;
  };

  // Registers itself, so a source can be reached as soon as the factory has run. It keeps a
  // reference to the script, which therefore has to outlive it.
  explicit ScriptedSource(Script& s) : QGeoPositionInfoSource(nullptr), s_(s) { s_.live.push_back(this); }
  // Takes itself out of the list so that no dangling pointer stays there. The constructor put it
  // in, so the search finds it.
  ~ScriptedSource() override { s_.live.erase(std::find(s_.live.begin(), s_.live.end(), this)); }

  QGeoPositionInfo lastKnownPosition(bool) const override { return s_.lastKnown; }
  // The query is const in Qt, yet an unreachable service reports its error from inside it, hence
  // the cast. `error_` is set before the signal, so a slot that asks error() already sees
  // AccessError.
  PositioningMethods supportedPositioningMethods() const override {
    if (!s_.serviceUnreachable) return AllPositioningMethods;
    auto* self = const_cast<ScriptedSource*>(this);
    self->error_ = AccessError;
    emit self->errorOccurred(AccessError);
    return NoPositioningMethods;
  }
  int minimumUpdateInterval() const override { return 0; }
  Error error() const override { return error_; }
  // The fix is emitted before this call returns, so a manager that passed it straight on would
  // call its handler inside StartUpdatingLocation.
  void startUpdates() override {
    ++s_.starts;
    if (s_.fixOnStart) emit positionUpdated(*s_.fixOnStart);
  }
  void stopUpdates() override { ++s_.stops; }
  void requestUpdate(int) override {}

  // Signals are emitted directly, with no event loop between. A delay the tests see is thus the
  // manager's own.
  void Fix(const QGeoPositionInfo& info) { emit positionUpdated(info); }
  void Fail(Error e) { emit errorOccurred(e); }

 private:
  Script& s_;
  Error error_ = NoError;
};

// Accuracy is an attribute in Qt and has to be set apart from the coordinate. The default time
// ends in 250 ms, so that a conversion to seconds that dropped the fraction would show.
QGeoPositionInfo Position(double latitude, double longitude, double accuracy = 12.5, qint64 ms = 1'700'000'000'250) {
  QGeoPositionInfo info(QGeoCoordinate(latitude, longitude), QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC));
  info.setAttribute(QGeoPositionInfo::HorizontalAccuracy, accuracy);
  return info;
}

// What one manager's handlers received.
struct Recorder {
  // The new fix first, then the one before it, which is empty for a manager's first fix.
  std::vector<std::pair<LocationFix, std::optional<LocationFix>>> fixes;
  std::vector<LocationError> errors;
  std::vector<int64_t> statuses;

  // The handlers capture this recorder by address: it must stay in place while events are pumped
  // for the manager.
  void Attach(LocationManager& m) {
    m.onDidUpdate = [this](const LocationFix& f, const std::optional<LocationFix>& p) { fixes.emplace_back(f, p); };
    m.onDidFailWithError = [this](const LocationError& e) { errors.push_back(e); };
    m.onDidChangeAuthorizationStatus = [this](int64_t s) { statuses.push_back(s); };
  }
  bool Empty() const { return fixes.empty() && errors.empty() && statuses.empty(); }
};

class LocationTest : public ::testing::Test {
 protected:
  // The factory captures the fixture, so sources made by the service all share `script_`.
  LinuxLocationService WithSource() {
    return LinuxLocationService([this] { return std::make_unique<ScriptedSource>(script_); });
  }
  // Needs at least one live source. Called right after CreateManager, it gives that manager's
  // source.
  ScriptedSource& LatestSource() { return *script_.live.back(); }

  fw::ScopedVirtualClock clock_;
  ScriptedSource::Script script_;
};

// A factory that returns null means there is no positioning at all, which is told as restricted,
// not as denied.
TEST_F(LocationTest, AuthorisedWhileASourceExistsRestrictedWithoutOne) {
  auto service = WithSource();
  EXPECT_EQ(service.AuthorizationStatus(), platform::kAuthorizationAuthorized);
  EXPECT_TRUE(service.LocationServicesAvailable());
  EXPECT_TRUE(service.LocationServicesEnabled());

  LinuxLocationService none([] { return std::unique_ptr<QGeoPositionInfoSource>(); });
  EXPECT_EQ(none.AuthorizationStatus(), platform::kAuthorizationRestricted);
  EXPECT_FALSE(none.LocationServicesAvailable());
  EXPECT_FALSE(none.LocationServicesEnabled());
}

// Available and enabled part ways here: a source exists, so the services are available, but access
// is denied, so they are not enabled.
TEST_F(LocationTest, SourceThatCannotReachItsServiceIsDeniedFromTheStart) {
  script_.serviceUnreachable = true;
  auto service = WithSource();
  EXPECT_EQ(service.AuthorizationStatus(), platform::kAuthorizationDenied);
  EXPECT_TRUE(service.LocationServicesAvailable());
  EXPECT_FALSE(service.LocationServicesEnabled());

  // No change to report: the status was never anything else.
  auto manager = service.CreateManager();
  Recorder seen;
  seen.Attach(*manager);
  manager->SetDesiredAccuracy(platform::kLocationAccuracyBest);
  // Pumping gives a status change queued by mistake the chance to arrive, without which the empty
  // recorder would prove nothing.
  clock_->DoEvents(-1);
  EXPECT_TRUE(seen.Empty());
}

TEST_F(LocationTest, FixesArriveOnlyWhilePumpedWithThePreviousFix) {
  auto service = WithSource();
  auto manager = service.CreateManager();
  Recorder seen;
  seen.Attach(*manager);
  // Set before the start, because startUpdates reads it when called.
  script_.fixOnStart = Position(48.8584, 2.2945, 35);

  manager->StartUpdatingLocation();
  EXPECT_TRUE(seen.Empty()) << "nothing inside StartUpdatingLocation";
  clock_->DoEvents(-1);
  ASSERT_EQ(seen.fixes.size(), 1u);
  // This reference points into the vector, which may move its elements when the second fix is
  // added, so it is read only before that.
  const LocationFix& first = seen.fixes[0].first;
  EXPECT_DOUBLE_EQ(first.latitude, 48.8584);
  EXPECT_DOUBLE_EQ(first.longitude, 2.2945);
  EXPECT_DOUBLE_EQ(first.horizontalAccuracy, 35);
  // 1'700'000'000'250 ms divided by 1000 is 1'700'000'000.25 s; a quarter has an exact binary
  // form.
  EXPECT_DOUBLE_EQ(first.timestamp, 1'700'000'000.25);
  EXPECT_FALSE(seen.fixes[0].second.has_value());

  // The same rule for a fix that comes later, outside the start call: the count stays at 1 until
  // the pump.
  LatestSource().Fix(Position(48.86, 2.29));
  EXPECT_EQ(seen.fixes.size(), 1u);
  clock_->DoEvents(-1);
  ASSERT_EQ(seen.fixes.size(), 2u);
  ASSERT_TRUE(seen.fixes[1].second.has_value());
  EXPECT_DOUBLE_EQ(seen.fixes[1].second->latitude, 48.8584);
  EXPECT_TRUE(seen.statuses.empty());
}

// `statusAfter` is the status of the whole service after the error, `code` what the handler of the
// failing manager gets.
struct ErrorCase {
  const char* title;
  QGeoPositionInfoSource::Error error;
  int64_t statusAfter;
  int64_t code;
};

// Test names in listings show the case title, not the bytes of the case.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.title; }

class LocationErrors : public LocationTest, public ::testing::WithParamInterface<ErrorCase> {};

// Two managers tell apart what belongs to one and what to the service: the error reaches only the
// manager whose source failed, while a change of authorisation reaches both.
TEST_P(LocationErrors, ErrorIsDeliveredAndOnlyAccessErrorDenies) {
  auto service = WithSource();
  auto started = service.CreateManager();
  // Taken before the second manager exists, since LatestSource would then give the bystander's
  // source. The list holds pointers, so its growth leaves this reference valid.
  ScriptedSource& source = LatestSource();
  auto bystander = service.CreateManager();
  Recorder a, b;
  a.Attach(*started);
  b.Attach(*bystander);
  started->StartUpdatingLocation();

  source.Fail(GetParam().error);
  EXPECT_TRUE(a.Empty() && b.Empty()) << "nothing before events are pumped";
  clock_->DoEvents(-1);

  ASSERT_EQ(a.errors.size(), 1u);
  EXPECT_FALSE(a.errors[0].localizedDescription.empty());
  EXPECT_EQ(a.errors[0].code, GetParam().code);
  EXPECT_TRUE(b.errors.empty());
  EXPECT_EQ(service.AuthorizationStatus(), GetParam().statusAfter);
  bool denied = GetParam().statusAfter == platform::kAuthorizationDenied;
  // One change to denied, or none: for ClosedError, for instance, the status stays authorised and
  // the list has to be empty.
  EXPECT_EQ(a.statuses, denied ? std::vector<int64_t>{platform::kAuthorizationDenied} : std::vector<int64_t>{});
  EXPECT_EQ(b.statuses, a.statuses) << "every manager hears of the change";
  EXPECT_EQ(service.LocationServicesEnabled(), !denied);
}

// The titles become parts of the test names, so they have to be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocationErrors,
    ::testing::Values(ErrorCase{"AccessError", QGeoPositionInfoSource::AccessError, platform::kAuthorizationDenied,
                                platform::kLocationErrorAccessDenied},
                      ErrorCase{"ClosedError", QGeoPositionInfoSource::ClosedError, platform::kAuthorizationAuthorized,
                                platform::kLocationErrorServiceClosed},
                      ErrorCase{"UpdateTimeoutError", QGeoPositionInfoSource::UpdateTimeoutError,
                                platform::kAuthorizationAuthorized, platform::kLocationErrorUpdateTimeout},
                      ErrorCase{"UnknownSourceError", QGeoPositionInfoSource::UnknownSourceError,
                                platform::kAuthorizationAuthorized, platform::kLocationErrorUnknown}),
    [](const auto& info) { return std::string(info.param.title); });

// In both halves something is already waiting when the manager stops or goes, and the pump that
// follows must drop it.
TEST_F(LocationTest, NothingArrivesAfterStopOrDestruction) {
  auto service = WithSource();
  auto manager = service.CreateManager();
  Recorder seen;
  seen.Attach(*manager);
  manager->StartUpdatingLocation();
  LatestSource().Fix(Position(1, 2));
  manager->StopUpdatingLocation();
  clock_->DoEvents(-1);
  EXPECT_TRUE(seen.fixes.empty());
  EXPECT_EQ(script_.stops, 1);

  // The same manager starts again after a stop, so the second half also begins from running
  // updates.
  manager->StartUpdatingLocation();
  LatestSource().Fix(Position(1, 2));
  // An access error would bring both an error and a status change; neither may reach the handlers
  // of a destroyed manager.
  LatestSource().Fail(QGeoPositionInfoSource::AccessError);
  manager.reset();
  clock_->DoEvents(-1);
  EXPECT_TRUE(seen.Empty());
}

// Starting without a source keeps the rule of the other errors: the handler is called by the pump,
// not inside the start call.
TEST_F(LocationTest, WithoutSourceStartingGivesAnErrorAndNoFix) {
  LinuxLocationService service([] { return std::unique_ptr<QGeoPositionInfoSource>(); });
  auto manager = service.CreateManager();
  Recorder seen;
  seen.Attach(*manager);
  EXPECT_FALSE(manager->Location().has_value());
  manager->StartUpdatingLocation();
  EXPECT_TRUE(seen.errors.empty());
  clock_->DoEvents(-1);
  ASSERT_EQ(seen.errors.size(), 1u);
  EXPECT_FALSE(seen.errors[0].localizedDescription.empty());
}

TEST_F(LocationTest, LocationIsTheLastKnownPositionWithoutStarting) {
  auto service = WithSource();
  auto manager = service.CreateManager();
  EXPECT_FALSE(manager->Location().has_value());
  // Changed after the manager was made: the position is asked for at each call, not kept from the
  // creation. Before this the script held an invalid position, which gives no fix.
  script_.lastKnown = Position(45.5, -73.6, 20, 1'600'000'000'000);
  auto fix = manager->Location();
  ASSERT_TRUE(fix.has_value());
  EXPECT_DOUBLE_EQ(fix->latitude, 45.5);
  EXPECT_DOUBLE_EQ(fix->longitude, -73.6);
  EXPECT_DOUBLE_EQ(fix->timestamp, 1'600'000'000.0);
  EXPECT_EQ(script_.starts, 0);
}

// With a filter of 50 m, the first fix passes because none came before it, 11 m is dropped, and
// 111 m passes.
TEST_F(LocationTest, DistanceFilterDropsSmallMoves) {
  auto service = WithSource();
  auto manager = service.CreateManager();
  Recorder seen;
  seen.Attach(*manager);
  manager->SetDistanceFilter(50);
  manager->StartUpdatingLocation();
  for (double longitude : {0.0, 0.0001 /* about 11 m */, 0.001 /* about 111 m */}) {
    LatestSource().Fix(Position(0, longitude));
    // Pumped inside the loop so that each position is handled before the next one is sent.
    clock_->DoEvents(-1);
  }
  ASSERT_EQ(seen.fixes.size(), 2u);
  EXPECT_DOUBLE_EQ(seen.fixes[1].first.longitude, 0.001);
}

}  // namespace
