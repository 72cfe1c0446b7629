// One language per run: the texts the toolkit writes itself (the standard Cancel button, the
// open-file dialog) follow the language the Manager decides at its opening.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <string>

#include "ShellTestEnv.h"
#include "app/App.h"
#include "fw/ui/DesktopApplication.h"
#include "fw/ui/Dialogs.h"

namespace {

struct LanguageCase {
  const char* locale;
  const char* cancel;  // the copy-or-move question's Cancel button
  const char* lookIn;  // the open-file dialog's folder label
};

class Language : public ::testing::TestWithParam<LanguageCase> {
 protected:
  ~Language() override { fw::ui::DesktopApplication::UseLanguage("en"); }
};

TEST_P(Language, TheToolkitsOwnTextsFollowTheRunsLanguage) {
  const LanguageCase& c = GetParam();
  ShellTestEnv env(c.locale);
  class App app {
    App::Creation {}
  };
  app.Open();
  env.dialogs.ExpectDialog(fw::ui::DialogButton::Cancel, "Action à effectuer");
  app._ReplaceLoginSetItems_Action();
  ASSERT_EQ(env.dialogs.Shown().size(), 1u);
  EXPECT_EQ(env.dialogs.Shown()[0].dialog.cancelButton.caption, c.cancel);
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:").toStdString(), c.lookIn);
}

INSTANTIATE_TEST_SUITE_P(Runs, Language,
                         ::testing::Values(LanguageCase{"fr_FR.UTF-8", "Annuler", "Voir dans :"},
                                           LanguageCase{"en_US.UTF-8", "Cancel", "Look in:"}),
                         [](const auto& info) { return std::string(info.param.locale).substr(0, 2); });

TEST(DesktopIdentity, TheManagersWindowsBelongToItsDesktopEntry) {
  ShellTestEnv env;
  class App app {
    App::Creation {}
  };
  int argc = 1;
  char name[] = "Lumarel";
  char* argv[] = {name, nullptr};
  app.PrepareFramework(argc, argv);
  EXPECT_EQ(QGuiApplication::desktopFileName().toStdString(), "lumarel");
}

}  // namespace
