/*
 * Resolves typed text into places by trying local readings before the network: a coordinate pair,
 * then a gazetteer town, then an online search. Search settles the first two itself and passes the
 * answer to the clock through Deliver; other text joins queue_, which Next drains. busy_ and
 * lastStartMs_ hold the queue's state, and the HTTP callback parses the reply, reports it and
 * calls Next again. Suggest uses the gazetteer alone. Delayed callbacks hold a weak reference to
 * alive_ and do nothing once the object is gone.
 */
#include "GeocoderLinux.h"

#include <geonames.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <cstdlib>
#include <regex>

#include "HttpCurl.h"
#include "LumarelBuildSettings.h"
#include "fw/Clock.h"
#include "fw/Text.h"
#include "platform/Http.h"
#include "platform/Service.h"

namespace platform::linux_impl {

namespace {

std::string S(const QString& s) { return s.toUtf8().toStdString(); }

// Degrees to show around a town, used for both latitude and longitude. The bounds are inclusive:
// 100000 people give 0.15, 99999 give 0.06.
double SpanForPopulation(unsigned population) {
  if (population >= 1000000) return 0.3;
  if (population >= 100000) return 0.15;
  return 0.06;
}

Place TownAt(gint index) {
  Place p;
  GeonamesCity* city = geonames_get_city(index);
  if (!city) return p;
  // A field the library leaves null becomes an empty string, since std::string must not be built
  // from null. The copy also outlives geonames_city_free below.
  auto text = [](const gchar* s) { return s ? std::string(s) : std::string(); };
  p.name = text(geonames_city_get_name(city));
  p.locality = p.name;
  p.administrativeArea = text(geonames_city_get_state(city));
  p.country = text(geonames_city_get_country(city));
  p.isoCountryCode = text(geonames_city_get_country_code(city));
  p.hasLocation = true;
  p.latitude = geonames_city_get_latitude(city);
  p.longitude = geonames_city_get_longitude(city);
  p.latitudeSpan = p.longitudeSpan = SpanForPopulation(geonames_city_get_population(city));
  geonames_city_free(city);
  return p;
}

std::vector<Place> QueryTowns(const std::string& text, int limit) {
  std::vector<Place> out;
  if (fw::Trim(text).empty() || limit <= 0) return out;
  guint length = 0;
  GError* error = nullptr;
  gint* indexes = geonames_query_cities_sync(text.c_str(), GEONAMES_QUERY_DEFAULT, &length, nullptr, &error);
  // A failed query is not reported: it gives an empty list, just as a text without matches does.
  if (error) g_error_free(error);
  for (guint i = 0; indexes && i < length && static_cast<int>(out.size()) < limit; ++i)
    out.push_back(TownAt(indexes[i]));
  g_free(indexes);
  return out;
}

std::string JsonText(const QJsonObject& o, const char* key) { return S(o.value(key).toString()); }

std::string FirstOf(const QJsonObject& o, std::initializer_list<const char*> keys) {
  for (const char* k : keys)
    if (o.contains(k)) return JsonText(o, k);
  return {};
}

}  // namespace

// Both outputs are written only on success. A comma separates the two numbers and is never a
// decimal mark: "48,85" is latitude 48, longitude 85. A pair out of range, such as "95, 10", is
// refused, and Search then treats it as ordinary text.
bool ParseCoordinatePair(const std::string& text, double& latitude, double& longitude) {
  static const std::regex pair(R"(^\s*([-+]?[0-9]+(?:\.[0-9]+)?)\s*(?:[,;]\s*|\s+)([-+]?[0-9]+(?:\.[0-9]+)?)\s*$)");
  std::smatch m;
  if (!std::regex_match(text, m, pair)) return false;
  double lat = fw::Val(m[1].str()), lon = fw::Val(m[2].str());
  // A leading plus is cut off and the number read again without it.
  if (m[1].str()[0] == '+') lat = fw::Val(m[1].str().substr(1));
  if (m[2].str()[0] == '+') lon = fw::Val(m[2].str().substr(1));
  if (lat < -90 || lat > 90 || lon < -180 || lon > 180) return false;
  latitude = lat;
  longitude = lon;
  return true;
}

std::vector<Place> GazetteerTowns(const std::string& text, int limit) { return QueryTowns(text, limit); }

std::vector<Place> GazetteerPlace(const std::string& text) {
  std::vector<std::string> parts = fw::Split(text, ",");
  std::string name = fw::Trim(parts.empty() ? text : parts[0]);
  // Everything after the first comma is one qualifier: "Paris, Texas, US" gives "Texas, US", which
  // equals no single field below, so Search goes on to the online step.
  std::string qualifier = parts.size() > 1 ? fw::Trim(text.substr(text.find(',') + 1)) : "";
  if (name.empty()) return {};
  // The query also returns longer names that start with the text, so up to 50 candidates are
  // looked through for one whose whole name matches. The first that also fits the qualifier wins.
  for (const Place& p : QueryTowns(name, 50)) {
    if (!fw::EqualsIgnoreCase(p.name, name)) continue;
    if (!qualifier.empty() && !fw::EqualsIgnoreCase(qualifier, p.country) &&
        !fw::EqualsIgnoreCase(qualifier, p.isoCountryCode) && !fw::EqualsIgnoreCase(qualifier, p.administrativeArea))
      continue;
    return {p};
  }
  return {};
}

std::vector<Place> ParseNominatimAnswer(const std::string& json, std::string& error, int limit) {
  std::vector<Place> out;
  QJsonParseError pe;
  QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &pe);
  // An answer that is valid JSON but no array is an error too. An empty array is not: it gives no
  // places and leaves `error` as it was.
  if (pe.error != QJsonParseError::NoError || !doc.isArray()) {
    error = "The address search gave an answer that could not be read.";
    return out;
  }
  const QJsonArray places = doc.array();
  for (qsizetype i = 0; i < places.size() && i < limit; ++i) {
    QJsonObject o = places.at(i).toObject();
    Place p;
    bool latOk = false, lonOk = false;
    // Coordinates are read from JSON strings. If either is unreadable or out of range, the place
    // is still listed, but without a location.
    double lat = o.value("lat").toString().toDouble(&latOk);
    double lon = o.value("lon").toString().toDouble(&lonOk);
    if (latOk && lonOk && lat >= -90 && lat <= 90 && lon >= -180 && lon <= 180) {
      p.hasLocation = true;
      p.latitude = lat;
      p.longitude = lon;
    }
    QJsonArray box = o.value("boundingbox").toArray();
    if (box.size() == 4) {
      // The box runs south, north, west, east: "48.8", "48.9", "2.2", "2.4" gives spans of 0.1 and
      // 0.2 degrees. A box across the 180th meridian has west above east and sets no span.
      double south = box[0].toString().toDouble(), north = box[1].toString().toDouble();
      double west = box[2].toString().toDouble(), east = box[3].toString().toDouble();
      if (north > south && east > west) {
        p.latitudeSpan = north - south;
        p.longitudeSpan = east - west;
      }
    }
    QJsonObject a = o.value("address").toObject();
    p.name = JsonText(o, "name");
    if (p.name.empty()) p.name = fw::Trim(fw::Split(JsonText(o, "display_name"), ",")[0]);
    p.subThoroughfare = JsonText(a, "house_number");
    // Order is priority here and in the lists below: the first key present decides, even when its
    // text is empty.
    p.thoroughfare = FirstOf(a, {"road", "pedestrian", "footway", "path", "square"});
    p.subLocality = FirstOf(a, {"suburb", "city_district", "neighbourhood", "quarter", "borough"});
    p.locality = FirstOf(a, {"city", "town", "village", "hamlet", "municipality"});
    p.postalCode = JsonText(a, "postcode");
    p.administrativeArea = FirstOf(a, {"state", "region", "province"});
    p.subAdministrativeArea = FirstOf(a, {"county", "state_district"});
    p.isoCountryCode = S(QString::fromStdString(JsonText(a, "country_code")).toUpper());
    p.country = JsonText(a, "country");
    p.inlandWater = FirstOf(a, {"water", "river", "lake"});
    p.ocean = FirstOf(a, {"ocean", "sea", "bay"});
    for (const char* k : {"tourism", "amenity", "leisure", "historic", "building", "shop", "attraction"})
      if (a.contains(k)) p.areasOfInterest.push_back(JsonText(a, k));
    out.push_back(std::move(p));
  }
  return out;
}

