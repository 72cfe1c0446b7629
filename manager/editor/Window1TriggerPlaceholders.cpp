// Stand-ins for the trigger menu's and the sets list's double-press handlers until the
// trigger assignment arrives: they do nothing.
#include "window/Window1.h"

void Window1::PopupMenuTrigger_SelectionChanged(fw::ui::PopupMenu&, const std::string&) {}

void Window1::lb_Sets_DoublePressed(fw::ui::ListBox&) {}

void Window1::EditWiFiSettings(const std::string&) {}

void Window1::EditGPSSettings(const std::string&) {}

bool Window1::ConfigureTriggerBeforeAdd(const std::string&, int64_t) { return true; }
