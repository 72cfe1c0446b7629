// Editing the items of the shown set in place (delay, hide box), opening an item with its
// default application, removing the selected item, and the list's row colours.
#include <string>

#include "editor/EditorTexts.h"
#include "editor/ItemRules.h"
#include "fw/Files.h"
#include "fw/ui/Dialogs.h"
#include "platform/DefaultApplication.h"
#include "platform/Service.h"
#include "store/SetModel.h"
#include "window/Window1.h"

using namespace editor;

namespace {

void EnableMenuItem(fw::ui::MenuItem* item) {
  if (item) item->SetEnabled(true);
}

}  // namespace

bool Window1::ListBox1_CellPressed(fw::ui::ListBox& sender, int64_t, int64_t, int64_t, int64_t) {
  if (sender.RowCount() > 0) BevelButton2()->SetEnabled(true);
  return false;
}

void Window1::ListBox1_CellTextChanged(fw::ui::ListBox&, int64_t, int64_t column) {
  if (column != 2) return;
  SaveCurrentSetItems("");
  Btn_SaveItems()->SetEnabled(true);
  EnableMenuItem(SaveSetItem());
  State().SavedChange = false;
  UpdateSaveButtonState();
}

void Window1::ListBox1_CellAction(fw::ui::ListBox&, int64_t, int64_t) {
  Btn_SaveItems()->SetEnabled(true);
  EnableMenuItem(SaveSetItem());
  State().SavedChange = false;
  SaveCurrentSetItems("");
}

bool Window1::ListBox1_PaintCellBackground(fw::ui::ListBox&, fw::ui::Graphics& g, int64_t row, int64_t) {
  // Even rows get a trace of blue over the theme's list background, odd rows that background
  // alone: on a white background the light blue (238, 247, 255) and white, on a dark one two
  // dark rows, so that the theme's text colour stays readable on both.
  const fw::ui::Color base = fw::ui::PaletteColor(fw::ui::PaletteRole::Base);
  constexpr fw::ui::Color kRowTint = fw::ui::Color::RGB(12, 141, 255);
  g.SetDrawingColor(row % 2 == 0 ? fw::ui::Color::Mix(base, kRowTint, 0.07) : base);
  g.FillRectangle(0, 0, g.Width(), g.Height());
  return false;
}

void Window1::ListBox1_SelectionChanged(fw::ui::ListBox&) { UpdateBevelButton2State(); }

bool Window1::ListBox1_KeyDown(fw::ui::ListBox&, const std::string&) { return false; }

void Window1::ListBox1_DoublePressed(fw::ui::ListBox& sender) {
  if (sender.RowCount() == 0) return;
  int64_t selected = sender.SelectedRowIndex();
  // With no row selected there is no item to open: nothing happens.
  if (selected < 0) return;
  std::optional<fw::Variant> tag = sender.RowTagAt(selected);
  std::string path = tag ? tag->StringValue() : std::string();
  std::string nativePath;
  for (char c : path)
    if (c != '\\') nativePath += c;
  const bool fr = State().LangFR;
  if (!nativePath.empty()) {
    fw::FolderItem file(nativePath);
    // Started from here, the launcher would run a whole pass: it is refused as it skips itself.
    if (IsLauncherItem(file)) {
      fw::ui::MessageBox(texts::kLauncherItemNotOpened.Pick(fr, {nativePath}));
      return;
    }
    switch (file.Exists() ? platform::Get<platform::DefaultApplicationService>().OpenWithDefaultApplication(file, true)
                          : platform::OpenResult::kFailed) {
      case platform::OpenResult::kOpened: return;
      case platform::OpenResult::kNoApplication:
        fw::ui::MessageBox(texts::kItemNotOpened.Pick(fr, {file.Name()}));
        return;
      case platform::OpenResult::kFailed: break;
    }
  }
  fw::ui::MessageBox(texts::kApplicationNotFound.Pick(fr));
}

void Window1::BevelButton2_Pressed(fw::ui::BevelButton&) {
  fw::ui::ListBox* items = ListBox1();
  int64_t selected = items->SelectedRowIndex();
  if (selected < 0) {
    fw::ui::MessageBox(texts::kSelectItemFirst.Pick(State().LangFR));
    return;
  }
  items->RemoveRowAt(selected);
  State().SavedChange = false;
  Btn_SaveItems()->SetEnabled(true);
  EnableMenuItem(SaveSetItem());
  if (items->RowCount() == 0) BevelButton2()->SetEnabled(false);
  UpdateSaveButtonState();
}
