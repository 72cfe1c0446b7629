#pragma once
// What the desktop counts as an application: an application bundle, a folder "Name.app"
// holding its executable "Name", or an executable program file that is not a script (an
// ELF binary). Scripts, documents and other folders are not applications.
#include "fw/Files.h"

namespace platform {

// Whether `file` is an application; links are followed. False when it cannot be read.
bool IsApplication(const fw::FolderItem& file);

}  // namespace platform
