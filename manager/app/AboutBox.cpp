/*
 * Builds the about window and opens the maker's web site from its link. The constructor sets the
 * window's properties, then adds the controls by name and attaches lambdas to their events, each
 * passing its label to the matching handler. MakeLabel gives every label the same plain look; the
 * Opening handlers then set the bold, sizes, link colour and underline, and fill in the running
 * version. A mouse press and an accepted key on the link both end in OpenWebSite.
 */
#include "app/AboutBox.h"

#include <string>

#include "app/AppTexts.h"
#include "app/BuildSettings.h"
#include "app/Pictures.h"
#include "fw/Application.h"
#include "fw/ui/Dialogs.h"
#include "platform/Service.h"
#include "platform/UrlOpener.h"

using namespace app;

void app::OpenWebSite() {
  if (!platform::Get<platform::UrlOpener>().OpenUrl(WebSiteURL))
    fw::ui::MessageBox(std::string(texts::kSiteNotOpened) + WebSiteURL);
}

namespace {

// The label's fixed properties: system font at the default size, the theme's text colour, not
// selectable.
fw::ui::Label* MakeLabel(class AboutBox& box, const char* name, int64_t left, int64_t top, int64_t width,
                         int64_t height, std::string_view text, fw::ui::TextAlignment alignment, int64_t tabIndex) {
  // The header's accessors look the control up by this name, so the two spellings must stay the
  // same.
  auto* l = box.AddControl<fw::ui::Label>(name);
  l->SetBounds(left, top, width, height);
  l->SetText(std::string(text));
  l->SetTextAlignment(alignment);
  l->SetBold(false);
  l->SetItalic(false);
  l->SetUnderline(false);
  l->SetTextColor(fw::ui::PaletteColor(fw::ui::PaletteRole::WindowText));
  l->SetSelectable(false);
  l->SetEnabled(true);
  l->SetVisible(true);
  l->SetTabIndex(tabIndex);
  return l;
}

}  // namespace

AboutBox::AboutBox() {
  Layout();
  CreateControls();
}

void AboutBox::Layout() {
  // The controls are placed for this fixed size: the widest labels span 20 to 265 of 285, and the
  // last one ends at 220 of 240, which leaves a margin of 20.
  SetSize(285, 240);
  SetMinimumSize(64, 64);
  SetMaximumSize(32000, 32000);
  SetTitle("");  // shows the application's name
  SetHasTitleBar(true);
  SetHasCloseButton(true);
  SetHasMinimizeButton(false);
  SetHasMaximizeButton(false);
  SetHasFullScreenButton(false);
  SetResizable(false);
  SetFullScreen(false);
  SetVisible(true);
  SetType(0);
  SetPlacement(fw::ui::WindowPlacement::MainScreen);
  SetBackgroundColor(fw::ui::PaletteColor(fw::ui::PaletteRole::Window));
  SetHasBackgroundColor(false);
  SetClosesOnKeys(true);  // Escape and Ctrl+W close it
}

void AboutBox::CreateControls() { _CreateControls0(); }

void AboutBox::_CreateControls0() {
  auto* canvas = AddControl<fw::ui::Canvas>("Canvas1");
  canvas->SetBounds(113, 20, 64, 64);
  canvas->SetBackdrop(icon_32x32ic12());
  canvas->SetTransparent(true);
  canvas->SetAllowFocus(false);
  canvas->SetTabIndex(0);

  auto* name = MakeLabel(*this, "Label1", 58, 96, 169, 20, texts::kAboutProgramName, fw::ui::TextAlignment::Center, 1);
  // The lambda holds plain pointers to the window and the label, so it must not run after either
  // is gone.
  name->Opening = [this, name] { Label1_Opening(*name); };

  auto* version =
      MakeLabel(*this, "Label_version", 106, 128, 82, 20, texts::kAboutVersion, fw::ui::TextAlignment::Left, 2);
  version->Opening = [this, version] { Label_version_Opening(*version); };

  auto* link = MakeLabel(*this, "Label_url", 20, 151, 245, 20, texts::kAboutLink, fw::ui::TextAlignment::Center, 3);
  link->Opening = [this, link] { Label_url_Opening(*link); };
  link->MouseDown = [this, link](int64_t x, int64_t y) { return Label_url_MouseDown(*link, x, y); };
  link->MouseEnter = [this, link] { Label_url_MouseEnter(*link); };
  link->MouseExit = [this, link] { Label_url_MouseExit(*link); };
  // Reachable by Tab; Space and Return open the site as a press does.
  link->SetAllowFocus(true);
  link->KeyDown = [this, link](const std::string& key) { return Label_url_KeyDown(*link, key); };

  // The copyright notice and the rights sentence, on two lines.
  auto* rights = MakeLabel(*this, "Label4", 20, 180, 245, 40, texts::kAboutRights.Pick(true, {kCopyrightNotice}),
                           fw::ui::TextAlignment::Center, 4);
  rights->SetMultiline(true);
  rights->Opening = [this, rights] { Label4_Opening(*rights); };
}

void AboutBox::Label1_Opening(fw::ui::Label& sender) { sender.SetBold(true); }

void AboutBox::Label_version_Opening(fw::ui::Label& sender) {
  sender.SetFontSize(11);
  std::string versionText;
  // Reads the short version set in App::Configure ("1.0"), not the three-part number that the
  // update check compares ("1.0.0").
  if (auto* app = fw::Application::Instance()) versionText = app->Version().shortVersion;
  // Rebuilds the whole text from the prefix, so running this twice cannot repeat the number. With
  // no application object the label shows the prefix alone.
  sender.SetText(std::string(texts::kAboutVersion) + versionText);
}

void AboutBox::Label_url_Opening(fw::ui::Label& sender) {
  sender.SetFontSize(11);
  sender.SetTextColor(fw::ui::PaletteColor(fw::ui::PaletteRole::Link));
  sender.SetUnderline(true);
}

bool AboutBox::Label_url_MouseDown(fw::ui::Label&, int64_t, int64_t) {
  app::OpenWebSite();
  return false;
}

bool AboutBox::Label_url_KeyDown(fw::ui::Label& sender, const std::string& key) {
  // Any other key is left unclaimed, Tab and Escape included.
  if (key != " " && key != "\r" && key != "\x03") return false;
  // The press handler ignores its coordinates, so zeros do. Its false result is dropped, because a
  // key that was acted on must be claimed.
  Label_url_MouseDown(sender, 0, 0);
  return true;
}

void AboutBox::Label_url_MouseEnter(fw::ui::Label& sender) {
  sender.SetMouseCursor(fw::ui::MouseCursor::FingerPointer);
}

void AboutBox::Label_url_MouseExit(fw::ui::Label& sender) {
  sender.SetMouseCursor(fw::ui::MouseCursor::StandardPointer);
}

void AboutBox::Label4_Opening(fw::ui::Label& sender) { sender.SetFontSize(10); }

// The function shares the class's name and hides it, so the template argument needs the word
// `class` to mean the type.
std::shared_ptr<class AboutBox> AboutBox() { return fw::ui::ImplicitInstance<class AboutBox>::Get(); }
