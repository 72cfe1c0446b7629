/*
 * Changes made by code go to the model first, then selected_ is adjusted, and only then does
 * SyncSelectionToQt make the view match. An Updating guard is held meanwhile, so the selection
 * signals Qt sends back are not taken for the user's. The user's actions run the other way, from
 * the view and the model into Impl, which raises the owner's events through Guarded. Row and cell
 * indices are checked by CheckRow and CheckCell before a cell is read or set, because the model
 * indexes its vectors without looking.
 */
#include "fw/ui/ListBox.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTimer>
#include <QUrl>

#include "Internal.h"
#include "ListBoxDelegate.h"
#include "ListBoxImpl.h"
#include "ListBoxModel.h"
#include "ListBoxView.h"
#include "fw/Text.h"
#include "fw/ui/Window.h"

// The list box's rows live in its model (ListBoxModel); the view (ListBoxView) and its
// delegate (ListBoxDelegate) show them and turn the user's actions into the list's events.
// This file holds the control: its public operations, the selection and the event order.

namespace fw::ui {

using namespace detail;

ListBox::Impl::Impl(ListBox* owner) : lb(owner), model(std::make_unique<ListBoxModel>()) {}

// Does nothing while repaints are suspended; ResumeRepaint calls it once the count is back at 0,
// so a long series of changes moves the view's selection a single time.
void ListBox::Impl::SyncSelectionToQt() {
  if (!view || repaintSuspended > 0) return;
  Updating u(updating);
  auto* sm = view->selectionModel();
  if (lb->selected_ < 0) {
    sm->clearSelection();
    // clearSelection leaves the current index where it was, so that is reset separately, with
    // NoUpdate so that nothing gets selected by it.
    sm->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  } else {
    QModelIndex idx = model->index(int(lb->selected_), 0);
    sm->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
}

void ListBox::Impl::OnQtSelectionChanged() {
  if (updating || !view) return;
  auto rows = view->selectionModel()->selectedRows();
  int64_t now = rows.isEmpty() ? -1 : rows.first().row();
  if (now >= lb->RowCount()) now = -1;
  // The view can report a selection the list already has; only a real change goes on to raise the
  // event. selected_ is set before the event, so a handler reads the new row.
  if (now == lb->selected_) return;
  lb->selected_ = now;
  ListBox* owner = lb;
  Guarded([owner] { owner->SelectionChanged(); });
}

void ListBox::Impl::OnUserToggled(int64_t row, int64_t col) {
  if (!view) return;
  // Raised from the event loop, once Qt has finished with the cell (the handler may
  // rebuild the list). Rows added or removed meanwhile move the cell, or drop the event
  // with a removed row.
  QPointer<ListBoxView> v(view);
  ListBox* owner = lb;
  // The persistent index follows its cell: if row 3 is toggled and a row is inserted at 0 before
  // the timer fires, where.row() gives 4.
  QPersistentModelIndex where(model->index(int(row), int(col)));
  QTimer::singleShot(0, view, [v, owner, where] {
    // Detach sets the view's impl to null, so owner is not touched until this test has passed.
    if (!v || !v->impl || !where.isValid()) return;
    const int64_t r = where.row(), c = where.column();
    if (r >= owner->RowCount() || c >= owner->ColumnCount()) return;
    Guarded([&] { owner->CellAction(r, c); });
  });
}

// By now the model holds the committed text, so it is compared with the text from the start of the
// edit. Changing "Ann" to "Bob" raises both events; typing "Ann" again raises CellAction alone,
// and a cancelled edit raises neither.
void ListBox::Impl::OnEditClosed(bool committed, int64_t row, int64_t col, const QString& oldText) {
  if (!committed || row >= lb->RowCount() || col >= lb->ColumnCount()) return;
  bool changed = Q(model->Cell(row, col).text) != oldText;
  ListBox* owner = lb;
  // The action first, then the text change: a handler of the text change has the last
  // word over what both handlers settle (the Manager's Save button relies on it).
  Guarded([&] {
    owner->CellAction(row, col);
    // The CellAction handler may have removed rows or columns, so the bounds are tested again
    // before the second event.
    if (changed && row < owner->RowCount() && col < owner->ColumnCount()) owner->CellTextChanged(row, col);
  });
}

// ---------------------------------------------------------------------------------------

ListBox::ListBox(Window& owner, const std::string& name) : Control(owner, name), impl_(std::make_unique<Impl>(this)) {
  Impl* impl = impl_.get();
  auto* view = new ListBoxView(nullptr);
  view->impl = impl;
  impl->view = view;
  // setItemDelegate does not take ownership; the view as parent is what deletes the delegate.
  auto* delegate = new ListBoxDelegate(view);
  delegate->impl = impl;
  impl->delegate = delegate;
  view->setItemDelegate(delegate);
  view->setModel(impl->model.get());
  impl->model->onUserToggled = [impl](int64_t row, int64_t col) { impl->OnUserToggled(row, col); };
  // The selection model exists only after setModel has created it, so this connection has to come
  // after that call.
  QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, view,
                   [impl] { impl->OnQtSelectionChanged(); });
  Attach(view);
}

// The model belongs to impl_ and is destroyed after this body, so a surviving view must drop its
// pointer first.
ListBox::~ListBox() {
  // The window detached and deleted the widgets; a view still alive lets go of the model.
  if (impl_->view) impl_->view->setModel(nullptr);
}

// Cuts every way back from Qt into this object. delegate is a plain pointer and is cleared by
// hand, while view is a QPointer that becomes null by itself when the widget is deleted.
void ListBox::Detach() {
  if (impl_->view) impl_->view->impl = nullptr;
  if (impl_->delegate) impl_->delegate->impl = nullptr;
  impl_->delegate = nullptr;
  impl_->model->onUserToggled = nullptr;
}

QTableView* ListBox::QtTable() const { return impl_->view; }

int64_t ListBox::RowCount() const { return impl_->model->RowCount(); }
int64_t ListBox::ColumnCount() const { return impl_->model->ColumnCount(); }

void ListBox::CheckRow(int64_t row) const {
  if (row < 0 || row >= RowCount())
    throw fw::OutOfBounds("ListBox " + Name() + ": row " + fw::Str(row) + " does not exist (" + fw::Str(RowCount()) +
                          " rows)");
}
void ListBox::CheckCell(int64_t row, int64_t column) const {
  CheckRow(row);
  if (column < 0 || column >= ColumnCount())
    throw fw::OutOfBounds("ListBox " + Name() + ": column " + fw::Str(column) + " does not exist (" +
                          fw::Str(ColumnCount()) + " columns)");
}

// --- columns ---

void ListBox::SetColumnCount(int64_t count) {
  {
    // Removing columns can make Qt alter its selection; the guard keeps that from becoming a
    // SelectionChanged event.
    Updating u(impl_->updating);
    impl_->model->SetColumnCount(count);
  }
  if (impl_->view) impl_->view->ApplyColumnWidths(columnWidths_);
}

// The text is kept because the widths are worked out again when the columns, the header or the
// view's size change. With three columns, "50,25%,*" in a viewport 200 wide gives 50, 50 and the
// remaining 100.
void ListBox::SetColumnWidths(const std::string& widths) {
  columnWidths_ = widths;
  if (impl_->view) impl_->view->ApplyColumnWidths(columnWidths_);
}

int64_t ListBox::ColumnWidthAt(int64_t column) const {
  if (column < 0 || column >= ColumnCount())
    throw fw::OutOfBounds("ListBox " + Name() + ": no column " + fw::Str(column));
  return impl_->view ? impl_->view->columnWidth(int(column)) : 0;
}

void ListBox::SetHasHeader(bool has) {
  hasHeader_ = has;
  if (!impl_->view) return;
  impl_->view->horizontalHeader()->setVisible(has);
  impl_->view->ApplyColumnWidths(columnWidths_);
}

std::string ListBox::HeaderAt(int64_t column) const {
  if (column < 0 || column >= ColumnCount())
    throw fw::OutOfBounds("ListBox " + Name() + ": no column " + fw::Str(column));
  return impl_->model->Header(column);
}
void ListBox::SetHeaderAt(int64_t column, const std::string& text) {
  if (column < 0 || column >= ColumnCount())
    throw fw::OutOfBounds("ListBox " + Name() + ": no column " + fw::Str(column));
  impl_->model->SetHeader(column, text);
}
void ListBox::SetHeaders(const std::vector<std::string>& headings) { impl_->model->SetHeaders(headings); }

void ListBox::SetDefaultRowHeight(int64_t height) {
  defaultRowHeight_ = height;
  if (!impl_->view) return;
  static int qtDefault = -1;
  // Read once, before this method first changes a height, and shared by all list boxes. A height
  // of 0 or less later brings this value back.
  if (qtDefault < 0) qtDefault = impl_->view->verticalHeader()->defaultSectionSize();
  impl_->view->verticalHeader()->setDefaultSectionSize(height > 0 ? int(height) : qtDefault);
}
int64_t ListBox::RowHeight() const {
  return impl_->view ? impl_->view->verticalHeader()->defaultSectionSize() : defaultRowHeight_;
}
void ListBox::SetGridLines(int64_t style) {
  if (impl_->view) impl_->view->setShowGrid(style != 0);
}
void ListBox::SetHasBorder(bool b) {
  if (impl_->view) impl_->view->setFrameShape(b ? QFrame::StyledPanel : QFrame::NoFrame);
}
void ListBox::SetHasVerticalScrollbar(bool b) {
  if (impl_->view) impl_->view->setVerticalScrollBarPolicy(b ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}
void ListBox::SetHasHorizontalScrollbar(bool b) {
  if (impl_->view) impl_->view->setHorizontalScrollBarPolicy(b ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// --- rows ---

void ListBox::InsertRow(int64_t index, std::vector<std::string> texts) {
  {
    Updating u(impl_->updating);
    impl_->model->InsertRow(index, std::move(texts));
    // With row 2 selected, an insert at 1 or 2 makes it row 3, while an insert at 3 leaves it.
    // With no selection, -1 stays below any valid index.
    if (selected_ >= index) ++selected_;  // the selected row moved down: no event
  }
  lastAdded_ = index;
  impl_->SyncSelectionToQt();
}

void ListBox::AddRow(const std::string& text) { InsertRow(RowCount(), {text}); }
void ListBox::AddRow(const std::vector<std::string>& texts) { InsertRow(RowCount(), texts); }
void ListBox::AddRowAt(int64_t index, const std::string& text) {
  if (index < 0 || index > RowCount())
    throw fw::OutOfBounds("ListBox " + Name() + ": cannot insert a row at " + fw::Str(index));
  InsertRow(index, {text});
}

// The event comes last, when the model, selected_ and the view agree, so its handler sees the
// finished state. Removing row 1 while row 3 is selected makes the selection row 2 without an
// event; removing row 3 itself sets it to -1 and raises one.
void ListBox::RemoveRowAt(int64_t index) {
  CheckRow(index);
  bool changed = false;
  {
    Updating u(impl_->updating);
    impl_->model->RemoveRow(index);
    if (selected_ == index) {
      selected_ = -1;
      changed = true;
    } else if (selected_ > index) {
      --selected_;
    }
    if (lastAdded_ >= RowCount()) lastAdded_ = RowCount() - 1;
  }
  impl_->SyncSelectionToQt();
  if (changed) SelectionChanged();
}

void ListBox::RemoveAllRows() {
  // Taken before the reset, so that clearing a list with nothing selected raises no event.
  bool changed = selected_ != -1;
  {
    Updating u(impl_->updating);
    impl_->model->RemoveAllRows();
    selected_ = -1;
    lastAdded_ = -1;
  }
  impl_->SyncSelectionToQt();
  if (changed) SelectionChanged();
}

// --- cells ---

std::string ListBox::CellTextAt(int64_t row, int64_t column) const {
  CheckCell(row, column);
  return impl_->model->Cell(row, column).text;
}
void ListBox::SetCellTextAt(int64_t row, int64_t column, const std::string& text) {
  CheckCell(row, column);
  impl_->model->SetCellText(row, column, text);
}
CellType ListBox::CellTypeAt(int64_t row, int64_t column) const {
  CheckCell(row, column);
  return impl_->model->Cell(row, column).type;
}
void ListBox::SetCellTypeAt(int64_t row, int64_t column, CellType type) {
  CheckCell(row, column);
  impl_->model->SetCellType(row, column, type);
}
// The value is stored whatever the cell's type; the model shows it to Qt only for a CheckBox cell.
bool ListBox::CellCheckBoxValueAt(int64_t row, int64_t column) const {
  CheckCell(row, column);
  return impl_->model->Cell(row, column).checked;
}
void ListBox::SetCellCheckBoxValueAt(int64_t row, int64_t column, bool checked) {
  CheckCell(row, column);
  impl_->model->SetCellChecked(row, column, checked);
}

// An empty optional means the cell has no tag; ClearCellTagAt brings that state back.
std::optional<Variant> ListBox::CellTagAt(int64_t row, int64_t column) const {
  CheckCell(row, column);
  return impl_->model->Cell(row, column).tag;
}
void ListBox::SetCellTagAt(int64_t row, int64_t column, const Variant& tag) {
  CheckCell(row, column);
  impl_->model->SetCellTag(row, column, tag);
}
void ListBox::ClearCellTagAt(int64_t row, int64_t column) {
  CheckCell(row, column);
  impl_->model->SetCellTag(row, column, std::nullopt);
}
std::optional<Variant> ListBox::RowTagAt(int64_t row) const {
  CheckRow(row);
  return impl_->model->Row(row).tag;
}
void ListBox::SetRowTagAt(int64_t row, const Variant& tag) {
  CheckRow(row);
  impl_->model->SetRowTag(row, tag);
}
void ListBox::ClearRowTagAt(int64_t row) {
  CheckRow(row);
  impl_->model->SetRowTag(row, std::nullopt);
}

Picture ListBox::RowImageAt(int64_t row) const {
  CheckRow(row);
  return impl_->model->Row(row).picture;
}
void ListBox::SetRowImageAt(int64_t row, const Picture& picture) {
  CheckRow(row);
  impl_->model->SetRowPicture(row, picture);
}

// --- repainting ---

void ListBox::SuspendRepaint() {
  // Calls nest: only the step from 0 to 1 turns the view's updates off.
  if (impl_->repaintSuspended++ == 0 && impl_->view) impl_->view->setUpdatesEnabled(false);
}

void ListBox::ResumeRepaint() {
  // After two suspends the first resume goes from 2 to 1 and stops here; the second reaches 0 and
  // goes on. A resume without a suspend leaves the count at 0.
  if (impl_->repaintSuspended == 0 || --impl_->repaintSuspended > 0) return;
  if (!impl_->view) return;
  // Has to follow the count reaching 0, or it would return at once, and to precede the updates, so
  // that the first repaint already shows the right row.
  impl_->SyncSelectionToQt();
  impl_->view->setUpdatesEnabled(true);
}

// --- selection ---

void ListBox::SetSelectedRowIndex(int64_t index) {
  if (index < -1 || index >= RowCount())
    throw fw::OutOfBounds("ListBox " + Name() + ": cannot select row " + fw::Str(index));
  if (index == selected_) return;
  selected_ = index;
  impl_->SyncSelectionToQt();
  SelectionChanged();
}

// --- editing ---

void ListBox::EditCellAt(int64_t row, int64_t column) {
  CheckCell(row, column);
  const CellType type = impl_->model->Cell(row, column).type;
  ListBoxView* view = impl_->view;
  if (type == CellType::CheckBox || !view) return;
  // Must come before forcedEdit is set: closing the earlier edit clears that flag and the model's
  // forced cell, and would undo the new one.
  if (view->Editing()) view->FinishEditing();
  // A cell of another type lacks Qt's editable flag, so the model is told to grant it to this one
  // cell until the edit closes.
  if (type != CellType::EditableText) {
    impl_->forcedEdit = true;
    impl_->model->SetForcedEditable(row, column);
  }
  QModelIndex idx = impl_->model->index(int(row), int(column));
  view->scrollTo(idx);
  view->edit(idx);
  // No editor opened, so closeEditor will not run to withdraw the permission; it is withdrawn
  // here.
  if (!view->Editing() && impl_->forcedEdit) {
    impl_->forcedEdit = false;
    impl_->model->SetForcedEditable(-1, -1);
  }
}

bool ListBox::IsEditing() const { return impl_->view && impl_->view->Editing(); }

// FinishEditing writes the editor's text to the model and closes the editor, which leads to
// OnEditClosed and its events.
void ListBox::CommitEdit() {
  if (IsEditing()) impl_->view->FinishEditing();
}

QWidget* ListBox::ActiveEditor() const { return IsEditing() ? impl_->editor.data() : nullptr; }

// --- geometry ---

int64_t ListBox::RowFromXY(int64_t x, int64_t y) const {
  if (!impl_->view) return -1;
  QPoint vp = impl_->view->FromControl(QPoint(int(x), int(y)));
  // A negative position lies on the header or the frame. In a scrolled list rowAt would otherwise
  // return a row hidden above the viewport. With a viewport starting at y 20, a control y of 30
  // becomes 10, and 15 becomes -5 and is refused.
  if (vp.y() < 0 || vp.x() < 0) return -1;
  int row = impl_->view->rowAt(vp.y());
  return row >= 0 && row < RowCount() ? row : -1;
}
int64_t ListBox::ColumnFromXY(int64_t x, int64_t y) const {
  if (!impl_->view) return -1;
  QPoint vp = impl_->view->FromControl(QPoint(int(x), int(y)));
  if (vp.y() < 0 || vp.x() < 0) return -1;
  return impl_->view->columnAt(vp.x());
}

// --- drops ---

void ListBox::AcceptFileDrop(const FileType& type) {
  acceptedTypes_.push_back(type);
  if (!impl_->view) return;
  impl_->view->setAcceptDrops(true);
  impl_->view->viewport()->setAcceptDrops(true);
  impl_->view->setDragDropMode(QAbstractItemView::DropOnly);
}

// Follows the order of a real drop: the type check, DragEnter, which refuses by returning true,
// then DropObject. It needs no view, and an empty path list returns false because nothing in it
// matches a type.
bool ListBox::SimulateFileDrop(const std::vector<std::string>& paths) {
  DragItem item;
  // As a file manager sends them: each path as a "file:" URI, every byte outside the
  // unreserved ones escaped.
  for (const auto& p : paths) {
    QByteArray encoded = QUrl::toPercentEncoding(QByteArray::fromStdString(p), "/");
    DragThing thing = detail::DragThingOfURI("file://" + encoded.toStdString());
    if (thing.folderItem) thing.text = p;
    item.things.push_back(std::move(thing));
  }
  if (!AcceptsDrag(item, acceptedTypes_)) return false;
  bool refused = false;
  Guarded([&] { refused = DragEnter(item, DragAction::Default); });
  if (refused) return false;
  Guarded([&] { DropObject(item, DragAction::Default); });
  return true;
}

}  // namespace fw::ui
