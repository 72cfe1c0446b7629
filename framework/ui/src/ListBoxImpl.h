#pragma once
// What a ListBox keeps beside its public members (not installed): its model, the Qt view
// and delegate that show it, and the state of the user's press and in-place edit.
//
//   ListBoxModel     the rows and headings (ListBoxModel.h)
//   ListBoxView      the Qt table: header, column widths, mouse, keys, drops, editing
//   ListBoxDelegate  painting of a cell and the editor it opens
// The view and the delegate reach the list through this Impl; ListBox::Detach clears
// their pointer, so Qt never calls into a list that is gone.
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "ListBoxModel.h"
#include "fw/ui/ListBox.h"

namespace fw::ui {

namespace detail {
class ListBoxView;
class ListBoxDelegate;
}  // namespace detail

struct ListBox::Impl {
  explicit Impl(ListBox* owner);

  ListBox* lb = nullptr;
  std::unique_ptr<detail::ListBoxModel> model;
  QPointer<detail::ListBoxView> view;
  detail::ListBoxDelegate* delegate = nullptr;
  int updating = 0;  // > 0 while code changes the view's selection
  int repaintSuspended = 0;  // > 0 while repaints wait (the view's selection follows at the end)

  // The press that MouseDown claimed: its drags and release go to MouseDrag and MouseUp.
  bool claimed = false;
  // The in-place edit under way.
  QPersistentModelIndex editing;
  QString editStartText;
  bool forcedEdit = false;     // EditCellAt opened a cell the user may not edit
  bool pendingCommit = false;  // the editor's text was written to the model
  QPointer<QWidget> editor;

  // Makes the view's selection show the list's selected row (no event).
  void SyncSelectionToQt();
  // The view's selection changed: raises SelectionChanged when it was the user's doing.
  void OnQtSelectionChanged();
  // The user toggled a check box: CellAction, from the event loop.
  void OnUserToggled(int64_t row, int64_t column);
  // An in-place edit ended: CellAction, then CellTextChanged (when the text changed).
  void OnEditClosed(bool committed, int64_t row, int64_t column, const QString& oldText);
};

}  // namespace fw::ui
