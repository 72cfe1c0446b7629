#pragma once
// The items list's rows as the sets they store: what storing the shown set reads from the
// list, and what a stored set's items become once shown and read back. The Save command's
// walk works on such copies instead of the list itself.
#include <vector>

#include "fw/ui/ListBox.h"
#include "store/SetModel.h"

namespace store {

// The items of the list's rows, top to bottom, as storing the shown set reads them. A row
// whose cells cannot be read is left out.
std::vector<SetItem> ItemsOfList(const fw::ui::ListBox& rows);

// A stored item as the items list shows it and storing reads it back: the row of an item
// read only in part has no delay (0), no check box (false) and no tag.
SetItem ItemAsListed(const ShownItem& shown);

}  // namespace store