// A variable that is set but empty counts as unset.
std::string ConfiguredGeocoderUrl() {
  const char* v = std::getenv("LUMAREL_GEOCODER_URL");
  return v && *v ? std::string(v) : std::string(LUMAREL_GEOCODER_URL_DEFAULT);
}

GeocoderLinux::GeocoderLinux(std::string searchUrl, std::string userAgent, int64_t timeoutMs)
    : http_(platform::Get<HttpService>()),
      searchUrl_(std::move(searchUrl)),
      userAgent_(std::move(userAgent)),
      timeoutMs_(timeoutMs) {}

GeocoderLinux::~GeocoderLinux() { *alive_ = false; }

void GeocoderLinux::Deliver(std::function<void(const GeocodeAnswer&)> done, GeocodeAnswer answer) {
  // The token must be weak: a shared copy would keep the flag alive, and lock() would succeed even
  // after the geocoder's end.
  std::weak_ptr<bool> token = alive_;
  fw::CurrentClock().Schedule(0, [token, done = std::move(done), answer = std::move(answer)] {
    if (token.lock() && done) done(answer);
  });
}

void GeocoderLinux::Search(const std::string& text, std::function<void(const GeocodeAnswer&)> done) {
  GeocodeAnswer answer;
  double lat = 0, lon = 0;
  if (ParseCoordinatePair(text, lat, lon)) {
    Place p;
    p.name = fw::Trim(text);
    p.hasLocation = true;
    p.latitude = lat;
    p.longitude = lon;
    answer.places.push_back(p);
    answer.step = GeocodeStep::Coordinates;
    Deliver(std::move(done), std::move(answer));
    return;
  }
  answer.places = GazetteerPlace(text);
  if (!answer.places.empty()) {
    answer.step = GeocodeStep::Gazetteer;
    Deliver(std::move(done), std::move(answer));
    return;
  }
  // Blank text, or no configured search address, ends here with no places and no error.
  if (fw::Trim(text).empty() || searchUrl_.empty()) {
    Deliver(std::move(done), std::move(answer));
    return;
  }
  queue_.push_back({text, std::move(done)});
  Next();
}

