#include "fw/ui/ListBox.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "Internal.h"
#include "fw/Text.h"
#include "fw/ui/Window.h"

namespace fw::ui {

using namespace detail;

namespace {
class LBTable;
class LBDelegate;
}  // namespace

struct ListBox::Impl {
  ListBox* lb = nullptr;
  LBTable* table = nullptr;
  LBDelegate* delegate = nullptr;
  int updating = 0;
  bool claimed = false;
  QPersistentModelIndex editing;
  QString editStartText;
  bool forcedEdit = false;
  bool pendingCommit = false;
  QPointer<QWidget> editor;

  explicit Impl(ListBox* owner) : lb(owner) {}

  // Qt side helpers.
  QTableWidgetItem* Item(int64_t row, int64_t col) const;
  void MakeItems(int64_t row);
  void ApplyCell(int64_t row, int64_t col);
  void ApplyRowImage(int64_t row);
  void SyncSelectionToQt();
  void ApplyColumnWidths();
  void ApplyHeaders();

  // User-side events from Qt.
  void OnQtSelectionChanged();
  void OnQtItemChanged(QTableWidgetItem* item);
  void OnEditClosed(bool committed, int64_t row, int64_t col, const QString& oldText);
  QPoint ToControl(const QPoint& viewportPos) const;
  DragItem MakeDragItem(const QMimeData* mime) const;
  bool AcceptsDrag(const DragItem& item) const;
};

namespace {

class LBDelegate : public QStyledItemDelegate {
 public:
  ListBox::Impl* impl = nullptr;
  explicit LBDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
    if (impl) impl->editor = w;
    return w;
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    ListBox* lb = impl ? impl->lb : nullptr;
    if (!lb || (!lb->PaintCellBackground && !lb->PaintCellText)) {
      QStyledItemDelegate::paint(p, option, index);
      return;
    }
    const int64_t row = index.row(), col = index.column();
    QStyleOptionViewItem o(option);
    initStyleOption(&o, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect r = option.rect;

    bool backgroundTaken = false;
    if (lb->PaintCellBackground) {
      p->save();
      p->setClipRect(r);
      p->translate(r.topLeft());
      Graphics g(*p, r.width(), r.height());
      Guarded([&] { backgroundTaken = lb->PaintCellBackground(g, row, col); });
      p->restore();
    }
    // The item without its text and picture: highlight, focus, check box.
    QStyleOptionViewItem bare(o);
    bare.text.clear();
    bare.icon = QIcon();
    bare.features &= ~(QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration);
    if (backgroundTaken) {
      bare.state &= ~QStyle::State_Selected;
      bare.backgroundBrush = Qt::NoBrush;
    }
    style->drawControl(QStyle::CE_ItemViewItem, &bare, p, widget);

    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &o, widget);
    bool textTaken = false;
    if (lb->PaintCellText) {
      p->save();
      p->setClipRect(r);
      p->translate(r.topLeft());
      Graphics g(*p, r.width(), r.height());
      Guarded([&] { textTaken = lb->PaintCellText(g, row, col, textRect.x() - r.x(), textRect.y() - r.y()); });
      p->restore();
    }
    if (textTaken) return;
    if (o.features & QStyleOptionViewItem::HasDecoration) {
      QRect iconRect = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &o, widget);
      o.icon.paint(p, iconRect, o.decorationAlignment, QIcon::Normal, QIcon::On);
    }
    if (o.features & QStyleOptionViewItem::HasDisplay) {
      p->save();
      bool selected = (o.state & QStyle::State_Selected) && !backgroundTaken;
      p->setPen(o.palette.color(QPalette::Normal, selected ? QPalette::HighlightedText : QPalette::Text));
      p->setFont(o.font);
      QString elided = o.fontMetrics.elidedText(o.text, o.textElideMode, textRect.width() - 4);
      p->drawText(textRect.adjusted(2, 0, -2, 0), int(o.displayAlignment), elided);
      p->restore();
    }
  }
};

