// Stand-ins for the File menu's login-item commands until copying, moving and importing
// arrive: they change nothing and report that nothing was done.
#include "window/Window1.h"

bool Window1::CopySetToLoginItems() { return false; }

bool Window1::MoveSetToLoginItems() { return false; }

bool Window1::ImportSetFromLoginItems() { return false; }
