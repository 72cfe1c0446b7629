/*
 * Keeps each row at exactly columnCount_ cells and announces every change to Qt: rows and columns
 * between a begin and an end call, which lets Qt move its persistent indexes, and cells through
 * CellChanged. The overrides Qt calls test their index first, whereas the named methods rely on
 * the caller for valid ones. One forced cell may be editable against its type, and its position is
 * kept in step as rows come and go.
 */
#include "ListBoxModel.h"

#include <QIcon>

#include "Internal.h"

namespace fw::ui::detail {

ListBoxModel::ListBoxModel(QObject* parent) : QAbstractTableModel(parent) {}

// --- changes by code ---

void ListBoxModel::SetColumnCount(int64_t count) {
  if (count < 1) count = 1;
  if (count == columnCount_) return;
  // Decided before columnCount_ changes, because the end call must match the begin call. Going
  // from 2 to 4 columns inserts 2 to 3, and going back removes 2 to 3.
  const bool growing = count > columnCount_;
  if (growing)
    beginInsertColumns(QModelIndex(), int(columnCount_), int(count - 1));
  else
    beginRemoveColumns(QModelIndex(), int(count), int(columnCount_ - 1));
  columnCount_ = count;
  for (auto& r : rows_) r.cells.resize(size_t(count));
  headers_.resize(size_t(count));
  if (growing)
    endInsertColumns();
  else
    endRemoveColumns();
}

void ListBoxModel::SetHeader(int64_t column, const std::string& text) {
  headers_[size_t(column)] = text;
  emit headerDataChanged(Qt::Horizontal, int(column), int(column));
}

// Headings beyond the last column are ignored. With three columns, "A" and "B" leave the third
// heading empty.
void ListBoxModel::SetHeaders(const std::vector<std::string>& headings) {
  for (int64_t i = 0; i < columnCount_; ++i)
    headers_[size_t(i)] = i < int64_t(headings.size()) ? headings[size_t(i)] : std::string();
  emit headerDataChanged(Qt::Horizontal, 0, int(columnCount_ - 1));
}

void ListBoxModel::InsertRow(int64_t index, std::vector<std::string> texts) {
  ListBoxRow r;
  r.cells.resize(size_t(columnCount_));
  // Texts beyond the last column are dropped, and cells without a text stay empty.
  for (size_t i = 0; i < texts.size() && i < r.cells.size(); ++i) r.cells[i].text = std::move(texts[i]);
  beginInsertRows(QModelIndex(), int(index), int(index));
  rows_.insert(rows_.begin() + index, std::move(r));
  // Done before endInsertRows, since the view may ask for flags as soon as that is called. A
  // forced row 2 becomes 3 after an insert at 1, and -1 stays as it is.
  if (forcedRow_ >= index) ++forcedRow_;  // the forced cell moves with its row
  endInsertRows();
}

void ListBoxModel::RemoveRow(int64_t index) {
  beginRemoveRows(QModelIndex(), int(index), int(index));
  rows_.erase(rows_.begin() + index);
  // The permission goes with its row; if a row above is removed, it moves up by one.
  if (forcedRow_ == index)
    forcedRow_ = forcedColumn_ = -1;
  else if (forcedRow_ > index)
    --forcedRow_;
  endRemoveRows();
}

void ListBoxModel::RemoveAllRows() {
  // With no rows the range would run from 0 to -1, which Qt does not accept.
  if (rows_.empty()) return;
  beginRemoveRows(QModelIndex(), 0, int(rows_.size() - 1));
  rows_.clear();
  forcedRow_ = forcedColumn_ = -1;
  endRemoveRows();
}

void ListBoxModel::CellChanged(int64_t row, int64_t column) {
  QModelIndex i = index(int(row), int(column));
  emit dataChanged(i, i);
}

void ListBoxModel::SetCellText(int64_t row, int64_t column, const std::string& text) {
  rows_[size_t(row)].cells[size_t(column)].text = text;
  CellChanged(row, column);
}

void ListBoxModel::SetCellType(int64_t row, int64_t column, CellType type) {
  rows_[size_t(row)].cells[size_t(column)].type = type;
  CellChanged(row, column);
}

void ListBoxModel::SetCellChecked(int64_t row, int64_t column, bool checked) {
  rows_[size_t(row)].cells[size_t(column)].checked = checked;
  CellChanged(row, column);
}

void ListBoxModel::SetCellTag(int64_t row, int64_t column, std::optional<Variant> tag) {
  rows_[size_t(row)].cells[size_t(column)].tag = std::move(tag);
  // Painting hooks may draw by the tag (a trigger icon): the cell is painted again.
  CellChanged(row, column);
}

void ListBoxModel::SetRowTag(int64_t row, std::optional<Variant> tag) { rows_[size_t(row)].tag = std::move(tag); }

void ListBoxModel::SetRowPicture(int64_t row, const Picture& picture) {
  rows_[size_t(row)].picture = picture;
  // data gives the row's picture to column 0 only, so that is the cell to repaint.
  CellChanged(row, 0);
}

void ListBoxModel::SetForcedEditable(int64_t row, int64_t column) {
  const int64_t oldRow = forcedRow_, oldColumn = forcedColumn_;
  forcedRow_ = row;
  forcedColumn_ = column;
  // Both the old and the new cell are announced, as the flags of both change. The old one may have
  // lost its column since, and -1 stands for no cell, hence the tests.
  if (oldRow >= 0 && oldRow < RowCount() && oldColumn < columnCount_) CellChanged(oldRow, oldColumn);
  if (row >= 0 && row < RowCount() && column < columnCount_) CellChanged(row, column);
}

// --- QAbstractTableModel ---

bool ListBoxModel::Valid(const QModelIndex& i) const {
  return i.isValid() && !i.parent().isValid() && i.row() < RowCount() && i.column() < columnCount_;
}

// A valid parent is a cell, and cells in a table have no children.
int ListBoxModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int ListBoxModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columnCount_); }

