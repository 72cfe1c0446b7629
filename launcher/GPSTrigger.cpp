// The GPS trigger: the current position (a recent fix the system holds, else a fresh one)
// within 100 metres of the set's target.
#include <cmath>

#include "AppLauncher.h"
#include "DateText.h"
#include "fw/SystemLog.h"
#include "fw/Text.h"
#include "lumarel/ConfigurationKeys.h"
#include "platform/Location.h"
#include "platform/Service.h"

using fw::SystemLog;

namespace {

constexpr double kLimitMetres = 100;
// Used only for the logged threshold when the set gives no radius.
constexpr double kDefaultRadius = 100;
// 24 hours: a held fix must be younger than this to be used without a fresh request.
constexpr double kMaxHeldFixAgeSeconds = 86400;
constexpr int64_t kFreshFixWaitUs = 10'000'000;
constexpr int64_t kFreshFixSleepMs = 100;

// Degrees to radians: the double nearest to 3.14159265359 / 180.
constexpr double kDegreesToRadians = 0x1.1DF46A2529E84p-6;
constexpr double kEarthRadiusMetres = 6371000;

// A parameter value as a number: its text form, read by its leading number (0 when none).
double CoordinateValue(const fw::Variant& value) { return fw::Val(value.StringValue()); }

// The zero coordinates are fillers, not a position, so callers must test "success" before reading
// them.
fw::Dictionary NoPosition(const std::string& error) {
  fw::Dictionary record;
  record.SetValue("error", error);
  record.SetValue("latitude", 0.0);
  record.SetValue("longitude", 0.0);
  record.SetValue("success", false);
  return record;
}

}  // namespace

// Here a is the haversine of the central angle and c is half that angle, hence the doubling at the
// end. For two points 0.001 degrees of latitude apart on one meridian, c is about 0.00000873 and
// the result about 111 metres, just outside the trigger's limit; 0.0008 degrees gives about 89
// metres, inside it.
double AppLauncher::CalculateDistance(double lat1, double lon1, double lat2, double lon2) {
  const double K = kDegreesToRadians;
  double phi1 = lat1 * K;
  double phi2 = lat2 * K;
  double dPhi = (lat2 - lat1) * K;
  double dLambda = (lon2 - lon1) * K;
  double a = std::sin(dPhi / 2) * std::sin(dPhi / 2) +
             ((std::cos(phi1) * std::cos(phi2)) * std::sin(dLambda / 2)) * std::sin(dLambda / 2);
  double c = std::atan2(std::sqrt(a), std::sqrt(1 - a));
  return kEarthRadiusMetres * (2 * c);
}

// The position is obtained before the parameters are checked, so even a set without coordinates
// can cause a fresh request and its wait. Besides being near the target, the position stored at
// the last firing must be far from it.
bool AppLauncher::CheckGPSTrigger(const launcher::LoginSet& set) {
  fw::Dictionary record = GetCurrentGPSLocation();
  if (!record.Value("success").BooleanValue()) return false;
  if (!set.triggerParams) return false;
  const fw::Dictionary& params = *set.triggerParams;
  if (!params.HasKey(lumarel::keys::kLatitude) || !params.HasKey(lumarel::keys::kLongitude)) return false;

  double targetLat = CoordinateValue(params.Value(lumarel::keys::kLatitude));
  double targetLon = CoordinateValue(params.Value(lumarel::keys::kLongitude));
  double currentLat = record.Value("latitude").DoubleValue();
  double currentLon = record.Value("longitude").DoubleValue();
  SystemLog("GPS: Actuelle: " + fw::Str(currentLat) + ", " + fw::Str(currentLon) + " | Cible: " + fw::Str(targetLat) +
            ", " + fw::Str(targetLon));

  // The radius only goes into the log line: the limit is always 100 metres.
  double radius = params.HasKey(lumarel::keys::kRadius) ? CoordinateValue(params.Value(lumarel::keys::kRadius)) : kDefaultRadius;
  double distance = CalculateDistance(currentLat, currentLon, targetLat, targetLon);
  SystemLog("GPS: Distance = " + launcher::RoundedText(distance) + "m (seuil: " + fw::Str(radius) + "m)");

  // Written as a negation so that a NaN distance is refused too. Exactly 100 metres is already
  // outside.
  if (!(distance < kLimitMetres)) return false;
  // The stored position may come from any set that fired. If it lies 30 metres from this target
  // the answer is false, however near the current position is; at 100 metres or more, or with
  // nothing stored yet, the trigger fires.
  if (mLastGPSLocation) {
    double fromLast = CalculateDistance(mLastGPSLocation->Value("latitude").DoubleValue(),
                                        mLastGPSLocation->Value("longitude").DoubleValue(), targetLat, targetLon);
    if (!(fromLast >= kLimitMetres)) return false;
  }
  // Stored only on firing: a refused check leaves the reference position unchanged.
  mLastGPSLocation = record;
  return true;
}

