// Stand-ins for the window's opening and the Save command until their own sources arrive:
// the window opens with its fixed properties only, and saving does nothing.
#include "editor/Window1.h"

void Window1::Event_Opening() {}

void Window1::SaveConfiguration() {}
