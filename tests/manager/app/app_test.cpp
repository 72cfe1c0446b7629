// The application object: its flags, the language chosen from the locale setting, and the
// start-up order (menu bar and handlers installed, language decided, then the main window).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ShellTestEnv.h"
#include "app/App.h"
#include "app/MainMenuBar.h"
#include "fw/Clock.h"
#include "fw/Variant.h"
#include "window/Window1.h"

namespace {

TEST(App, BothFlagsAreTrueWhenCreated) {
  ShellTestEnv env;
  class App app {
    App::Creation {}
  };
  EXPECT_TRUE(app.SavedChange);
  EXPECT_TRUE(app.LangFR);
  EXPECT_EQ(&App(), &app);
}

TEST(App, HandsItsStateToTheMainWindowsItLivesFor) {
  ShellTestEnv env;
  std::shared_ptr<class Window1> before;
  {
    class App app {
      App::Creation {}
    };
    before = std::make_shared<class Window1>();
    manager::AppState& state = app;
    EXPECT_EQ(&before->State(), &state);
    app.LangFR = false;
    EXPECT_FALSE(before->State().LangFR);  // the window reads the application's own flags
  }
  EXPECT_THROW(std::make_shared<class Window1>()->State(), fw::NilObject);
}

TEST(App, AccessorWithoutApplicationThrows) { EXPECT_THROW(App(), fw::NilObject); }

TEST(App, LanguageIsFrenchWhenTheLocaleContainsFrInAnyCase) {
  struct Case {
    const char* locale;
    bool french;
  };
  const Case cases[] = {
      {"fr_FR.UTF-8", true},  {"fr_FR", true},  {"FR_CA", true}, {"en_FR", true}, {"fR", true},
      {"en_US.UTF-8", false}, {"de_DE", false}, {"", false},     {"C", false},    {"POSIX", false},
  };
  for (const auto& c : cases) {
    ShellTestEnv env(c.locale);
    class App app {
      App::Creation {}
    };
    app.LangFR = !c.french;  // so that the opening has to set it
    app.Open();
    EXPECT_EQ(app.LangFR, c.french) << "locale \"" << c.locale << "\"";
    EXPECT_EQ(env.locale.calls, 1);
  }
}

TEST(App, ConfigureHandsVersionMenuBarAndTheSixHandlers) {
  ShellTestEnv env;
  class App app {
    App::Creation {}
  };
  app.Configure();

  const fw::VersionData& v = app.Version();
  EXPECT_EQ(v.major, 1);
  EXPECT_EQ(v.minor, 0);
  EXPECT_EQ(v.bugVersion, 0);
  EXPECT_EQ(v.nonReleaseVersion, 0);
  EXPECT_EQ(v.stageCode, 3);
  EXPECT_FALSE(v.copyright.empty());
  EXPECT_EQ(v.shortVersion, "1.0");
  EXPECT_EQ(v.applicationName, "Lumarel");

  EXPECT_EQ(app.GetMenuBar(), MainMenuBar());

  for (const char* name :
       {"mnuAbout", "mnuCheckUpdate", "LoadSetItem", "SaveSetItem", "ImportLoginSetItems", "ReplaceLoginSetItems"}) {
    EXPECT_TRUE(app.HasMenuHandler(name)) << name;
  }
  // Choosing an item in the bar reaches the handler registered under its name.
  env.dialogs.ExpectOpenFile(std::nullopt, "Charger un fichier de configuration");
  EXPECT_TRUE(MainMenuBar()->FindItem("LoadSetItem")->Invoke());
  for (const char* name : {"FileQuit", "EditCopy", "UntitledSeparator", "FileMenu"})
    EXPECT_FALSE(app.HasMenuHandler(name)) << name;
}

TEST(App, StartDecidesTheLanguageBeforeTheMainWindowOpens) {
  ShellTestEnv env("en_US.UTF-8");
  class App app {
    App::Creation {}
  };
  bool windowOpenWhenLocaleRead = true;
  bool windowOpenAtEnd = false;
  bool langFrAtEnd = true;

  // The locale is read during the opening event; from there, a callback queued behind the
  // start-up's own (the main window) looks at the result and ends the run.
  struct ProbeLocale : platform::FakeLocale {
    std::function<void()> onRead;
    std::string GlobalLocale() override {
      if (onRead) onRead();
      return FakeLocale::GlobalLocale();
    }
  } probe;
  probe.text = "en_US.UTF-8";
  platform::ScopedService<platform::Locale> scoped(probe);
  probe.onRead = [&] {
    windowOpenWhenLocaleRead = fw::ui::ImplicitInstance<class Window1>::Current() != nullptr;
    fw::CurrentClock().Schedule(0, [&] {
      auto w = fw::ui::ImplicitInstance<class Window1>::Current();
      windowOpenAtEnd = w && w->IsOpened();
      langFrAtEnd = app.LangFR;
      app.Quit(0);
    });
  };

  int argc = 1;
  char arg0[] = "Lumarel";
  char* argv[] = {arg0, nullptr};
  EXPECT_EQ(app.Start(argc, argv), 0);

  EXPECT_FALSE(windowOpenWhenLocaleRead);
  EXPECT_TRUE(windowOpenAtEnd);
  EXPECT_FALSE(langFrAtEnd);
  EXPECT_EQ(probe.calls, 1);
  EXPECT_TRUE(app.HasMenuHandler("ReplaceLoginSetItems"));
  EXPECT_EQ(app.GetMenuBar(), MainMenuBar());
}

}  // namespace
