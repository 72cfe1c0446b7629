// Adding items to the shown set: files dropped on the items list and the file chosen in
// the add button's open-file dialog, with the same checks in the same order.
#include <optional>
#include <string>

#include "editor/EditorTexts.h"
#include "editor/ItemRules.h"
#include "fw/Files.h"
#include "fw/Text.h"
#include "fw/ui/Dialogs.h"
#include "lumarel/ConfigurationFile.h"
#include "platform/DesktopEntries.h"
#include "platform/FileIcon.h"
#include "platform/Service.h"
#include "store/SetModel.h"
#include "window/Window1.h"

using namespace editor;

namespace {

// Whether a row of the list already holds the item (its tag, ignoring letter case).
bool ListHoldsItem(fw::ui::ListBox& items, const std::string& escapedPath) {
  for (int64_t r = 0; r < items.RowCount(); ++r) {
    std::optional<fw::Variant> tag = items.RowTagAt(r);
    if (tag && fw::EqualsIgnoreCase(tag->StringValue(), escapedPath)) return true;
  }
  return false;
}

// Appends the row of a new item (the file's kind is accepted).
void AppendItemRow(fw::ui::ListBox& items, const fw::FolderItem& file, const ItemKind& kind) {
  items.AddRow(kind.displayName);
  int64_t row = items.LastAddedRowIndex();
  items.SetCellTextAt(row, 1, kind.typeLabel);
  items.SetCellTypeAt(row, 2, fw::ui::CellType::EditableText);
  items.SetCellTextAt(row, 2, "0");
  items.SetRowTagAt(row, lumarel::EscapePath(file.NativePath()));
  items.SetRowImageAt(row, platform::Get<platform::FileIcon>().IconForFile(file, 16));
  items.SetCellTypeAt(row, 3, fw::ui::CellType::CheckBox);
}

void EnableMenuItem(fw::ui::MenuItem* item) {
  if (item) item->SetEnabled(true);
}

// The message that says why a file is refused, naming it.
std::string RefusalMessage(ItemRefusal refusal, const fw::FolderItem& file, bool fr) {
  switch (refusal) {
    case ItemRefusal::kLauncher: return texts::kLauncherItem.Pick(fr, {file.Name()});
    case ItemRefusal::kEntryHidden: return texts::kEntryHidden.Pick(fr, {file.Name()});
    case ItemRefusal::kEntryProgramMissing: return texts::kEntryProgramMissing.Pick(fr, {file.Name()});
    case ItemRefusal::kEntryNotApplication: return texts::kEntryNotApplication.Pick(fr, {file.Name()});
    case ItemRefusal::kEntryUnreadable: return texts::kEntryUnreadable.Pick(fr, {file.Name()});
    case ItemRefusal::kNone:
    case ItemRefusal::kWrongKind: break;
  }
  return texts::kOnlyAcceptedKinds.Pick(fr);
}

// Whether a dropped file exists (the drop gives a file only for a URI that names one
// exactly). A desktop entry is read by the desktop-entry service, which refuses a missing one
// itself.
bool Exists(const fw::FolderItem& file) {
  return platform::HasDesktopEntryName(file.NativePath()) || file.Exists();
}

}  // namespace

void Window1::ListBox1_Opening(fw::ui::ListBox& sender) {
  Sets().Reset();
  Sets().ReplaceSets(fw::Dictionary());
  // Every file is taken: the drop says why it refuses one, which a list that took only the
  // accepted kinds could not.
  sender.AcceptFileDrop(fw::ui::FileType::AnyFile());
}

bool Window1::ListBox1_DragEnter(fw::ui::ListBox&, const fw::ui::DragItem&, fw::ui::DragAction) {
  return mDraggedRowIndex >= 0;
}

void Window1::ListBox1_DropObject(fw::ui::ListBox& sender, const fw::ui::DragItem& item, fw::ui::DragAction) {
  if (lb_Sets()->SelectedRowIndex() < 0) {
    fw::ui::MessageBox(texts::kSelectSetFirst.Pick(State().LangFR));
    return;
  }
  if (!item.HasAnyFileOrFileURI()) return;
  bool added = false;
  for (const fw::ui::DragThing& thing : item.things) {
    if (!thing.folderItem && !thing.fileURI) continue;
    if (!thing.folderItem || !Exists(*thing.folderItem)) {
      fw::ui::MessageBox(texts::kNoSuchFile.Pick(State().LangFR, {thing.text}));
      continue;
    }
    const fw::FolderItem& file = *thing.folderItem;
    ItemCheck check = CheckItemFile(file, State().LangFR);
    if (!check.kind) {
      fw::ui::MessageBox(RefusalMessage(check.refusal, file, State().LangFR));
      continue;
    }
    const ItemKind* kind = &*check.kind;
    if (ListHoldsItem(sender, lumarel::EscapePath(file.NativePath()))) {
      fw::ui::MessageBox(texts::kIdenticalItem.Pick(State().LangFR));
      continue;
    }
    AppendItemRow(sender, file, *kind);
    SaveCurrentSetItems("");
    Btn_SaveItems()->SetEnabled(true);
    EnableMenuItem(SaveSetItem());
    added = true;
  }
  // A drop whose every file was refused changes nothing: it only said why.
  if (!added) return;
  State().SavedChange = false;
  UpdateSaveButtonState();
}

void Window1::BevelButton1_Pressed(fw::ui::BevelButton&) {
  if (lb_Sets()->SelectedRowIndex() < 0) {
    fw::ui::MessageBox(texts::kSelectSetFirst.Pick(State().LangFR));
    return;
  }
  bool fr = State().LangFR;
  fw::ui::OpenFileDialog dialog;
  dialog.actionButtonCaption = texts::kAdd.Pick(fr);
  dialog.cancelButtonCaption = texts::kCancel.Pick(fr);
  dialog.promptText = texts::kSelectItemPrompt.Pick(fr);
  dialog.filter = {fw::ui::FileType("Applications et Scripts", kItemExtensions)};
  dialog.initialFolder = ItemDialogFolder();
  dialog.allowMultipleSelections = false;
  std::optional<fw::FolderItem> file = dialog.ShowModal();
  if (!file) return;

  fw::ui::ListBox& items = *ListBox1();
  ItemCheck check = CheckItemFile(*file, State().LangFR);
  if (!check.kind) {
    fw::ui::MessageBox(RefusalMessage(check.refusal, *file, State().LangFR));
    return;
  }
  const ItemKind* kind = &*check.kind;
  if (ListHoldsItem(items, lumarel::EscapePath(file->NativePath()))) {
    fw::ui::MessageBox(texts::kIdenticalItem.Pick(State().LangFR));
    return;
  }
  AppendItemRow(items, *file, *kind);
  SaveCurrentSetItems("");
  State().SavedChange = false;
  UpdateSaveButtonState();
}
