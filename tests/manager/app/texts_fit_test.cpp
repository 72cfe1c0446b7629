// Every window and message of the Manager shows its texts whole and stays inside the screen's
// available area (the tests' screen is 1280 × 800), in French and in English, at the default
// font, at the desktop's usual larger sizes (DejaVu Sans 10 and 11 points) and at 14 points.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "../triggers/TriggerTestSupport.h"
#include "TextFit.h"
#include "app/AboutBox.h"
#include "app/AppTexts.h"
#include "editor/EditorTexts.h"
#include "fw/ui/Dialogs.h"
#include "loginitems/LoginItemsTexts.h"
#include "store/StoreTexts.h"
#include "triggers/TriggersTexts.h"
#include "triggers/Wnd_GPS.h"

namespace {

using manager::BilingualText;

// One run of the suite, a locale and a font size. Both take effect in the fixture's constructor,
// before any window of the test is built.
struct Run {
  const char* locale;
  int points;  // 0: the default font
};

// googletest finds this by its name and argument type and uses it to show the parameter; the
// default font prints as "0 pt".
void PrintTo(const Run& run, std::ostream* os) { *os << run.locale << " at " << run.points << " pt"; }

// googletest accepts only letters, digits and underscores in these names and wants each one
// unique. Cutting the locale to two letters drops its dot and hyphen: "fr_FR.UTF-8" at 10 gives
// "fr_10pt", at 0 "fr_default". Two locales of one language at the same size would clash.
std::string RunName(const ::testing::TestParamInfo<Run>& info) {
  return std::string(info.param.locale).substr(0, 2) +
         (info.param.points ? "_" + std::to_string(info.param.points) + "pt" : std::string("_default"));
}

// The desktop's font for the test's lifetime.
class ScopedAppFont {
 public:
  // The current font is copied in the initializer list, before the body replaces it.
  explicit ScopedAppFont(int points) : before_(QApplication::font()) {
    // Qt substitutes another font without an error if DejaVu Sans is not installed, and the sizes
    // measured are then those of the substitute.
    if (points) QApplication::setFont(QFont("DejaVu Sans", points));
  }
  // The application font is shared by the whole process, so without this the next test's default
  // run would be measured at the size left by the previous one.
  ~ScopedAppFont() { QApplication::setFont(before_); }

 private:
  QFont before_;
};

// Shows each window or message for real, then checks the laid-out widgets for cut texts and the
// frame against the screen.
class TextsFitTest : public TriggerTest, public ::testing::WithParamInterface<Run> {
 protected:
  // GetParam() can be used here because googletest sets the parameter before it constructs the
  // fixture. The base comes first, with the locale, then the font.
  TextsFitTest() : TriggerTest(GetParam().locale), font(GetParam().points) {}
  // The language the application settled on, so that texts picked by a test match those the
  // windows pick themselves.
  bool fr() const { return app.LangFR; }

  // The window lies inside the available area, frame and title bar included.
  static void ExpectOnScreen(QWidget* top, const std::string& what) {
    // The available area leaves out what panels and docks reserve, so it can be smaller than the
    // screen.
    const QRect avail = top->screen()->availableGeometry();
    const QRect frame = top->frameGeometry();
    // Touching the edges is allowed: a frame exactly as large as the available area still passes.
    EXPECT_TRUE(avail.contains(frame)) << what << ": " << frame.width() << "x" << frame.height() << " at " << frame.x()
                                       << "," << frame.y() << " on " << avail.width() << "x" << avail.height();
  }
  // The window stays shown, so the caller closes it. A failed ASSERT leaves only this helper, and
  // the calling test goes on.
  static void ExpectWhole(fw::ui::Window& w, const std::string& what) {
    w.Show();
    // Sizes and the frame are final only once the window is on the screen; measuring earlier could
    // miss a cut text.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.QtWidget()));
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // texts that were cut.
    EXPECT_EQ(testsupport::CutTexts(w.QtWidget()), std::vector<std::string>{}) << what;
    ExpectOnScreen(w.QtWidget(), what);
  }
  static void ExpectWhole(QMessageBox& box, const std::string& what) {
    // show() returns at once, whereas exec() would wait for an answer that nobody gives.
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_EQ(testsupport::CutTexts(&box), std::vector<std::string>{}) << what;
    ExpectOnScreen(&box, what);
    box.hide();
  }

