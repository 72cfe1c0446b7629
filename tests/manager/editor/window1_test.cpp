// The main window: its properties, its eleven controls as constructed (positions, sizes,
// fixed properties, event connections), the control and menu-item accessors, the single
// instance, and the handlers of the layout's own controls.
#include <gtest/gtest.h>

#include <QWidget>
#include <string>
#include <vector>

#include "../Window1TestPeer.h"
#include "../app/ShellTestEnv.h"
#include "app/App.h"
#include "app/MainMenuBar.h"
#include "window/Window1.h"

namespace {

// A window as its construction leaves it, before any opening event.
std::shared_ptr<class Window1> Constructed() { return std::make_shared<class Window1>(); }

// The same, made while an application state that shares the Manager's menu bar is handed out.
std::shared_ptr<class Window1> ConstructedWithTheSharedMenuBar() {
  static manager::AppState state;  // outlives the window, which keeps a pointer to it
  state.SharedMenuBar = [] { return std::shared_ptr<fw::ui::MenuBar>(MainMenuBar()); };
  // A window takes the handed pointer while it is constructed, so the state is set just before
  // Constructed() and cleared straight after. Without the clearing, windows made by later tests
  // would pick up this state and its menu bar.
  Window1::HandStateToNewWindows(&state);
  auto w = Constructed();
  Window1::HandStateToNewWindows(nullptr);
  return w;
}

TEST(Window1, PropertiesStartWithTheirDefaults) {
  ShellTestEnv env;
  auto w = Constructed();
  EXPECT_EQ(w->jeuIndex, 0);
  EXPECT_FALSE(w->mLoginSetsData.has_value());
  EXPECT_EQ(Window1TestPeer::mLastClickedColumn(*w), 0);
  EXPECT_EQ(Window1TestPeer::mOldSetName(*w), "");
  EXPECT_FALSE(Window1TestPeer::HasCurrentConfigFile(*w));
  // The index of no row is -1, because 0 would already mean the first row of the list.
  EXPECT_EQ(Window1TestPeer::mDraggedRowIndex(*w), -1);
  EXPECT_FALSE(Window1TestPeer::HasDraggedRowData(*w));
}

TEST(Window1, KeepsTheStateHandedToNewWindows) {
  ShellTestEnv env;
  // A window made while no state is handed out has nothing to refer to, so State() throws instead
  // of returning a reference. This needs the handed pointer to be null on entry, which is why the
  // code in this file that hands out a state sets it back to null.
  EXPECT_THROW(Constructed()->State(), fw::NilObject);

  manager::AppState first;
  manager::AppState second;
  Window1::HandStateToNewWindows(&first);
  auto w = Constructed();
  Window1::HandStateToNewWindows(&second);
  // State() returns a reference, so comparing addresses tells which of the two states the window
  // holds. The window was made between the two handings: the second one reaches windows made later
  // and does not rebind this one.
  EXPECT_EQ(&w->State(), &first);  // handed when it was made
  EXPECT_EQ(&Constructed()->State(), &second);
  // Both states are locals of this test. The pointer has to be cleared before they go out of
  // scope, or the next window constructed would keep the address of a dead object.
  Window1::HandStateToNewWindows(nullptr);
}

TEST(Window1, WindowPropertiesAndTheSharedMenuBar) {
  ShellTestEnv env;
  EXPECT_FALSE(Constructed()->HasMenuBar());  // no application state: no menu bar
  auto w = ConstructedWithTheSharedMenuBar();
  EXPECT_EQ(w->Title(), "Lumarel Manager");
  EXPECT_EQ(w->Width(), 924);
  EXPECT_EQ(w->Height(), 422);
  // The limits of 64 and 32000 are plain properties here. They do not describe what the user can
  // do, since the window is not resizable and its content widget is checked further down to be
  // pinned at 924 by 422.
  EXPECT_EQ(w->MinimumWidth(), 64);
  EXPECT_EQ(w->MinimumHeight(), 64);
  EXPECT_EQ(w->MaximumWidth(), 32000);
  EXPECT_EQ(w->MaximumHeight(), 32000);
  EXPECT_FALSE(w->Resizable());
  EXPECT_TRUE(w->HasCloseButton());
  EXPECT_TRUE(w->HasMinimizeButton());
  EXPECT_FALSE(w->HasMaximizeButton());
  EXPECT_FALSE(w->HasFullScreenButton());
  EXPECT_FALSE(w->FullScreen());
  EXPECT_TRUE(w->HasTitleBar());
  EXPECT_EQ(w->Type(), 0);
  EXPECT_EQ(w->Placement(), fw::ui::WindowPlacement::MainScreen);
  EXPECT_TRUE(w->Visible());
  EXPECT_FALSE(w->HasBackgroundColor());
  EXPECT_EQ(w->GetMenuBar(), MainMenuBar());
  // What the window system is given: a fixed content area and no zoom button.
  EXPECT_EQ(w->ContentWidget()->size(), QSize(924, 422));
  // Equal minimum and maximum sizes are what stops Qt from letting the content area grow or
  // shrink. The size check before this one alone would also pass for a resizable window.
  EXPECT_EQ(w->ContentWidget()->minimumSize(), w->ContentWidget()->maximumSize());
  EXPECT_FALSE(w->QtWidget()->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(w->QtWidget()->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(w->QtWidget()->windowFlags() & Qt::WindowCloseButtonHint);
}

// Tells the control loop which class to cast a control to and which further properties to check
// for it.
enum class ControlKind { List, Push, Label, Bevel, Popup };

// One expected control. The tab index is stored for each row because it does not follow from the
// row's position: 3, 8 and 9 are not used, so Label1 is the third row but has tab index 4. The
// caption is read for push buttons, labels and bevel buttons only, so the pop-up menu's row leaves
// it null as well.
struct ControlCase {
  const char* name;
  ControlKind kind;
  int64_t left, top, width, height, tabIndex;
  bool enabled;
  const char* caption;  // caption or text; nullptr for the lists
};

const char* const kLabel1Text =
    "< Ajoutez un Jeu, puis associez-lui un déclencheur à l\u2019aide de la liste ci-contre.";
// The line break inside this text is a carriage return, not a newline, and its apostrophes are
// plain ones where Label1's text has a typographic one. The test compares the text exactly, so an
// editor that normalises either character would make it fail.
const char* const kLabel2Text =
    "Les éléments déposés ci-dessus s'ouvriront automatiquement à l'ouverture de session. \r"
    "Maintenez la touche Alt enfoncée pour les réorganiser.";

// In creation order.
const ControlCase kControls[] = {
    {"ListBox1", ControlKind::List, 244, 62, 660, 230, 1, false, nullptr},
    {"Btn_SaveItems", ControlKind::Push, 724, 370, 180, 20, 2, true, "Enregistrer la configuration"},
    {"Label1", ControlKind::Label, 244, 23, 589, 20, 4, true, kLabel1Text},
    {"Label2", ControlKind::Label, 318, 304, 586, 36, 5, true, kLabel2Text},
    {"BevelButton1", ControlKind::Bevel, 244, 305, 23, 22, 6, true, "+"},
    {"BevelButton2", ControlKind::Bevel, 267, 305, 23, 22, 7, false, "\u2014"},
    {"Btn_OpenSysPrefs", ControlKind::Push, 39, 370, 200, 20, 10, true, ""},
    {"PopupMenuTrigger", ControlKind::Popup, 39, 23, 193, 20, 11, false, nullptr},
    {"lb_Sets", ControlKind::List, 39, 62, 193, 227, 12, true, nullptr},
    {"btn_AddNewLoginSet", ControlKind::Bevel, 39, 301, 23, 22, 13, true, "+"},
    {"btn_RmvLoginSet", ControlKind::Bevel, 63, 301, 23, 22, 14, true, "\u2014"},
};

// The control through the window's own accessor of that name.
fw::ui::Control* ByAccessor(const class Window1& w, const std::string& name) {
  // Maps a control's name to a call of the accessor with that name. An unknown name gives null, so
  // a row added to kControls without a branch here fails the identity check in the control loop.
  if (name == "ListBox1") return w.ListBox1();
  if (name == "Btn_SaveItems") return w.Btn_SaveItems();
  if (name == "Label1") return w.Label1();
  if (name == "Label2") return w.Label2();
  if (name == "BevelButton1") return w.BevelButton1();
  if (name == "BevelButton2") return w.BevelButton2();
  if (name == "Btn_OpenSysPrefs") return w.Btn_OpenSysPrefs();
  if (name == "PopupMenuTrigger") return w.PopupMenuTrigger();
  if (name == "lb_Sets") return w.lb_Sets();
  if (name == "btn_AddNewLoginSet") return w.btn_AddNewLoginSet();
  if (name == "btn_RmvLoginSet") return w.btn_RmvLoginSet();
  return nullptr;
}

TEST(Window1, ElevenControlsInCreationOrderWithPositionsSizesAndStates) {
  ShellTestEnv env;
  auto w = Constructed();
  std::vector<fw::ui::Control*> controls = w->Controls();
  // This has to stop the test and not merely record a failure: the loop below uses the index of a
  // window control to read kControls, and a twelfth control would read past the end of the table.
  ASSERT_EQ(controls.size(), std::size(kControls));
  for (size_t i = 0; i < controls.size(); ++i) {
    const ControlCase& c = kControls[i];
    fw::ui::Control* control = controls[i];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(control->Name(), c.name);
    // Compares pointers, so the accessor must return the very object in the window's control list,
    // not another one with equal properties.
    EXPECT_EQ(ByAccessor(*w, c.name), control);
    EXPECT_EQ(control->Left(), c.left);
    EXPECT_EQ(control->Top(), c.top);
    EXPECT_EQ(control->Width(), c.width);
    EXPECT_EQ(control->Height(), c.height);
    EXPECT_EQ(control->TabIndex(), c.tabIndex);
    EXPECT_EQ(control->Enabled(), c.enabled);
    EXPECT_TRUE(control->Visible());
    // This holds for Label1 as well only because the window has not been opened: its Opening
    // handler turns the label bold.
    EXPECT_FALSE(control->Bold());
    EXPECT_EQ(control->Tooltip(), "");
    // The cast proves which class the window created. Where the result is used afterwards, a null
    // one ends the whole test, so the controls after it are not checked in that run.
    switch (c.kind) {
      case ControlKind::List: EXPECT_NE(dynamic_cast<fw::ui::ListBox*>(control), nullptr); break;
      case ControlKind::Push: {
        auto* b = dynamic_cast<fw::ui::PushButton*>(control);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Caption(), c.caption);
        EXPECT_FALSE(b->Default());
        EXPECT_FALSE(b->Cancel());
        break;
      }
      case ControlKind::Label: {
        auto* l = dynamic_cast<fw::ui::Label*>(control);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->Text(), c.caption);
        EXPECT_EQ(l->TextColor(), fw::ui::PaletteColor(fw::ui::PaletteRole::WindowText));
        EXPECT_FALSE(l->Selectable());
        EXPECT_EQ(l->Alignment(), fw::ui::TextAlignment::Default);
        break;
      }
      case ControlKind::Bevel: {
        auto* b = dynamic_cast<fw::ui::BevelButton*>(control);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Caption(), c.caption);
        EXPECT_EQ(b->Alignment(), fw::ui::BevelButton::CaptionAlignment::Center);
        EXPECT_EQ(b->TextColor(), fw::ui::PaletteColor(fw::ui::PaletteRole::WindowText));
        EXPECT_FALSE(b->HasBackgroundColor());
        EXPECT_TRUE(b->Icon().IsNull());
        break;
      }
      case ControlKind::Popup: EXPECT_NE(dynamic_cast<fw::ui::PopupMenu*>(control), nullptr); break;
    }
  }
}

