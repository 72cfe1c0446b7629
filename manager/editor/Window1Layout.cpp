// The main window's construction: its own properties, its eleven controls with their fixed
// properties and event connections, the accessor of the single instance, and the handlers
// of the layout's own controls.
#include <optional>
#include <string>

#include "editor/EditorTexts.h"
#include "fw/ui/Dialogs.h"
#include "platform/Service.h"
#include "platform/SystemSettings.h"
#include "window/Window1.h"

namespace {

using fw::ui::PaletteColor;
using fw::ui::PaletteRole;

// Properties shared by the four small square buttons: a centred caption in the theme's text
// colour on an unpainted background, no icon.
void ApplyBevelButtonStyle(fw::ui::BevelButton& b) {
  b.SetBackgroundColor(PaletteColor(PaletteRole::Window));
  b.SetTextColor(PaletteColor(PaletteRole::WindowText));
  b.SetHasBackgroundColor(false);
  b.SetCaptionAlignment(fw::ui::BevelButton::CaptionAlignment::Center);
  b.SetIcon(fw::ui::Picture());
}

// Look shared by the items list and the sets list. The headers shown here get their texts in
// Event_Opening, and without a horizontal scrollbar the columns have to fit the list's width.
void ApplyListStyle(fw::ui::ListBox& lb) {
  lb.SetHasHeader(true);
  lb.SetGridLines(0);
  lb.SetHasBorder(true);
  lb.SetHasVerticalScrollbar(true);
  lb.SetHasHorizontalScrollbar(false);
}

}  // namespace

// The function has the same name as the class and hides it, so the type has to be written with the
// class keyword here.
std::shared_ptr<class Window1> Window1() { return fw::ui::ImplicitInstance<class Window1>::Get(); }

namespace {

// Returns a reference to one static pointer, so the same function serves to read it and to assign
// it. It is null until HandStateToNewWindows is called.
manager::AppState*& HandedState() {
  static manager::AppState* state = nullptr;
  return state;
}

}  // namespace

// Only the pointer is kept, so the state must outlive the windows that use it. A window already
// built with a state keeps its own pointer.
void Window1::HandStateToNewWindows(manager::AppState* state) { HandedState() = state; }

manager::AppState& Window1::State() const {
  // The window's own pointer comes first. A window built before a state was handed over falls back
  // on the one handed over since, and with neither the call throws instead of dereferencing null.
  manager::AppState* state = mAppState ? mAppState : HandedState();
  if (!state) throw fw::NilObject();
  return *state;
}

// The pointer is copied before the body runs because Layout reads mAppState for the menu bar.
Window1::Window1() : mAppState(HandedState()) {
  Layout();
  CreateControls();
}

void Window1::Layout() {
  SetBackgroundColor(PaletteColor(PaletteRole::Window));
  // Both the state and its SharedMenuBar callable may be unset, and the window is then built
  // without a menu bar. The member is tested directly because State() would throw without a state.
  if (mAppState && mAppState->SharedMenuBar) SetMenuBar(mAppState->SharedMenuBar());
  // The size is fixed and the window not resizable, so the controls use absolute positions: the
  // items list ends at 244 + 660 = 904, which leaves 20 at the right edge.
  SetSize(924, 422);
  SetMinimumSize(64, 64);
  SetMaximumSize(32000, 32000);
  SetType(0);  // document window
  SetTitle("Lumarel Manager");
  SetHasCloseButton(true);
  SetHasMaximizeButton(false);
  SetHasMinimizeButton(true);
  SetHasFullScreenButton(false);
  SetHasTitleBar(true);
  SetResizable(false);
  SetFullScreen(false);
  SetPlacement(fw::ui::WindowPlacement::MainScreen);
  SetVisible(true);
  SetHasBackgroundColor(false);
}

void Window1::CreateControls() { _CreateControls0(); }

