// The main window's opening: captions and trigger-menu rows by language, the launcher
// registration question, the default configuration, and the items list's enabling, in this
// order.
#include "editor/EditorTexts.h"
#include "store/SetModel.h"
#include "window/Window1.h"
#include "fw/Files.h"
#include "fw/SystemLog.h"
#include "fw/Text.h"
#include "fw/ui/Dialogs.h"
#include "lumarel/LauncherIdentity.h"

namespace {

// Turns a pointer into a reference or throws, so a missing control or menu item ends the opening
// at that point instead of being dereferenced as null.
template <class T>
T& Required(T* p) {
  if (!p) throw fw::NilObject();
  return *p;
}

}  // namespace

using namespace editor;

void Window1::Event_Opening() {
  // 1. Texts, decided once.
  bool fr = State().LangFR;
  SetTitle("Lumarel Manager");
  // The menu captions are replaced for English only, so in French they stay as the menu bar has
  // them.
  if (!fr)
    for (const texts::EnglishMenuCaption& c : texts::kEnglishMenuCaptions)
      Required(MenuItemNamed(c.item)).SetText(c.caption);
  fw::ui::ListBox& sets = Required(lb_Sets());
  sets.SetColumnCount(2);
  sets.SetHeaderAt(0, texts::kSetsHeader.Pick(fr));
  sets.SetHeaderAt(1, texts::kTriggerHeader.Pick(fr));
  fw::ui::ListBox& items = Required(ListBox1());
  items.SetColumnCount(4);
  items.SetHeaderAt(0, texts::kItemHeader.Pick(fr));
  items.SetHeaderAt(1, "Type");
  items.SetHeaderAt(2, texts::kDelayHeader.Pick(fr));
  items.SetHeaderAt(3, texts::kHideHeader.Pick(fr));
  fw::ui::PopupMenu& trigger = Required(PopupMenuTrigger());
  // The rows are cleared first, so that running the opening again does not list the triggers
  // twice.
  trigger.RemoveAllRows();
  for (const manager::BilingualText& row : texts::kTriggerRows) trigger.AddRow(row.Pick(fr));
  Required(Btn_OpenSysPrefs()).SetCaption(texts::kOpenSysPrefs.Pick(fr));
  Required(Btn_SaveItems()).SetCaption(texts::kSaveItems.Pick(fr));
  Required(Label1()).SetText(texts::kLabel1.Pick(fr));
  Required(Label2()).SetText(texts::kLabel2.Pick(fr));
  Required(btn_AddNewLoginSet()).SetTooltip(texts::kAddSetTip.Pick(fr));
  Required(btn_RmvLoginSet()).SetTooltip(texts::kRemoveSetTip.Pick(fr));
  Required(BevelButton1()).SetTooltip(texts::kAddItemTip.Pick(fr));
  Required(BevelButton2()).SetTooltip(texts::kRemoveItemTip.Pick(fr));

  // 2. The launcher, when installed but not a login item. Asked again at every opening
  // while that holds.
  fw::FolderItem launcher = fw::GetSpecialFolder(fw::SpecialFolder::Applications).Child(lumarel::kLauncherBundleName);
  if (launcher.Exists() && !IsLMLauncherInLoginItems()) {
    // The language is read again here and after the dialog, so each text follows the state at that
    // moment and not the value taken in step 1.
    fr = State().LangFR;
    fw::ui::MessageDialog question;
    question.title = texts::kLoginItemsTitle.Pick(fr);
    question.message = texts::kLauncherQuestion.Pick(fr);
    question.actionButton = {texts::kYes.Pick(fr), true};
    question.alternateActionButton.visible = false;
    question.cancelButton = {texts::kNo.Pick(fr), true};
    // Only the action button adds the launcher. With any other result nothing is registered and
    // the opening goes on.
    if (question.ShowModal() == fw::ui::DialogButton::Action) {
      bool added = AddLMLauncherToLoginItems();
      fr = State().LangFR;
      fw::ui::MessageBox(added ? texts::kLauncherAdded.Pick(fr) : texts::kLauncherNotAdded.Pick(fr));
    }
  }

  // 3. The default configuration, into a model without sets.
  Sets().Reset();
  // No path is passed, which asks for the default configuration. A failure is only logged, and the
  // window still opens with the model just reset. Loading comes before the last step, so that the
  // items list's state is decided with the loaded sets in place.
  if (!LoadConfigurationFromJSON(std::nullopt)) fw::SystemLog(texts::kNoConfiguration.Pick(State().LangFR));

  // 4.
  CheckAndActivateListBox1();
}