TEST(Window1, FixedPropertiesOfListsLabelsAndButtons) {
  ShellTestEnv env;
  auto w = Constructed();

  fw::ui::ListBox& items = *w->ListBox1();
  EXPECT_EQ(items.ColumnCount(), 4);
  // Three widths are given for four columns. They add up to 90%, and the last column has no width
  // of its own. The sets list below does the same with a single width for two columns.
  EXPECT_EQ(items.ColumnWidths(), "40%, 30%, 20%");
  EXPECT_TRUE(items.HasHeader());
  EXPECT_EQ(items.DefaultRowHeight(), -1);
  EXPECT_EQ(items.RowCount(), 0);
  EXPECT_EQ(items.SelectedRowIndex(), -1);

  fw::ui::ListBox& sets = *w->lb_Sets();
  EXPECT_EQ(sets.ColumnCount(), 2);
  EXPECT_EQ(sets.ColumnWidths(), "70%");
  EXPECT_TRUE(sets.HasHeader());
  EXPECT_EQ(sets.DefaultRowHeight(), 20);
  EXPECT_EQ(sets.RowCount(), 0);
  EXPECT_EQ(sets.SelectedRowIndex(), -1);

  EXPECT_EQ(w->PopupMenuTrigger()->RowCount(), 0);
  EXPECT_EQ(w->PopupMenuTrigger()->SelectedRowIndex(), -1);

  EXPECT_FALSE(w->Label1()->Multiline());
  EXPECT_TRUE(w->Label2()->Multiline());

  // Every button takes the keyboard focus.
  EXPECT_TRUE(w->BevelButton1()->AllowFocus());
  EXPECT_TRUE(w->BevelButton2()->AllowFocus());
  EXPECT_TRUE(w->btn_AddNewLoginSet()->AllowFocus());
  EXPECT_TRUE(w->btn_RmvLoginSet()->AllowFocus());
}

