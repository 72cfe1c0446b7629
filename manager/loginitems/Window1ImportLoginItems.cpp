// Importing the login items into the selected set: every entry that resolves to an existing
// application not yet in the set becomes a new item; the user then chooses whether the
// entries that start the imported applications leave the login items. Ends with one summary.
#include <cstdint>
#include <set>
#include <string_view>
#include <utility>

#include "fw/Application.h"
#include "fw/Text.h"
#include "fw/ui/Dialogs.h"
#include "loginitems/LauncherEntry.h"
#include "loginitems/LoginItemsSummary.h"
#include "loginitems/LoginItemsTexts.h"
#include "lumarel/ConfigurationFile.h"
#include "platform/Applications.h"
#include "platform/LoginItems.h"
#include "platform/Service.h"
#include "store/ConfigurationFile.h"
#include "store/SetModel.h"
#include "window/Window1.h"

namespace texts = loginitems::texts;

namespace {

// Whether the items hold one whose "path" equals `path`, letter case ignored.
bool HoldsPath(const fw::List& items, const std::string& path) {
  for (int64_t i = 0; i < items.Count(); ++i) {
    fw::Variant element = items.At(i);
    if (!element.IsDictionary()) continue;
    fw::Dictionary item = element.DictionaryValue();
    if (!item.HasKey(store::kPath)) continue;
    if (fw::EqualsIgnoreCase(item.Value(store::kPath).StringValue(), path)) return true;
  }
  return false;
}

// How the messages name an entry: by its file, which the user finds in the startup folder;
// by its name when the file's name is not text.
std::string EntryLabel(const platform::LoginItemEntry& entry) {
  if (fw::IsValidUTF8(entry.id) || entry.displayName.empty()) return entry.id;
  return entry.displayName;
}

}  // namespace

bool Window1::ImportSetFromLoginItems() {
  fw::ui::ListBox* sets = lb_Sets();
  if (sets->RowCount() == 0) {
    fw::ui::MessageBox(texts::kNoSets.Pick(State().LangFR));
    return false;
  }
  int64_t selected = sets->SelectedRowIndex();
  if (selected < 0) {
    fw::ui::MessageBox(texts::kSelectSetForImport.Pick(State().LangFR));
    return false;
  }
  std::string setName = sets->CellTextAt(selected, 0);

  auto list = platform::Get<platform::LoginItemsService>().OpenSessionLoginItems();
  if (list->LastError() > 0) {
    fw::ui::MessageBox(texts::kAccessError.Pick(State().LangFR, {fw::Str(int64_t(list->LastError()))}));
    return false;
  }
  std::vector<platform::LoginItemEntry> snapshot;
  for (auto& entry : list->Snapshot()) {
    // What the session does not start is not taken. Nor is the launcher's own entry: in a
    // set, it would start the launcher from the launcher at every login.
    if (entry.switchedOn && !loginitems::IsLauncherEntry(entry)) snapshot.push_back(std::move(entry));
  }
  if (snapshot.empty()) {
    fw::ui::MessageBox(texts::kNoLoginItems.Pick(State().LangFR));
    return false;
  }

  // The new items follow what the items list shows, stored or not: the list is rebuilt
  // from the model below.
  StoreShownSetItems();
  int64_t imported = 0, removed = 0, errors = 0;
  std::vector<std::string> errorTexts;
  // The entries that start exactly a file that can be an item, with that file, and the files
  // imported: a removal takes out every entry of those.
  std::vector<std::pair<platform::LoginItemEntry, std::string>> startedFiles;
  std::set<std::string> importedFiles;
  auto error = [&](std::string text) {
    ++errors;
    errorTexts.push_back(std::move(text));
  };

  store::SetModel model = Sets();
  fw::Dictionary loginSets = model.Sets();
  fw::Dictionary record = model.Record(setName).value_or(fw::Dictionary());
  fw::List items = record.HasKey(store::kItems) ? record.Value(store::kItems).ListValue() : fw::List();

  for (const auto& entry : snapshot) {
    try {
      const std::string entryName = EntryLabel(entry);
      std::optional<fw::FolderItem> file = list->Resolve(entry);
      if (!file || !file->Exists()) {
        error(texts::kEntryNotFound.Pick(State().LangFR, {entryName}));
        continue;
      }
      if (loginitems::LeadsToLauncher(entry, *file)) {
        error(texts::kLauncherRefused.Pick(State().LangFR, {entryName}));
        continue;
      }
      // An entry that starts more than its file (arguments, a terminal, a folder) is more
      // than an item of that file: taking it in would lose the rest, and so would removing it.
      if (entry.moreThanFile) {
        error(texts::kStartsMoreThanApplication.Pick(State().LangFR, {entryName}));
        continue;
      }
      if (!platform::IsApplication(*file)) {
        error(texts::kNotAnApplication.Pick(State().LangFR, {entryName}));
        continue;
      }
      // The item's path must name the file once stored: the configuration holds UTF-8 text.
      const std::string native = file->NativePath();
      std::string path = lumarel::EscapePath(native);
      if (!fw::IsValidUTF8(native) || lumarel::UnescapePath(path) != native) {
        error(texts::kPathNotText.Pick(State().LangFR, {entryName}));
        continue;
      }
      startedFiles.push_back({entry, native});
      if (HoldsPath(items, path)) continue;
      std::string name = platform::ApplicationDisplayName(*file, State().LangFR ? "fr" : "en");
      items.Add(store::ItemRecord({name, path, "Application", 0, false}));
      importedFiles.insert(native);
      ++imported;
    } catch (const std::exception& e) {
      error(texts::kProcessingError.Pick(State().LangFR, {fw::ExceptionMessage(e)}));
    }
  }

  if (imported > 0) {
    record.SetValue(store::kItems, items);
    loginSets.SetValue(setName, record);

    fw::ui::MessageDialog question;
    question.icon = fw::ui::DialogIcon::Question;
    question.message = texts::kRemovalMessage.Pick(State().LangFR);
    question.explanation = texts::kRemovalExplanation.Pick(State().LangFR, {fw::Str(imported), setName});
    question.actionButton = {texts::kRemoveButton.Pick(State().LangFR), true};
    question.alternateActionButton.visible = false;
    question.cancelButton = {texts::kKeepButton.Pick(State().LangFR), true};
    if (question.ShowModal() == fw::ui::DialogButton::Action) {
      for (const auto& [entry, started] : startedFiles) {
        if (!importedFiles.count(started)) continue;
        try {
          list->Remove(entry);
          if (list->LastError() > 0)
            error(texts::kRemovalRefused.Pick(State().LangFR, {fw::Str(int64_t(list->LastError()))}));
          else
            ++removed;
        } catch (const std::exception& e) {
          error(texts::kRemovalError.Pick(State().LangFR, {fw::ExceptionMessage(e)}));
        }
      }
    }
    LoadSetItems(setName);
    lastSelectedSet = setName;
    State().SavedChange = false;
    UpdateSaveButtonState();
  }

  const bool fr = State().LangFR;
  loginitems::Summary summary;
  summary.Line(texts::kImportTitle.Pick(fr, {setName}));
  summary.Line("");
  summary.Line(texts::kImported.Pick(fr, {fw::Str(imported)}));
  if (removed > 0)
    summary.Line(texts::kRemoved.Pick(fr, {fw::Str(removed)}));
  else if (imported > 0)
    summary.Line(texts::kKept.Pick(fr));
  summary.Errors(fr, errors, errorTexts);
  fw::ui::MessageBox(summary.Text());
  return imported > 0;
}
