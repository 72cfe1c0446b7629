#include "app/App.h"

#include "app/BuildSettings.h"
#include "app/MainMenuBar.h"
#include "app/Pictures.h"
#include "fw/Clock.h"
#include "fw/Text.h"
#include "fw/Variant.h"
#include "platform/Locale.h"
#include "platform/Service.h"
#include "window/Window1.h"

App::App(Creation) {
  SharedMenuBar = [] { return std::shared_ptr<fw::ui::MenuBar>(MainMenuBar()); };
  BundlePicture = BundlePictureNamed;
  Window1::HandStateToNewWindows(this);
}

App::~App() { Window1::HandStateToNewWindows(nullptr); }

class App& App() {
  auto* app = dynamic_cast<class App*>(fw::ui::DesktopApplication::Instance());
  if (!app) throw fw::NilObject();
  return *app;
}

void App::Event_Opening() {
  // The user's global locale setting, e.g. "fr_FR.UTF-8"; a missing one is empty text.
  std::string locale = platform::Get<platform::Locale>().GlobalLocale();
  LangFR = fw::ContainsIgnoreCase(locale, "fr");
}

bool App::Event_CancelClosing() {
  // Nothing stops the quit.
  return false;
}

// The commands of the menu bar. They are registered at start-up and report the command as
// handled; their work arrives with the about box, the update check and the file commands.
bool App::_mnuAbout_Action() { return true; }
bool App::_mnuCheckUpdate_Action() { return true; }
bool App::_LoadSetItem_Action() { return true; }
bool App::_SaveSetItem_Action() { return true; }
bool App::_ImportLoginSetItems_Action() { return true; }
bool App::_ReplaceLoginSetItems_Action() { return true; }

void App::PrepareFramework(int& argc, char** argv) {
  // High-resolution drawing is the framework's default, and the colours follow the
  // desktop's theme, dark or light.
  fw::ui::DesktopApplication::PrepareFramework(argc, argv);
  fw::ui::DesktopApplication::SetApplicationIcon(icon_32x32ic12());
}

void App::Configure() {
  fw::VersionData version;
  version.major = 1;
  version.minor = 0;
  version.bugVersion = 0;
  version.nonReleaseVersion = 0;
  version.stageCode = 3;  // final
  version.copyright = kCopyrightNotice;
  version.shortVersion = "1.0";
  version.applicationName = "Lumarel";
  SetVersion(version);

  SetMenuBar(MainMenuBar());

  AddMenuHandler("mnuAbout", [this] { return _mnuAbout_Action(); });
  AddMenuHandler("mnuCheckUpdate", [this] { return _mnuCheckUpdate_Action(); });
  AddMenuHandler("LoadSetItem", [this] { return _LoadSetItem_Action(); });
  AddMenuHandler("SaveSetItem", [this] { return _SaveSetItem_Action(); });
  AddMenuHandler("ImportLoginSetItems", [this] { return _ImportLoginSetItems_Action(); });
  AddMenuHandler("ReplaceLoginSetItems", [this] { return _ReplaceLoginSetItems_Action(); });
}

void App::OpenDefaultWindow() { Window1(); }

int App::Start(int& argc, char** argv) {
  Configure();
  // Run raises the opening event (which decides the language) before the event loop
  // starts; the main window opens from the loop, so its captions see the language.
  int64_t opening = fw::CurrentClock().Schedule(0, [this] { OpenDefaultWindow(); });
  int code = Run(argc, argv);
  fw::CurrentClock().Cancel(opening);  // still pending when the opening event ended the run
  return code;
}
