// The Wi-Fi name dialog: its form, the 32-character cut of the field, the enabling of OK,
// Return and Escape, OK and Cancel, and the cleaning of the name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeySequence>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "TriggerTestSupport.h"

// Stays outside the unnamed namespace: a class inside it would be a distinct type, which a friend
// declaration in the dialog's class could not name.
class Wnd_InputboxTestPeer {
 public:
  static const fw::ui::Picture& Icon(const Wnd_Inputbox& box) { return box.wifiIcon_; }
};

namespace {

// Counts copies of s, not bytes: Repeat("é", 40) has 40 characters but 80 bytes in UTF-8. With n
// at 0 or below the result is empty.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

class WiFiDialog : public TriggerTest {
 protected:
  // The plain blue picture stands for the Wi-Fi icon, so the form test has a known image to
  // compare with the one on the button.
  std::shared_ptr<Wnd_Inputbox> Make(const std::string& prompt = "Invite") {
    auto box = fw::ui::Window::Create<Wnd_Inputbox>(fw::ui::Picture::Filled(64, 64, 0, 0, 255));
    box->Init(prompt);
    return box;
  }
};

TEST_F(WiFiDialog, FormAsBuilt) {
  // Canceled is static and shared by all dialogs, so a value left by an earlier one could hide a
  // missing reset. Starting from true makes the check below meaningful.
  Wnd_Inputbox::Canceled = true;
  app.Configure();  // the application's name
  auto box = Make("Indiquez le nom");
  EXPECT_FALSE(Wnd_Inputbox::Canceled) << "opening sets it to False";
  // No title of its own: a task switcher or a screen reader shows the application's name.
  EXPECT_EQ(box->Title(), "");
  EXPECT_EQ(box->QtWidget()->window()->windowTitle().toStdString(), "Lumarel");
  EXPECT_EQ(box->Width(), 403);
  EXPECT_EQ(box->Height(), 140);
  EXPECT_FALSE(box->HasTitleBar());
  EXPECT_FALSE(box->HasCloseButton());
  EXPECT_FALSE(box->Resizable());
  EXPECT_EQ(box->Placement(), fw::ui::WindowPlacement::MainScreen);
  EXPECT_TRUE(box->QtWidget()->windowFlags() & Qt::FramelessWindowHint);

  struct Frame {
    const char* name;
    int64_t left, top, width, height;
  };
  // The numbers line up: the field ends at 107 + 276 = 383, and so does OK at 303 + 80, which
  // leaves a margin of 20 in the width of 403. Cancel ends at 291, 12 before OK.
  for (const Frame& f :
       {Frame{"TextField1", 107, 61, 276, 22}, Frame{"Button1", 303, 100, 80, 20}, Frame{"Button2", 211, 100, 80, 20},
        Frame{"Label1", 107, 20, 276, 40}, Frame{"BevelButton_SSID", 20, 38, 75, 64}}) {
    auto* c = box->ControlNamed(f.name);
    ASSERT_NE(c, nullptr) << f.name;
    EXPECT_EQ(c->Left(), f.left) << f.name;
    EXPECT_EQ(c->Top(), f.top) << f.name;
    EXPECT_EQ(c->Width(), f.width) << f.name;
    EXPECT_EQ(c->Height(), f.height) << f.name;
  }
  EXPECT_EQ(box->Label1()->Text(), "Indiquez le nom");
  EXPECT_TRUE(box->Label1()->Multiline());
  EXPECT_EQ(box->Button1()->Caption(), "OK");
  EXPECT_TRUE(box->Button1()->Default());
  EXPECT_FALSE(box->Button1()->Enabled());
  EXPECT_EQ(box->Button2()->Caption(), "Annuler");
  EXPECT_TRUE(box->Button2()->Cancel());
  EXPECT_EQ(box->BevelButton_SSID()->Caption(), "");
  EXPECT_TRUE(box->BevelButton_SSID()->Icon().SameImage(Wnd_InputboxTestPeer::Icon(*box)));
  EXPECT_EQ(box->TextField1()->BackgroundColor(), fw::ui::PaletteColor(fw::ui::PaletteRole::Base));
  EXPECT_EQ(box->TextField1()->TextColor(), fw::ui::PaletteColor(fw::ui::PaletteRole::Text));
  // Qt gives a widget the focus only in the active window, and the window system may not have
  // activated this one. The focus is therefore required only if the window is active.
  EXPECT_TRUE(box->TextField1()->HasFocus() || !box->QtWidget()->isActiveWindow());
  EXPECT_EQ(box->authorizationStatus, -1);
  EXPECT_FALSE(box->waitingForAuthorization);
  EXPECT_EQ(box->locationManager, nullptr);
}

// The field counts characters, so 32 accented letters stay although they take 64 bytes. The byte
// limit is applied later, by CleanSSID when OK is pressed.
TEST_F(WiFiDialog, TheFieldKeepsItsFirst32CharactersNotBytes) {
  auto box = Make();
  auto* field = box->TextField1();
  field->SetText(Repeat("a", 40));
  EXPECT_EQ(field->Text(), Repeat("a", 32));
  field->SetText(Repeat("é", 40));
  EXPECT_EQ(field->Text(), Repeat("é", 32));
  field->SetText(Repeat("é", 32));
  EXPECT_EQ(field->Text(), Repeat("é", 32)) << "32 characters are left alone";

  // A 33rd character typed by the user goes at once; the insertion point stays at the end.
  field->SetText(Repeat("b", 32));
  QLineEdit* edit = field->QtLineEdit();
  edit->setFocus();
  // Moves the insertion point to the end without selecting; with a selection, the typed character
  // would replace text instead of being the 33rd.
  edit->end(false);
  QTest::keyClicks(edit, "c");
  EXPECT_EQ(field->Text(), Repeat("b", 32));
  // Cutting the text from the change handler rewrites the field, which could move the insertion
  // point or leave a selection; neither may happen while the user types.
  EXPECT_EQ(edit->cursorPosition(), 32);
  EXPECT_FALSE(edit->hasSelectedText());
}

TEST_F(WiFiDialog, OKIsEnabledByTheFirstChangeAndStaysEnabled) {
  auto box = Make();
  box->Init("Encore");  // emptying the empty field is no change
  EXPECT_FALSE(box->Button1()->Enabled());
  QTest::keyClicks(box->TextField1()->QtLineEdit(), "M");
  EXPECT_TRUE(box->Button1()->Enabled());
  // OK stays enabled even when the field is emptied again, so the OK handler has to deal with an
  // empty name itself.
  box->TextField1()->SetText("");
  EXPECT_TRUE(box->Button1()->Enabled());
}

// The stored name passes through the same change handling as typed text: it enables OK and is cut.
// The selection must cover the 32 characters that remain, so that typing replaces the whole name.
TEST_F(WiFiDialog, AStoredNameEnablesOKAndIsSelectedCutTo32) {
  auto box = Make();
  box->SetInitialValue(Repeat("x", 40));
  EXPECT_TRUE(box->Button1()->Enabled());
  EXPECT_EQ(box->TextField1()->Text(), Repeat("x", 32));
  EXPECT_EQ(box->TextField1()->QtLineEdit()->selectedText().size(), 32);
}

struct CleanCase {
  const char* title;
  std::string value;
  std::string cleaned;
};

void PrintTo(const CleanCase& c, std::ostream* os) { *os << c.title; }

class CleanSSID : public WiFiDialog, public ::testing::WithParamInterface<CleanCase> {};

// CleanSSID works on its argument and returns the result, so no text needs to be in the field.
TEST_P(CleanSSID, DropsAndCutsByBytes) {
  auto box = Make();
  EXPECT_EQ(box->CleanSSID(GetParam().value), GetParam().cleaned);
}

// The limit is 32 bytes of UTF-8, and a character is kept whole or not at all. Seventeen "é" make
// 34 bytes, so 16 remain. After 31 "a" the two bytes of "é" do not fit, and the cleaning stops
// there, although the "b" behind it would. After 29 "a" a four-byte character would make 33. In
// DroppedCharacters the double backslash is one backslash, so the "n" after it is a letter and
// stays.
INSTANTIATE_TEST_SUITE_P(Cases, CleanSSID,
                         ::testing::Values(CleanCase{"Plain", "Maison", "Maison"},
                                           CleanCase{"DroppedCharacters", "Ma\tis\"o\\n\x7f\n", "Maison"},
                                           CleanCase{"BlanksStay", "  Café Wi-Fi  ", "  Café Wi-Fi  "},
                                           CleanCase{"ThirtyTwoAscii", Repeat("a", 32), Repeat("a", 32)},
                                           CleanCase{"ThirtyThreeAscii", Repeat("a", 33), Repeat("a", 32)},
                                           CleanCase{"SeventeenAccents", Repeat("é", 17), Repeat("é", 16)},
                                           CleanCase{"StopsAtTheFirstThatDoesNotFit", Repeat("a", 31) + "éb",
                                                     Repeat("a", 31)},
                                           CleanCase{"FourByteCharacter", Repeat("a", 29) + "😀", Repeat("a", 29)},
                                           CleanCase{"OnlyDropped", "\"\\\t", ""}),
                         [](const auto& info) { return std::string(info.param.title); });

// The quote and the backslash go, the blanks at both ends stay. The cleaned name is also written
// back to the field, so the field and the answer agree.
TEST_F(WiFiDialog, OKHandsOverTheCleanedName) {
  auto box = Make();
  box->TextField1()->SetText(" Mai\\son\" ");
  box->Button1()->Press();
  EXPECT_TRUE(box->IsClosed());
  EXPECT_FALSE(Wnd_Inputbox::Canceled);
  EXPECT_EQ(box->EnteredValue, " Maison ");
  EXPECT_EQ(box->GetEnteredValue(), " Maison ");
  EXPECT_EQ(box->TextField1()->Text(), " Maison ");
}

TEST_F(WiFiDialog, OKOnNothingToKeepSaysSoAndStaysOpen) {
  auto box = Make();
  // The second text is not empty but consists only of characters that the cleaning drops, so the
  // check for an empty name has to come after the cleaning.
  for (const char* text : {"", "\t\"\\"}) {
    box->TextField1()->SetText(text);
    dialogs.ExpectMessageBox("Le SSID ne peut pas être vide.");
    box->Button1()->Press();
    EXPECT_FALSE(box->IsClosed()) << text;
    // A refused name stays in the field as typed; the cleaned text is written back only when it is
    // accepted.
    EXPECT_EQ(box->TextField1()->Text(), text);
    EXPECT_EQ(box->EnteredValue, "");
    EXPECT_FALSE(Wnd_Inputbox::Canceled);
  }
  EXPECT_TRUE(dialogs.Verify());
}

TEST_F(WiFiDialog, ReturnAndEscapeInTheField) {
  auto ok = Make();
  QLineEdit* edit = ok->TextField1()->QtLineEdit();
  ok->QtWidget()->activateWindow();
  edit->setFocus();
  QTest::keyClicks(edit, "Bureau");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_TRUE(ok->IsClosed());
  EXPECT_EQ(ok->EnteredValue, "Bureau");
  // Must be checked before the next Make, which sets the shared Canceled to False again.
  // EnteredValue belongs to each dialog and can still be read at the end.
  EXPECT_FALSE(Wnd_Inputbox::Canceled);

  auto cancel = Make();
  edit = cancel->TextField1()->QtLineEdit();
  cancel->QtWidget()->activateWindow();
  edit->setFocus();
  QTest::keyClicks(edit, "Bureau");
  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_TRUE(cancel->IsClosed());
  EXPECT_EQ(cancel->EnteredValue, "");
  EXPECT_TRUE(Wnd_Inputbox::Canceled);
  EXPECT_EQ(ok->EnteredValue, "Bureau") << "a closed dialog keeps its answer";
}

TEST_F(WiFiDialog, EscapeAndCtrlWCancelWhereverTheFocusIs) {
  for (const char* focus : {"TextField1", "Button1", "Button2", "BevelButton_SSID"}) {
    // Every pass closes its dialog, so each of the 8 pairs of focus and key gets a fresh one.
    for (QKeySequence keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
      SCOPED_TRACE(std::string(focus) + " " + keys.toString().toStdString());
      auto box = Make();
      // A name enables OK; Qt does not give the focus to a disabled button, so the Button1 passes
      // depend on it.
      box->SetInitialValue("Maison");
      QWidget* top = box->QtWidget()->window();
      QApplication::setActiveWindow(top);
      // focusWidget() is null while no window of the application is active, and the keys below are
      // sent to whatever it returns.
      ASSERT_TRUE(QTest::qWaitForWindowActive(top));
      box->ControlNamed(focus)->SetFocus();
      QTest::keySequence(QApplication::focusWidget(), keys);
      EXPECT_TRUE(box->IsClosed());
      EXPECT_TRUE(Wnd_Inputbox::Canceled);
      EXPECT_EQ(box->EnteredValue, "");
    }
  }
}

TEST_F(WiFiDialog, TabVisitsEveryControlWhichShowsItsFocusAndTheFocusedButtonTakesReturnAndSpace) {
  auto box = Make();
  box->SetInitialValue("Maison");  // OK enabled
  QWidget* top = box->QtWidget()->window();
  QApplication::setActiveWindow(top);
  ASSERT_TRUE(QTest::qWaitForWindowActive(top));
  box->TextField1()->SetFocus();
  std::vector<std::string> visited;
  // Each pass takes a picture of the focused control, moves on with Tab and takes another of the
  // same control, now without the focus. Equal pictures mean that the user cannot see where the
  // focus is.
  for (int i = 0; i < 4; ++i) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    visited.push_back(w->objectName().toStdString());
    QImage focused = w->grab().toImage();
    QTest::keyClick(w, Qt::Key_Tab);
    EXPECT_NE(w->grab().toImage(), focused) << visited.back() << " shows no focus";
  }
  // Checks the order as well as the reach: from the field to OK, then Cancel, then the detection
  // button.
  EXPECT_EQ(visited, (std::vector<std::string>{"TextField1", "Button1", "Button2", "BevelButton_SSID"}));

