#pragma once
// The mouse settings the controls follow.

namespace fw::ui {

// The longest time in milliseconds between two presses that makes them one double press
// (and after which a press on a selected list cell starts editing it): the desktop's setting.
int DoubleClickInterval();

// Tests: sets the double-press time for the whole program while it lives, so that a test
// waits a few milliseconds between two single presses instead of the desktop's time.
class ScopedDoubleClickInterval {
 public:
  explicit ScopedDoubleClickInterval(int milliseconds);
  ~ScopedDoubleClickInterval();
  ScopedDoubleClickInterval(const ScopedDoubleClickInterval&) = delete;
  ScopedDoubleClickInterval& operator=(const ScopedDoubleClickInterval&) = delete;

 private:
  int previous_;
};

}  // namespace fw::ui
