#pragma once
// Label: static text.
#include <cstdint>
#include <memory>
#include <string>

#include "fw/ui/Control.h"
#include "fw/ui/Event.h"
#include "fw/ui/Types.h"

class QLabel;

namespace fw::ui {

enum class TextAlignment { Default = 0, Left = 1, Center = 2, Right = 3 };

class Label : public Control {
 public:
  Label(Window& owner, const std::string& name);
  // The text as set; line endings may be "\n", "\r" or "\r\n".
  const std::string& Text() const { return text_; }
  void SetText(const std::string& text);
  bool Multiline() const { return multiline_; }
  void SetMultiline(bool m);  // wraps and shows line endings; single line otherwise
  Color TextColor() const { return textColor_; }
  void SetTextColor(Color c);
  TextAlignment Alignment() const { return alignment_; }
  void SetTextAlignment(TextAlignment a);
  bool Selectable() const { return selectable_; }
  void SetSelectable(bool s);

  QLabel* QtLabel() const;

  bool TextFits(double scale) const override;

  // The user's mouse on the label: a button pressed at (x, y) in points from the label's
  // top-left corner (True claims the press), and the pointer entering and leaving it.
  Event<bool(int64_t x, int64_t y)> MouseDown;
  Event<void()> MouseEnter;
  Event<void()> MouseExit;
  // A key pressed while the label has the keyboard focus (a label takes it only after
  // SetAllowFocus(true), and then shows it with a frame); True claims the key.
  Event<bool(const std::string& key)> KeyDown;

 protected:
  void Detach() override;

 private:
  struct Mouse;
  std::shared_ptr<Mouse> mouse_;
  std::string text_;
  bool multiline_ = false, selectable_ = false;
  Color textColor_ = Color::Black();
  TextAlignment alignment_ = TextAlignment::Default;
};

}  // namespace fw::ui