class LBTable : public QTableWidget {
 public:
  ListBox::Impl* impl = nullptr;
  explicit LBTable(QWidget* parent) : QTableWidget(parent) {}

  bool Editing() const { return state() == EditingState; }

  // Commits and closes the open editor, as leaving it would.
  void FinishEditing() {
    if (!impl || !impl->editor) return;
    QWidget* ed = impl->editor;
    commitData(ed);
    closeEditor(ed, QAbstractItemDelegate::NoHint);
  }

 protected:
  bool HandlePress(QMouseEvent* e) {
    // Returns true when the press was claimed or consumed by our handlers.
    if (!impl) return false;
    ListBox* lb = impl->lb;
    const QPoint vp = e->position().toPoint();
    const QPoint cp = impl->ToControl(vp);
    bool claimed = false, consumed = false;
    Guarded([&] {
      claimed = lb->MouseDown(cp.x(), cp.y());
      if (claimed) return;
      int row = rowAt(vp.y()), col = columnAt(vp.x());
      if (row >= 0 && col >= 0 && row < lb->RowCount()) {
        QRect cell = visualRect(model()->index(row, col));
        consumed = lb->CellPressed(row, col, vp.x() - cell.x(), vp.y() - cell.y());
      }
    });
    if (claimed && impl) impl->claimed = true;
    return claimed || consumed;
  }
  void mousePressEvent(QMouseEvent* e) override {
    QPointer<LBTable> self(this);
    if (HandlePress(e)) {
      e->accept();
      return;
    }
    if (self) QTableWidget::mousePressEvent(e);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (impl && impl->claimed) {
      QPoint cp = impl->ToControl(e->position().toPoint());
      ListBox* lb = impl->lb;
      Guarded([&] { lb->MouseDrag(cp.x(), cp.y()); });
      e->accept();
      return;
    }
    QTableWidget::mouseMoveEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (impl && impl->claimed) {
      impl->claimed = false;
      QPoint cp = impl->ToControl(e->position().toPoint());
      ListBox* lb = impl->lb;
      Guarded([&] { lb->MouseUp(cp.x(), cp.y()); });
      e->accept();
      return;
    }
    QTableWidget::mouseReleaseEvent(e);
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    QPointer<LBTable> self(this);
    if (HandlePress(e)) {
      e->accept();
      return;
    }
    if (!self) return;
    QTableWidget::mouseDoubleClickEvent(e);
    if (self && impl) {
      ListBox* lb = impl->lb;
      Guarded([&] { lb->DoublePressed(); });
    }
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (impl) {
      std::string key = KeyTextFromQt(e->key(), S(e->text()));
      bool consumed = false;
      ListBox* lb = impl->lb;
      QPointer<LBTable> self(this);
      Guarded([&] { consumed = lb->KeyDown(key); });
      if (consumed || !self) {
        e->accept();
        return;
      }
    }
    QTableWidget::keyPressEvent(e);
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    if (impl && !e->isAutoRepeat()) {
      std::string key = KeyTextFromQt(e->key(), S(e->text()));
      ListBox* lb = impl->lb;
      Guarded([&] { lb->KeyUp(key); });
    }
    QTableWidget::keyReleaseEvent(e);
  }
  void dragEnterEvent(QDragEnterEvent* e) override {
    if (!impl) return e->ignore();
    DragItem item = impl->MakeDragItem(e->mimeData());
    if (!impl->AcceptsDrag(item)) return e->ignore();
    bool refused = false;
    ListBox* lb = impl->lb;
    Guarded([&] { refused = lb->DragEnter(item, DragAction::Default); });
    if (refused) return e->ignore();
    e->acceptProposedAction();
  }
  void dragMoveEvent(QDragMoveEvent* e) override { e->acceptProposedAction(); }
  void dropEvent(QDropEvent* e) override {
    if (!impl) return e->ignore();
    DragItem item = impl->MakeDragItem(e->mimeData());
    ListBox* lb = impl->lb;
    Guarded([&] { lb->DropObject(item, DragAction::Default); });
    e->acceptProposedAction();
  }
  void resizeEvent(QResizeEvent* e) override {
    QTableWidget::resizeEvent(e);
    if (impl) impl->ApplyColumnWidths();
  }
  bool viewportEvent(QEvent* e) override {
    bool r = QTableWidget::viewportEvent(e);
    // The viewport narrows when the vertical scroll bar appears: the widths follow it.
    if (e->type() == QEvent::Resize && impl) impl->ApplyColumnWidths();
    return r;
  }
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
    bool started = QTableWidget::edit(index, trigger, event);
    if (started && impl && state() == EditingState) {
      impl->editing = index;
      impl->editStartText = model()->data(index, Qt::DisplayRole).toString();
    }
    return started;
  }
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
    QTableWidget::closeEditor(editor, hint);
    if (!impl) return;
    QPersistentModelIndex idx = impl->editing;
    impl->editing = QPersistentModelIndex();
    bool committed = impl->pendingCommit;
    impl->pendingCommit = false;
    if (impl->forcedEdit && idx.isValid()) {
      impl->forcedEdit = false;
      impl->ApplyCell(idx.row(), idx.column());
    }
    if (idx.isValid()) impl->OnEditClosed(committed, idx.row(), idx.column(), impl->editStartText);
  }
  void commitData(QWidget* editor) override {
    if (impl) {
      impl->pendingCommit = true;
      ++impl->updating;
    }
    QTableWidget::commitData(editor);
    if (impl) --impl->updating;
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------

QTableWidgetItem* ListBox::Impl::Item(int64_t row, int64_t col) const { return table->item(int(row), int(col)); }

void ListBox::Impl::MakeItems(int64_t row) {
  for (int64_t c = 0; c < lb->columnCount_; ++c) {
    if (!Item(row, c)) table->setItem(int(row), int(c), new QTableWidgetItem);
    ApplyCell(row, c);
  }
  ApplyRowImage(row);
}

void ListBox::Impl::ApplyCell(int64_t row, int64_t col) {
  Updating u(updating);
  QTableWidgetItem* it = Item(row, col);
  if (!it) {
    it = new QTableWidgetItem;
    table->setItem(int(row), int(col), it);
  }
  const auto& cell = lb->rows_[size_t(row)].cells[size_t(col)];
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (cell.type == CellType::EditableText) f |= Qt::ItemIsEditable;
  if (cell.type == CellType::CheckBox) f |= Qt::ItemIsUserCheckable;
  if (forcedEdit && editing.isValid() && editing.row() == row && editing.column() == col) f |= Qt::ItemIsEditable;
  it->setFlags(f);
  it->setText(Q(cell.text));
  if (cell.type == CellType::CheckBox)
    it->setCheckState(cell.checked ? Qt::Checked : Qt::Unchecked);
  else
    it->setData(Qt::CheckStateRole, QVariant());
}

void ListBox::Impl::ApplyRowImage(int64_t row) {
  Updating u(updating);
  QTableWidgetItem* it = Item(row, 0);
  if (!it) return;
  const Picture& pic = lb->rows_[size_t(row)].picture;
  it->setIcon(pic.IsNull() ? QIcon() : pic.ToQIcon());
}

void ListBox::Impl::SyncSelectionToQt() {
  Updating u(updating);
  auto* sm = table->selectionModel();
  if (lb->selected_ < 0) {
    sm->clearSelection();
    sm->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  } else {
    QModelIndex idx = table->model()->index(int(lb->selected_), 0);
    sm->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
}

void ListBox::Impl::ApplyColumnWidths() {
  const int64_t n = lb->columnCount_;
  int avail = table->viewport()->width();
  if (avail <= 0) avail = std::max(0, int(lb->Width()) - 2 * table->frameWidth());
  std::vector<std::string> entries = fw::Split(lb->columnWidths_, ",");
  std::vector<double> widths(size_t(n), -1.0);
  double fixed = 0;
  int flexible = 0;
  for (int64_t i = 0; i < n; ++i) {
    std::string e = i < int64_t(entries.size()) ? fw::Trim(entries[size_t(i)]) : "";
    if (e.empty() || e == "*") {
      ++flexible;
      continue;
    }
    double w = e.back() == '%' ? avail * fw::Val(e.substr(0, e.size() - 1)) / 100.0 : fw::Val(e);
    widths[size_t(i)] = std::max(0.0, w);
    fixed += widths[size_t(i)];
  }
  double share = flexible ? std::max(0.0, (avail - fixed) / flexible) : 0;
  for (auto& w : widths)
    if (w < 0) w = share;
  int used = 0;
  for (int64_t i = 0; i < n; ++i) {
    int w = int(std::floor(widths[size_t(i)]));
    if (i == n - 1 && flexible && avail - used > w) w = avail - used;  // rounding rest
    table->horizontalHeader()->resizeSection(int(i), w);
    used += w;
  }
}

void ListBox::Impl::ApplyHeaders() {
  QStringList labels;
  for (int64_t i = 0; i < lb->columnCount_; ++i)
    labels << (i < int64_t(lb->headers_.size()) ? Q(lb->headers_[size_t(i)]) : QString());
  table->setHorizontalHeaderLabels(labels);
}

void ListBox::Impl::OnQtSelectionChanged() {
  if (updating) return;
  auto rows = table->selectionModel()->selectedRows();
  int64_t now = rows.isEmpty() ? -1 : rows.first().row();
  if (now >= lb->RowCount()) now = -1;
  if (now == lb->selected_) return;
  lb->selected_ = now;
  ListBox* owner = lb;
  Guarded([owner] { owner->SelectionChanged(); });
}

void ListBox::Impl::OnQtItemChanged(QTableWidgetItem* item) {
  if (!item) return;
  const int64_t row = item->row(), col = item->column();
  if (row < 0 || col < 0 || row >= lb->RowCount() || col >= lb->columnCount_) return;
  auto& cell = lb->rows_[size_t(row)].cells[size_t(col)];
  if (updating) {
    // A commit of an in-place edit: take the text the user typed.
    if (pendingCommit) cell.text = S(item->text());
    return;
  }
  if (cell.type != CellType::CheckBox) return;
  bool checked = item->checkState() == Qt::Checked;
  if (checked == cell.checked) return;
  cell.checked = checked;
  // The user toggled the box. Raised from the event loop, once Qt has finished with the
  // item (the handler may rebuild the list). Rows added or removed meanwhile move the
  // cell, or drop the event with a removed row.
  QPointer<QTableWidget> t(table);
  ListBox* owner = lb;
  QPersistentModelIndex where(table->model()->index(int(row), int(col)));
  QTimer::singleShot(0, table, [t, owner, where] {
    if (!t || !where.isValid()) return;
    const int64_t r = where.row(), c = where.column();
    if (r >= owner->RowCount() || c >= owner->ColumnCount()) return;
    Guarded([&] { owner->CellAction(r, c); });
  });
}

void ListBox::Impl::OnEditClosed(bool committed, int64_t row, int64_t col, const QString& oldText) {
  if (!committed || row >= lb->RowCount() || col >= lb->columnCount_) return;
  bool changed = Q(lb->rows_[size_t(row)].cells[size_t(col)].text) != oldText;
  ListBox* owner = lb;
  Guarded([&] {
    if (changed) owner->CellTextChanged(row, col);
    if (row < owner->RowCount()) owner->CellAction(row, col);
  });
}

QPoint ListBox::Impl::ToControl(const QPoint& vp) const { return vp + table->viewport()->geometry().topLeft(); }

DragItem ListBox::Impl::MakeDragItem(const QMimeData* mime) const {
  DragItem item;
  if (!mime) return item;
  if (mime->hasUrls()) {
    for (const QUrl& url : mime->urls()) {
      DragThing t;
      if (url.isLocalFile()) {
        QString path = url.toLocalFile();
        while (path.size() > 1 && path.endsWith('/')) path.chop(1);
        t.folderItem = FolderItem(S(path));
      }
      t.text = S(url.toString());
      item.things.push_back(std::move(t));
    }
  } else if (mime->hasText()) {
    item.things.push_back(DragThing{std::nullopt, S(mime->text())});
  }
  return item;
}

bool ListBox::Impl::AcceptsDrag(const DragItem& item) const {
  for (const auto& t : item.things) {
    if (!t.folderItem) continue;
    for (const auto& type : lb->acceptedTypes_)
      if (type.Matches(*t.folderItem)) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------

ListBox::ListBox(Window& owner, const std::string& name) : Control(owner, name), impl_(std::make_unique<Impl>(this)) {
  auto* table = new LBTable(nullptr);
  table->impl = impl_.get();
  impl_->table = table;
  auto* delegate = new LBDelegate(table);
  delegate->impl = impl_.get();
  impl_->delegate = delegate;
  table->setItemDelegate(delegate);
  table->setColumnCount(1);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  table->verticalHeader()->setVisible(false);
  table->horizontalHeader()->setVisible(false);
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table->horizontalHeader()->setStretchLastSection(false);
  table->horizontalHeader()->setSectionsClickable(false);
  table->horizontalHeader()->setHighlightSections(false);
  table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table->setShowGrid(false);
  table->setWordWrap(false);
  table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  table->setIconSize(QSize(16, 16));
  table->setDragDropMode(QAbstractItemView::NoDragDrop);
  Impl* impl = impl_.get();
  QObject::connect(table, &QTableWidget::itemSelectionChanged, table, [impl] { impl->OnQtSelectionChanged(); });
  QObject::connect(table, &QTableWidget::itemChanged, table,
                   [impl](QTableWidgetItem* it) { impl->OnQtItemChanged(it); });
  headers_.resize(1);
  Attach(table);
}

ListBox::~ListBox() = default;  // the window detached and deleted the widgets

void ListBox::Detach() {
  if (impl_ && impl_->table) {
    impl_->table->impl = nullptr;
    impl_->delegate->impl = nullptr;
  }
}

QTableWidget* ListBox::QtTable() const { return impl_->table; }

void ListBox::CheckRow(int64_t row) const {
  if (row < 0 || row >= RowCount())
    throw fw::OutOfBounds("ListBox " + Name() + ": row " + fw::Str(row) + " does not exist (" + fw::Str(RowCount()) +
                          " rows)");
}
void ListBox::CheckCell(int64_t row, int64_t column) const {
  CheckRow(row);
  if (column < 0 || column >= columnCount_)
    throw fw::OutOfBounds("ListBox " + Name() + ": column " + fw::Str(column) + " does not exist (" +
                          fw::Str(columnCount_) + " columns)");
}

// --- columns ---

void ListBox::SetColumnCount(int64_t count) {
  if (count < 1) count = 1;
  Updating u(impl_->updating);
  columnCount_ = count;
  for (auto& r : rows_) r.cells.resize(size_t(count));
  headers_.resize(size_t(count));
  impl_->table->setColumnCount(int(count));
  for (int64_t r = 0; r < RowCount(); ++r) impl_->MakeItems(r);
  impl_->ApplyHeaders();
  impl_->ApplyColumnWidths();
}

void ListBox::SetColumnWidths(const std::string& spec) {
  columnWidths_ = spec;
  impl_->ApplyColumnWidths();
}

int64_t ListBox::ColumnWidthAt(int64_t column) const {
  if (column < 0 || column >= columnCount_)
    throw fw::OutOfBounds("ListBox " + Name() + ": no column " + fw::Str(column));
  return impl_->table->columnWidth(int(column));
}

void ListBox::SetHasHeader(bool has) {
  hasHeader_ = has;
  impl_->table->horizontalHeader()->setVisible(has);
  impl_->ApplyColumnWidths();
}

std::string ListBox::HeaderAt(int64_t column) const {
  if (column < 0 || column >= columnCount_)
    throw fw::OutOfBounds("ListBox " + Name() + ": no column " + fw::Str(column));
  return headers_[size_t(column)];
}
void ListBox::SetHeaderAt(int64_t column, const std::string& text) {
  if (column < 0 || column >= columnCount_)
    throw fw::OutOfBounds("ListBox " + Name() + ": no column " + fw::Str(column));
  headers_[size_t(column)] = text;
  impl_->ApplyHeaders();
}
void ListBox::SetHeaders(const std::vector<std::string>& headings) {
  for (int64_t i = 0; i < columnCount_; ++i)
    headers_[size_t(i)] = i < int64_t(headings.size()) ? headings[size_t(i)] : std::string();
  impl_->ApplyHeaders();
}

void ListBox::SetDefaultRowHeight(int64_t height) {
  static int qtDefault = -1;
  if (qtDefault < 0) qtDefault = impl_->table->verticalHeader()->defaultSectionSize();
  defaultRowHeight_ = height;
  impl_->table->verticalHeader()->setDefaultSectionSize(height > 0 ? int(height) : qtDefault);
}
int64_t ListBox::RowHeight() const { return impl_->table->verticalHeader()->defaultSectionSize(); }
void ListBox::SetGridLines(int64_t style) { impl_->table->setShowGrid(style != 0); }
void ListBox::SetHasBorder(bool b) { impl_->table->setFrameShape(b ? QFrame::StyledPanel : QFrame::NoFrame); }
void ListBox::SetHasVerticalScrollbar(bool b) {
  impl_->table->setVerticalScrollBarPolicy(b ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}
void ListBox::SetHasHorizontalScrollbar(bool b) {
  impl_->table->setHorizontalScrollBarPolicy(b ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// --- rows ---

void ListBox::InsertRow(int64_t index, std::vector<std::string> texts) {
  Row r;
  r.cells.resize(size_t(columnCount_));
  for (size_t i = 0; i < texts.size() && i < r.cells.size(); ++i) r.cells[i].text = std::move(texts[i]);
  {
    Updating u(impl_->updating);
    rows_.insert(rows_.begin() + index, std::move(r));
    impl_->table->insertRow(int(index));
    impl_->MakeItems(index);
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

void ListBox::RemoveRowAt(int64_t index) {
  CheckRow(index);
  bool changed = false;
  {
    Updating u(impl_->updating);
    impl_->table->removeRow(int(index));
    rows_.erase(rows_.begin() + index);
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
  bool changed = selected_ != -1;
  {
    Updating u(impl_->updating);
    impl_->table->setRowCount(0);
    rows_.clear();
    selected_ = -1;
    lastAdded_ = -1;
  }
  impl_->SyncSelectionToQt();
  if (changed) SelectionChanged();
}

// --- cells ---

std::string ListBox::CellTextAt(int64_t row, int64_t column) const {
  CheckCell(row, column);
  return rows_[size_t(row)].cells[size_t(column)].text;
}
void ListBox::SetCellTextAt(int64_t row, int64_t column, const std::string& text) {
  CheckCell(row, column);
  rows_[size_t(row)].cells[size_t(column)].text = text;
  impl_->ApplyCell(row, column);
}
CellType ListBox::CellTypeAt(int64_t row, int64_t column) const {
  CheckCell(row, column);
  return rows_[size_t(row)].cells[size_t(column)].type;
}
void ListBox::SetCellTypeAt(int64_t row, int64_t column, CellType type) {
  CheckCell(row, column);
  rows_[size_t(row)].cells[size_t(column)].type = type;
  impl_->ApplyCell(row, column);
}
bool ListBox::CellCheckBoxValueAt(int64_t row, int64_t column) const {
  CheckCell(row, column);
  return rows_[size_t(row)].cells[size_t(column)].checked;
}
void ListBox::SetCellCheckBoxValueAt(int64_t row, int64_t column, bool checked) {
  CheckCell(row, column);
  rows_[size_t(row)].cells[size_t(column)].checked = checked;
  impl_->ApplyCell(row, column);
}

std::optional<Variant> ListBox::CellTagAt(int64_t row, int64_t column) const {
  CheckCell(row, column);
  return rows_[size_t(row)].cells[size_t(column)].tag;
}
void ListBox::SetCellTagAt(int64_t row, int64_t column, const Variant& tag) {
  CheckCell(row, column);
  rows_[size_t(row)].cells[size_t(column)].tag = tag;
}
void ListBox::ClearCellTagAt(int64_t row, int64_t column) {
  CheckCell(row, column);
  rows_[size_t(row)].cells[size_t(column)].tag.reset();
}
std::optional<Variant> ListBox::RowTagAt(int64_t row) const {
  CheckRow(row);
  return rows_[size_t(row)].tag;
}
void ListBox::SetRowTagAt(int64_t row, const Variant& tag) {
  CheckRow(row);
  rows_[size_t(row)].tag = tag;
}
void ListBox::ClearRowTagAt(int64_t row) {
  CheckRow(row);
  rows_[size_t(row)].tag.reset();
}

Picture ListBox::RowImageAt(int64_t row) const {
  CheckRow(row);
  return rows_[size_t(row)].picture;
}
void ListBox::SetRowImageAt(int64_t row, const Picture& picture) {
  CheckRow(row);
  rows_[size_t(row)].picture = picture;
  impl_->ApplyRowImage(row);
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
  auto& cell = rows_[size_t(row)].cells[size_t(column)];
  if (cell.type == CellType::CheckBox) return;
  QTableWidget* t = impl_->table;
  if (static_cast<LBTable*>(t)->Editing()) static_cast<LBTable*>(t)->FinishEditing();
  QTableWidgetItem* it = impl_->Item(row, column);
  if (cell.type != CellType::EditableText) {
    Updating u(impl_->updating);
    it->setFlags(it->flags() | Qt::ItemIsEditable);
    impl_->forcedEdit = true;
  }
  t->scrollToItem(it);
  t->editItem(it);
  if (!static_cast<LBTable*>(t)->Editing() && impl_->forcedEdit) {
    impl_->forcedEdit = false;
    impl_->ApplyCell(row, column);
  }
}

bool ListBox::IsEditing() const { return impl_->table->Editing(); }
QWidget* ListBox::ActiveEditor() const { return IsEditing() ? impl_->editor.data() : nullptr; }

// --- geometry ---

int64_t ListBox::RowFromXY(int64_t x, int64_t y) const {
  QPoint vp = QPoint(int(x), int(y)) - impl_->table->viewport()->geometry().topLeft();
  if (vp.y() < 0 || vp.x() < 0) return -1;
  int row = impl_->table->rowAt(vp.y());
  return row >= 0 && row < RowCount() ? row : -1;
}
int64_t ListBox::ColumnFromXY(int64_t x, int64_t y) const {
  QPoint vp = QPoint(int(x), int(y)) - impl_->table->viewport()->geometry().topLeft();
  if (vp.y() < 0 || vp.x() < 0) return -1;
  return impl_->table->columnAt(vp.x());
}

// --- drops ---

void ListBox::AcceptFileDrop(const FileType& type) {
  acceptedTypes_.push_back(type);
  impl_->table->setAcceptDrops(true);
  impl_->table->viewport()->setAcceptDrops(true);
  impl_->table->setDragDropMode(QAbstractItemView::DropOnly);
}

bool ListBox::SimulateFileDrop(const std::vector<std::string>& paths) {
  DragItem item;
  for (const auto& p : paths) item.things.push_back(DragThing{FolderItem(p), p});
  if (!impl_->AcceptsDrag(item)) return false;
  bool refused = false;
  Guarded([&] { refused = DragEnter(item, DragAction::Default); });
  if (refused) return false;
  Guarded([&] { DropObject(item, DragAction::Default); });
  return true;
}

}  // namespace fw::ui
