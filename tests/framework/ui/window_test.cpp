/*
 * Exercises the window framework against live Qt widgets: opening order, lookup by name, closing,
 * modal running, and the look and events of individual controls. DemoWindow is the usual subject;
 * its constructor builds three controls and attaches the menu bar that its instances share, and
 * its handlers write to a file-wide log or to counters that the tests read back. The fixture
 * clears that log before each test, then closes and releases the windows afterwards, so the list
 * of open windows does not carry over. Tests act either through the framework's own calls or
 * through the Qt widget underneath, which stands in for the user, and the two routes can differ in
 * what they raise and where exceptions go.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEnterEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "fw/Variant.h"
#include "fw/ui/Button.h"
#include "fw/ui/Canvas.h"
#include "fw/ui/Dialogs.h"
#include "fw/ui/Label.h"
#include "fw/ui/ListBox.h"
#include "fw/ui/Menu.h"
#include "fw/ui/PopupMenu.h"
#include "fw/ui/TextField.h"
#include "fw/ui/Window.h"

using namespace fw::ui;

namespace {

// Controls and window append to this one list, so the relative order of their openings can be
// compared. It outlives a test, hence the clearing in SetUp.
std::vector<std::string> g_log;

// The bar is built on the first call, not during static initialisation, and the same object is
// returned from then on. A change made to an item therefore stays for later windows and later
// tests unless it is put back.
std::shared_ptr<MenuBar> SharedBar() {
  static std::shared_ptr<MenuBar> bar = [] {
    auto b = MenuBar::Create();
    auto file = MenuItem::Create("FileMenu", "&Fichier");
    b->AddMenu(file);
    file->AddMenu(MenuItem::Create("SaveSetItem", "Enregistrer la configuration...", "Cmd+S"));
    file->AddMenu(MenuItem::Create("FileQuit", "&Quitter", "Cmd+Q", MenuItem::Kind::Quit));
    return b;
  }();
  return bar;
}

// A window built the way the Parts describe.
class DemoWindow : public Window {
 public:
  static int constructed;
  static int openings;
  DemoWindow() {
    ++constructed;
    SetTitle("Demo");
    SetSize(300, 200);
    SetResizable(false);
    SetHasMaximizeButton(false);
    SetPlacement(WindowPlacement::MainScreen);
    SetMenuBar(SharedBar());
    // Opening such a window does not put it on screen; the tests that need it exposed or clickable
    // call Show themselves.
    SetVisible(false);
    // The order of the AddControl calls is part of what is tested: list box, button, label. The
    // opening log is compared against it, so moving a block here changes the expected list.
    auto* list = AddControl<ListBox>("ListBox1");
    list->SetBounds(10, 10, 200, 100);
    list->SetEnabled(false);
    list->Opening.Connect(this, &DemoWindow::ListBox1_Opening);
    auto* save = AddControl<PushButton>("Btn_SaveItems");
    save->SetBounds(10, 150, 120, 22);
    save->SetCaption("Enregistrer");
    save->Pressed.Connect(this, &DemoWindow::Btn_SaveItems_Pressed);
    auto* label = AddControl<Label>("Label1");
    label->SetBounds(220, 10, 70, 20);
    label->Opening.Connect(this, &DemoWindow::Label1_Opening);
  }
  // The accessors hold no pointers of their own: each call looks the control up by name and checks
  // its kind, giving null if either does not match. The names must stay equal to those passed to
  // AddControl.
  ListBox* ListBox1() const { return ControlAs<ListBox>("ListBox1"); }
  PushButton* Btn_SaveItems() const { return ControlAs<PushButton>("Btn_SaveItems"); }
  Label* Label1() const { return ControlAs<Label>("Label1"); }
  MenuItem* SaveSetItem() const { return MenuItemNamed("SaveSetItem"); }
  MenuItem* FileMenu() const { return MenuItemNamed("FileMenu"); }

  int pressed = 0;
  bool cancelClose = false;
  int closings = 0;

 protected:
  void Event_Opening() override {
    ++openings;
    g_log.push_back("Window1 opening");
  }
  // Returning true vetoes a close asked for through the Qt widget; the flag lets a test refuse the
  // first attempt and allow the next on the same window.
  bool Event_CancelClosing(bool) override { return cancelClose; }
  void Event_Closing() override { ++closings; }

 private:
  void ListBox1_Opening() { g_log.push_back("ListBox1 opening"); }
  void Label1_Opening() {
    g_log.push_back("Label1 opening");
    // Reaching the label through its accessor here also shows that lookup by name already works
    // while the controls are opening.
    Label1()->SetBold(true);
  }
  void Btn_SaveItems_Pressed() { ++pressed; }
};
int DemoWindow::constructed = 0;
int DemoWindow::openings = 0;

// Gives the open DemoWindow if there is one and otherwise builds and opens a new one, so a call
// can have the side effect of creating a window.
std::shared_ptr<DemoWindow> DemoAccessor() { return ImplicitInstance<DemoWindow>::Get(); }

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
  void TearDown() override {
    // Closing comes first because the release that follows drops only windows already closed; a
    // closed window can stay referenced by the framework until then.
    for (auto& w : Window::OpenWindows()) w->Close();
    Window::ReleaseClosedWindows();
  }
  fwtest::RecordingApp app;
};

TEST_F(WindowTest, ControlsOpenInCreationOrderBeforeTheWindow) {
  auto w = Window::Create<DemoWindow>();
  // The button was created between the other two but connects no opening handler, so it leaves no
  // entry. The window comes last, when its controls have already had their turn.
  EXPECT_EQ(g_log, (std::vector<std::string>{"ListBox1 opening", "Label1 opening", "Window1 opening"}));
  EXPECT_TRUE(w->IsOpened());
  EXPECT_TRUE(w->Label1()->Bold());
}

TEST_F(WindowTest, ControlAccessorsLookUpByName) {
  auto w = Window::Create<DemoWindow>();
  ASSERT_NE(w->ListBox1(), nullptr);
  EXPECT_EQ(w->ListBox1()->Name(), "ListBox1");
  EXPECT_EQ(w->ControlNamed("Nope"), nullptr);
  EXPECT_EQ(w->ControlAs<PushButton>("ListBox1"), nullptr);  // another kind
  EXPECT_EQ(w->Controls().size(), 3u);
  EXPECT_FALSE(w->ListBox1()->Enabled());
  EXPECT_TRUE(w->Btn_SaveItems()->Enabled());
  EXPECT_EQ(w->ListBox1()->Left(), 10);
  EXPECT_EQ(w->ListBox1()->QtWidget()->geometry(), QRect(10, 10, 200, 100));
  // Names are the lookup key, so a second control with a name already in use is refused instead of
  // hiding the first.
  EXPECT_THROW(w->AddControl<Label>("Label1"), std::invalid_argument);
}

TEST_F(WindowTest, MenuItemAccessorsSearchTheWholeBar) {
  auto w = Window::Create<DemoWindow>();
  ASSERT_NE(w->SaveSetItem(), nullptr);
  EXPECT_EQ(w->SaveSetItem()->Text(), "Enregistrer la configuration...");
  EXPECT_EQ(w->FileMenu()->Name(), "FileMenu");
  EXPECT_EQ(w->MenuItemNamed("Missing"), nullptr);
  EXPECT_EQ(w->GetMenuBar(), SharedBar());
  // The window shows the shared bar as its Qt menu bar.
  auto* qbar = w->QtWidget()->findChild<QMenuBar*>();
  ASSERT_NE(qbar, nullptr);
  ASSERT_EQ(qbar->actions().size(), 1);
  EXPECT_EQ(qbar->actions()[0]->text().toStdString(), "&Fichier");
  // A window with no menu bar throws on lookup, whereas a window that has a bar answers null for a
  // name it does not contain.
  Window bare;
  EXPECT_THROW(bare.MenuItemNamed("SaveSetItem"), fw::NilObject);
}

TEST_F(WindowTest, TwoWindowsShareTheItemsOfOneBar) {
  auto a = Window::Create<DemoWindow>();
  auto b = Window::Create<DemoWindow>();
  a->SaveSetItem()->SetEnabled(false);
  EXPECT_FALSE(b->SaveSetItem()->Enabled());
  EXPECT_FALSE(b->SaveSetItem()->QtAction()->isEnabled());
  // The item belongs to the bar that later tests also use, so it is enabled again before leaving.
  a->SaveSetItem()->SetEnabled(true);
}

TEST_F(WindowTest, FixedSizeWindowKeepsItsContentSize) {
  auto w = Window::Create<DemoWindow>();
  w->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w->QtWidget()));
  EXPECT_EQ(w->ContentWidget()->size(), QSize(300, 200));
  // Equal minimum and maximum sizes are how the fixed size shows on the Qt side: no resize by the
  // user is possible.
  EXPECT_EQ(w->QtWidget()->minimumSize(), w->QtWidget()->maximumSize());
  EXPECT_FALSE(w->QtWidget()->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(w->QtWidget()->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(w->QtWidget()->windowTitle().toStdString(), "Demo");
}

TEST_F(WindowTest, ImplicitInstanceReturnsTheOpenWindowAndOpensItOnce) {
  // The counter is static and has been raised by earlier tests in the same run, so it starts again
  // from zero here. The first two accessor calls bring it to 1, and the call after the close to 2.
  DemoWindow::openings = 0;
  auto first = DemoAccessor();
  auto again = DemoAccessor();
  EXPECT_EQ(first, again);
  EXPECT_EQ(DemoWindow::openings, 1);
  first->Close();
  EXPECT_TRUE(first->IsClosed());
  auto fresh = DemoAccessor();
  // The closed window is still held by `first`, so its address cannot be reused and the comparison
  // really tells two windows apart.
  EXPECT_NE(fresh, first);
  EXPECT_EQ(DemoWindow::openings, 2);
}

TEST_F(WindowTest, ImplicitInstanceHoldsNoStrongReference) {
  // The shared pointer returned by the accessor dies at the end of this statement, leaving only
  // the weak one in the test.
  std::weak_ptr<DemoWindow> weak = DemoAccessor();
  EXPECT_FALSE(weak.expired());  // the open-window list keeps it
  weak.lock()->Close();
  Window::ReleaseClosedWindows();
  EXPECT_TRUE(weak.expired());
}

class SelfReferringWindow : public Window {
 public:
  std::shared_ptr<SelfReferringWindow> seenInOpening;
  SelfReferringWindow() { SetVisible(false); }

 protected:
  // The accessor is called while the first Get is still opening this window. It has to find the
  // window under construction; building another would run this handler again without end.
  void Event_Opening() override { seenInOpening = ImplicitInstance<SelfReferringWindow>::Get(); }
};

TEST_F(WindowTest, TheAccessorCalledFromTheOpeningGivesTheWindowBeingBuilt) {
  auto w = ImplicitInstance<SelfReferringWindow>::Get();
  EXPECT_EQ(w->seenInOpening.get(), w.get());
  // The window holds a strong reference to itself through this member, and would keep itself alive
  // for good if it were not dropped.
  w->seenInOpening.reset();
}

TEST_F(WindowTest, TheUserClosingAsksCancelClosing) {
  auto w = Window::Create<DemoWindow>();
  w->Show();
  w->cancelClose = true;
  // Closing the Qt widget takes the path of the user's close button, which asks
  // Event_CancelClosing first. The refused attempt leaves the window visible and does not raise
  // the closing event, so the count ends at 1 after two attempts.
  w->QtWidget()->close();
  EXPECT_FALSE(w->IsClosed());
  EXPECT_TRUE(w->QtWidget()->isVisible());
  w->cancelClose = false;
  w->QtWidget()->close();
  EXPECT_TRUE(w->IsClosed());
  EXPECT_EQ(w->closings, 1);
  // Current only looks, so it can report that no instance is open, where Get would open a fresh
  // one.
  EXPECT_EQ(ImplicitInstance<DemoWindow>::Current(), nullptr);
}

// A window whose close button closes it by other means (as quitting the application does).
class SelfClosingWindow : public fwtest::PlainWindow {
 public:
  int closings = 0;

 protected:
  bool Event_CancelClosing(bool appQuitting) override {
    // The window is closed from inside the question whether it may close, and the answer then lets
    // the outer close go on. Both paths reach the end of the same window, yet the closing event
    // must be raised once.
    if (!appQuitting) Close();
    return false;
  }
  void Event_Closing() override { ++closings; }
};

TEST_F(WindowTest, AClosingHandlerThatClosesTheWindowClosesItOnce) {
  auto w = Window::Create<SelfClosingWindow>();
  w->Show();
  EXPECT_TRUE(w->QtWidget()->close());
  EXPECT_TRUE(w->IsClosed());
  EXPECT_EQ(w->closings, 1);
}

TEST_F(WindowTest, ShowModalReturnsWhenTheWindowCloses) {
  ScopedPresenter real(QtPresenter());  // the real nested event loop
  auto w = Window::Create<DemoWindow>();
  // The timer has to be set before ShowModal, which blocks. With a zero delay it fires once the
  // nested loop handles events, and the captured pointer keeps the window alive until then.
  QTimer::singleShot(0, [w] { w->Close(); });
  w->ShowModal();
  EXPECT_TRUE(w->IsClosed());
  EXPECT_FALSE(w->IsModalRunning());
}

TEST_F(WindowTest, PressingADisabledOrHiddenButtonByCodeRunsTheHandler) {
  auto w = Window::Create<DemoWindow>();
  w->Btn_SaveItems()->SetEnabled(false);
  w->Btn_SaveItems()->SetVisible(false);
  // Press calls the handler directly, without the enabled and visible checks that Qt applies to a
  // real click.
  w->Btn_SaveItems()->Press();
  EXPECT_EQ(w->pressed, 1);
}

TEST_F(WindowTest, AUserClickRunsPressedAndAnExceptionGoesToTheApplication) {
  auto w = Window::Create<DemoWindow>();
  w->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w->QtWidget()));
  auto* button = w->Btn_SaveItems()->QtButton();
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(w->pressed, 1);
  w->Btn_SaveItems()->Pressed = [] { throw std::runtime_error("save failed"); };
  QTest::mouseClick(button, Qt::LeftButton);  // must not cross the Qt frame
  ASSERT_EQ(app.unhandled.size(), 1u);
  EXPECT_EQ(app.unhandled[0], "save failed");
  // Pressing by code lets the exception reach the caller.
  EXPECT_THROW(w->Btn_SaveItems()->Press(), std::runtime_error);
}

TEST_F(WindowTest, ButtonsHaveCaptionIconTooltipFocusAndStyles) {
  auto w = std::make_shared<fwtest::PlainWindow>();
  auto* bevel = w->AddControl<BevelButton>("BevelButton1");
  bevel->SetCaption("+");
  bevel->SetAllowFocus(false);
  bevel->SetTooltip("Ajouter un élément");
  bevel->SetIcon(Picture::Filled(8, 8, 1, 2, 3));
  EXPECT_EQ(bevel->QtButton()->text().toStdString(), "+");
  EXPECT_EQ(bevel->QtButton()->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(bevel->QtButton()->toolTip().toStdString(), "Ajouter un élément");
  EXPECT_FALSE(bevel->QtButton()->icon().isNull());
  EXPECT_EQ(bevel->QtButton()->iconSize(), QSize(8, 8)) << "a picture shows at its own size";
  auto* large = w->AddControl<BevelButton>("Large");
  large->SetBounds(20, 38, 75, 64);
  large->SetIcon(Picture::Filled(64, 64, 1, 2, 3));
  // The button is 75 x 64 and the picture 64 x 64, so the height is the tighter side: the icon
  // comes down to 56, which is 8 less than the button's height, and stays square.
  EXPECT_EQ(large->QtButton()->iconSize(), QSize(56, 56)) << "made smaller to fit inside the button's frame";
  bevel->SetBold(true);
  bevel->SetItalic(true);
  bevel->SetUnderline(true);
  EXPECT_TRUE(bevel->QtButton()->font().bold());
  EXPECT_TRUE(bevel->QtButton()->font().italic());
  EXPECT_TRUE(bevel->QtButton()->font().underline());
  auto* push = w->AddControl<PushButton>("Push");
  push->SetDefault(true);
  push->SetCancel(true);
  EXPECT_TRUE(push->Default());
  EXPECT_TRUE(push->Cancel());
}

TEST_F(WindowTest, LabelProperties) {
  auto w = std::make_shared<fwtest::PlainWindow>();
  auto* l = w->AddControl<Label>("Label2");
  l->SetMultiline(true);
  l->SetText("line one\nline two");
  l->SetTextColor(Color::RGB(10, 20, 30));
  l->SetTextAlignment(TextAlignment::Center);
  EXPECT_EQ(l->QtLabel()->text().toStdString(), "line one\nline two");
  EXPECT_TRUE(l->QtLabel()->wordWrap());
  EXPECT_EQ(l->QtLabel()->palette().color(QPalette::WindowText), QColor(10, 20, 30));
  EXPECT_TRUE(l->QtLabel()->alignment() & Qt::AlignHCenter);
}

TEST_F(WindowTest, LabelMouseEventsFromTheUser) {
  auto w = Window::Create<fwtest::PlainWindow>();
  auto* l = w->AddControl<Label>("Link");
  l->SetBounds(10, 10, 200, 20);
  w->Show();
  std::vector<std::string> seen;
  // One handler serves both clicks: it answers false for the first and true for the second. Either
  // way a click gives a single "down" entry, with the position relative to the label.
  bool claim = false;
  l->MouseDown = [&](int64_t x, int64_t y) {
    seen.push_back("down " + std::to_string(x) + "," + std::to_string(y));
    return claim;
  };
  l->MouseEnter = [&] { seen.push_back("enter"); };
  l->MouseExit = [&] { seen.push_back("exit"); };
  QWidget* q = l->QtWidget();
  // Enter and leave are sent by hand, since no real pointer moves over the label. The three points
  // are the local, window and global positions.
  QEnterEvent enter(QPointF(3, 4), QPointF(3, 4), QPointF(3, 4));
  QCoreApplication::sendEvent(q, &enter);
  QTest::mouseClick(q, Qt::LeftButton, {}, QPoint(7, 9));
  claim = true;
  QTest::mouseClick(q, Qt::LeftButton, {}, QPoint(1, 2));
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(q, &leave);
  EXPECT_EQ(seen, (std::vector<std::string>{"enter", "down 7,9", "down 1,2", "exit"}));
  // A failing handler does not cross the Qt frame.
  l->MouseDown = [](int64_t, int64_t) -> bool { throw std::runtime_error("link failed"); };
  QTest::mouseClick(q, Qt::LeftButton);
  ASSERT_EQ(app.unhandled.size(), 1u);
  EXPECT_EQ(app.unhandled[0], "link failed");
}

TEST_F(WindowTest, FontSizesAreRelativeToTheDesktopFontAndFollowIt) {
  constexpr double kSystemSize = 13;  // the size the framework calls the system's
  auto w = std::make_shared<fwtest::PlainWindow>();
  auto* small = w->AddControl<Label>("Small");
  small->SetFontSize(11);
  small->SetBold(true);  // other style changes keep the size
  auto* system = w->AddControl<Label>("System");
  system->SetFontSize(kSystemSize);
  auto* other = w->AddControl<Label>("Default");  // no size: the system's
  auto expectSizes = [&](const char* when) {
    SCOPED_TRACE(when);
    const double desktop = QApplication::font().pointSizeF();
    // Sizes scale by the ratio to 13. With a desktop font of 14 points, a label set to 11 gets 14
    // * 11 / 13, about 11.85 points, while one set to 13 gets exactly 14.
    EXPECT_DOUBLE_EQ(small->QtLabel()->font().pointSizeF(), desktop * 11 / kSystemSize);
    EXPECT_TRUE(small->QtLabel()->font().bold());
    EXPECT_DOUBLE_EQ(system->QtLabel()->font().pointSizeF(), desktop);
    EXPECT_DOUBLE_EQ(other->QtLabel()->font().pointSizeF(), desktop);
  };
  expectSizes("default font");
  const QFont before = QApplication::font();
  QFont large = before;
  large.setPointSizeF(14);
  QApplication::setFont(large);
  fwtest::Pump();
  expectSizes("desktop font of 14 points");
  // The application font is global to the process, so the saved one is restored; the last check
  // also shows that the labels follow the change back.
  QApplication::setFont(before);
  fwtest::Pump();
  expectSizes("default font again");
}

TEST_F(WindowTest, CanvasShowsItsBackdropScaled) {
  auto w = std::make_shared<fwtest::PlainWindow>();
  auto* c = w->AddControl<Canvas>("Canvas1");
  c->SetBounds(0, 0, 64, 64);
  EXPECT_TRUE(c->Backdrop().IsNull());
  Picture red = Picture::Filled(16, 16, 255, 0, 0);
  c->SetBackdrop(red);
  EXPECT_TRUE(c->Backdrop().SameImage(red));
  ASSERT_FALSE(c->QtCanvas()->pixmap().isNull());
  // The 16 x 16 picture is stretched by Qt to the 64 x 64 canvas when painted; the stored backdrop
  // still counts as the same image.
  EXPECT_TRUE(c->QtCanvas()->hasScaledContents());
  c->SetTransparent(true);
  EXPECT_TRUE(c->Transparent());
  EXPECT_FALSE(c->QtCanvas()->autoFillBackground());
  // A null picture is the way to remove the backdrop, and the Qt pixmap is emptied with it.
  c->SetBackdrop(Picture());
  EXPECT_TRUE(c->QtCanvas()->pixmap().isNull());
}

TEST_F(WindowTest, EveryLineEndingOfAMultilineLabelStartsANewLine) {
  auto w = std::make_shared<fwtest::PlainWindow>();
  auto* l = w->AddControl<Label>("Label2");
  l->SetMultiline(true);
  // Line breaks are measured by the height the label needs at one fixed width, so equal heights
  // mean an equal number of lines in the same font.
  auto heightOf = [&](const std::string& text) {
    l->SetText(text);
    return l->QtLabel()->heightForWidth(380);
  };
  const int oneLine = heightOf("first part. second part");
  const int twoLines = heightOf("first part.\nsecond part");
  EXPECT_GT(twoLines, oneLine);
  for (const char* text : {"first part. \rsecond part", "first part. \r\nsecond part"}) {
    SCOPED_TRACE(::testing::PrintToString(text));
    // The pair "\r\n" must count as one break. Were it taken as two, an empty line would come
    // between the parts and the height would exceed that of two lines.
    EXPECT_EQ(heightOf(text), twoLines);
    EXPECT_EQ(l->Text(), text);  // the text keeps its own line ending
  }
}

TEST_F(WindowTest, TextFieldRaisesTextChangedForCodeChangesThatChangeTheTextAndForTyping) {
  auto w = std::make_shared<fwtest::PlainWindow>();
  auto* f = w->AddControl<TextField>("TextField1");
  std::vector<std::string> seen;
  f->TextChanged = [&] { seen.push_back(f->Text()); };
  // A new field is already empty, so setting an empty text changes nothing and raises nothing. The
  // same rule makes the second "Home" silent.
  f->SetText("");  // no change
  EXPECT_TRUE(seen.empty());
  f->SetText("Home");
  f->SetText("Home");
  EXPECT_EQ(seen, std::vector<std::string>{"Home"});
  w->Show();
  f->SetFocus();
  QTest::keyClicks(f->QtLineEdit(), "!");
  EXPECT_EQ(seen, (std::vector<std::string>{"Home", "Home!"}));
  std::vector<std::string> keys;
  f->KeyDown = [&](const std::string& k) {
    keys.push_back(k);
    return k == "x";  // consumed: not typed
  };
  QTest::keyClicks(f->QtLineEdit(), "xy");
  // "x" is refused by the handler and "y" is let through, so only "y" is added after "Home!",
  // though the handler was asked about both.
  EXPECT_EQ(f->Text(), "Home!y");
  EXPECT_EQ(keys, (std::vector<std::string>{"x", "y"}));
}

TEST_F(WindowTest, PopupMenuSelectionSemantics) {
  auto w = std::make_shared<fwtest::PlainWindow>();
  auto* p = w->AddControl<PopupMenu>("PopupMenuTrigger");
  std::vector<int64_t> seen;
  p->SelectionChanged = [&] { seen.push_back(p->SelectedRowIndex()); };
  p->AddRows({"Choisissez un déclencheur", "Aucun", "Connexion Wi-Fi"});
  EXPECT_EQ(p->SelectedRowIndex(), -1);  // adding rows selects nothing
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(p->RowCount(), 3);
  EXPECT_EQ(p->RowTextAt(2), "Connexion Wi-Fi");
  // Rows count from zero, so with three rows the last valid index is 2.
  EXPECT_THROW(p->RowTextAt(3), fw::OutOfBounds);
  p->SetSelectedRowIndex(0);
  p->SetSelectedRowIndex(0);  // unchanged: nothing
  EXPECT_EQ(seen, std::vector<int64_t>{0});
  EXPECT_EQ(p->SelectedRowText(), "Choisissez un déclencheur");
  // The user's choice.
  p->QtComboBox()->setCurrentIndex(2);
  EXPECT_EQ(p->SelectedRowIndex(), 2);
  EXPECT_EQ(seen, (std::vector<int64_t>{0, 2}));
  p->RemoveAllRows();
  EXPECT_EQ(p->SelectedRowIndex(), -1);
  // Removing the rows takes the selection from 2 to -1, which is a change and is raised once. The
  // second removal finds -1 already and stays silent, so the count remains 3.
  EXPECT_EQ(seen, (std::vector<int64_t>{0, 2, -1}));
  p->RemoveAllRows();
  EXPECT_EQ(seen.size(), 3u);
  // With no rows left even index 0 is out of range.
  EXPECT_THROW(p->SetSelectedRowIndex(0), fw::OutOfBounds);
  p->SetEnabled(false);
  p->SetTooltip("t");
  EXPECT_FALSE(p->QtComboBox()->isEnabled());
}

TEST_F(WindowTest, CursorsPerControlAndPerWindow) {
  auto w = Window::Create<DemoWindow>();
  w->ListBox1()->SetMouseCursor(MouseCursor::FingerPointer);
  EXPECT_EQ(w->ListBox1()->Cursor(), MouseCursor::FingerPointer);
  EXPECT_EQ(w->ListBox1()->QtWidget()->cursor().shape(), Qt::PointingHandCursor);
  w->ListBox1()->SetMouseCursor(MouseCursor::StandardPointer);
  EXPECT_EQ(w->ListBox1()->QtWidget()->cursor().shape(), Qt::ArrowCursor);
  w->SetMouseCursor(MouseCursor::FingerPointer);
  // The window's cursor is set on the content widget, the one that holds the controls.
  EXPECT_EQ(w->ContentWidget()->cursor().shape(), Qt::PointingHandCursor);
}

}  // namespace
