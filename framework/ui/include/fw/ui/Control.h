#pragma once
// Control: the base of every control placed on a Window.
//
// How a window builds its controls (see Window.h): in its constructor it calls
// AddControl<Kind>("Name") for each control, in creation order; that creates the control
// on the window's content area and registers it under its name. Then it sets the control's
// fixed properties (bounds, texts, flags) and connects each handled event to a method named
// Name_Event. The controls' Opening events run, in creation order, when the window opens,
// before the window's own opening.
#include <cstdint>
#include <string>

#include "fw/ui/Event.h"
#include "fw/ui/Types.h"

class QRect;
class QWidget;

namespace fw::ui {

class Window;

// The size that the framework's font sizes call the system's (the desktop's font).
inline constexpr double kSystemFontSize = 13;

class Control {
 public:
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& Name() const { return name_; }
  Window& Owner() const { return owner_; }

  // Position and size in points from the top-left of the window's content area.
  int64_t Left() const { return left_; }
  int64_t Top() const { return top_; }
  int64_t Width() const { return width_; }
  int64_t Height() const { return height_; }
  void SetLeft(int64_t v);
  void SetTop(int64_t v);
  void SetWidth(int64_t v);
  void SetHeight(int64_t v);
  void SetBounds(int64_t left, int64_t top, int64_t width, int64_t height);

  // The control's own flags (not those inherited from a hidden or disabled window).
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  const std::string& Tooltip() const { return tooltip_; }
  void SetTooltip(const std::string& text);

  // Font style; a size of 0 is the system size. A size is relative to the system size of
  // kSystemFontSize points, which is the desktop's font: an 11-point label is 11/13 of it,
  // and follows it when the desktop's font changes.
  bool Bold() const { return bold_; }
  void SetBold(bool b);
  bool Italic() const { return italic_; }
  void SetItalic(bool b);
  bool Underline() const { return underline_; }
  void SetUnderline(bool b);
  double FontSize() const { return fontSize_; }
  void SetFontSize(double points);

  // Keyboard focus: whether the control takes it (focus policy), its place in the tab order
  // (ascending; applied when the window opens), and moving the focus to it.
  bool AllowFocus() const { return allowFocus_; }
  void SetAllowFocus(bool allow);
  int64_t TabIndex() const { return tabIndex_; }
  void SetTabIndex(int64_t index) { tabIndex_ = index; }
  void SetFocus();
  bool HasFocus() const;

  MouseCursor Cursor() const { return cursor_; }
  void SetMouseCursor(MouseCursor cursor);

  // Raised once when the window opens, before the window's own opening.
  Event<void()> Opening;

  // Whether the control's text shows whole, in its current font, in its bounds scaled by
  // `scale` (see Window::LayoutScale). A control without text always fits.
  virtual bool TextFits(double scale) const {
    (void)scale;
    return true;
  }

  // The Qt widget behind the control (tests and platform code only).
  QWidget* QtWidget() const { return widget_; }

 protected:
  Control(Window& owner, std::string name);
  // Subclasses create their widget in their constructor and hand it over here: it is put on
  // the window's content area with the default geometry and flags.
  void Attach(QWidget* widget);
  void ApplyFont();
  // Subclasses call it when their text changes: the window may have to grow to show it.
  void TextChanged();
  // The control's bounds on screen at `scale`.
  QRect ScaledBounds(double scale) const;
  // Called by the window before it deletes the widgets: subclasses drop back-pointers
  // their Qt objects hold.
  virtual void Detach() {}

 private:
  friend class Window;
  Window& owner_;
  std::string name_;
  QWidget* widget_ = nullptr;
  int64_t left_ = 0, top_ = 0, width_ = 80, height_ = 22;
  bool enabled_ = true, visible_ = true;
  std::string tooltip_;
  bool bold_ = false, italic_ = false, underline_ = false;
  double fontSize_ = 0;
  bool allowFocus_ = true;
  int64_t tabIndex_ = 0;
  MouseCursor cursor_ = MouseCursor::StandardPointer;
};

// Maps a Qt key press to the framework's key text: Return "\r" (13), Enter "\x03",
// Tab "\t", Backspace "\b" (8), Escape "\x1b", Delete "\x7f", arrows left/right/up/down
// 28/29/30/31, the Alt (Option) key "\x12" (18); otherwise the typed text.
std::string KeyTextFromQt(int qtKey, const std::string& typedText);

}  // namespace fw::ui
