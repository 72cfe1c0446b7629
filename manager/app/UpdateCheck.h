#pragma once
// The pieces of the update check that need no window: the failure it raises, the error
// numbers of HTTP failures, the reading of the published version and its comparison.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fw/Files.h"
#include "platform/Http.h"

namespace app {

// A failure of the update request or of its answer: a message and an error number.
class NetworkFailure : public std::runtime_error {
 public:
  NetworkFailure(const std::string& message, int64_t errorNumber)
      : std::runtime_error(message), errorNumber_(errorNumber) {}
  int64_t ErrorNumber() const { return errorNumber_; }

 private:
  int64_t errorNumber_;
};

// Error numbers of the URL loading system. The dialogs of the update check name the first
// three; every other failure shows its own number.
inline constexpr int64_t kErrorHostNotFound = -1003;     // the name did not resolve
inline constexpr int64_t kErrorHostUnreachable = -1004;  // refused, or no route to the host
inline constexpr int64_t kErrorNoNetwork = -1009;        // no network at all
inline constexpr int64_t kErrorTimedOut = -1001;
inline constexpr int64_t kErrorSecureConnection = -1200;
inline constexpr int64_t kErrorCancelled = -999;
inline constexpr int64_t kErrorUnknown = -1;

// The longest answer the update check reads: a version number is a few bytes, and an answer
// longer than this is "Réponse du serveur non reconnue" without being read whole.
inline constexpr int64_t kMaxVersionAnswerBytes = 4 * 1024;

// The error number of a failed request (0 for HttpFailure::None).
int64_t ErrorNumberOf(platform::HttpFailure failure);

// The published version in an answer's body: the body without white space at either end.
// Throws NetworkFailure (number 0) "Aucune réponse du serveur" when nothing is left and
// "Réponse du serveur non reconnue" when more than 10 characters are left.
std::string PublishedVersion(std::string_view body);

// The ordinary text ordering: letter case ignored, character by character from the left,
// the first difference decides and a leading part sorts first. Negative, 0 or positive.
// "1.10" sorts before "1.9"; "1.0" before "1.0.0"; a letter after any digit.
int CompareText(std::string_view a, std::string_view b);

// The minimum system version named in the property list "Info.plist" of the bundle folder
// (the parent of its Resources folder): the text of the first <string> after
// <key>LSMinimumSystemVersion</key>; "[Inconnu]" when the file or the key is missing or the
// text is empty. A failure to read an existing file reaches the caller.
std::string MinimumSystemVersionOfBundle(const fw::FolderItem& bundleFolder);

}  // namespace app
