/*
 * Builds the address to ask, turns a failed request into an error number, and reduces an answer's
 * body to a version that can be ordered against another. A body that is refused leaves as a
 * NetworkFailure with number 0, so only the message tells the two cases apart. The functions keep
 * no state between calls.
 */
#include "app/UpdateCheck.h"

#include <cstdlib>

#include "app/AppTexts.h"
#include "app/BuildSettings.h"
#include "fw/Text.h"

std::string UpdateURL() {
  // A variable that is set but empty counts as unset.
  if (const char* url = std::getenv("LUMAREL_UPDATE_URL"); url && *url) return url;
  return std::string("https://") + UpdateHost + kUpdatePath;
}

namespace app {

int64_t ErrorNumberOf(platform::HttpFailure failure) {
  using F = platform::HttpFailure;
  switch (failure) {
    case F::None: return 0;
    case F::HostNotFound: return kErrorHostNotFound;
    case F::ConnectionRefused:
    case F::HostUnreachable: return kErrorHostUnreachable;
    case F::NoNetwork: return kErrorNoNetwork;
    case F::TimedOut: return kErrorTimedOut;
    case F::TlsFailed: return kErrorSecureConnection;
    case F::Cancelled: return kErrorCancelled;
    case F::TooLarge:
    case F::Other: break;
  }
  // Values without a number of their own end here, as would one added to the enumeration later.
  return kErrorUnknown;
}

std::string PublishedVersion(std::string_view body) {
  std::string version = fw::Trim(body);
  if (version.empty()) throw NetworkFailure(std::string(texts::kNoAnswer), 0);
  // "10.15.7-b1" has exactly 10 characters and passes; one more throws.
  if (fw::Length(version) > 10) throw NetworkFailure(std::string(texts::kUnrecognisedAnswer), 0);
  return version;
}

int CompareText(std::string_view a, std::string_view b) {
  // Lower-case UTF-8 compared byte by byte orders as the characters' code points do.
  std::string la = fw::Lowercase(a), lb = fw::Lowercase(b);
  int c = la.compare(lb);
  // compare() promises only a sign, so the result is reduced to -1, 0 or 1.
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string MinimumSystemVersionOfBundle(const fw::FolderItem& bundleFolder) {
  const std::string unknown(texts::kUnknown);
  fw::FolderItem plist = bundleFolder.Child("Info.plist");
  if (!plist.Exists()) return unknown;
  std::string text = fw::ReadAllText(plist);
  const std::string key = "<key>LSMinimumSystemVersion</key>";
  size_t at = text.find(key);
  if (at == std::string::npos) return unknown;
  // Searching from behind the key keeps the value of an earlier key from being taken.
  size_t open = text.find("<string>", at + key.size());
  if (open == std::string::npos) return unknown;
  open += std::string_view("<string>").size();
  size_t close = text.find("</string>", open);
  if (close == std::string::npos) return unknown;
  std::string version = text.substr(open, close - open);
  return version.empty() ? unknown : version;
}

}  // namespace app
