#pragma once
// The keys of the configuration file, spelled once for both programs:
//   { "loginSets": { "<set name>": { "triggerIndex": <int>, "triggerParams": {...},
//                                     "items": [ { "name", "path", "type", "delay",
//                                                  "hideWindow" }, ... ] }, ... } }
namespace lumarel::keys {

inline constexpr const char* kLoginSets = "loginSets";
inline constexpr const char* kTriggerIndex = "triggerIndex";
inline constexpr const char* kTriggerParams = "triggerParams";
inline constexpr const char* kItems = "items";

// An item's fields.
inline constexpr const char* kName = "name";
inline constexpr const char* kPath = "path";
inline constexpr const char* kType = "type";
inline constexpr const char* kDelay = "delay";
inline constexpr const char* kHideWindow = "hideWindow";

// A trigger's parameters: the Wi-Fi network's name, a position.
inline constexpr const char* kSsid = "ssid";
inline constexpr const char* kLatitude = "latitude";
inline constexpr const char* kLongitude = "longitude";
// A position's radius in metres: read by the launcher when a file has it, never written.
inline constexpr const char* kRadius = "radius";

}  // namespace lumarel::keys
