// The Wi-Fi name dialog: its form, its calling protocol, the name field's editing rules,
// OK and Cancel, and the cleaning of the name.
#include "triggers/Wnd_Inputbox.h"

#include "fw/Text.h"
#include "fw/ui/Dialogs.h"
#include "triggers/TriggersTexts.h"
#include "triggers/myLocationManager.h"

namespace texts = triggers::texts;

namespace {

// The code point that starts at `i` of a UTF-8 text and its length in bytes. A byte that
// starts no valid sequence counts as one character of one byte.
std::pair<char32_t, size_t> CodePointAt(const std::string& s, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char lead = byte(i);
  size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || i + length > s.size()) return {lead, 1};
  char32_t cp = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return {lead, 1};
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  return {cp, length};
}

// The first `count` characters of a UTF-8 text.
std::string FirstCharacters(const std::string& s, int64_t count) {
  size_t i = 0;
  for (int64_t n = 0; n < count && i < s.size(); ++n) i += CodePointAt(s, i).second;
  return s.substr(0, i);
}

}  // namespace

bool Wnd_Inputbox::Canceled = false;

Wnd_Inputbox::Wnd_Inputbox(fw::ui::Picture wifiIcon) : wifiIcon_(std::move(wifiIcon)) {
  Layout();
  CreateControls();
}

Wnd_Inputbox::~Wnd_Inputbox() = default;

void Wnd_Inputbox::Layout() {
  // No title of its own: task switchers and screen readers show the application's name.
  SetTitle("");
  SetSize(403, 140);
  SetMinimumSize(403, 140);
  SetMaximumSize(403, 140);
  SetType(4);  // plain box
  SetHasTitleBar(false);
  SetHasCloseButton(false);
  SetHasMinimizeButton(false);
  SetHasMaximizeButton(false);
  SetHasFullScreenButton(false);
  SetFullScreen(false);
  SetResizable(false);
  SetPlacement(fw::ui::WindowPlacement::MainScreen);
  SetHasBackgroundColor(false);
  SetVisible(true);
}

void Wnd_Inputbox::CreateControls() { _CreateControls0(); }

void Wnd_Inputbox::_CreateControls0() {
  // The network name.
  {
    auto* c = AddControl<fw::ui::TextField>("TextField1");
    c->SetBounds(107, 61, 276, 22);
    c->SetTabIndex(0);
    c->SetBackgroundColor(fw::ui::PaletteColor(fw::ui::PaletteRole::Base));
    c->SetTextColor(fw::ui::PaletteColor(fw::ui::PaletteRole::Text));
    c->TextChanged = [this, c] { TextField1_TextChanged(*c); };
    c->KeyDown = [this, c](const std::string& key) { return TextField1_KeyDown(*c, key); };
  }
  // OK: the default button, enabled by the first change of the name.
  {
    auto* c = AddControl<fw::ui::PushButton>("Button1");
    c->SetBounds(303, 100, 80, 20);
    c->SetTabIndex(1);
    c->SetCaption("OK");
    c->SetDefault(true);
    c->SetEnabled(false);
    c->Pressed = [this, c] { Button1_Pressed(*c); };
  }
  // Cancel: the cancel button.
  {
    auto* c = AddControl<fw::ui::PushButton>("Button2");
    c->SetBounds(211, 100, 80, 20);
    c->SetTabIndex(2);
    c->SetCaption(texts::kDialogCancel.Pick(true));
    c->SetCancel(true);
    c->Pressed = [this, c] { Button2_Pressed(*c); };
  }
  // The prompt.
  {
    auto* c = AddControl<fw::ui::Label>("Label1");
    c->SetBounds(107, 20, 276, 40);
    c->SetMultiline(true);
    c->SetSelectable(false);
    c->SetTextColor(fw::ui::PaletteColor(fw::ui::PaletteRole::WindowText));
    c->SetAllowFocus(false);
    c->Opening = [this, c] { Label1_Opening(*c); };
  }
  // Detects the current network's name.
  {
    auto* c = AddControl<fw::ui::BevelButton>("BevelButton_SSID");
    c->SetBounds(20, 38, 75, 64);
    c->SetTabIndex(3);
    c->SetCaption("");
    c->SetHasBackgroundColor(false);
    c->SetIcon(wifiIcon_);
    c->SetAllowFocus(true);
    c->Pressed = [this, c] { BevelButton_SSID_Pressed(*c); };
    c->MouseEnter = [this, c] { BevelButton_SSID_MouseEnter(*c); };
    c->MouseExit = [this, c] { BevelButton_SSID_MouseExit(*c); };
  }
}

void Wnd_Inputbox::Label1_Opening(fw::ui::Label& sender) { sender.SetFontSize(12); }

void Wnd_Inputbox::Event_Opening() {
  TextField1()->SetFocus();
  Canceled = false;
}

void Wnd_Inputbox::Init(const std::string& prompt) {
  Label1()->SetText(prompt);
  TextField1()->SetText("");
  EnteredValue.clear();
  Canceled = false;
}

void Wnd_Inputbox::SetInitialValue(const std::string& value) {
  TextField1()->SetText(value);
  TextField1()->SelectAll();
}

void Wnd_Inputbox::TextField1_TextChanged(fw::ui::TextField& sender) {
  if (!Button1()->Enabled()) Button1()->SetEnabled(true);
  std::string text = sender.Text();
  // Setting the text leaves the insertion point after the last character, nothing selected.
  if (fw::Length(text) > kMaxCharacters) sender.SetText(FirstCharacters(text, kMaxCharacters));
}

bool Wnd_Inputbox::TextField1_KeyDown(fw::ui::TextField&, const std::string& key) {
  if (key == "\r") {
    Button1()->Press();
    return true;
  }
  if (key == "\x1b") {
    Button2()->Press();
    return true;
  }
  return false;
}

void Wnd_Inputbox::Button1_Pressed(fw::ui::PushButton&) {
  std::string name = CleanSSID(TextField1()->Text());
  if (name.empty()) {
    fw::ui::MessageBox(texts::kSSIDEmpty.Pick(true));
    TextField1()->SetFocus();
    return;
  }
  TextField1()->SetText(name);
  EnteredValue = name;
  Canceled = false;
  Close();
}

void Wnd_Inputbox::Button2_Pressed(fw::ui::PushButton&) {
  EnteredValue.clear();
  Canceled = true;
  Close();
}

void Wnd_Inputbox::BevelButton_SSID_MouseEnter(fw::ui::BevelButton& sender) {
  sender.SetMouseCursor(fw::ui::MouseCursor::FingerPointer);
}

void Wnd_Inputbox::BevelButton_SSID_MouseExit(fw::ui::BevelButton& sender) {
  sender.SetMouseCursor(fw::ui::MouseCursor::StandardPointer);
}

std::string Wnd_Inputbox::CleanSSID(const std::string& value) {
  std::string result;
  size_t bytes = 0;
  for (size_t i = 0; i < value.size();) {
    auto [cp, length] = CodePointAt(value, i);
    std::string character = value.substr(i, length);
    i += length;
    if (cp < 32 || cp == 34 || cp == 92 || cp == 127) continue;
    if (bytes + length > kMaxBytes) break;
    result += character;
    bytes += length;
  }
  return result;
}
