#pragma once
// Window1: the Manager's main window, where the sets and their items are edited. It holds
// the whole configuration in memory (mLoginSetsData) and shows it in the sets list lb_Sets
// and the items list ListBox1. Its operations come from several subsystems, each in its
// own section below and its own source files.
//
// Reaching it: Window1() returns the open main window, creating and opening a new one when
// none is open. Write the type as `class Window1` where a type is needed, or use `auto`.
// Inside Window1's own methods use `this`: there `Window1` names the class.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "fw/Files.h"
#include "fw/Variant.h"
#include "fw/ui/Button.h"
#include "fw/ui/Graphics.h"
#include "fw/ui/Label.h"
#include "fw/ui/ListBox.h"
#include "fw/ui/Menu.h"
#include "fw/ui/PopupMenu.h"
#include "fw/ui/Types.h"
#include "fw/ui/Window.h"
#include "state/AppState.h"

namespace store {
class SetModel;
}

class Window1 : public fw::ui::Window {
 public:
  // Runs Layout, then CreateControls. The accessor Window1() makes the instance. The window
  // takes the application's state handed to new main windows (see HandStateToNewWindows).
  Window1();

  // The application's state this window reads and changes (LangFR, SavedChange): the one
  // handed to new main windows when it was made, else the one handed now. Throws
  // fw::NilObject when there is none.
  manager::AppState& State() const;
  // The state that main windows made from now on are handed (nullptr: none). The
  // application object hands its own while it lives.
  static void HandStateToNewWindows(manager::AppState* state);

  // ======================================================================================
  // Properties
  // ======================================================================================

  // Counter recorded each time a set is added under a default name.
  int64_t jeuIndex = 0;
  // The whole configuration in memory: "loginSets" maps each set name to its set. None
  // until the items list opens.
  std::optional<fw::Dictionary> mLoginSetsData;
  // The typed operations on mLoginSetsData.
  // Defined in store/SetModel.cpp; callers include store/SetModel.h.
  store::SetModel Sets();

  // ======================================================================================
  // Layout and controls (construction, control and menu-item accessors)
  // ======================================================================================

  // Window properties and the shared menu bar.
  void Layout();
  // Runs _CreateControls0.
  void CreateControls();
  // Creates the eleven controls with their fixed properties and connects their events.
  void _CreateControls0();

  // Control accessors: the control registered under that name, or nullptr.
  fw::ui::ListBox* ListBox1() const { return ControlAs<fw::ui::ListBox>("ListBox1"); }
  fw::ui::PushButton* Btn_SaveItems() const { return ControlAs<fw::ui::PushButton>("Btn_SaveItems"); }
  fw::ui::Label* Label1() const { return ControlAs<fw::ui::Label>("Label1"); }
  fw::ui::Label* Label2() const { return ControlAs<fw::ui::Label>("Label2"); }
  fw::ui::BevelButton* BevelButton1() const { return ControlAs<fw::ui::BevelButton>("BevelButton1"); }
  fw::ui::BevelButton* BevelButton2() const { return ControlAs<fw::ui::BevelButton>("BevelButton2"); }
  fw::ui::PushButton* Btn_OpenSysPrefs() const { return ControlAs<fw::ui::PushButton>("Btn_OpenSysPrefs"); }
  fw::ui::PopupMenu* PopupMenuTrigger() const { return ControlAs<fw::ui::PopupMenu>("PopupMenuTrigger"); }
  fw::ui::ListBox* lb_Sets() const { return ControlAs<fw::ui::ListBox>("lb_Sets"); }
  fw::ui::BevelButton* btn_AddNewLoginSet() const { return ControlAs<fw::ui::BevelButton>("btn_AddNewLoginSet"); }
  fw::ui::BevelButton* btn_RmvLoginSet() const { return ControlAs<fw::ui::BevelButton>("btn_RmvLoginSet"); }

