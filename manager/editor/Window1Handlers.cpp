// Handlers of the items list, the sets list and the set and item buttons. Each is
// connected when the controls are created; the ones below do nothing yet.
#include "store/SetModel.h"
#include "window/Window1.h"

// ---- Items list ----
bool Window1::ListBox1_CellPressed(fw::ui::ListBox&, int64_t, int64_t, int64_t, int64_t) { return false; }
// The items list opens before the window: it starts the model with an empty set
// dictionary. (Accepting dropped files comes with adding items.)
void Window1::ListBox1_Opening(fw::ui::ListBox&) {
  Sets().Reset();
  Sets().ReplaceSets(fw::Dictionary());
}
void Window1::ListBox1_DropObject(fw::ui::ListBox&, const fw::ui::DragItem&, fw::ui::DragAction) {}
void Window1::ListBox1_DoublePressed(fw::ui::ListBox&) {}
void Window1::ListBox1_CellAction(fw::ui::ListBox&, int64_t, int64_t) {}
bool Window1::ListBox1_PaintCellBackground(fw::ui::ListBox&, fw::ui::Graphics&, int64_t, int64_t) { return false; }
void Window1::ListBox1_CellTextChanged(fw::ui::ListBox&, int64_t, int64_t) {}
void Window1::ListBox1_SelectionChanged(fw::ui::ListBox&) {}
bool Window1::ListBox1_MouseDown(fw::ui::ListBox&, int64_t, int64_t) { return false; }
bool Window1::ListBox1_DragEnter(fw::ui::ListBox&, const fw::ui::DragItem&, fw::ui::DragAction) { return false; }
void Window1::ListBox1_MouseUp(fw::ui::ListBox&, int64_t, int64_t) {}
void Window1::ListBox1_MouseDrag(fw::ui::ListBox&, int64_t, int64_t) {}
bool Window1::ListBox1_KeyDown(fw::ui::ListBox&, const std::string&) { return false; }
void Window1::ListBox1_KeyUp(fw::ui::ListBox&, const std::string&) {}

// ---- Item buttons ----
void Window1::BevelButton1_Pressed(fw::ui::BevelButton&) {}
void Window1::BevelButton2_Pressed(fw::ui::BevelButton&) {}

// ---- Sets list ----
void Window1::lb_Sets_CellTextChanged(fw::ui::ListBox&, int64_t, int64_t) {}
bool Window1::lb_Sets_PaintCellText(fw::ui::ListBox&, fw::ui::Graphics&, int64_t, int64_t, int64_t, int64_t) {
  return false;
}
bool Window1::lb_Sets_CellPressed(fw::ui::ListBox&, int64_t, int64_t, int64_t, int64_t) { return false; }
bool Window1::lb_Sets_KeyDown(fw::ui::ListBox&, const std::string&) { return false; }

// ---- Set buttons ----
void Window1::btn_AddNewLoginSet_Pressed(fw::ui::BevelButton&) {}
void Window1::btn_RmvLoginSet_Pressed(fw::ui::BevelButton&) {}
