#pragma once
// The launcher's reading of the configuration file: which members it takes, their
// defaults, and the shapes that make it give up. The launcher works on the typed sets read
// here, so every default is applied once, in this reader.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fw/Variant.h"

namespace launcher {

// A value read from the file, or the error its reading raised. A value of a kind that has no
// such reading (an array where a number is expected) does not fail the load: it raises, with
// the same message, when the launcher comes to it, so the sets and items before it are
// evaluated and opened.
template <class T>
class FileValue {
 public:
  FileValue(T value = T()) : value_(std::move(value)) {}
  static FileValue Failed(std::string error) {
    FileValue v;
    v.error_ = std::move(error);
    return v;
  }
  // The value; raises fw::TypeMismatch when it could not be read.
  const T& Get() const {
    if (error_) throw fw::TypeMismatch(*error_);
    return value_;
  }

 private:
  T value_;
  std::optional<std::string> error_;
};

// An item as the launcher opens it.
struct SetItem {
  // As the Manager shows it: text, or a number or Boolean as its text; "" for anything else.
  std::string name;
  // As stored, blanks escaped (lumarel::UnescapePath); "" when absent.
  FileValue<std::string> path;
  // Seconds to wait before opening it: 0 when absent, at most kMaxDelaySeconds.
  FileValue<int64_t> delaySeconds;
  // The "hideWindow" flag as the Manager shows it: a Boolean as it is, a number other than 0,
  // the text "true" in any letter case; false for anything else or when absent.
  bool hideWindow = false;
};

// Item delays are clamped so that their milliseconds and microseconds stay representable.
inline constexpr int64_t kMaxDelaySeconds = std::numeric_limits<int64_t>::max() / 1'000'000 / 4;

// A set, in file order.
struct LoginSet {
  std::string name;
  // The trigger kind's integer (lumarel::TriggerKind); 0 when absent.
  FileValue<int64_t> triggerIndex;
  // The trigger's parameters as the file holds them, when it has them.
  std::optional<fw::Dictionary> triggerParams;
  std::vector<SetItem> items;
};

// The launcher's configuration: the sets of "loginSets", or nothing when the document has no
// "loginSets" (the launcher then has nothing to evaluate).
struct Configuration {
  std::optional<std::vector<LoginSet>> loginSets;
};

// The configuration of a parsed JSON document. Raises fw::TypeMismatch when the document does
// not have the expected shape: the root, "loginSets", a set, "triggerParams" or an item not an
// object, "items" neither an array nor an empty object. The document is taken over and let go
// set by set while it is read, so that a large file is never held twice.
Configuration ParseConfiguration(fw::Variant&& json);

// Parses the file's bytes as JSON, as the Manager reads them (fw::ParseJSONFileText): JSON
// white space around the document, an empty or blank text is an empty object. Raises
// fw::JSONException on invalid JSON, invalid UTF-8 included.
fw::Variant ParseConfigurationJSON(std::string_view text);

// Parses the file's bytes (an empty or blank text is an empty object) and builds the
// configuration. Raises on invalid JSON or a shape error.
Configuration ParseConfigurationText(std::string_view text);

}  // namespace launcher