  // Return on the focused Cancel cancels, although OK is the default button; Space too.
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
    // Both buttons close their dialog, so each key needs one dialog for Cancel and another for OK.
    auto cancel = Make();
    cancel->SetInitialValue("Maison");
    QApplication::setActiveWindow(cancel->QtWidget()->window());
    cancel->Button2()->SetFocus();
    QTest::keyClick(cancel->Button2()->QtWidget(), key);
    EXPECT_TRUE(cancel->IsClosed());
    EXPECT_TRUE(Wnd_Inputbox::Canceled);
    auto ok = Make();
    ok->SetInitialValue("Maison");
    QApplication::setActiveWindow(ok->QtWidget()->window());
    ok->Button1()->SetFocus();
    QTest::keyClick(ok->Button1()->QtWidget(), key);
    EXPECT_TRUE(ok->IsClosed());
    EXPECT_FALSE(Wnd_Inputbox::Canceled);
    // Make has already set Canceled to False, so the name handed over is the proof that OK was
    // pressed.
    EXPECT_EQ(ok->EnteredValue, "Maison");
  }
}

// The handler is called directly, without Qt events. It returns true for a key that it has turned
// into a button press, Escape or Return, and false for "a", which is left to the field.
TEST_F(WiFiDialog, KeyHandlingPressesTheButtons) {
  auto box = Make();
  box->TextField1()->SetText("Maison");
  EXPECT_FALSE(box->TextField1_KeyDown(*box->TextField1(), "a"));
  EXPECT_FALSE(box->IsClosed());
  EXPECT_TRUE(box->TextField1_KeyDown(*box->TextField1(), "\x1b"));
  EXPECT_TRUE(box->IsClosed());
  EXPECT_TRUE(Wnd_Inputbox::Canceled);
  auto other = Make();
  other->TextField1()->SetText("Maison");
  EXPECT_TRUE(other->TextField1_KeyDown(*other->TextField1(), "\r"));
  EXPECT_EQ(other->EnteredValue, "Maison");
}