  // Destroyed before the TriggerTest base, and after the windows local to the test body.
  ScopedAppFont font;
};

TEST_P(TextsFitTest, MainWindow) {
  auto w = Open();
  // Stops here if the trigger menu is not filled as expected, since measuring a window with
  // missing rows would prove little.
  ASSERT_EQ(w->PopupMenuTrigger()->RowCount(), 7);
  ExpectWhole(*w, "main window");
}

TEST_P(TextsFitTest, AboutBox) {
  auto box = AboutBox();
  ExpectWhole(*box, "about box");
  box->Close();
}

TEST_P(TextsFitTest, WiFiNameDialog) {
  // A short name and a long one: the name becomes part of the question, so the dialog must also
  // hold the longer text.
  for (const char* set : {"Jeu 0", "Bureau du rez-de-chaussée, aile nord"}) {
    auto box = fw::ui::Window::Create<Wnd_Inputbox>();
    box->Init(triggers::texts::kAskSSID.Pick(fr(), {set}));
    box->SetInitialValue("Livebox-1234");
    ExpectWhole(*box, set);
    box->Close();
  }
}

TEST_P(TextsFitTest, MapWindow) {
  auto main = Open();
  // The map window is given the name of a set that exists in the main window, and it gets it
  // before it is shown.
  AddSet(*main, "Jeu 0", int64_t{4});
  auto w = Wnd_GPS();
  w->CurrentSetName = "Jeu 0";
  ExpectWhole(*w, "map window");
  w->Close();
}

// A message as the Manager shows it: a message box (no explanation, no buttons given), or a
// dialog with its explanation and buttons.
struct Message {
  BilingualText message;
  // Left empty, together with no buttons, it marks a plain message box.
  BilingualText explanation{"", ""};
  // The first is the action button and the second the cancel button; a third would not be shown.
  std::vector<BilingualText> buttons{};
};

TEST_P(TextsFitTest, EveryMessage) {
  namespace ed = editor::texts;
  namespace li = loginitems::texts;
  namespace st = store::texts;
  namespace tr = triggers::texts;
  namespace ap = app::texts;
  const BilingualText ok{"OK", "OK"};
  // Texts that exist as a single string are given twice, so that Pick() returns the same words in
  // both languages.
  const std::vector<Message> messages = {
      // Trigger assignment and parameters.
      {tr::kLaptopOnly, tr::kAddAnyway, {tr::kYes, tr::kNo}},
      {tr::kOnlyOnce},
      {tr::kModelUnknown},
      {tr::kCheckFailed},
      {tr::kNeedOneTrigger},
      {tr::kSSIDEmpty},
      {tr::kSSIDSaved},
      {tr::kSSIDUpdated},
      {tr::kNoParameters},
      {tr::kLocationOff},
      {tr::kRestrictedMessage},
      {tr::kDeniedMessage},
      {tr::kEnterBoth},
      {tr::kLatitudeRange},
      {tr::kLongitudeRange},
      {tr::kSaveError},
      {tr::kSetGone},
      // The main window.
      {ed::kLauncherQuestion, {"", ""}, {ed::kYes, ed::kNo}},
      {ed::kLauncherAdded},
      {ed::kLauncherNotAdded},
      {ed::kStartupFolderNotOpened},
      {ed::kNameExists},
      {ed::kTriggerFirst},
      {ed::kNewSetError},
      {ed::kSelectSetToDelete},
      {ed::kConfirmDeletion, ed::kDeletionExplanation, {ed::kDelete, ed::kCancel}},
      {ed::kSelectSetFirst},
      {ed::kOnlyAcceptedKinds},
      {ed::kIdenticalItem},
      {ed::kApplicationNotFound},
      {ed::kItemNotOpened},
      {ed::kLauncherItemNotOpened},
      {ed::kSelectItemFirst},
      // Saving.
      {st::kNoSetsToSave},
      {st::kCorrectTheseErrors, st::kNegativeDelay, {ok}},
      {st::kSaved},
      {st::kSaveFailed, st::kErrorWhileSaving, {ok}},
      // Login items.
      {li::kSelectSet},
      {li::kMoveCopyFailed},
      {li::kMovePartlyCopied},
      {li::kMoveRemoveFailed},
      {li::kNoSets},
      {li::kSelectSetForImport},
      {li::kAccessError},
      {li::kNoLoginItems},
      {li::kRemovalMessage, li::kRemovalExplanation, {li::kRemoveButton, li::kKeepButton}},
      {li::kCopyAdded},
      {li::kCopySkipped},
      {li::kKept},
      // The application shell.
      {ap::kQuitMessage, ap::kQuitExplanation, {ap::kQuitYes, ap::kQuitNo}},
      {{ap::kCopyOrMoveMessage, ap::kCopyOrMoveMessage}, ap::kCopyOrMoveExplanation, {{ap::kCopy, ap::kCopy}, {ap::kMove, ap::kMove}}},
      {ap::kLoadSucceeded},
      {ap::kLoadFailed},
      {ap::kNewerVersionMessage, ap::kRunningVersionExplanation, {{ap::kVisitSite, ap::kVisitSite}}},
      {{ap::kUpToDateMessage, ap::kUpToDateMessage}, {ap::kHostUnreachableExplanation, ap::kHostUnreachableExplanation}},
  };
  // Arguments as long as real ones get: a set's name, a path, a trigger's name, a count.
  const std::initializer_list<std::string_view> args = {"Bureau du rez-de-chaussée", "/home/utilisateur/Applications",
                                                        "Alimentation Batterie"};
  for (const Message& m : messages) {
    std::string text = m.message.Pick(fr(), args);
    // Both must be missing for a plain box. The launcher question has no explanation but two
    // buttons, and the up-to-date message has an explanation but no buttons, so both are built as
    // dialogs.
    if (m.explanation.french.empty() && m.buttons.empty()) {
      // The box is a temporary that lives until the end of this statement, long enough to be shown
      // and measured.
      ExpectWhole(*fw::ui::BuildQtMessageBox(text), text);
      continue;
    }
    // A new dialog for each message, so that no caption carries over from the one before.
    fw::ui::MessageDialog d;
    d.message = text;
    d.explanation = m.explanation.Pick(fr(), args);
    // Without buttons of its own, the message keeps the dialog's default action button.
    if (!m.buttons.empty()) d.actionButton = {m.buttons[0].Pick(fr()), true};
    if (m.buttons.size() > 1) d.cancelButton = {m.buttons[1].Pick(fr()), true};
    ExpectWhole(*fw::ui::BuildQtMessageDialog(d, nullptr), text);
  }
}

// Two languages at four sizes make eight runs of each test above.
INSTANTIATE_TEST_SUITE_P(LanguagesAndFonts, TextsFitTest,
                         ::testing::Values(Run{"fr_FR.UTF-8", 0}, Run{"en_US.UTF-8", 0}, Run{"fr_FR.UTF-8", 10},
                                           Run{"en_US.UTF-8", 10}, Run{"fr_FR.UTF-8", 11}, Run{"en_US.UTF-8", 11},
                                           Run{"fr_FR.UTF-8", 14}, Run{"en_US.UTF-8", 14}),
                         RunName);

}  // namespace
