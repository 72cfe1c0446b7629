#pragma once
// Settings of the Manager fixed when it is built. A packager can override them with
// compile definitions of the same names.

#ifndef LUMAREL_COPYRIGHT_NOTICE
#define LUMAREL_COPYRIGHT_NOTICE "Copyright \xC2\xA9 2026 the Lumarel developers"
#endif

// The maker's copyright notice handed to the application with the version data.
inline constexpr const char* kCopyrightNotice = LUMAREL_COPYRIGHT_NOTICE;
