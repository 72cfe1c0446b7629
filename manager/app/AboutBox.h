#pragma once
// AboutBox: the Manager's about window (French only): the application icon, the program's
// name, the running version, a link to the maker's web site and the copyright notice.
//
// Reaching it: AboutBox() returns the open about box, else builds a new one. Write the type
// as `class AboutBox` where a type is needed, or use `auto`.
#include <cstdint>
#include <memory>
#include <string>

#include "fw/ui/Canvas.h"
#include "fw/ui/Label.h"
#include "fw/ui/Window.h"

namespace app {
// Opens the maker's web site in the default browser, from the link and from the update check;
// a message says so when no browser opens it, with the address to open by hand.
void OpenWebSite();
}  // namespace app

class AboutBox : public fw::ui::Window {
 public:
  // Runs Layout, then CreateControls.
  AboutBox();

  // Window properties: 285 x 240, not resizable, no minimise or maximise button, centred.
  void Layout();
  // Runs _CreateControls0.
  void CreateControls();
  // Creates Canvas1, Label1, Label_version, Label_url and Label4, in tab order.
  void _CreateControls0();

  fw::ui::Canvas* Canvas1() const { return ControlAs<fw::ui::Canvas>("Canvas1"); }

  // Handlers of the labels' events.
  void Label1_Opening(fw::ui::Label& sender);
  void Label_version_Opening(fw::ui::Label& sender);
  void Label_url_Opening(fw::ui::Label& sender);
  // Opens the web site; never claims the press.
  bool Label_url_MouseDown(fw::ui::Label& sender, int64_t x, int64_t y);
  // Space, Return and Enter on the focused link open the web site as a press does.
  bool Label_url_KeyDown(fw::ui::Label& sender, const std::string& key);
  void Label_url_MouseEnter(fw::ui::Label& sender);
  void Label_url_MouseExit(fw::ui::Label& sender);
  void Label4_Opening(fw::ui::Label& sender);

 private:
  friend class AboutBoxTestPeer;
  fw::ui::Label* Label1() const { return ControlAs<fw::ui::Label>("Label1"); }
  fw::ui::Label* Label_version() const { return ControlAs<fw::ui::Label>("Label_version"); }
  fw::ui::Label* Label_url() const { return ControlAs<fw::ui::Label>("Label_url"); }
  fw::ui::Label* Label4() const { return ControlAs<fw::ui::Label>("Label4"); }
};

// The open about box, else a new one, built and opened. Holds no strong reference: once the
// window is closed, the next call builds a fresh one.
std::shared_ptr<class AboutBox> AboutBox();
