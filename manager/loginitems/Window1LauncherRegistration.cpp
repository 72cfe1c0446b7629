// Registering LMLauncher as a login item: whether the login items already hold it (by one
// of its display names or by the program it starts, switched off or not), and inserting the
// launcher bundle before the first login item. Neither shows or logs anything.
#include "fw/Files.h"
#include "fw/Text.h"
#include "loginitems/LauncherEntry.h"
#include "lumarel/LauncherIdentity.h"
#include "platform/LoginItems.h"
#include "platform/Service.h"
#include "window/Window1.h"

using loginitems::kLauncherDisplayName;

bool Window1::IsLMLauncherInLoginItems() {
  try {
    auto list = platform::Get<platform::LoginItemsService>().OpenSessionLoginItems();
    if (!list || list->LastError() > 0) return false;
    std::vector<platform::LoginItemEntry> entries = list->Snapshot();
    if (list->LastError() > 0) return false;
    // An entry the user switched off counts too: the user chose it, and a second one would
    // start the launcher anyway.
    for (const auto& entry : entries) {
      if (loginitems::IsLauncherEntry(entry)) return true;
      if (entry.displayName.empty()) continue;
      for (const char* name : loginitems::kLauncherDisplayNames)
        if (fw::EqualsIgnoreCase(entry.displayName, name)) return true;
    }
    return false;
  } catch (const std::exception&) {
    return false;
  }
}

bool Window1::AddLMLauncherToLoginItems() {
  try {
    fw::FolderItem bundle = fw::GetSpecialFolder(fw::SpecialFolder::Applications).Child(lumarel::kLauncherBundleName);
    if (!bundle.Exists()) return false;
    auto list = platform::Get<platform::LoginItemsService>().OpenSessionLoginItems();
    if (!list) return false;
    list->InsertFile(platform::LoginItemPosition::BeforeFirst, kLauncherDisplayName, bundle,
                     loginitems::LauncherEntryDetails());
    return list->LastError() <= 0;
  } catch (const std::exception&) {
    return false;
  }
}
