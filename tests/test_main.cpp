// Test entry point: one QApplication for the whole run, headless (the offscreen platform, on
// one screen of 1280 × 800, a small laptop's, which every window must fit), and a
// strict dialog presenter, so that no test reaches a real dialog or modal window: one that
// the running test did not script (with its own fw::ui::GTestPresenter) fails that test.
// The program runs in a home folder of its own, removed at the end, so that nothing a test
// or the toolkit stores for the user (Qt's file dialog keeps its state in
// ~/.config/QtProject.conf) reaches the real home. The child of a death test runs this
// program again and ends without cleaning up: it keeps its parent's home, which the parent
// removes. A test program of the platform's services or of the programs (LUMAREL_TEST_PLATFORM)
// owns the Linux implementations its tests use without a fake, ending them before the
// QApplication, as the programs do.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fw/ui/TestPresenterGTest.h"
#ifdef LUMAREL_TEST_PLATFORM
#include "platform/Service.h"
#endif

namespace {

// The default presenter starts every test with an empty history.
class ForgetDialogsBetweenTests : public ::testing::EmptyTestEventListener {
 public:
  explicit ForgetDialogsBetweenTests(fw::ui::TestPresenter& presenter) : presenter_(presenter) {}
  void OnTestStart(const ::testing::TestInfo&) override { presenter_.Clear(); }

 private:
  fw::ui::TestPresenter& presenter_;
};

}  // namespace

int main(int argc, char** argv) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!platform || std::string(platform) == "offscreen")
    setenv("QT_QPA_PLATFORM", "offscreen:configfile=" LUMAREL_TEST_SUPPORT "/offscreen-screen.json", 1);
  bool deathTestChild = false;
  for (int i = 1; i < argc; ++i)
    deathTestChild = deathTestChild || std::string_view(argv[i]).rfind("--gtest_internal_run_death_test", 0) == 0;
  std::optional<QTemporaryDir> home;
  if (!deathTestChild) {
    home.emplace();
    if (!home->isValid()) return 1;
    setenv("HOME", home->path().toLocal8Bit().constData(), 1);
  }
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) unsetenv(name);
  QApplication app(argc, argv);
#ifdef LUMAREL_TEST_PLATFORM
  platform::Services services;
#endif
  ::testing::InitGoogleTest(&argc, argv);
  fw::ui::GTestPresenter unexpectedDialogs;
  ::testing::UnitTest::GetInstance()->listeners().Append(new ForgetDialogsBetweenTests(unexpectedDialogs));
  return RUN_ALL_TESTS();
}
