// Copying the selected set's applications into the login items, and moving the set there
// (the copy, then the set leaves the Manager). Scripts are left out; an application that an
// entry already starts gets no second entry; each item's outcome is counted and the copy
// ends with one summary. Nothing is written to the file here.
#include <set>

#include "fw/Application.h"
#include "fw/Text.h"
#include "fw/ui/Dialogs.h"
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

void Window1::StoreShownSetItems() {
  if (!lastSelectedSet.empty()) SaveCurrentSetItems(lastSelectedSet);
}

std::string Window1::GetFileTypeFromPath(const std::string& path) {
  auto endsWith = [&](std::string_view suffix) {
    return path.size() >= suffix.size() &&
           fw::EqualsIgnoreCase(std::string_view(path).substr(path.size() - suffix.size()), suffix);
  };
  if (endsWith(".app")) return "Application";
  if (endsWith(".sh")) return "Shell Script";
  if (endsWith(".scpt") || endsWith(".applescript")) return "AppleScript";
  return "Fichier";
}

bool Window1::CopySetToLoginItems() { return CopySelectedSetToLoginItems().added > 0; }

Window1::LoginItemsCopy Window1::CopySelectedSetToLoginItems() {
  LoginItemsCopy copy;
  const bool fr = State().LangFR;
  int64_t selected = lb_Sets()->SelectedRowIndex();
  if (selected < 0) {
    fw::ui::MessageBox(texts::kSelectSet.Pick(fr));
    return copy;
  }
  std::string setName = lb_Sets()->CellTextAt(selected, 0);
  // What the items list shows is what is copied, stored or not.
  StoreShownSetItems();

  const texts::BilingualText* stop = nullptr;
  fw::List items;
  if (!mLoginSetsData) {
    stop = &texts::kNoData;
  } else if (!mLoginSetsData->HasKey(store::kLoginSets)) {
    stop = &texts::kInvalidStructure;
  } else {
    std::optional<fw::Dictionary> record = Sets().Record(setName);
    if (!record)
      stop = &texts::kSetNotStored;
    else if (!record->HasKey(store::kItems))
      stop = &texts::kSetWithoutItems;
    else if ((items = record->Value(store::kItems).ListValue()).Count() == 0)
      stop = &texts::kSetEmpty;
  }
  if (stop) {
    fw::ui::MessageBox(stop->Pick(fr, {setName}));
    return copy;
  }

  auto list = platform::Get<platform::LoginItemsService>().OpenSessionLoginItems();
  // The files that entries already start exactly: the copy writes no second entry for them.
  std::set<std::string> started;
  if (list) {
    for (const auto& entry : list->Snapshot()) {
      if (!entry.switchedOn || entry.moreThanFile) continue;
      if (std::optional<fw::FolderItem> target = list->Resolve(entry)) started.insert(target->NativePath());
    }
  }
  std::vector<std::string> errorTexts;
  auto error = [&](std::string text) {
    ++copy.errors;
    errorTexts.push_back(std::move(text));
  };
  for (int64_t i = 0; i < items.Count(); ++i) {
    try {
      fw::Variant element = items.At(i);
      if (!element.IsDictionary()) continue;
      fw::Dictionary item = element.DictionaryValue();
      std::string path = item.Lookup(store::kPath, "").StringValue();
      std::string name = item.Lookup(store::kName, "").StringValue();
      std::string type = item.Lookup(store::kType, "").StringValue();
      if (path.empty()) continue;
      fw::FolderItem file(lumarel::UnescapePath(path));
      if (!file.Exists()) {
        error(texts::kFileNotFound.Pick(fr, {name, file.NativePath()}));
      } else if (platform::IsApplication(file) && fw::EqualsIgnoreCase(type, "Application")) {
        if (started.count(file.NativePath())) {
          ++copy.present;
        } else if (list && list->InsertFile(platform::LoginItemPosition::Last, name, file)) {
          ++copy.added;
          started.insert(file.NativePath());
        } else {
          error(texts::kInsertFailed.Pick(fr, {name}));
        }
      } else if (fw::EqualsIgnoreCase(type, "Script Shell") || fw::EqualsIgnoreCase(type, "AppleScript")) {
        ++copy.skipped;
      } else {
        error(texts::kUnsupportedType.Pick(fr, {name, type}));
      }
    } catch (const std::exception& e) {
      error(texts::kProcessingError.Pick(fr, {fw::ExceptionMessage(e)}));
    }
  }

  loginitems::Summary summary;
  summary.Line(texts::kCopyTitle.Pick(fr, {setName}));
  summary.Line("");
  summary.Line(texts::kCopyAdded.Pick(fr, {fw::Str(copy.added)}));
  if (copy.present > 0) summary.Line(texts::kCopyPresent.Pick(fr, {fw::Str(copy.present)}));
  if (copy.skipped > 0) summary.Line(texts::kCopySkipped.Pick(fr, {fw::Str(copy.skipped)}));
  summary.Errors(fr, copy.errors, errorTexts);
  fw::ui::MessageBox(summary.Text());
  return copy;
}

bool Window1::MoveSetToLoginItems() {
  const bool fr = State().LangFR;
  fw::ui::ListBox* sets = lb_Sets();
  int64_t index = sets->SelectedRowIndex();
  if (index < 0) {
    fw::ui::MessageBox(texts::kSelectSet.Pick(fr));
    return false;
  }
  std::string setName = sets->CellTextAt(index, 0);

  LoginItemsCopy copy = CopySelectedSetToLoginItems();
  // Applications that entries already started are in the login items as well as new ones.
  if (copy.added + copy.present == 0) {
    fw::ui::MessageBox(texts::kMoveCopyFailed.Pick(State().LangFR));
    return false;
  }
  // An item that did not reach the login items would be lost with the set: keep the set.
  if (copy.skipped > 0 || copy.errors > 0) {
    fw::ui::MessageBox(texts::kMovePartlyCopied.Pick(State().LangFR));
    return false;
  }

  try {
    Sets().Remove(setName);
    // The set is gone: the selection change below must not store the emptied list under it.
    lastSelectedSet.clear();
    ListBox1()->RemoveAllRows();
    sets->RemoveRowAt(index);
    if (sets->RowCount() > 0) {
      int64_t next = index < sets->RowCount() ? index : sets->RowCount() - 1;
      sets->SetSelectedRowIndex(next);
      std::string nextName = sets->CellTextAt(next, 0);
      LoadSetItems(nextName);
      lastSelectedSet = nextName;
    } else {
      sets->SetSelectedRowIndex(-1);
      btn_RmvLoginSet()->SetEnabled(false);
    }
    State().SavedChange = false;
    UpdateSaveButtonState();
    CheckAndActivateListBox1();
    return true;
  } catch (const std::exception& e) {
    fw::ui::MessageBox(texts::kMoveRemoveFailed.Pick(State().LangFR, {fw::ExceptionMessage(e)}));
    return false;
  }
}
