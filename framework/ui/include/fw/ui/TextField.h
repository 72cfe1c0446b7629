#pragma once
// TextField: one line of editable text.
// TextChanged fires for every change of the text: typing, pasting, and SetText when the
// new text differs (setting the text it already holds raises nothing). Changes by code
// raise it directly, before SetText returns; the user's raise it inside the guard.
// Return and Enter reach KeyDown before the window's default button: when KeyDown consumes
// them the default button is not pressed.
#include <memory>
#include <string>

#include "fw/ui/Control.h"
#include "fw/ui/Event.h"
#include "fw/ui/Label.h"
#include "fw/ui/Types.h"

class QLineEdit;

namespace fw::ui {

class TextField : public Control {
 public:
  TextField(Window& owner, const std::string& name);
  ~TextField() override;
  std::string Text() const;
  void SetText(const std::string& text);
  std::string Hint() const { return hint_; }
  void SetHint(const std::string& hint);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool r);
  bool Password() const { return password_; }
  void SetPassword(bool p);
  TextAlignment Alignment() const { return alignment_; }
  void SetTextAlignment(TextAlignment a);
  Color TextColor() const { return textColor_; }
  void SetTextColor(Color c);
  Color BackgroundColor() const { return background_; }
  void SetBackgroundColor(Color c);
  int64_t MaximumCharactersAllowed() const { return maxChars_; }
  void SetMaximumCharactersAllowed(int64_t n);  // 0: no limit
  void SelectAll();

  Event<void()> TextChanged;
  // Keys while the field has the focus (text as KeyTextFromQt); KeyDown True consumes it.
  Event<bool(const std::string& key)> KeyDown;
  Event<void(const std::string& key)> KeyUp;

  QLineEdit* QtLineEdit() const;

 protected:
  void Detach() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string hint_;
  bool readOnly_ = false, password_ = false;
  TextAlignment alignment_ = TextAlignment::Default;
  Color textColor_ = Color::Black(), background_ = Color::White();
  int64_t maxChars_ = 0;
};

}  // namespace fw::ui
