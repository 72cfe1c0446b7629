#pragma once
// ListBox: a multi-column list with a header row, per-cell types, tags and row pictures.
//
// The list keeps its own state (rows, cells, tags, the selected row) and raises its events
// itself, because Qt's signals do not behave as the framework's list box:
// - SelectionChanged fires exactly when the selected row changes, for the user's changes
//   and for code's alike, synchronously, before the changing call returns: setting another
//   row, removing the selected row (the selection becomes -1), removing all rows while a
//   row is selected. Setting the row already selected, adding rows, and removing a row
//   above the selected one (whose index then moves down by one) raise nothing.
// - CellAction(row, col) (a check box toggled, an in-place edit finished) and
//   CellTextChanged(row, col) (the text of a cell changed by an in-place edit, raised once
//   when the edit is committed, right after CellAction) fire only for the user's own edits,
//   never for texts or check states set by code.
// Events caused by the user are raised inside fw::Application::Guard; events caused by code
// are raised directly, so a handler's exception reaches the code that made the change.
// Reading or writing a row or cell that does not exist throws fw::OutOfBounds.
//
// The rows live in one table model, which a Qt table view shows; the view, its item
// delegate and the model are internal (framework/ui/src/ListBoxModel.h, ListBoxView.h,
// ListBoxDelegate.h).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fw/Variant.h"
#include "fw/ui/Control.h"
#include "fw/ui/Event.h"
#include "fw/ui/Graphics.h"
#include "fw/ui/Picture.h"
#include "fw/ui/Types.h"

class QTableView;

namespace fw::ui {

enum class CellType {
  Plain,         // text, not editable by the user (EditCellAt still opens it)
  EditableText,  // text edited in place by the user
  CheckBox,      // a check box (with the cell's text beside it)
};

class ListBox : public Control {
 public:
  ListBox(Window& owner, const std::string& name);
  ~ListBox() override;

  // --- Columns and header ---
  int64_t ColumnCount() const;
  void SetColumnCount(int64_t count);  // 1 or more; keeps the rows' cells that still fit
  // Column widths: comma-separated entries, each "N%" (of the list's inner width), "N"
  // (points) or "*" (a share of what is left); columns without an entry share the rest.
  // "40%, 30%, 20%" gives the fourth column the remaining 10%.
  const std::string& ColumnWidths() const { return columnWidths_; }
  void SetColumnWidths(const std::string& widths);
  // The current width of a column in points (after layout).
  int64_t ColumnWidthAt(int64_t column) const;
  bool HasHeader() const { return hasHeader_; }
  void SetHasHeader(bool has);
  std::string HeaderAt(int64_t column) const;  // OutOfBounds past ColumnCount
  void SetHeaderAt(int64_t column, const std::string& text);
  // All headings at once (missing ones become empty).
  void SetHeaders(const std::vector<std::string>& headings);
  // Row height in points; -1 is the framework's default.
  int64_t DefaultRowHeight() const { return defaultRowHeight_; }
  void SetDefaultRowHeight(int64_t height);
  int64_t RowHeight() const;         // the effective height of a row
  void SetGridLines(int64_t style);  // 0 none, else horizontal and vertical lines
  void SetHasBorder(bool b);
  void SetHasVerticalScrollbar(bool b);
  void SetHasHorizontalScrollbar(bool b);

  // --- Rows ---
  int64_t RowCount() const;
  // Appends a row with its column-0 text; other cells empty and plain.
  void AddRow(const std::string& text);
  // Appends a row with the texts of its first cells.
  void AddRow(const std::vector<std::string>& texts);
  // Inserts a row at index (index == RowCount appends). A row inserted at or above the
  // selected row moves the selection down by one without an event.
  void AddRowAt(int64_t index, const std::string& text);
  void RemoveRowAt(int64_t index);
  void RemoveAllRows();
  // Index of the row added last by AddRow / AddRowAt; -1 before any.
  int64_t LastAddedRowIndex() const { return lastAdded_; }

  // --- Cells ---
  std::string CellTextAt(int64_t row, int64_t column) const;
  void SetCellTextAt(int64_t row, int64_t column, const std::string& text);
  CellType CellTypeAt(int64_t row, int64_t column) const;
  void SetCellTypeAt(int64_t row, int64_t column, CellType type);
  bool CellCheckBoxValueAt(int64_t row, int64_t column) const;
  void SetCellCheckBoxValueAt(int64_t row, int64_t column, bool checked);

  // Tags: "no tag" is distinct from every value (0, "", nil included).
  std::optional<Variant> CellTagAt(int64_t row, int64_t column) const;
  bool HasCellTagAt(int64_t row, int64_t column) const { return CellTagAt(row, column).has_value(); }
  void SetCellTagAt(int64_t row, int64_t column, const Variant& tag);
  void ClearCellTagAt(int64_t row, int64_t column);
  std::optional<Variant> RowTagAt(int64_t row) const;
  bool HasRowTagAt(int64_t row) const { return RowTagAt(row).has_value(); }
  void SetRowTagAt(int64_t row, const Variant& tag);
  void ClearRowTagAt(int64_t row);

