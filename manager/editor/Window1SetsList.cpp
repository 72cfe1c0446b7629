// The sets list: the selection (the set shown so far is stored, the newly selected one
// shown), renaming a set in place, and the trigger icons of column 1.
#include <string>
#include <vector>

#include "editor/EditorTexts.h"
#include "fw/SystemLog.h"
#include "fw/Text.h"
#include "fw/ui/Dialogs.h"
#include "lumarel/TriggerKind.h"
#include "store/SetModel.h"
#include "window/Window1.h"

namespace {

// The bundled picture of each trigger kind the menu can assign.
const char* TriggerPictureName(int64_t triggerIndex) {
  switch (triggerIndex) {
    case lumarel::kTriggerAlways: return "notrigger";
    case lumarel::kTriggerWiFi: return "wifi";
    case lumarel::kTriggerEthernet: return "rectangleconnectedtolinebelow";
    case lumarel::kTriggerGPS: return "gpslocation";
    case lumarel::kTriggerACPower: return "powercordfill";
    case lumarel::kTriggerBattery: return "battery100percentbolt";
    default: return nullptr;
  }
}

}  // namespace

void Window1::lb_Sets_SelectionChanged(fw::ui::ListBox& sender) {
  if (!lastSelectedSet.empty()) SaveCurrentSetItems(lastSelectedSet);
  int64_t selected = sender.SelectedRowIndex();
  if (selected < 0) {
    ListBox1()->RemoveAllRows();
    lastSelectedSet.clear();
    PopupMenuTrigger()->SetEnabled(false);
    return;
  }
  std::string name = sender.CellTextAt(selected, 0);
  LoadSetItems(name);
  lastSelectedSet = name;
  PopupMenuTrigger()->SetEnabled(true);
  // Row 0 runs the trigger menu's handler, which does nothing for it.
  PopupMenuTrigger()->SetSelectedRowIndex(0);
}

bool Window1::lb_Sets_CellPressed(fw::ui::ListBox& sender, int64_t row, int64_t column, int64_t, int64_t) {
  if (column == 0) {
    mOldSetName = sender.CellTextAt(row, 0);
    mLastClickedColumn = 0;
  } else {
    mLastClickedColumn = column;
  }
  return false;
}

bool Window1::lb_Sets_KeyDown(fw::ui::ListBox& sender, const std::string& key) {
  if (key != "\r") return false;
  int64_t selected = sender.SelectedRowIndex();
  if (selected >= 0) {
    mOldSetName = sender.CellTextAt(selected, 0);
    sender.EditCellAt(selected, 0);
  }
  return true;
}

void Window1::EditSelectedSetName() {
  fw::ui::ListBox* sets = lb_Sets();
  int64_t selected = sets->SelectedRowIndex();
  if (selected >= 0) sets->EditCellAt(selected, 0);
}

void Window1::lb_Sets_CellTextChanged(fw::ui::ListBox& sender, int64_t row, int64_t column) {
  if (column != 0) return;
  const std::string oldName = mOldSetName;
  const std::string newName = sender.CellTextAt(row, 0);
  fw::SystemLog("\u270F\uFE0F Changement de nom : '" + oldName + "' \u2192 '" + newName + "'");

  // Ignored: the row shows the old name again, so that it names the set's record.
  if (fw::Trim(newName).empty() || fw::EqualsIgnoreCase(oldName, newName)) {
    sender.SetCellTextAt(row, 0, oldName);
    return;
  }

  int64_t sameName = 0;
  for (int64_t r = 0; r < sender.RowCount(); ++r)
    if (fw::EqualsIgnoreCase(sender.CellTextAt(r, 0), newName)) ++sameName;
  if (sameName > 1) {
    fw::ui::MessageBox(editor::texts::kNameExists.Pick(State().LangFR, {newName}));
    sender.SetCellTextAt(row, 0, oldName);
    return;
  }

  store::SetModel sets = Sets();
  if (sets.HasSets()) {
    // The items list may hold edits of the renamed set that are not stored yet (removed or
    // moved items): they go into its record before the record changes its name, so that
    // the list shown under the new name keeps them.
    if (fw::EqualsIgnoreCase(lastSelectedSet, oldName) && sets.Has(oldName)) SaveCurrentSetItems(oldName);
    std::vector<std::string> listed;
    for (int64_t r = 0; r < sender.RowCount(); ++r) listed.push_back(sender.CellTextAt(r, 0));
    if (sets.RenameInListOrder(oldName, listed, size_t(row)))
      fw::SystemLog("\u2705 Données renommées dans mLoginSetsData avec préservation de l'ordre");
    else
      fw::SystemLog("\u274C Ancienne clé non trouvée : " + oldName);
  }

  LoadSetItems(newName);
  State().SavedChange = false;
  mOldSetName = newName;
  if (fw::EqualsIgnoreCase(lastSelectedSet, oldName)) lastSelectedSet = newName;
  UpdateSaveButtonState();
}

bool Window1::lb_Sets_PaintCellText(fw::ui::ListBox& sender, fw::ui::Graphics& g, int64_t row, int64_t column, int64_t,
                                    int64_t) {
  if (column != 1) return false;
  std::optional<fw::Variant> tag = sender.CellTagAt(row, 1);
  if (!tag) return true;
  const char* pictureName = TriggerPictureName(tag->Int64Value());
  if (!pictureName || !State().BundlePicture) return true;
  fw::ui::Picture picture = State().BundlePicture(pictureName);
  if (picture.IsNull()) return true;
  // On the selection the coloured icon would fade into the selection colour: it is drawn
  // in the colour the theme gives text on the selection.
  if (sender.SelectedRowIndex() == row)
    picture = picture.Tinted(fw::ui::PaletteColor(fw::ui::PaletteRole::HighlightedText), 16, 16);
  g.DrawPicture(picture, 4, (double(g.Height()) - 16) / 2, 16, 16, 0, 0, picture.Width(), picture.Height());
  return true;
}
