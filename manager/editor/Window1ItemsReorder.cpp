// Moving an item of the shown set to another place with the Option key (Alt here): press on
// the item with the key held, drag, release over the row where it goes.
#include <string>

#include "fw/Variant.h"
#include "fw/ui/Keyboard.h"
#include "window/Window1.h"

namespace {

// A copy of one items-list row: its texts, check box, tag and picture.
fw::Dictionary RowSnapshot(fw::ui::ListBox& items, int64_t row) {
  fw::Dictionary snapshot;
  snapshot.SetValue("text0", items.CellTextAt(row, 0));
  snapshot.SetValue("text1", items.CellTextAt(row, 1));
  snapshot.SetValue("text2", items.CellTextAt(row, 2));
  snapshot.SetValue("checkBox3", items.CellCheckBoxValueAt(row, 3));
  std::optional<fw::Variant> tag = items.RowTagAt(row);
  // A row without a tag is stored as a nil Variant, so that MoveListBoxRow can tell by IsNil
  // whether to set a tag on the copy or clear it.
  snapshot.SetValue("rowTag", tag ? *tag : fw::Variant());
  return snapshot;
}

void EnableMenuItem(fw::ui::MenuItem* item) {
  if (item) item->SetEnabled(true);
}

}  // namespace

// A move starts only with Option held and the press on a real row: with 3 rows, -1 and 3 are both
// refused. The row index kept here is what the drag, release and key handlers test.
bool Window1::ListBox1_MouseDown(fw::ui::ListBox& sender, int64_t x, int64_t y) {
  if (!fw::ui::OptionKeyDown()) return false;
  int64_t row = sender.RowFromXY(x, y);
  if (row < 0 || row >= sender.RowCount()) return false;
  mDraggedRowIndex = row;
  mDraggedRowData = RowSnapshot(sender, row);
  return true;
}

void Window1::ListBox1_MouseDrag(fw::ui::ListBox& sender, int64_t, int64_t) {
  if (mDraggedRowIndex < 0) return;
  if (fw::ui::OptionKeyDown()) {
    sender.SetMouseCursor(fw::ui::MouseCursor::FingerPointer);
    return;
  }
  // Letting go of the key during the drag cancels the move, and the later MouseUp then finds -1
  // and returns.
  ResetDragState();
  sender.SetMouseCursor(fw::ui::MouseCursor::StandardPointer);
}

void Window1::ListBox1_MouseUp(fw::ui::ListBox& sender, int64_t x, int64_t y) {
  if (mDraggedRowIndex < 0) return;
  if (fw::ui::OptionKeyDown()) {
    int64_t target = sender.RowFromXY(x, y);
    // Releasing over the row's own place or above row 0 moves nothing, so the set is not marked as
    // changed.
    if (target >= 0 && target != mDraggedRowIndex) {
      MoveListBoxRow(mDraggedRowIndex, target);
      State().SavedChange = false;
      Btn_SaveItems()->SetEnabled(true);
      EnableMenuItem(SaveSetItem());
    }
  }
  ResetDragState();
  sender.SetMouseCursor(fw::ui::MouseCursor::StandardPointer);
}

void Window1::ListBox1_KeyUp(fw::ui::ListBox& sender, const std::string& key) {
  if (key != "\x12" || mDraggedRowIndex < 0) return;
  ResetDragState();
  sender.SetMouseCursor(fw::ui::MouseCursor::StandardPointer);
}

// The row is moved by inserting a copy and then deleting the original, so the list is one row
// longer in between.
void Window1::MoveListBoxRow(int64_t from, int64_t to) {
  fw::ui::ListBox& items = *ListBox1();
  const int64_t count = items.RowCount();
  if (from < 0 || from >= count || to < 0 || to >= count || from == to) return;
  fw::Dictionary snapshot = RowSnapshot(items, from);
  fw::ui::Picture picture = items.RowImageAt(from);
  // Moving B down in A B C D from 1 to 3 inserts at 4, giving A B C D B, and deleting row 1 leaves
  // A C D B. Moving D up from 3 to 1 inserts at 1, which pushes the original to 4, the row
  // deleted.
  const int64_t at = from < to ? to + 1 : to;
  items.AddRowAt(at, snapshot.Value("text0").StringValue());
  items.SetCellTextAt(at, 1, snapshot.Value("text1").StringValue());
  items.SetCellTypeAt(at, 2, fw::ui::CellType::EditableText);
  items.SetCellTextAt(at, 2, snapshot.Value("text2").StringValue());
  items.SetCellTypeAt(at, 3, fw::ui::CellType::CheckBox);
  items.SetCellCheckBoxValueAt(at, 3, snapshot.Value("checkBox3").BooleanValue());
  fw::Variant tag = snapshot.Value("rowTag");
  if (tag.IsNil())
    items.ClearRowTagAt(at);
  else
    items.SetRowTagAt(at, tag);
  items.SetRowImageAt(at, picture);
  items.RemoveRowAt(from < to ? from : from + 1);
  // In both directions the moved row now stands at the target index.
  items.SetSelectedRowIndex(to);
}

void Window1::ResetDragState() {
  mDraggedRowIndex = -1;
  mDraggedRowData.reset();
}

void Window1::MouseDrag(int64_t, int64_t) {
  if (mDraggedRowIndex >= 0) SetMouseCursor(fw::ui::MouseCursor::FingerPointer);
}
