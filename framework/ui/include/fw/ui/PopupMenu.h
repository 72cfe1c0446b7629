#pragma once
// PopupMenu: a drop-down list of text rows with one selected row (-1 none).
// SelectionChanged fires whenever the selected row changes, by the user or by code
// (SetSelectedRowIndex, RemoveAllRows with a row selected), synchronously before the
// changing call returns; setting the row already selected raises nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fw/ui/Control.h"
#include "fw/ui/Event.h"

class QComboBox;

namespace fw::ui {

class PopupMenu : public Control {
 public:
  PopupMenu(Window& owner, const std::string& name);
  ~PopupMenu() override;

  void AddRow(const std::string& text);
  void AddRows(const std::vector<std::string>& texts);
  void RemoveAllRows();  // the selection becomes -1 (raising SelectionChanged if it was set)
  int64_t RowCount() const { return static_cast<int64_t>(rows_.size()); }
  std::string RowTextAt(int64_t index) const;  // OutOfBounds
  int64_t LastAddedRowIndex() const { return RowCount() - 1; }

  int64_t SelectedRowIndex() const { return selected_; }
  // -1 clears; another value outside 0..RowCount-1 throws OutOfBounds.
  void SetSelectedRowIndex(int64_t index);
  // The selected row's text, "" when none.
  std::string SelectedRowText() const;

  Event<void()> SelectionChanged;

  QComboBox* QtComboBox() const;

  bool TextFits(double scale) const override;

 protected:
  void Detach() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::vector<std::string> rows_;
  int64_t selected_ = -1;
};

}  // namespace fw::ui