  // The picture drawn at the start of column 0; a null Picture removes it.
  Picture RowImageAt(int64_t row) const;
  void SetRowImageAt(int64_t row, const Picture& picture);

  // --- Repainting ---
  // While suspended (calls nest), the list is not redrawn: a list filled or changed row by
  // row is drawn once, when the last suspension ends. Rows, cells and the selection change
  // and raise their events as usual meanwhile.
  void SuspendRepaint();
  void ResumeRepaint();

  // --- Selection (one row at a time; -1 none) ---
  int64_t SelectedRowIndex() const { return selected_; }
  // -1 clears; another value outside 0..RowCount-1 throws OutOfBounds.
  void SetSelectedRowIndex(int64_t index);

  // --- In-place editing ---
  // Opens the cell for editing as if the user had started it (any cell type but check box);
  // committing raises CellAction, then CellTextChanged when the text changed.
  void EditCellAt(int64_t row, int64_t column);
  bool IsEditing() const;
  // Ends the open in-place edit as pressing Return would: the typed text stays in the cell,
  // then CellAction and CellTextChanged (when the text changed) are raised. Nothing happens
  // when no edit is open. Commands that read the list call it first, so no edit is lost.
  void CommitEdit();
  // The open editor's Qt widget (tests), or nullptr.
  QWidget* ActiveEditor() const;

  // --- Geometry (x, y in points from the control's top-left, header included) ---
  int64_t RowFromXY(int64_t x, int64_t y) const;     // -1 on no row (header, empty area)
  int64_t ColumnFromXY(int64_t x, int64_t y) const;  // -1 on no column

  // --- Drops ---
  // Registers a kind of file the list takes by drop (several may be registered). A drag is
  // taken when it carries at least one file of a registered kind; DropObject then receives
  // all the dragged things, in order.
  void AcceptFileDrop(const FileType& type);
  const std::vector<FileType>& AcceptedFileTypes() const { return acceptedTypes_; }
  // Runs a drop of these paths as if they were dragged from the file manager and dropped
  // (tests): DragEnter, then DropObject when accepted. Returns true when dropped.
  bool SimulateFileDrop(const std::vector<std::string>& nativePaths);

  // --- Events ---
  Event<void()> SelectionChanged;
  Event<void(int64_t row, int64_t column)> CellAction;
  Event<void(int64_t row, int64_t column)> CellTextChanged;
  Event<void()> DoublePressed;
  // A press in a cell; x, y from the cell's top-left. True consumes the press (no selection,
  // no editing). Raised after MouseDown when MouseDown did not claim the press.
  Event<bool(int64_t row, int64_t column, int64_t x, int64_t y)> CellPressed;
  // A press anywhere in the list; True claims it: the list does nothing else with it, and
  // the drags and the release go to MouseDrag and MouseUp.
  Event<bool(int64_t x, int64_t y)> MouseDown;
  Event<void(int64_t x, int64_t y)> MouseDrag;
  Event<void(int64_t x, int64_t y)> MouseUp;
  // Keys while the list has the focus (text as KeyTextFromQt); KeyDown True consumes it.
  Event<bool(const std::string& key)> KeyDown;
  Event<void(const std::string& key)> KeyUp;
  // Painting per cell. PaintCellBackground: True means the handler painted the whole
  // background (no selection highlight); False keeps the list's highlight over it.
  // PaintCellText: True suppresses the cell's own text (and row picture); x, y is where the
  // text would start.
  Event<bool(Graphics& g, int64_t row, int64_t column)> PaintCellBackground;
  Event<bool(Graphics& g, int64_t row, int64_t column, int64_t x, int64_t y)> PaintCellText;
  // A drag enters: True refuses it. DropObject: the things dropped.
  Event<bool(const DragItem& item, DragAction action)> DragEnter;
  Event<void(const DragItem& item, DragAction action)> DropObject;

  // The Qt view (tests); its model() holds the rows.
  QTableView* QtTable() const;

  // Internal (used by the Qt side).
  struct Impl;

 protected:
  void Detach() override;

 private:
  friend struct Impl;
  void CheckRow(int64_t row) const;
  void CheckCell(int64_t row, int64_t column) const;
  void InsertRow(int64_t index, std::vector<std::string> texts);

  std::unique_ptr<Impl> impl_;  // the model with the rows, the view and the delegate
  std::string columnWidths_;
  bool hasHeader_ = false;
  int64_t defaultRowHeight_ = -1;
  int64_t selected_ = -1;
  int64_t lastAdded_ = -1;
  std::vector<FileType> acceptedTypes_;
};

}  // namespace fw::ui