// The answer is taken from the field only by OK, so a typed name does not reach EnteredValue when
// the dialog is cancelled.
TEST_F(WiFiDialog, CancelAfterTypingKeepsNothing) {
  auto box = Make();
  box->TextField1()->SetText("Maison");
  box->Button2()->Press();
  EXPECT_TRUE(box->IsClosed());
  EXPECT_TRUE(Wnd_Inputbox::Canceled);
  EXPECT_EQ(box->EnteredValue, "");
}

TEST_F(WiFiDialog, ThePointerOverTheWiFiButtonIsAHand) {
  auto box = Make();
  auto* button = box->BevelButton_SSID();
  button->MouseEnter();
  EXPECT_EQ(button->Cursor(), fw::ui::MouseCursor::FingerPointer);
  // Leaving the button has to restore the standard pointer, or the hand would remain.
  button->MouseExit();
  EXPECT_EQ(button->Cursor(), fw::ui::MouseCursor::StandardPointer);
}

// The dialogs scripted as usual, our own modal windows shown by the program's Qt presenter.
class QtModalWindows : public fw::ui::GTestPresenter {
 public:
  // Only modal windows are passed on to Qt; message boxes still follow the script. The temporary
  // presenter lives until the end of this statement, and so for the whole call.
  void ShowModalWindow(fw::ui::Window& window) override { fw::ui::QtPresenter().ShowModalWindow(window); }
};