fw::Dictionary AppLauncher::GetCurrentGPSLocation() {
  auto& location = platform::Get<platform::LocationService>();
  if (!location.LocationServicesAvailable()) return NoPosition("Services de localisation non disponibles");
  if (!location.LocationServicesEnabled()) return NoPosition("Services de localisation non activés");
  SystemLog("GPS: Services de localisation OK");

  std::optional<platform::LocationFix> fix;
  {
    // This manager only serves to read the position the system already holds; it is released at
    // the end of the block, before any fresh request starts.
    std::unique_ptr<platform::LocationManager> manager = location.CreateManager();
    if (!manager) throw fw::NilObject();
    fix = manager->Location();
  }
  if (!fix) {
    SystemLog("GPS: Aucune localisation en cache");
  } else {
    double age = launcher::NowUnixSeconds() - fix->timestamp;
    SystemLog("GPS: Localisation en cache trouvée");
    SystemLog("GPS: Âge de la localisation: " + launcher::RoundedText(age) + " secondes");
    if (age < kMaxHeldFixAgeSeconds) {
      fw::Dictionary record;
      record.SetValue("latitude", fix->latitude);
      record.SetValue("longitude", fix->longitude);
      record.SetValue("accuracy", fix->horizontalAccuracy);
      record.SetValue("timestamp", launcher::SQLDateTime(fix->timestamp));
      record.SetValue("age_seconds", age);
      record.SetValue("success", true);
      record.SetValue("source", "cached_location");
      return record;
    }
    // A fix aged 90000 seconds is logged as 25 hours old, then passed over for a fresh one.
    SystemLog("GPS: Localisation en cache trop ancienne (" + launcher::RoundedText(age / 3600) + " heures)");
  }
  SystemLog("GPS: Demande d'une nouvelle localisation...");
  return GetFreshGPSLocation();
}

// The manager is kept in mGPSManager and reused by later requests, which is why Reset must come
// before the start.
fw::Dictionary AppLauncher::GetFreshGPSLocation() {
  if (!mGPSManager) mGPSManager = std::make_unique<GPSLocationManager>();
  mGPSManager->Reset();
  mGPSManager->StartUpdatingLocation();

  int64_t start = fw::CurrentClock().Microseconds();
  // Ends on a fix, on an error, or once 10 seconds have passed. The callbacks that set
  // LocationReady need the events pumped here, and the quit check follows directly so that no
  // further sleep delays the end of the pass.
  while (!mGPSManager->LocationReady && fw::CurrentClock().Microseconds() - start < kFreshFixWaitUs) {
    fw::CurrentClock().DoEvents(-1);
    EndPassIfQuitting();
    fw::CurrentClock().Sleep(kFreshFixSleepMs);
  }

  // Tests the fix rather than LocationReady, which an error sets as well. An empty error text
  // means that nothing arrived in time.
  if (!mGPSManager->CurrentLocation) {
    std::string error = mGPSManager->LocationError.empty() ? "Timeout lors de l'obtention de la localisation GPS"
                                                           : mGPSManager->LocationError;
    return NoPosition(error);
  }
  const platform::LocationFix& fix = *mGPSManager->CurrentLocation;
  fw::Dictionary record;
  record.SetValue("latitude", fix.latitude);
  record.SetValue("longitude", fix.longitude);
  record.SetValue("accuracy", fix.horizontalAccuracy);
  record.SetValue("timestamp", launcher::SQLDateTime(fix.timestamp));
  record.SetValue("success", true);
  record.SetValue("source", "fresh_request");
  // Set to 0 rather than computed from the timestamp, since the fix answers a request just made.
  record.SetValue("age_seconds", int32_t{0});
  return record;
}
