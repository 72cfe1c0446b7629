#pragma once
// Keyboard state read at the moment of the call (not the state of a recorded event).
#include <optional>

namespace fw::ui {

// The Option key (Alt on Linux) is held now.
bool OptionKeyDown();
bool ShiftKeyDown();
// The Command key (Ctrl on Linux).
bool CommandKeyDown();

// Tests: forces OptionKeyDown's answer (nullopt goes back to the real keyboard).
void SetOptionKeyOverride(std::optional<bool> down);

}  // namespace fw::ui