TEST(Window1, EveryHandledEventIsConnectedAndNoOther) {
  ShellTestEnv env;
  auto w = Constructed();
  fw::ui::ListBox& items = *w->ListBox1();
  // The braces collect the state of the connections before the loop runs, so one unconnected event
  // does not keep the others from being checked. A handler added to the window needs its event
  // added here.
  for (bool connected :
       {items.CellPressed.IsConnected(), items.Opening.IsConnected(), items.DropObject.IsConnected(),
        items.DoublePressed.IsConnected(), items.CellAction.IsConnected(), items.PaintCellBackground.IsConnected(),
        items.CellTextChanged.IsConnected(), items.SelectionChanged.IsConnected(), items.MouseDown.IsConnected(),
        items.DragEnter.IsConnected(), items.MouseUp.IsConnected(), items.MouseDrag.IsConnected(),
        items.KeyDown.IsConnected(), items.KeyUp.IsConnected()})
    EXPECT_TRUE(connected);
  // The two lists divide the painting events: the items list handles the cell background and the
  // sets list the cell text. Each is checked to leave the other's event alone.
  EXPECT_FALSE(items.PaintCellText.IsConnected());

  fw::ui::ListBox& sets = *w->lb_Sets();
  for (bool connected :
       {sets.SelectionChanged.IsConnected(), sets.DoublePressed.IsConnected(), sets.CellTextChanged.IsConnected(),
        sets.PaintCellText.IsConnected(), sets.CellPressed.IsConnected(), sets.KeyDown.IsConnected()})
    EXPECT_TRUE(connected);
  // Mouse presses and drops are handled by the items list only, so the sets list must leave these
  // events unconnected.
  for (bool connected : {sets.Opening.IsConnected(), sets.PaintCellBackground.IsConnected(),
                         sets.CellAction.IsConnected(), sets.MouseDown.IsConnected(), sets.DropObject.IsConnected()})
    EXPECT_FALSE(connected);

  EXPECT_TRUE(w->Btn_SaveItems()->Pressed.IsConnected());
  EXPECT_TRUE(w->Btn_OpenSysPrefs()->Pressed.IsConnected());
  EXPECT_TRUE(w->BevelButton1()->Pressed.IsConnected());
  EXPECT_TRUE(w->BevelButton2()->Pressed.IsConnected());
  EXPECT_TRUE(w->btn_AddNewLoginSet()->Pressed.IsConnected());
  EXPECT_TRUE(w->btn_RmvLoginSet()->Pressed.IsConnected());
  EXPECT_TRUE(w->PopupMenuTrigger()->SelectionChanged.IsConnected());
  EXPECT_TRUE(w->Label1()->Opening.IsConnected());
  // Without an Opening handler Label2 keeps its normal weight when the window opens, which a later
  // test relies on.
  EXPECT_FALSE(w->Label2()->Opening.IsConnected());
}