  // Menu-item accessors: the item of that name anywhere in the window's menu bar, or
  // nullptr; fw::NilObject when the window has no menu bar.
  fw::ui::MenuItem* HelpMenu() const { return MenuItemNamed("HelpMenu"); }
  fw::ui::MenuItem* EditMenu() const { return MenuItemNamed("EditMenu"); }
  fw::ui::MenuItem* EditSelectAll() const { return MenuItemNamed("EditSelectAll"); }
  fw::ui::MenuItem* EditSeparator2() const { return MenuItemNamed("EditSeparator2"); }
  fw::ui::MenuItem* EditClear() const { return MenuItemNamed("EditClear"); }
  fw::ui::MenuItem* EditPaste() const { return MenuItemNamed("EditPaste"); }
  fw::ui::MenuItem* EditCopy() const { return MenuItemNamed("EditCopy"); }
  fw::ui::MenuItem* EditCut() const { return MenuItemNamed("EditCut"); }
  fw::ui::MenuItem* EditSeparator1() const { return MenuItemNamed("EditSeparator1"); }
  fw::ui::MenuItem* EditUndo() const { return MenuItemNamed("EditUndo"); }
  fw::ui::MenuItem* FileMenu() const { return MenuItemNamed("FileMenu"); }
  fw::ui::MenuItem* mnuCheckUpdate() const { return MenuItemNamed("mnuCheckUpdate"); }
  fw::ui::MenuItem* Separator1() const { return MenuItemNamed("Separator1"); }
  fw::ui::MenuItem* mnuAbout() const { return MenuItemNamed("mnuAbout"); }
  fw::ui::MenuItem* FileQuit() const { return MenuItemNamed("FileQuit"); }
  fw::ui::MenuItem* ReplaceLoginSetItems() const { return MenuItemNamed("ReplaceLoginSetItems"); }
  fw::ui::MenuItem* ImportLoginSetItems() const { return MenuItemNamed("ImportLoginSetItems"); }
  fw::ui::MenuItem* UntitledSeparator() const { return MenuItemNamed("UntitledSeparator"); }
  fw::ui::MenuItem* SaveSetItem() const { return MenuItemNamed("SaveSetItem"); }
  fw::ui::MenuItem* LoadSetItem() const { return MenuItemNamed("LoadSetItem"); }

  // Handlers of the layout's own controls (Window1Layout.cpp).
  void Btn_SaveItems_Pressed(fw::ui::PushButton& sender);
  void Label1_Opening(fw::ui::Label& sender);
  void Btn_OpenSysPrefs_Pressed(fw::ui::PushButton& sender);

  // ======================================================================================
  // Editor handlers (items list, sets list, set buttons)
  // ======================================================================================

  bool ListBox1_CellPressed(fw::ui::ListBox& sender, int64_t row, int64_t column, int64_t x, int64_t y);
  void ListBox1_Opening(fw::ui::ListBox& sender);
  void ListBox1_DropObject(fw::ui::ListBox& sender, const fw::ui::DragItem& item, fw::ui::DragAction action);
  void ListBox1_DoublePressed(fw::ui::ListBox& sender);
  void ListBox1_CellAction(fw::ui::ListBox& sender, int64_t row, int64_t column);
  bool ListBox1_PaintCellBackground(fw::ui::ListBox& sender, fw::ui::Graphics& g, int64_t row, int64_t column);
  void ListBox1_CellTextChanged(fw::ui::ListBox& sender, int64_t row, int64_t column);
  void ListBox1_SelectionChanged(fw::ui::ListBox& sender);
  bool ListBox1_MouseDown(fw::ui::ListBox& sender, int64_t x, int64_t y);
  bool ListBox1_DragEnter(fw::ui::ListBox& sender, const fw::ui::DragItem& item, fw::ui::DragAction action);
  void ListBox1_MouseUp(fw::ui::ListBox& sender, int64_t x, int64_t y);
  void ListBox1_MouseDrag(fw::ui::ListBox& sender, int64_t x, int64_t y);
  bool ListBox1_KeyDown(fw::ui::ListBox& sender, const std::string& key);
  void ListBox1_KeyUp(fw::ui::ListBox& sender, const std::string& key);
  void BevelButton1_Pressed(fw::ui::BevelButton& sender);
  void BevelButton2_Pressed(fw::ui::BevelButton& sender);
  void lb_Sets_SelectionChanged(fw::ui::ListBox& sender);
  void lb_Sets_CellTextChanged(fw::ui::ListBox& sender, int64_t row, int64_t column);
  bool lb_Sets_PaintCellText(fw::ui::ListBox& sender, fw::ui::Graphics& g, int64_t row, int64_t column, int64_t x,
                             int64_t y);
  bool lb_Sets_CellPressed(fw::ui::ListBox& sender, int64_t row, int64_t column, int64_t x, int64_t y);
  bool lb_Sets_KeyDown(fw::ui::ListBox& sender, const std::string& key);
  void btn_AddNewLoginSet_Pressed(fw::ui::BevelButton& sender);
  void btn_RmvLoginSet_Pressed(fw::ui::BevelButton& sender);

