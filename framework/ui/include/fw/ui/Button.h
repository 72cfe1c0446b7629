#pragma once
// PushButton and BevelButton: a caption or an icon and a Pressed event.
// Press() runs the Pressed handler by code, even where a click would be ignored (disabled
// or hidden button); the handler's exception reaches the caller of Press. A click by the
// user raises Pressed inside fw::Application::Guard.
#include <cstdint>
#include <memory>
#include <string>

#include "fw/ui/Control.h"
#include "fw/ui/Event.h"
#include "fw/ui/Picture.h"
#include "fw/ui/Types.h"

class QAbstractButton;

namespace fw::ui {

class ButtonBase : public Control {
 public:
  ~ButtonBase() override;
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);  // "&" marks a mnemonic
  const Picture& Icon() const { return icon_; }
  void SetIcon(const Picture& icon);  // null removes it

  // Runs the Pressed handler, whatever the button's state.
  void Press();
  Event<void()> Pressed;
  // Mouse entering and leaving the button.
  Event<void()> MouseEnter;
  Event<void()> MouseExit;

  QAbstractButton* QtButton() const;

  bool TextFits(double scale) const override;

 protected:
  ButtonBase(Window& owner, const std::string& name);
  void AttachButton(QAbstractButton* button);
  void Detach() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string caption_;
  Picture icon_;
};

class PushButton : public ButtonBase {
 public:
  PushButton(Window& owner, const std::string& name);
  // The window's default button (Return presses it, unless another button has the keyboard
  // focus: Return and Enter press the focused button, as Space does) / cancel button (Escape
  // and Ctrl+W press it).
  bool Default() const { return default_; }
  void SetDefault(bool d);
  bool Cancel() const { return cancel_; }
  void SetCancel(bool c);

 private:
  bool default_ = false, cancel_ = false;
};

// A small square button with a short caption (one character) or an icon.
class BevelButton : public ButtonBase {
 public:
  enum class CaptionAlignment { Flush = 0, Left = 1, Right = 2, Center = 3 };
  BevelButton(Window& owner, const std::string& name);
  CaptionAlignment Alignment() const { return alignment_; }
  void SetCaptionAlignment(CaptionAlignment a);
  // Colours are kept; drawn only when HasBackgroundColor is set.
  Color BackgroundColor() const { return background_; }
  void SetBackgroundColor(Color c) { background_ = c; }
  Color TextColor() const { return textColor_; }
  void SetTextColor(Color c) { textColor_ = c; }
  bool HasBackgroundColor() const { return hasBackground_; }
  void SetHasBackgroundColor(bool b) { hasBackground_ = b; }

 private:
  CaptionAlignment alignment_ = CaptionAlignment::Center;
  Color background_ = Color::Black(), textColor_ = Color::Black();
  bool hasBackground_ = false;
};

}  // namespace fw::ui
