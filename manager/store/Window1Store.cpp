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

// An item is added only once its row has been read to the end, so the result can be shorter than
// the list and an item's position need not be its row number. The path comes from the row tag, not
// from a cell; a row without a tag gives an empty Variant.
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
      // An unreadable check box costs only the flag, not the whole row. LoadSetItems sets up no
      // check box in column 3 for an item without a delay text.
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

// Turns a set's stored items into what the items list shows, for both LoadSetItems and the save
// walk, so the two agree on the rows.
std::vector<ListedItem> ListedItems(const SetModel& model, const std::string& setName) {
  std::vector<ShownItem> shown = model.Items(setName);
  std::vector<ListedItem> listed;
  listed.reserve(shown.size());
  for (ShownItem& item : shown) {
    ListedItem row;
    row.item.name = std::move(item.name);
    row.item.type = item.type.value_or("");
    // The delay decides how far an item is taken over: without one, the path and the hide flag
    // keep their defaults even if the model gave them, and delayText stays empty, which tells
    // LoadSetItems to stop after the type.
    if (item.delay) {
      row.item.delay = DelayFromText(*item.delay);
      row.item.hideWindow = item.hideWindow.value_or(false);
      if (item.path) row.item.path = *item.path;
      // Moved last, since the number above is parsed from the same text. The text is kept beside
      // the number because the delay cell shows it and the Save command validates it.
      row.delayText = std::move(item.delay);
    }
    listed.push_back(std::move(row));
  }
  return listed;
}

namespace {

// The range from tab to carriage return is codes 9 to 13, so it also takes in line feed, vertical
// tab and form feed.
bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::string Trimmed(const std::string& text) {
  // Text with plain ASCII at both ends skips fw::Trim: "15" is returned at once, " 15" is not. A
  // byte of 0x80 or more may belong to a multi-byte space, so it takes the full path; the casts
  // are needed because char may be signed. The empty test must come first, as front and back need
  // a character.
  if (text.empty() || (static_cast<unsigned char>(text.front()) < 0x80 && !IsAsciiSpace(text.front()) &&
                       static_cast<unsigned char>(text.back()) < 0x80 && !IsAsciiSpace(text.back())))
    return text;
  return fw::Trim(text);
}

// A given name wins over the selection; an empty one means the selected row's name. Nothing is
// returned when there is neither, or when the name is blank. The name comes back untrimmed, so it
// still matches the list's text.
std::optional<std::string> SetToStore(const fw::ui::ListBox& sets, const std::string& setName, int64_t selectedRow) {
  if (setName.empty() && selectedRow < 0) return std::nullopt;
  std::string name = setName.empty() ? sets.CellTextAt(selectedRow, 0) : setName;
  if (Trimmed(name).empty()) return std::nullopt;
  return name;
}

// With "Home" in row 1 and "home" in row 3, either name gives 1; -1 means no row matches.
int64_t FirstRowNamed(const fw::ui::ListBox& sets, const std::string& name) {
  for (int64_t r = 0; r < sets.RowCount(); ++r)
    if (fw::EqualsIgnoreCase(sets.CellTextAt(r, 0), name)) return r;
  return -1;
}

// Null items means that only the trigger parameters are rebuilt, and row is then not used. A
// standard exception is logged and becomes false, which the save walk uses to avoid remembering
// the items as stored.
bool StoreSetItems(class Window1& window, const std::string& name, int64_t row, const std::vector<SetItem>* items) {
  try {
    // The model calls back into the window here, and GetTriggerParameters reads the set's stored
    // SSID or coordinates through the model again.
    auto params = [&](const fw::Variant& index) { return window.GetTriggerParameters(name, index); };
    if (!items) {
      window.Sets().RebuildTriggerParams(name, params);
      return true;
    }
    // Stays empty when the set has no row or its tag in column 1 is not an integer. The loader
    // puts each set's trigger index in that tag.
    std::optional<int64_t> rowTrigger;
    if (row >= 0) {
      std::optional<fw::Variant> tag = window.lb_Sets()->CellTagAt(row, 1);
      if (tag && tag->IsInteger()) rowTrigger = tag->Int64Value();
    }
    window.Sets().StoreItems(name, *items, rowTrigger, params);
    return true;
  } catch (const std::exception& e) {
    fw::SystemLog("Erreur SaveCurrentSetItems: " + fw::ExceptionMessage(e));
    return false;
  }
}

}  // namespace store

void Window1::SaveCurrentSetItems(const std::string& setName) {
  const fw::ui::ListBox& sets = *lb_Sets();
  std::optional<std::string> name = SetToStore(sets, setName, sets.SelectedRowIndex());
  if (!name) return;
  std::vector<SetItem> items = ItemsOfList(*ListBox1());
  StoreSetItems(*this, *name, FirstRowNamed(sets, *name), &items);
}

void Window1::LoadSetItems(const std::string& setName) {
  fw::ui::ListBox* rows = ListBox1();
  // The rows are drawn once, when all are there.
  rows->SuspendRepaint();
  // The destructor resumes drawing however the function is left, including by an exception from
  // reading the items.
  struct Resume {
    fw::ui::ListBox* rows;
    ~Resume() { rows->ResumeRepaint(); }
  } resume{rows};
  rows->RemoveAllRows();
  for (const ListedItem& listed : ListedItems(Sets(), setName)) {
    const SetItem& item = listed.item;
    try {
      rows->AddRow(item.name);
      int64_t row = rows->LastAddedRowIndex();
      rows->SetCellTextAt(row, 1, item.type);
      if (!listed.delayText) continue;  // the item could be read no further
      rows->SetCellTypeAt(row, 2, fw::ui::CellType::EditableText);
      rows->SetCellTextAt(row, 2, *listed.delayText);
      rows->SetCellTypeAt(row, 3, fw::ui::CellType::CheckBox);
      rows->SetCellCheckBoxValueAt(row, 3, item.hideWindow);
      // The tag is what ItemsOfList later reads back as the path, so it is set before the icon
      // lookup, whose failure then costs only the picture. It keeps the stored, escaped form;
      // unescaping serves the file lookup alone.
      if (item.path.IsText()) {
        rows->SetRowTagAt(row, item.path);
        try {
          fw::FolderItem file(lumarel::UnescapePath(item.path.StringValue()));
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

// Gives an empty dictionary for any trigger other than WiFi and GPS, for an index that cannot be
// read as an integer, and for an empty SSID. Latitude and longitude are copied independently, so
// one can be present without the other.
fw::Dictionary Window1::GetTriggerParameters(const std::string& setName, const fw::Variant& triggerIndex) {
  fw::Dictionary result;
  try {
    int64_t index = triggerIndex.Int64Value();
    if (index == lumarel::kTriggerWiFi) {
      std::string ssid = GetWiFiSSIDForSet(setName);
      if (!ssid.empty()) result.SetValue(kSsid, ssid);
    } else if (index == lumarel::kTriggerGPS) {
      std::optional<fw::Dictionary> coords = GetGPSCoordsForSet(setName);
      if (coords && coords->KeyCount() > 0) {
        if (coords->HasKey(kLatitude)) result.SetValue(kLatitude, coords->Value(kLatitude));
        if (coords->HasKey(kLongitude)) result.SetValue(kLongitude, coords->Value(kLongitude));
      }
    }
  } catch (const std::exception&) {
    // What was built so far is the result.
  }
  return result;
}

// Each call makes a new model over the same mLoginSetsData, so callers can use a temporary one for
// a single operation.
store::SetModel Window1::Sets() { return store::SetModel(mLoginSetsData); }