  // Opens the name of the selected set for renaming in place (the double press on a set's
  // name); lb_Sets_CellTextChanged commits it. Does nothing when no set is selected.
  void EditSelectedSetName();
  // The clean-up of a removed set: empties the selected set's stored items and the items
  // list (never fails), and clears the tags of a sets-list row.
  void CleanupListBox1Items();
  void CleanupSetResources(int64_t row);
  // Ends a move of an items-list row with the Option key (no cursor change).
  void ResetDragState();
  // While a move is under way, gives the window the pointing-finger cursor. Nothing calls it.
  void MouseDrag(int64_t x, int64_t y);

  // ======================================================================================
  // Window opening
  // ======================================================================================

  // Runs once per instance, after the controls' own opening events: captions and menu
  // rows by language, the launcher registration question, the default configuration, the
  // items list's enabling.
  void Event_Opening() override;

  // ======================================================================================
  // Enabling rules
  // ======================================================================================

  // Items list: enabled when a named set has a trigger tag from 1 to 6.
  void CheckAndActivateListBox1();
  // Remove-item button: enabled when the items list has a selected row.
  void UpdateBevelButton2State();
  // Save button: enabled when every set has a trigger, the items list has rows and
  // something is unsaved. Leaves the File menu's save item alone.
  void UpdateSaveButtonState();

  // ======================================================================================
  // Configuration store
  // ======================================================================================

  // The Save command (Save button, File menu's save item, the quit confirmation).
  void SaveConfiguration();
  // Stores every listed set from its own items and drops the records of unlisted sets.
  void SaveAllSetsToMemory();
  // A set's trigger parameters rebuilt from what is stored for it ("ssid" for 2,
  // "latitude" and "longitude" for 4).
  fw::Dictionary GetTriggerParameters(const std::string& setName, const fw::Variant& triggerIndex);
  // Writes mLoginSetsData to the file last loaded or saved, else the default file.
  bool SaveConfigurationToJSON();
  // The default configuration file: "Lumarel.json" in the Preferences folder.
  fw::FolderItem GetConfigurationFilePath();
  // Stores the set's GPS position in its trigger parameters.
  void SaveGPSCoords(const std::string& setName, const std::string& latitude, const std::string& longitude);
  // Stores a trigger index of 1 to 6 for the set at once; other values change nothing.
  void SaveTriggerIndexForSet(const std::string& setName, int64_t triggerIndex);
  // Replaces the configuration by the sets of a file (nothing: the default file).
  bool LoadConfigurationFromJSON(const std::optional<fw::FolderItem>& file = std::nullopt);
  // A new dictionary with the stored "latitude" and "longitude" when both are stored.
  std::optional<fw::Dictionary> GetStoredGPSCoordsFromData(const std::string& setName);

  // ======================================================================================
  // Trigger configuration and parameter dialogs
  // ======================================================================================

  // item: the text of the chosen row ("" when no row is selected).
  void PopupMenuTrigger_SelectionChanged(fw::ui::PopupMenu& sender, const std::string& item);
  void lb_Sets_DoublePressed(fw::ui::ListBox& sender);
  // Asks again for the set's Wi-Fi network name and stores it.
  void EditWiFiSettings(const std::string& setName);
  // Shows the map window for the set's GPS position.
  void EditGPSSettings(const std::string& setName);
  // The number of sets whose trigger tag is 1 or more (tags that are no number are skipped).
  int64_t CountValidTriggers();

  // ======================================================================================
  // Login items bridge
  // ======================================================================================

