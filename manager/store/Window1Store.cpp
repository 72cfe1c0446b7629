// The set model and the items list: storing the shown set's rows into mLoginSetsData,
// showing a set's items, and rebuilding a set's trigger parameters.
#include "store/SetModel.h"
#include "window/Window1.h"
#include "fw/Application.h"
#include "fw/SystemLog.h"
#include "fw/Text.h"
#include "lumarel/ConfigurationFile.h"
#include "lumarel/TriggerKind.h"
#include "platform/FileIcon.h"
#include "platform/Service.h"
#include "store/ConfigurationFile.h"
#include "store/ListRows.h"

using namespace store;

namespace store {

std::vector<SetItem> ItemsOfList(const fw::ui::ListBox& rows) {
  std::vector<SetItem> items;
  items.reserve(size_t(rows.RowCount()));
  for (int64_t r = 0; r < rows.RowCount(); ++r) {
    try {
      SetItem item;
      item.name = rows.CellTextAt(r, 0);
      std::optional<fw::Variant> tag = rows.RowTagAt(r);
      item.path = tag ? *tag : fw::Variant();
      item.type = rows.CellTextAt(r, 1);
      item.delay = DelayFromText(rows.CellTextAt(r, 2));
      try {
        item.hideWindow = rows.CellCheckBoxValueAt(r, 3);
      } catch (const std::exception&) {
        item.hideWindow = false;
      }
      items.push_back(std::move(item));
    } catch (const std::exception&) {
      // A row whose cells cannot be read is left out.
    }
  }
  return items;
}

SetItem ItemAsListed(const ShownItem& shown) {
  // As LoadSetItems lays the row out: the delay, the check box and the tag only when the
  // item could be read as far as its delay.
  SetItem item;
  item.name = shown.name;
  item.type = shown.type.value_or("");
  if (shown.delay) {
    item.delay = DelayFromText(*shown.delay);
    item.hideWindow = shown.hideWindow.value_or(false);
    if (shown.path) item.path = *shown.path;
  }
  return item;
}

}  // namespace store

void Window1::SaveCurrentSetItems(const std::string& setName) {
  try {
    std::string name = setName;
    if (name.empty()) {
      int64_t selected = lb_Sets()->SelectedRowIndex();
      if (selected < 0) return;
      name = lb_Sets()->CellTextAt(selected, 0);
    }
    if (fw::Trim(name).empty()) return;

    // A set stored for the first time takes its trigger from its own row, when that row
    // shows 1 to 6.
    std::optional<int64_t> rowTrigger;
    fw::ui::ListBox* list = lb_Sets();
    for (int64_t r = 0; r < list->RowCount(); ++r) {
      if (!fw::EqualsIgnoreCase(list->CellTextAt(r, 0), name)) continue;
      std::optional<fw::Variant> tag = list->CellTagAt(r, 1);
      if (tag && tag->IsInteger()) rowTrigger = tag->Int64Value();
      break;
    }

    std::vector<SetItem> items = ItemsOfList(*ListBox1());

    Sets().StoreItems(name, items, rowTrigger,
                      [&](const fw::Variant& index) { return GetTriggerParameters(name, index); });
  } catch (const std::exception& e) {
    fw::SystemLog("Erreur SaveCurrentSetItems: " + fw::ExceptionMessage(e));
  }
}

void Window1::LoadSetItems(const std::string& setName) {
  fw::ui::ListBox* rows = ListBox1();
  // The rows are drawn once, when all are there.
  rows->SuspendRepaint();
  struct Resume {
    fw::ui::ListBox* rows;
    ~Resume() { rows->ResumeRepaint(); }
  } resume{rows};
  rows->RemoveAllRows();
  for (const ShownItem& item : Sets().Items(setName)) {
    try {
      rows->AddRow(item.name);
      int64_t row = rows->LastAddedRowIndex();
      if (item.type) rows->SetCellTextAt(row, 1, *item.type);
      if (!item.delay) continue;  // the item could be read no further
      rows->SetCellTypeAt(row, 2, fw::ui::CellType::EditableText);
      rows->SetCellTextAt(row, 2, *item.delay);
      rows->SetCellTypeAt(row, 3, fw::ui::CellType::CheckBox);
      rows->SetCellCheckBoxValueAt(row, 3, item.hideWindow.value_or(false));
      if (item.path) {
        rows->SetRowTagAt(row, *item.path);
        try {
          fw::FolderItem file(lumarel::UnescapePath(*item.path));
          if (file.Exists()) rows->SetRowImageAt(row, platform::Get<platform::FileIcon>().IconForFile(file, 16));
        } catch (const std::exception&) {
          // No picture for this row.
        }
      }
    } catch (const std::exception&) {
      // The element is left as far as it was shown; the next one follows.
    }
  }
}

fw::Dictionary Window1::GetTriggerParameters(const std::string& setName, const fw::Variant& triggerIndex) {
  fw::Dictionary result;
  try {
    int64_t index = triggerIndex.Int64Value();
    if (index == lumarel::kTriggerWiFi) {
      std::string ssid = GetWiFiSSIDForSet(setName);
      if (!ssid.empty()) result.SetValue("ssid", ssid);
    } else if (index == lumarel::kTriggerGPS) {
      std::optional<fw::Dictionary> coords = GetGPSCoordsForSet(setName);
      if (coords && coords->KeyCount() > 0) {
        if (coords->HasKey("latitude")) result.SetValue("latitude", coords->Value("latitude"));
        if (coords->HasKey("longitude")) result.SetValue("longitude", coords->Value("longitude"));
      }
    }
  } catch (const std::exception&) {
    // What was built so far is the result.
  }
  return result;
}

store::SetModel Window1::Sets() { return store::SetModel(mLoginSetsData); }
