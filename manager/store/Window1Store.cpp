// The set model and the items list: storing the shown set's rows into mLoginSetsData,
// showing a set's items, and rebuilding a set's trigger parameters.
#include "app/App.h"
#include "editor/Window1.h"
#include "fw/Application.h"
#include "fw/SystemLog.h"
#include "fw/Text.h"
#include "platform/FileIcon.h"
#include "platform/Service.h"
#include "store/ConfigurationFile.h"

using namespace store;

void Window1::SaveCurrentSetItems(const std::string& setName) {
  try {
    std::string name = setName;
    if (name.empty()) {
      int64_t selected = lb_Sets()->SelectedRowIndex();
      if (selected < 0) return;
      name = lb_Sets()->CellTextAt(selected, 0);
    }
    if (fw::Trim(name).empty()) return;

    if (!mLoginSetsData) mLoginSetsData = fw::Dictionary();
    if (!mLoginSetsData->HasKey(kLoginSets)) mLoginSetsData->SetValue(kLoginSets, fw::Dictionary());
    fw::Dictionary sets = mLoginSetsData->Value(kLoginSets).DictionaryValue();

    fw::Dictionary record;
    if (sets.HasKey(name)) {
      record = sets.Value(name).DictionaryValue();
    } else {
      // A new record takes its trigger from the set's own row, when that row shows 1 to 6.
      fw::ui::ListBox* list = lb_Sets();
      for (int64_t r = 0; r < list->RowCount(); ++r) {
        if (!fw::EqualsIgnoreCase(list->CellTextAt(r, 0), name)) continue;
        std::optional<fw::Variant> tag = list->CellTagAt(r, 1);
        if (tag && tag->IsInteger()) {
          int64_t index = tag->Int64Value();
          if (index >= 1 && index <= 6) record.SetValue(kTriggerIndex, index);
        }
        break;
      }
    }

    if (record.HasKey(kTriggerIndex)) {
      try {
        fw::Dictionary params = GetTriggerParameters(name, record.Value(kTriggerIndex).Int64Value());
        if (params.KeyCount() > 0)
          record.SetValue(kTriggerParams, params);
        else if (record.HasKey(kTriggerParams))
          record.Remove(kTriggerParams);
      } catch (const std::exception& e) {
        fw::SystemLog("Erreur lors de la récupération des paramètres de déclencheur: " + fw::ExceptionMessage(e));
      }
    }

    fw::List items;
    fw::ui::ListBox* rows = ListBox1();
    for (int64_t r = 0; r < rows->RowCount(); ++r) {
      try {
        fw::Dictionary item;
        item.SetValue(kName, rows->CellTextAt(r, 0));
        std::optional<fw::Variant> tag = rows->RowTagAt(r);
        item.SetValue(kPath, tag ? *tag : fw::Variant());
        item.SetValue(kType, rows->CellTextAt(r, 1));
        item.SetValue(kDelay, DelayFromText(rows->CellTextAt(r, 2)));
        bool hide = false;
        try {
          hide = rows->CellCheckBoxValueAt(r, 3);
        } catch (const std::exception&) {
          hide = false;
        }
        item.SetValue(kHideWindow, hide);
        items.Add(item);
      } catch (const std::exception&) {
        // A row whose cells cannot be read is left out.
      }
    }
    record.SetValue(kItems, items);
    sets.SetValue(name, record);
  } catch (const std::exception& e) {
    fw::SystemLog("Erreur SaveCurrentSetItems: " + fw::ExceptionMessage(e));
  }
}

namespace {

// A stored value read as a Boolean: numbers by their value, text true only for "true"
// (any letter case), every other value false. Never fails, so that an odd flag in a
// hand-edited file cannot leave its row without the path that follows it.
bool AsBoolean(const fw::Variant& v) {
  if (v.IsBoolean()) return v.BooleanValue();
  if (v.IsNumber()) return v.DoubleValue() != 0;
  if (v.IsText()) return fw::EqualsIgnoreCase(v.StringValue(), "true");
  return false;
}

}  // namespace

void Window1::LoadSetItems(const std::string& setName) {
  fw::ui::ListBox* rows = ListBox1();
  rows->RemoveAllRows();
  if (!mLoginSetsData || !mLoginSetsData->HasKey(kLoginSets)) return;
  fw::Dictionary sets = mLoginSetsData->Value(kLoginSets).DictionaryValue();
  if (!sets.HasKey(setName)) return;
  fw::Dictionary record = sets.Value(setName).DictionaryValue();
  if (!record.HasKey(kItems)) return;
  fw::List items = record.Value(kItems).ListValue();
  for (int64_t i = 0; i < items.Count(); ++i) {
    try {
      fw::Variant element = items.At(i);
      if (!element.IsDictionary()) continue;
      fw::Dictionary item = element.DictionaryValue();
      if (!item.HasKey(kName)) continue;
      rows->AddRow(item.Value(kName).StringValue());
      int64_t row = rows->LastAddedRowIndex();
      if (item.HasKey(kType)) rows->SetCellTextAt(row, 1, item.Value(kType).StringValue());
      rows->SetCellTypeAt(row, 2, fw::ui::CellType::EditableText);
      rows->SetCellTextAt(row, 2, item.HasKey(kDelay) ? item.Value(kDelay).StringValue() : "0");
      rows->SetCellTypeAt(row, 3, fw::ui::CellType::CheckBox);
      rows->SetCellCheckBoxValueAt(row, 3, item.HasKey(kHideWindow) && AsBoolean(item.Value(kHideWindow)));
      if (item.HasKey(kPath)) {
        std::string path = item.Value(kPath).StringValue();
        rows->SetRowTagAt(row, path);
        try {
          fw::FolderItem file(UnescapePath(path));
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
    if (index == 2) {
      std::string ssid = GetWiFiSSIDForSet(setName);
      if (!ssid.empty()) result.SetValue("ssid", ssid);
    } else if (index == 4) {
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
