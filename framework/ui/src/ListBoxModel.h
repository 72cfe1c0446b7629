#pragma once
// The rows of a ListBox (not installed): the one place that holds the cells, their types,
// check states, tags and the row pictures, and the headings. The view shows it as a Qt
// table model.
//
// Code changes the rows through the named methods below, which tell the view what changed
// and raise none of the list's events. setData is what the view calls for the user's own
// changes (a committed in-place edit, a check box toggled): it updates the row and, for a
// check box, tells the list through onUserToggled.
#include <QAbstractTableModel>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fw/Variant.h"
#include "fw/ui/ListBox.h"
#include "fw/ui/Picture.h"

namespace fw::ui::detail {

struct ListBoxCell {
  std::string text;
  CellType type = CellType::Plain;
  bool checked = false;
  std::optional<Variant> tag;
};

struct ListBoxRow {
  std::vector<ListBoxCell> cells;
  std::optional<Variant> tag;
  Picture picture;
};

class ListBoxModel : public QAbstractTableModel {
 public:
  explicit ListBoxModel(QObject* parent = nullptr);

  // --- Reading (indices are checked by the list) ---
  int64_t RowCount() const { return static_cast<int64_t>(rows_.size()); }
  int64_t ColumnCount() const { return columnCount_; }
  const ListBoxRow& Row(int64_t row) const { return rows_[size_t(row)]; }
  const ListBoxCell& Cell(int64_t row, int64_t column) const { return rows_[size_t(row)].cells[size_t(column)]; }
  const std::string& Header(int64_t column) const { return headers_[size_t(column)]; }

  // --- Changes by code ---
  void SetColumnCount(int64_t count);  // 1 or more; keeps the cells that still fit
  void SetHeader(int64_t column, const std::string& text);
  void SetHeaders(const std::vector<std::string>& headings);  // missing ones become empty
  // Inserts a row whose first cells hold these texts (index == RowCount appends).
  void InsertRow(int64_t index, std::vector<std::string> texts);
  void RemoveRow(int64_t index);
  void RemoveAllRows();
  void SetCellText(int64_t row, int64_t column, const std::string& text);
  void SetCellType(int64_t row, int64_t column, CellType type);
  void SetCellChecked(int64_t row, int64_t column, bool checked);
  void SetCellTag(int64_t row, int64_t column, std::optional<Variant> tag);
  void SetRowTag(int64_t row, std::optional<Variant> tag);
  void SetRowPicture(int64_t row, const Picture& picture);
  // Lets the view open one cell for editing whatever its type (EditCellAt on a plain cell);
  // an invalid pair (-1, -1) ends it.
  void SetForcedEditable(int64_t row, int64_t column);

  // The user toggled a check box (raised after the row holds the new state).
  std::function<void(int64_t row, int64_t column)> onUserToggled;

  // --- QAbstractTableModel ---
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 private:
  bool Valid(const QModelIndex& index) const;
  void CellChanged(int64_t row, int64_t column);

  std::vector<ListBoxRow> rows_;
  int64_t columnCount_ = 1;
  std::vector<std::string> headers_ = std::vector<std::string>(1);
  int64_t forcedRow_ = -1, forcedColumn_ = -1;
};

}  // namespace fw::ui::detail
