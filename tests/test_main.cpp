// Test entry point: one QApplication for the whole run, headless (offscreen platform), and a
// strict dialog presenter, so that no test reaches a real dialog or modal window: one that
// the running test did not script (with its own fw::ui::GTestPresenter) fails that test.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "fw/ui/TestPresenterGTest.h"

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
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  fw::ui::GTestPresenter unexpectedDialogs;
  ::testing::UnitTest::GetInstance()->listeners().Append(new ForgetDialogsBetweenTests(unexpectedDialogs));
  return RUN_ALL_TESTS();
}