  // Whether a login item carries the launcher's display name.
  bool IsLMLauncherInLoginItems();
  // Inserts the launcher bundle before the first login item.
  bool AddLMLauncherToLoginItems();
  // The File menu's login-item commands. True when something was inserted, moved or added.
  bool CopySetToLoginItems();
  bool MoveSetToLoginItems();
  bool ImportSetFromLoginItems();
  // A type label by the path's ending, letter case ignored: "Application", "Shell Script",
  // "AppleScript" or "Fichier" (not the stored "type" of a script).
  std::string GetFileTypeFromPath(const std::string& path);

 private:
  // What a copy of the selected set into the login items did (Window1CopyToLoginItems.cpp).
  struct LoginItemsCopy {
    int64_t added = 0, present = 0, skipped = 0, errors = 0;  // present: an entry already starts it
  };
  LoginItemsCopy CopySelectedSetToLoginItems();
  // Stores the items list into the set it shows, as selecting another set does, so that
  // the login-item commands see its unstored removals and reorders.
  void StoreShownSetItems();

  // ======================================================================================
  // Application shell
  // ======================================================================================

  // The window's close button asks the application to quit (the window holds the menu
  // bar), so the quit confirmation runs while the window and its edits still exist. Quits
  // of the application itself (appQuitting) close it without asking again.
  bool Event_CancelClosing(bool appQuitting) override;

 private:
  // Tests reach the private state through a class of this name.
  friend class Window1TestPeer;

  // ---- Private properties ----
  // The application's state handed at construction (nullptr: none was).
  manager::AppState* mAppState = nullptr;
  // Column of the last press in the sets list.
  int64_t mLastClickedColumn = 0;
  // Name of the set being renamed in place, as it was before the edit.
  std::string mOldSetName;
  // The configuration file last loaded or saved: the target of every save. None at first.
  std::optional<fw::FolderItem> mCurrentConfigFile;
  // A configuration file that exists but failed to load. None when there is none.
  std::optional<fw::FolderItem> mUnloadableConfigFile;
  // A load failed since the last save or successful load: the lists no longer show what the
  // target file holds, so the next save keeps the target's content as "<name>.bak" first.
  bool mBackupBeforeNextSave = false;
  // The items-list row being moved with the Option key; -1 when no move is under way.
  int64_t mDraggedRowIndex = -1;
  // A copy of the row being moved.
  std::optional<fw::Dictionary> mDraggedRowData;
  // The set the items list shows, as the sets list's selection handling remembers it.
  std::string lastSelectedSet;

  // ---- Private operations ----
  // Editor: moves an items-list row to another index (the Option-key move).
  void MoveListBoxRow(int64_t from, int64_t to);
  // Configuration store: moving one set between the items list and the model.
  void SaveCurrentSetItems(const std::string& setName);
  void LoadSetItems(const std::string& setName);
  // Configuration store: the lists after the Save command's walk, which ran on copies of
  // them (Window1SaveCommand.cpp): the selected set shown, and the trigger menu as the
  // selection handler leaves it when the walk moved the selection.
  void ShowSaveWalkEnd(int64_t selected, bool selectionMoved);
  std::string GetWiFiSSIDForSet(const std::string& setName);
  std::optional<fw::Dictionary> GetGPSCoordsForSet(const std::string& setName);
  void SaveWiFiSSID(const std::string& setName, const std::string& ssid);
  std::string GetStoredWiFiSSIDFromData(const std::string& setName);
  // Trigger configuration: the French name of a trigger index.
  std::string GetTriggerName(int64_t triggerIndex);
  // Trigger configuration: asks for a Wi-Fi or GPS trigger's parameter before it is
  // stored; True when the assignment may go on.
  bool ConfigureTriggerBeforeAdd(const std::string& setName, int64_t triggerIndex);
  // Trigger configuration: Wi-Fi (2) and GPS (4) may serve several sets, the others one.
  bool CanHaveMultipleInstances(int64_t triggerIndex);
  // Trigger configuration: the sets-list rows whose trigger tag equals the index.
  int64_t CountTriggerOccurrences(int64_t triggerIndex);
  // Trigger configuration: whether this computer is portable (the power triggers' question).
  bool isMacBook();
  // Trigger configuration: True when some set has a trigger tag, else says so.
  bool ValidateTriggerConfiguration();
};

// The main window: the open instance, else a new one, created and opened. Holds no strong
// reference of its own (the framework keeps an open window alive).
std::shared_ptr<class Window1> Window1();