// A click as the window system delivers it: a window under a modal one does not get it.
void ClickAsTheUser(QWidget* widget) {
  // The click goes to the top-level window handle, in that window's coordinates, because Qt holds
  // back input to a blocked window there. Sent straight to the widget, it could get past the modal
  // dialog. The handle exists only once the window has been created.
  QWidget* top = widget->window();
  QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, widget->mapTo(top, widget->rect().center()));
}

// Returns the first open dialog of this type, or null if there is none, which the caller has to
// check.
std::shared_ptr<Wnd_Inputbox> OpenWiFiDialog() {
  for (const auto& w : fw::ui::Window::OpenWindows())
    if (auto box = std::dynamic_pointer_cast<Wnd_Inputbox>(w)) return box;
  return nullptr;
}

// A new set's Wi-Fi dialog, answered as a user would while the main window is still there:
// "—" under the sets list is pressed, then a name typed and Return. The main window is blocked
// while the dialog is open, so the set is not removed under it (which ended the program on
// Return), and no second dialog can be asked for.
TEST_F(WiFiDialog, UnderTheQtPresenterTheMainWindowTakesNoClickWhileTheDialogIsOpen) {
  QtModalWindows presenter;
  auto w = Open();
  // Without a window on screen the clicks below would have no handle to go to.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w->QtWidget()));
  w->btn_AddNewLoginSet()->Press();
  ASSERT_EQ(w->lb_Sets()->RowCount(), 1);
  const std::string set = w->lb_Sets()->CellTextAt(0, 0);
  presenter.ExpectMessageBox("SSID WiFi sauvegardé : Home");
  QWidget* modal = nullptr;
  // Has to be queued before the menu choice: that call does not return until the dialog is closed,
  // and this timer fires in the event loop running meanwhile.
  QTimer::singleShot(0, [&] {
    auto box = OpenWiFiDialog();
    if (!box) return;
    // Keeps the widget only if it is the active modal one. The pointer is later just compared with
    // null, as the dialog has been closed by then. If no dialog was found it stays null as well,
    // and the test fails.
    modal = QApplication::activeModalWidget() == box->QtWidget() ? box->QtWidget() : nullptr;
    ClickAsTheUser(w->btn_RmvLoginSet()->QtWidget());    // would ask to remove the set
    ClickAsTheUser(w->btn_AddNewLoginSet()->QtWidget());  // would add a second set
    QTest::keyClicks(box->TextField1()->QtLineEdit(), "Home");
    QTest::keyClick(box->TextField1()->QtLineEdit(), Qt::Key_Return);
  });
  // Opens the dialog and comes back after Return has closed it and the name has been saved.
  w->PopupMenuTrigger()->SetSelectedRowIndex(2);  // Connexion Wi-Fi
  EXPECT_NE(modal, nullptr);
  EXPECT_TRUE(presenter.Verify());
  // A click that got through would show here: a removed set would leave no row, an added one would
  // make two.
  ASSERT_EQ(w->lb_Sets()->RowCount(), 1);
  EXPECT_EQ(w->lb_Sets()->CellTextAt(0, 0), set);
  EXPECT_EQ(w->Sets().StoredSSID(set), "Home");
}

}  // namespace
