#pragma once
// The items list's rows as the sets they store: what storing the shown set reads from the
// list, and what a stored set's items become once shown and read back. The items list and
// the Save command's walk, which works on copies of the lists, store and show a set through
// these same functions.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fw/ui/ListBox.h"
#include "store/SetModel.h"

class Window1;

namespace store {

// fw::Trim(text), without a detour for plain ASCII text that has nothing to trim (the Save
// command trims every set name and delay text several times).
std::string Trimmed(const std::string& text);

// The items of the list's rows, top to bottom, as storing the shown set reads them. A row
// whose cells cannot be read is left out.
std::vector<SetItem> ItemsOfList(const fw::ui::ListBox& rows);

// A stored item as a row of the items list: the item storing reads back from the row, and
// the text of its delay cell. A row of an item read only in part (see ShownItem) has no
// delay cell (nothing here), no check box and no tag: it reads back with delay 0, False and
// no path.
struct ListedItem {
  SetItem item;
  std::optional<std::string> delayText;
};
// The set's stored items as the items list shows them, in order.
std::vector<ListedItem> ListedItems(const SetModel& model, const std::string& setName);

// The set that storing the shown set stores into: `setName`, else the set of the sets
// list's selected row (`selectedRow`, -1 when none); nothing when there is none or its name
// is blank.
std::optional<std::string> SetToStore(const fw::ui::ListBox& sets, const std::string& setName, int64_t selectedRow);
// The first row of the sets list whose name equals `name` ignoring letter case; -1 when none.
int64_t FirstRowNamed(const fw::ui::ListBox& sets, const std::string& name);

// Stores `items` as the set's items, as storing the shown set does: a set stored for the
// first time takes the trigger of its row in the sets list (`row`, see FirstRowNamed) when
// that row's tag is an integer, and the set's trigger parameters are rebuilt from its index.
// With no items (nullptr) the set keeps the items it holds and only its parameters are
// rebuilt, as storing it again with those very items would. A failure is logged and
// changes nothing more; returns whether it stored.
bool StoreSetItems(class Window1& window, const std::string& name, int64_t row, const std::vector<SetItem>* items);

}  // namespace store
