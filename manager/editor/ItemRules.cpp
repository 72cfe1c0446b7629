/*
 * Decides what a file becomes as an item, and proposes a starting folder and a set name.
 * CheckItemFile joins the file rules: the extension selects the type label, and a desktop entry is
 * also read through the platform's service, whose problem is translated into a refusal. The folder
 * and name choices stand apart, each trying candidates in order and ending in a fallback. Nothing
 * is remembered between calls.
 */
#include "editor/ItemRules.h"

#include <cstdlib>

#include "fw/Text.h"
#include "lumarel/LauncherIdentity.h"
#include "platform/Applications.h"
#include "platform/DesktopEntries.h"
#include "platform/Service.h"

namespace editor {

std::string FileExtension(const std::string& fileName) {
  // "Backup.tar.SH" gives "sh"; a file named just "sh" gives "sh" too and so passes as a shell
  // script.
  size_t dot = fileName.rfind('.');
  return fw::Lowercase(dot == std::string::npos ? fileName : fileName.substr(dot + 1));
}

std::optional<std::string> TypeLabelForExtension(const std::string& extension) {
  // Lower-cased here as well, so a caller may pass an extension in any letter case.
  std::string e = fw::Lowercase(extension);
  if (e == "app" || e == "desktop") return "Application";
  if (e == "sh") return "Script Shell";
  if (e == "scpt") return "AppleScript";
  return std::nullopt;
}

std::string ItemDisplayName(const std::string& fileName) { return platform::WithoutBundleSuffix(fileName); }

namespace {

ItemRefusal RefusalOfEntry(platform::DesktopEntryProblem problem) {
  switch (problem) {
    case platform::DesktopEntryProblem::kHidden: return ItemRefusal::kEntryHidden;
    case platform::DesktopEntryProblem::kProgramMissing: return ItemRefusal::kEntryProgramMissing;
    case platform::DesktopEntryProblem::kNotApplication: return ItemRefusal::kEntryNotApplication;
    // kNone arriving without an entry is still a refusal, so it shares the unreadable answer.
    case platform::DesktopEntryProblem::kNone:
    case platform::DesktopEntryProblem::kUnreadable: break;
  }
  return ItemRefusal::kEntryUnreadable;
}

}  // namespace

bool IsLauncherItem(const fw::FolderItem& file) {
  return lumarel::ItemStartsTheLauncher(file.NativePath(), platform::BundleExecutable, platform::DesktopEntryProgram);
}

ItemCheck CheckItemFile(const fw::FolderItem& file, bool french) {
  std::string name = file.Name();
  std::string extension = FileExtension(name);
  // Tested before the extension, so a launcher file of an unaccepted kind is refused as kLauncher,
  // not as kWrongKind.
  if (IsLauncherItem(file)) return {std::nullopt, ItemRefusal::kLauncher};
  std::optional<std::string> label = TypeLabelForExtension(extension);
  if (!label) return {std::nullopt, ItemRefusal::kWrongKind};
  if (extension != "desktop") return {ItemKind{*label, ItemDisplayName(name)}, ItemRefusal::kNone};
  platform::DesktopEntryProblem problem = platform::DesktopEntryProblem::kNone;
  std::optional<platform::DesktopApplicationEntry> entry = platform::Get<platform::DesktopEntryService>()
                                                               .ReadApplicationEntry(file.NativePath(), french ? "fr" : "",
                                                                                     &problem);
  // A kind is present exactly when the refusal is kNone; callers test the kind and use the refusal
  // only for the message.
  if (!entry) return {std::nullopt, RefusalOfEntry(problem)};
  return {ItemKind{*label, entry->name}, ItemRefusal::kNone};
}

fw::FolderItem ItemDialogFolder() {
  fw::FolderItem bundles = fw::GetSpecialFolder(fw::SpecialFolder::Applications);
  if (bundles.IsFolder()) return bundles;
  // The parent serves as the home folder even when the applications folder itself does not exist.
  fw::FolderItem home = bundles.Parent();
  // Only an absolute XDG_DATA_HOME counts, as for every XDG folder.
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  // A relative value is ignored like an unset one, and the default below the home folder is used.
  fw::FolderItem installed = dataHome && *dataHome == '/' ? fw::FolderItem(dataHome).Child("applications")
                                                          : home.Child(".local").Child("share").Child("applications");
  if (installed.IsFolder()) return installed;
  fw::FolderItem system("/usr/share/applications");
  if (system.IsFolder()) return system;
  return home;
}

DefaultSetName ChooseDefaultSetName(const std::string& prefix, const std::vector<std::string>& listed,
                                    const std::function<std::string()>& clockReading) {
  // With prefix "Set " and the names "set 0" and "Set 1" listed, 0 and 1 are taken and the result
  // is "Set 2" with number 2. A gap left by a removed set is filled first.
  for (int64_t n = 0; n <= 999; ++n) {
    std::string candidate = prefix + fw::Str(n);
    bool taken = false;
    for (const std::string& name : listed)
      if (fw::EqualsIgnoreCase(name, candidate)) {
        taken = true;
        break;
      }
    if (!taken) return {candidate, n};
  }
  // The clock is read only once all 1000 numbers are taken; 1000 lies outside the loop's range, so
  // it marks this case.
  return {prefix + clockReading(), 1000};
}

}  // namespace editor
