#pragma once
// The address search: coordinate pairs, the offline gazetteer of towns (libgeonames, whose
// data is built into the library) and an online Nominatim-compatible search over the HTTP
// service. Online searches go one at a time, at least kMinIntervalMs apart, with the
// program's User-Agent, as the public service's usage policy asks.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Geocoder.h"
#include "platform/Http.h"

namespace platform::linux_impl {

// "48.8566, 2.3522", "48.8566;2.3522" or "48.8566 2.3522": decimal degrees, latitude first,
// each in range. False for anything else.
bool ParseCoordinatePair(const std::string& text, double& latitude, double& longitude);

// Towns whose names start with the text, most relevant first (at most `limit`).
std::vector<Place> GazetteerTowns(const std::string& text, int limit);
// The town the text names: "Paris", or "Paris, France" / "Paris, Texas" / "Paris, US" to pick
// among towns of one name. Empty when the text names no town of the gazetteer.
std::vector<Place> GazetteerPlace(const std::string& text);

// The first `limit` places of a Nominatim search answer (format jsonv2 with addressdetails);
// `error` is set when the text is not such an answer.
std::vector<Place> ParseNominatimAnswer(const std::string& json, std::string& error, int limit);

// $LUMAREL_GEOCODER_URL, else the build setting.
std::string ConfiguredGeocoderUrl();

class GeocoderLinux : public Geocoder {
 public:
  static constexpr int64_t kTimeoutMs = 10000;
  static constexpr int64_t kMinIntervalMs = 1000;
  static constexpr int kOnlineLimit = 5;
  // Five places take a few kilobytes; a longer answer is not read.
  static constexpr int64_t kMaxAnswerBytes = 1024 * 1024;

  GeocoderLinux(std::string searchUrl, std::string userAgent, int64_t timeoutMs = kTimeoutMs);
  ~GeocoderLinux() override;

  void Search(const std::string& text, std::function<void(const GeocodeAnswer&)> done) override;
  void Suggest(const std::string& text, int limit,
               std::function<void(const std::vector<PlaceSuggestion>&, const std::string&)> done) override;

  int OnlineRequests() const { return onlineRequests_; }

 private:
  struct Pending {
    std::string text;
    std::function<void(const GeocodeAnswer&)> done;
  };
  void Next();
  void Deliver(std::function<void(const GeocodeAnswer&)> done, GeocodeAnswer answer);

  HttpService& http_;  // the one in use when it was made, which thus ends after it
  std::string searchUrl_, userAgent_;
  int64_t timeoutMs_;
  std::deque<Pending> queue_;
  bool busy_ = false;
  int64_t lastStartMs_ = -1;
  int onlineRequests_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform::linux_impl