void GeocoderLinux::Next() {
  // busy_ covers both a request under way and a wait for the interval, so there is never more than
  // one of either.
  if (busy_ || queue_.empty()) return;
  int64_t now = fw::CurrentClock().Microseconds() / 1000;
  // The interval runs from start to start: a request begun at 5000 ms and answered at 5300 makes
  // the next wait 700 ms. -1 means no wait is due.
  if (lastStartMs_ >= 0 && now - lastStartMs_ < kMinIntervalMs) {
    busy_ = true;
    std::weak_ptr<bool> token = alive_;
    fw::CurrentClock().Schedule(kMinIntervalMs - (now - lastStartMs_), [this, token] {
      if (!token.lock()) return;
      busy_ = false;
      // Forgetting the last start lets Next go straight to the request; a timer firing slightly
      // early would otherwise set another wait.
      lastStartMs_ = -1;
      Next();
    });
    return;
  }
  Pending job = std::move(queue_.front());
  queue_.pop_front();
  busy_ = true;
  lastStartMs_ = now;
  ++onlineRequests_;
  HttpRequest req;
  // Encoding keeps the text inside the q parameter: "A & B" becomes "A%20%26%20B", so its "&"
  // starts no new one.
  QByteArray q = QUrl::toPercentEncoding(QString::fromStdString(job.text));
  req.url = searchUrl_ + (searchUrl_.find('?') == std::string::npos ? "?" : "&") +
            "format=jsonv2&addressdetails=1&limit=" + std::to_string(kOnlineLimit) + "&q=" + q.toStdString();
  req.timeoutMs = timeoutMs_;
  req.maxBodyBytes = kMaxAnswerBytes;
  req.followRedirects = true;
  req.headers.push_back({"User-Agent", userAgent_});
  req.headers.push_back({"Accept", "application/json"});
  std::weak_ptr<bool> token = alive_;
  auto done = std::move(job.done);
  http_.GetAsync(req, [this, token, done](const HttpResponse& r) {
    if (!token.lock()) return;
    GeocodeAnswer answer;
    answer.step = GeocodeStep::Online;
    if (r.failure == HttpFailure::TimedOut)
      answer.error = "The address search did not answer in time.";
    else if (r.failure == HttpFailure::TooLarge)
      answer.error = "The address search's answer is too long to be read.";
    else if (!r.Answered())
      answer.error = "The address search could not be reached: " + r.errorText;
    else if (r.status != 200)
      answer.error = "The address search refused the request (HTTP " + std::to_string(r.status) + ").";
    else
      answer.places = ParseNominatimAnswer(r.body, answer.error, kOnlineLimit);
    // Online stays as the step when the search failed; None means it answered properly but found
    // nothing.
    if (answer.places.empty() && answer.error.empty()) answer.step = GeocodeStep::None;
    // Cleared before the callback, so a Search made inside it can set the queue going; the Next
    // below then finds busy_ set and returns.
    busy_ = false;
    if (done) done(answer);
    Next();
  });
}

void GeocoderLinux::Suggest(const std::string& text, int limit,
                            std::function<void(const std::vector<PlaceSuggestion>&, const std::string&)> done) {
  std::vector<PlaceSuggestion> out;
  for (Place& p : GazetteerTowns(text, limit)) {
    std::string subtitle = p.administrativeArea;
    if (!p.country.empty()) subtitle += (subtitle.empty() ? "" : ", ") + p.country;
    // The name is copied before the place is moved, as a braced list is evaluated from left to
    // right.
    out.push_back({p.name, subtitle, std::move(p)});
  }
  std::weak_ptr<bool> token = alive_;
  fw::CurrentClock().Schedule(0, [token, done = std::move(done), out = std::move(out)] {
    if (token.lock() && done) done(out, std::string());
  });
}

}  // namespace platform::linux_impl

// The search address is read from the environment once, here; a later change reaches only a
// geocoder created after it.
template <>
std::unique_ptr<platform::Geocoder> platform::CreateLinux<platform::Geocoder>() {
  using namespace platform::linux_impl;
  return std::make_unique<GeocoderLinux>(ConfiguredGeocoderUrl(), LumarelUserAgent());
}
