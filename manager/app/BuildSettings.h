#pragma once
// Settings of the Manager fixed when it is built. A packager can override them with
// compile definitions of the same names (the CMake cache variables LUMAREL_UPDATE_HOST and
// LUMAREL_WEBSITE_URL set the last two).
#include <string>

#ifndef LUMAREL_COPYRIGHT_NOTICE
// French, as the about box that shows it.
#define LUMAREL_COPYRIGHT_NOTICE "Copyright \xC2\xA9 2026 les d\xC3\xA9veloppeurs de Lumarel"
#endif
#ifndef LUMAREL_UPDATE_HOST
#define LUMAREL_UPDATE_HOST "lumarel.org"
#endif
#ifndef LUMAREL_WEBSITE_URL
#define LUMAREL_WEBSITE_URL "https://lumarel.org/"
#endif

// The maker's copyright notice handed to the application with the version data.
inline constexpr const char* kCopyrightNotice = LUMAREL_COPYRIGHT_NOTICE;
// The host that publishes the number of the latest version.
inline constexpr const char* UpdateHost = LUMAREL_UPDATE_HOST;
// The maker's web site, opened from the about box and the update dialog.
inline constexpr const char* WebSiteURL = LUMAREL_WEBSITE_URL;
// Where the latest version's number is published, on UpdateHost.
inline constexpr const char* kUpdatePath = "/auto-update/lumarel/version.txt";
// The desktop entry that the Manager is installed under.
inline constexpr const char* kDesktopEntryId = "lumarel.desktop";

// The address the update check asks: the whole address in the environment variable
// LUMAREL_UPDATE_URL when it is set and not empty (tests, packagers), else
// "https://" + UpdateHost + kUpdatePath.
std::string UpdateURL();