TEST(Window1, MenuItemAccessorsFindTheSharedBarsItems) {
  ShellTestEnv env;
  auto w = ConstructedWithTheSharedMenuBar();
  struct Case {
    const char* name;
    fw::ui::MenuItem* item;
  };
  // The accessors are called while this table is built, so the window must already have been made
  // with the shared menu bar. Each name serves twice below: as the item's expected name and as the
  // key for looking it up in the application's bar.
  const Case cases[] = {
      {"HelpMenu", w->HelpMenu()},
      {"EditMenu", w->EditMenu()},
      {"EditSelectAll", w->EditSelectAll()},
      {"EditSeparator2", w->EditSeparator2()},
      {"EditClear", w->EditClear()},
      {"EditPaste", w->EditPaste()},
      {"EditCopy", w->EditCopy()},
      {"EditCut", w->EditCut()},
      {"EditSeparator1", w->EditSeparator1()},
      {"EditUndo", w->EditUndo()},
      {"FileMenu", w->FileMenu()},
      {"mnuCheckUpdate", w->mnuCheckUpdate()},
      {"Separator1", w->Separator1()},
      {"mnuAbout", w->mnuAbout()},
      {"FileQuit", w->FileQuit()},
      {"ReplaceLoginSetItems", w->ReplaceLoginSetItems()},
      {"ImportLoginSetItems", w->ImportLoginSetItems()},
      {"UntitledSeparator", w->UntitledSeparator()},
      {"SaveSetItem", w->SaveSetItem()},
      {"LoadSetItem", w->LoadSetItem()},
  };
  for (const auto& c : cases) {
    // Stops the test here because the next line reads through the pointer.
    ASSERT_NE(c.item, nullptr) << c.name;
    EXPECT_EQ(c.item->Name(), c.name);
    EXPECT_EQ(c.item, MainMenuBar()->FindItem(c.name)) << c.name;
  }
  EXPECT_EQ(w->mnuAbout()->ItemKind(), fw::ui::MenuItem::Kind::ApplicationMenu);
  EXPECT_EQ(w->FileQuit()->ItemKind(), fw::ui::MenuItem::Kind::Quit);
  // A change through the window shows in the application's bar: they are one object.
  w->SaveSetItem()->SetEnabled(false);
  EXPECT_FALSE(MainMenuBar()->FindItem("SaveSetItem")->Enabled());
  // Puts the item back as it was, because the change reached the application's own menu bar and
  // not a copy that goes away with this window.
  w->SaveSetItem()->SetEnabled(true);
}

