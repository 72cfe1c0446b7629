// The sets list's selection: the set shown so far is stored, the newly selected one shown.
#include "window/Window1.h"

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
