/*
 * Tells whether a modifier key is down at the moment of the call, not at the last event handled;
 * an override can replace the answer for the option key alone.
 */
#include "fw/ui/Keyboard.h"

#include <QGuiApplication>

namespace fw::ui {

static std::optional<bool> g_optionOverride;

static Qt::KeyboardModifiers Mods() {
  if (!QGuiApplication::instance()) return Qt::NoModifier;
  return QGuiApplication::queryKeyboardModifiers();
}

bool OptionKeyDown() {
  if (g_optionOverride) return *g_optionOverride;
  return Mods().testFlag(Qt::AltModifier);
}
bool ShiftKeyDown() { return Mods().testFlag(Qt::ShiftModifier); }
bool CommandKeyDown() { return Mods().testFlag(Qt::ControlModifier); }
void SetOptionKeyOverride(std::optional<bool> down) { g_optionOverride = down; }

}  // namespace fw::ui