TEST(Window1, Label1TurnsBoldWhenItOpensLabel2DoesNot) {
  ShellTestEnv env;
  class App app {
    App::Creation {}
  };  // the window's opening reads the language
  auto w = Constructed();
  // The label is still normal after construction, so the bold seen below can only come from the
  // opening.
  EXPECT_FALSE(w->Label1()->Bold());
  w->Open();
  EXPECT_TRUE(w->Label1()->Bold());
  EXPECT_FALSE(w->Label2()->Bold());
}

TEST(Window1, AccessorReusesTheOpenWindowAndMakesANewOneOnceClosed) {
  ShellTestEnv env;
  class App app {
    App::Creation {}
  };  // the window's opening reads the language
  // Here Window1() calls the accessor function. The function hides the class of the same name,
  // which is why the type has to be written "class Window1" elsewhere in these tests.
  auto first = Window1();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->IsOpened());
  EXPECT_TRUE(first->Label1()->Bold());

  // A second opening would make the label bold again.
  first->Label1()->SetBold(false);
  auto second = Window1();
  EXPECT_EQ(first, second);
  // The label is still as the test left it, so the second call returned the open window without
  // running its opening event again.
  EXPECT_FALSE(second->Label1()->Bold());

  first->Close();
  auto third = Window1();
  // The variable first still holds the closed window, so its memory cannot have been reused and
  // different addresses do mean different windows.
  EXPECT_NE(third, first);
  EXPECT_TRUE(third->IsOpened());
  EXPECT_TRUE(third->Label1()->Bold());
}