QVariant ListBoxModel::data(const QModelIndex& i, int role) const {
  if (!Valid(i)) return QVariant();
  const ListBoxCell& cell = Cell(i.row(), i.column());
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return Q(cell.text);
    case Qt::CheckStateRole:
      // An empty value makes Qt draw no check box at all, whereas Unchecked would draw an empty
      // one.
      if (cell.type != CellType::CheckBox) return QVariant();
      return cell.checked ? Qt::Checked : Qt::Unchecked;
    case Qt::DecorationRole: {
      if (i.column() != 0) return QVariant();
      const Picture& pic = Row(i.row()).picture;
      return pic.IsNull() ? QVariant() : QVariant(pic.ToQIcon());
    }
    default: return QVariant();
  }
}

QVariant ListBoxModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount_)
    return QAbstractTableModel::headerData(section, orientation, role);
  return Q(headers_[size_t(section)]);
}

Qt::ItemFlags ListBoxModel::flags(const QModelIndex& i) const {
  if (!Valid(i)) return Qt::NoItemFlags;
  const ListBoxCell& cell = Cell(i.row(), i.column());
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (cell.type == CellType::EditableText) f |= Qt::ItemIsEditable;
  if (cell.type == CellType::CheckBox) f |= Qt::ItemIsUserCheckable;
  // Added after the flags of the type, so it works for any type; -1 never equals a valid index.
  if (i.row() == forcedRow_ && i.column() == forcedColumn_) f |= Qt::ItemIsEditable;
  return f;
}

// Returning true tells Qt the value was taken. Cells of other types refuse a check state, and
// other roles are refused too.
bool ListBoxModel::setData(const QModelIndex& i, const QVariant& value, int role) {
  if (!Valid(i)) return false;
  const int64_t row = i.row(), column = i.column();
  ListBoxCell& cell = rows_[size_t(row)].cells[size_t(column)];
  if (role == Qt::EditRole) {
    // An in-place edit committed: the list raises its events when the editor closes.
    cell.text = S(value.toString());
    CellChanged(row, column);
    return true;
  }
  if (role == Qt::CheckStateRole && cell.type == CellType::CheckBox) {
    const bool checked = value.toInt() == Qt::Checked;
    // Setting the state the cell already has counts as success but raises no event.
    if (checked == cell.checked) return true;
    cell.checked = checked;
    CellChanged(row, column);
    // Called last, so that the list's handler finds the new state in the row.
    if (onUserToggled) onUserToggled(row, column);
    return true;
  }
  return false;
}

}  // namespace fw::ui::detail