// Each control is made in a block of its own, so the name c can be used again. The lambdas copy
// the pointer c and the window's this, so they outlast the block but need both the control and the
// window to stay alive at the same address.
void Window1::_CreateControls0() {
  // Items list of the selected set.
  {
    auto* c = AddControl<fw::ui::ListBox>("ListBox1");
    c->SetBounds(244, 62, 660, 230);
    c->SetTabIndex(1);
    // Starts disabled. Event_Opening calls CheckAndActivateListBox1 as its last step, and adding
    // or removing a set calls it again.
    c->SetEnabled(false);
    c->SetColumnCount(4);
    // The three widths add up to 90 percent, and the fourth column, the hide box, has none of its
    // own.
    c->SetColumnWidths("40%, 30%, 20%");
    c->SetDefaultRowHeight(-1);
    ApplyListStyle(*c);
    c->CellPressed = [this, c](int64_t row, int64_t column, int64_t x, int64_t y) {
      return ListBox1_CellPressed(*c, row, column, x, y);
    };
    c->Opening = [this, c] { ListBox1_Opening(*c); };
    c->DropObject = [this, c](const fw::ui::DragItem& item, fw::ui::DragAction action) {
      ListBox1_DropObject(*c, item, action);
    };
    c->DoublePressed = [this, c] { ListBox1_DoublePressed(*c); };
    c->CellAction = [this, c](int64_t row, int64_t column) { ListBox1_CellAction(*c, row, column); };
    c->PaintCellBackground = [this, c](fw::ui::Graphics& g, int64_t row, int64_t column) {
      return ListBox1_PaintCellBackground(*c, g, row, column);
    };
    // The handler acts on column 2 alone, the delay, which is the editable text cell of a row.
    c->CellTextChanged = [this, c](int64_t row, int64_t column) { ListBox1_CellTextChanged(*c, row, column); };
    c->SelectionChanged = [this, c] { ListBox1_SelectionChanged(*c); };
    // Together with MouseDrag, MouseUp and KeyUp below, this makes up the Option-key move. The
    // four share mDraggedRowIndex: without KeyUp, letting go of the key with the mouse still would
    // leave the move pending until the next mouse event.
    c->MouseDown = [this, c](int64_t x, int64_t y) { return ListBox1_MouseDown(*c, x, y); };
    c->DragEnter = [this, c](const fw::ui::DragItem& item, fw::ui::DragAction action) {
      return ListBox1_DragEnter(*c, item, action);
    };
    c->MouseUp = [this, c](int64_t x, int64_t y) { ListBox1_MouseUp(*c, x, y); };
    c->MouseDrag = [this, c](int64_t x, int64_t y) { ListBox1_MouseDrag(*c, x, y); };
    c->KeyDown = [this, c](const std::string& key) { return ListBox1_KeyDown(*c, key); };
    c->KeyUp = [this, c](const std::string& key) { ListBox1_KeyUp(*c, key); };
  }
  // Save button.
  {
    auto* c = AddControl<fw::ui::PushButton>("Btn_SaveItems");
    c->SetBounds(724, 370, 180, 20);
    c->SetTabIndex(2);
    // The French text stands only until Event_Opening sets the caption by language, as it also
    // does for the two labels.
    c->SetCaption("Enregistrer la configuration");
    c->SetDefault(false);
    c->SetCancel(false);
    c->Pressed = [this, c] { Btn_SaveItems_Pressed(*c); };
  }
  // Hint above the items list.
  {
    auto* c = AddControl<fw::ui::Label>("Label1");
    c->SetTextColor(PaletteColor(PaletteRole::WindowText));
    c->SetBounds(244, 23, 589, 20);
    c->SetTabIndex(4);
    c->SetText("< Ajoutez un Jeu, puis associez-lui un déclencheur à l\u2019aide de la liste ci-contre.");
    c->SetMultiline(false);
    c->SetSelectable(false);
    c->SetTextAlignment(fw::ui::TextAlignment::Default);
    c->SetBold(false);
    // Label1_Opening sets the label bold, so the plain style given just above does not last once
    // it has run.
    c->Opening = [this, c] { Label1_Opening(*c); };
  }
  // Hint below the items list.
  {
    auto* c = AddControl<fw::ui::Label>("Label2");
    c->SetTextColor(PaletteColor(PaletteRole::WindowText));
    c->SetBounds(318, 304, 586, 36);
    c->SetTabIndex(5);
    c->SetText(
        "Les éléments déposés ci-dessus s'ouvriront automatiquement à l'ouverture de session. \r"
        "Maintenez la touche Alt enfoncée pour les réorganiser.");
    // The text holds two lines parted by a carriage return, which need the multiline setting and
    // the height of 36.
    c->SetMultiline(true);
    c->SetSelectable(false);
    c->SetTextAlignment(fw::ui::TextAlignment::Default);
    c->SetBold(false);
  }
  // Add-item button.
  {
    auto* c = AddControl<fw::ui::BevelButton>("BevelButton1");
    ApplyBevelButtonStyle(*c);
    c->SetBounds(244, 305, 23, 22);
    c->SetTabIndex(6);
    c->SetCaption("+");
    c->SetAllowFocus(true);  // reachable with Tab, as the sets list's buttons
    c->Pressed = [this, c] { BevelButton1_Pressed(*c); };
  }
  // Remove-item button.
  {
    auto* c = AddControl<fw::ui::BevelButton>("BevelButton2");
    ApplyBevelButtonStyle(*c);
    // The add button ends at 244 + 23 = 267, so the two buttons touch.
    c->SetBounds(267, 305, 23, 22);
    c->SetTabIndex(7);
    c->SetCaption("\u2014");
    // Pressing a cell of a list that has rows enables it, and removing the last item disables it
    // again.
    c->SetEnabled(false);
    c->SetAllowFocus(true);
    c->Pressed = [this, c] { BevelButton2_Pressed(*c); };
  }
  // Button that shows where the session's login items are managed.
  {
    auto* c = AddControl<fw::ui::PushButton>("Btn_OpenSysPrefs");
    c->SetBounds(39, 370, 200, 20);
    c->SetTabIndex(10);
    c->SetCaption("");
    c->SetDefault(false);
    c->SetCancel(false);
    c->Pressed = [this, c] { Btn_OpenSysPrefs_Pressed(*c); };
  }
  // Trigger menu above the sets list; its rows come when the window opens.
  {
    auto* c = AddControl<fw::ui::PopupMenu>("PopupMenuTrigger");
    c->SetBounds(39, 23, 193, 20);
    c->SetTabIndex(11);
    // Without a selected set there is nothing to give a trigger to: lb_Sets_SelectionChanged
    // enables the menu for a selected row and disables it when none is selected.
    c->SetEnabled(false);
    // The row's text is read when the event comes, not when the handler is connected.
    c->SelectionChanged = [this, c] { PopupMenuTrigger_SelectionChanged(*c, c->SelectedRowText()); };
  }
  // Sets list.
  {
    auto* c = AddControl<fw::ui::ListBox>("lb_Sets");
    c->SetBounds(39, 62, 193, 227);
    c->SetTabIndex(12);
    // Column 0 holds the set's name. Column 1 holds the trigger number as a cell tag, which
    // lb_Sets_PaintCellText draws as an icon.
    c->SetColumnCount(2);
    c->SetColumnWidths("70%");
    // A height of 20 leaves room for the 16 high trigger icon, with (20 - 16) / 2 = 2 above and
    // below.
    c->SetDefaultRowHeight(20);
    ApplyListStyle(*c);
    c->SelectionChanged = [this, c] { lb_Sets_SelectionChanged(*c); };
    c->DoublePressed = [this, c] { lb_Sets_DoublePressed(*c); };
    c->CellTextChanged = [this, c](int64_t row, int64_t column) { lb_Sets_CellTextChanged(*c, row, column); };
    c->PaintCellText = [this, c](fw::ui::Graphics& g, int64_t row, int64_t column, int64_t x, int64_t y) {
      return lb_Sets_PaintCellText(*c, g, row, column, x, y);
    };
    // The handler notes the name of a pressed cell in mOldSetName. lb_Sets_CellTextChanged needs
    // it to find the record to rename, since the cell then already shows the new name.
    c->CellPressed = [this, c](int64_t row, int64_t column, int64_t x, int64_t y) {
      return lb_Sets_CellPressed(*c, row, column, x, y);
    };
    // Return starts editing the selected name and notes the old one first, as a press on the cell
    // does.
    c->KeyDown = [this, c](const std::string& key) { return lb_Sets_KeyDown(*c, key); };
  }
  // Add-set button.
  {
    auto* c = AddControl<fw::ui::BevelButton>("btn_AddNewLoginSet");
    ApplyBevelButtonStyle(*c);
    c->SetBounds(39, 301, 23, 22);
    c->SetTabIndex(13);
    c->SetCaption("+");
    c->SetAllowFocus(true);
    c->Pressed = [this, c] { btn_AddNewLoginSet_Pressed(*c); };
  }
  // Remove-set button.
  {
    auto* c = AddControl<fw::ui::BevelButton>("btn_RmvLoginSet");
    ApplyBevelButtonStyle(*c);
    c->SetBounds(63, 301, 23, 22);
    c->SetTabIndex(14);
    c->SetCaption("\u2014");
    c->SetAllowFocus(true);
    c->Pressed = [this, c] { btn_RmvLoginSet_Pressed(*c); };
  }
}

void Window1::Label1_Opening(fw::ui::Label& sender) { sender.SetBold(true); }

void Window1::Btn_SaveItems_Pressed(fw::ui::PushButton&) { SaveConfiguration(); }

void Window1::Btn_OpenSysPrefs_Pressed(fw::ui::PushButton&) {
  // Without a file manager nothing would appear: the user is told where the folder is.
  if (std::optional<std::string> folder = platform::Get<platform::SystemSettings>().OpenLoginItemsSettings())
    fw::ui::MessageBox(editor::texts::kStartupFolderNotOpened.Pick(State().LangFR) + *folder);
}