TEST(Window1, AccessorKeepsNoWindowAliveByItself) {
  ShellTestEnv env;
  class App app {
    App::Creation {}
  };  // the window's opening reads the language
  // The shared pointer returned by the accessor dies at the end of this statement. That the window
  // is still alive on the next line shows that something else owns it while it is open.
  std::weak_ptr<class Window1> weak = Window1();
  ASSERT_FALSE(weak.expired());
  weak.lock()->Close();
  // Closing does not have to drop the last reference, so the closed windows are released
  // explicitly. If the accessor kept more than a weak reference, the window would survive this
  // call.
  fw::ui::Window::ReleaseClosedWindows();
  EXPECT_TRUE(weak.expired());
}

TEST(Window1, SaveButtonRunsTheSaveCommandEvenWhenPressedWhileDisabled) {
  ShellTestEnv env;
  class App app {
    App::Creation {}
  };  // the window's opening reads the language
  auto w = Window1();
  w->Btn_SaveItems()->SetEnabled(false);
  // The box has to be expected before the button is pressed, because the handler shows it during
  // Press(). There are no sets in this window, so the save command ends with this message and, as
  // checked below, writes no configuration file.
  env.dialogs.ExpectMessageBox("Aucun ensemble à sauvegarder.");
  w->Btn_SaveItems()->Press();  // as the quit confirmation does
  EXPECT_TRUE(env.dialogs.Verify());
  ASSERT_EQ(env.dialogs.Shown().size(), 1u);
  EXPECT_EQ(env.dialogs.Shown()[0].message, "Aucun ensemble à sauvegarder.");
  EXPECT_FALSE(fw::GetSpecialFolder(fw::SpecialFolder::Preferences).Child("Lumarel.json").Exists());
  EXPECT_EQ(env.settings.loginItemsOpened, 0);
}

TEST(Window1, OpenSettingsButtonAsksForTheLoginItemsPlaceAndChangesNothing) {
  ShellTestEnv env;
  class App app {
    App::Creation {}
  };  // the window's opening reads the language
  auto w = Window1();
  w->Btn_OpenSysPrefs()->Press();
  EXPECT_EQ(env.settings.loginItemsOpened, 1);
  EXPECT_EQ(w->lb_Sets()->RowCount(), 0);
  EXPECT_EQ(w->ListBox1()->RowCount(), 0);
  // When the settings place opens, the button stays silent. A message is shown only in the failing
  // case, which the next test covers.
  EXPECT_TRUE(env.dialogs.Shown().empty());
}

TEST(Window1, AStartupFolderThatNoProgramOpensIsNamedInAMessage) {
  struct Case {
    const char* locale;
    const char* text;
  };
  for (const Case& c : {Case{"fr_FR.UTF-8", "Le dossier de démarrage n'a pas pu être ouvert"},
                        Case{"en_US.UTF-8", "The startup folder could not be opened"}}) {
    // The environment, the application and the window are made afresh for each locale, so the
    // second round starts with no dialogs recorded and in its own language.
    ShellTestEnv env(c.locale);
    class App app {
      App::Creation {}
    };
    app.Open();
    env.settings.opens = false;
    env.settings.folder = "/home/anne/.config/autostart";
    auto w = Window1();
    // The expected text is only a part of the message. The folder is not in it, so it is looked
    // for separately in the recorded message below.
    env.dialogs.ExpectMessageBox(c.text);
    w->Btn_OpenSysPrefs()->Press();
    EXPECT_TRUE(env.dialogs.Verify()) << c.locale;
    ASSERT_EQ(env.dialogs.Shown().size(), 1u);
    EXPECT_NE(env.dialogs.Shown()[0].message.find("/home/anne/.config/autostart"), std::string::npos);
  }
}

}  // namespace
