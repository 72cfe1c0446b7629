#include "ListBoxView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionFrame>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "Internal.h"
#include "ListBoxImpl.h"
#include "fw/Text.h"
#include "fw/ui/Keyboard.h"

namespace fw::ui::detail {

ListBoxView::ListBoxView(QWidget* parent) : QTableView(parent) {
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  verticalHeader()->setVisible(false);
  horizontalHeader()->setVisible(false);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setStretchLastSection(false);
  horizontalHeader()->setSectionsClickable(false);
  horizontalHeader()->setHighlightSections(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  setShowGrid(false);
  setWordWrap(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setIconSize(QSize(16, 16));
  setDragDropMode(QAbstractItemView::NoDragDrop);
  // Tab leaves the list for the window's next control, as in every other control.
  setTabKeyNavigation(false);
}

// --- frame ---

bool ListBoxView::event(QEvent* e) {
  bool done = QTableView::event(e);
  if (e->type() != QEvent::Paint || frameShape() == QFrame::NoFrame) return done;
  // At a device pixel ratio such as 1.5 the style draws the frame's right and bottom lines
  // inside the last device pixels, where the list's inner parts cover them: the frame is drawn
  // again, by the style, on the device pixels, so that it takes the outermost ones. (The
  // ratio is the painter's: the list may be drawn on an image of another ratio.)
  QPainter p(this);
  const double ratio = p.deviceTransform().m11();
  if (ratio <= 0 || ratio == std::floor(ratio)) return done;
  p.scale(1 / ratio, 1 / ratio);
  QStyleOptionFrame frame;
  initStyleOption(&frame);
  frame.rect = QRect(0, 0, int(std::lround(width() * ratio)), int(std::lround(height() * ratio)));
  style()->drawControl(QStyle::CE_ShapedFrame, &frame, &p, this);
  return done;
}

// --- focus ---

void ListBoxView::paintEvent(QPaintEvent* e) {
  QTableView::paintEvent(e);
  if (!hasFocus()) return;
  // A list with the keyboard focus shows it with a frame in the selection colour (the
  // style marks only the current row, and an empty list has none).
  QPainter p(viewport());
  p.setPen(QPen(palette().color(QPalette::Highlight), 2));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(viewport()->rect()).adjusted(1, 1, -1, -1));
}

void ListBoxView::focusInEvent(QFocusEvent* e) {
  QTableView::focusInEvent(e);
  viewport()->update();
}

void ListBoxView::focusOutEvent(QFocusEvent* e) {
  QTableView::focusOutEvent(e);
  viewport()->update();
}

void ListBoxView::FinishEditing() {
  if (!impl || !impl->editor) return;
  QWidget* ed = impl->editor;
  commitData(ed);
  closeEditor(ed, QAbstractItemDelegate::NoHint);
}

void ListBoxView::ApplyColumnWidths(const std::string& widthList) {
  const int64_t n = model() ? model()->columnCount() : 0;
  int avail = viewport()->width();
  if (avail <= 0 && impl) avail = std::max(0, int(impl->lb->Width()) - 2 * frameWidth());
  std::vector<std::string> entries = fw::Split(widthList, ",");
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
    horizontalHeader()->resizeSection(int(i), w);
    used += w;
  }
}

QPoint ListBoxView::ToControl(const QPoint& vp) const { return vp + viewport()->geometry().topLeft(); }
QPoint ListBoxView::FromControl(const QPoint& cp) const { return cp - viewport()->geometry().topLeft(); }

// --- mouse ---

bool ListBoxView::HandlePress(QMouseEvent* e) {
  if (!impl) return false;
  ListBox* lb = impl->lb;
  const QPoint vp = e->position().toPoint();
  const QPoint cp = ToControl(vp);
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

void ListBoxView::mousePressEvent(QMouseEvent* e) {
  QPointer<ListBoxView> self(this);
  if (HandlePress(e)) {
    e->accept();
    return;
  }
  if (self) QTableView::mousePressEvent(e);
}

void ListBoxView::mouseMoveEvent(QMouseEvent* e) {
  if (impl && impl->claimed) {
    QPoint cp = ToControl(e->position().toPoint());
    ListBox* lb = impl->lb;
    Guarded([&] { lb->MouseDrag(cp.x(), cp.y()); });
    e->accept();
    return;
  }
  QTableView::mouseMoveEvent(e);
}

void ListBoxView::mouseReleaseEvent(QMouseEvent* e) {
  if (impl && impl->claimed) {
    impl->claimed = false;
    QPoint cp = ToControl(e->position().toPoint());
    ListBox* lb = impl->lb;
    Guarded([&] { lb->MouseUp(cp.x(), cp.y()); });
    e->accept();
    return;
  }
  QTableView::mouseReleaseEvent(e);
}

void ListBoxView::mouseDoubleClickEvent(QMouseEvent* e) {
  QPointer<ListBoxView> self(this);
  if (HandlePress(e)) {
    e->accept();
    return;
  }
  if (!self) return;
  QTableView::mouseDoubleClickEvent(e);
  if (self && impl) {
    ListBox* lb = impl->lb;
    Guarded([&] { lb->DoublePressed(); });
  }
}

// --- keys ---

void ListBoxView::keyPressEvent(QKeyEvent* e) {
  // A key the open in-place editor did not take (Return, which ends the edit) reaches the
  // view as well: it was typed in the editor, not in the list, so it is no KeyDown.
  if (impl && !Editing()) {
    std::string key = KeyTextFromQt(e->key(), S(e->text()));
    bool consumed = false;
    ListBox* lb = impl->lb;
    QPointer<ListBoxView> self(this);
    Guarded([&] { consumed = lb->KeyDown(key); });
    if (consumed || !self) {
      e->accept();
      return;
    }
  }
  QTableView::keyPressEvent(e);
}

void ListBoxView::keyReleaseEvent(QKeyEvent* e) {
  if (impl && !e->isAutoRepeat() && !Editing()) {
    std::string key = KeyTextFromQt(e->key(), S(e->text()));
    ListBox* lb = impl->lb;
    Guarded([&] { lb->KeyUp(key); });
  }
  QTableView::keyReleaseEvent(e);
}

// --- drops ---

void ListBoxView::dragEnterEvent(QDragEnterEvent* e) {
  if (!impl) return e->ignore();
  DragItem item = MakeDragItem(e->mimeData());
  if (!AcceptsDrag(item, impl->lb->AcceptedFileTypes())) return e->ignore();
  bool refused = false;
  ListBox* lb = impl->lb;
  Guarded([&] { refused = lb->DragEnter(item, DragAction::Default); });
  if (refused) return e->ignore();
  enteredItem_ = std::move(item);
  e->acceptProposedAction();
}

void ListBoxView::dragLeaveEvent(QDragLeaveEvent* e) {
  enteredItem_.reset();
  QTableView::dragLeaveEvent(e);
}

void ListBoxView::dragMoveEvent(QDragMoveEvent* e) { e->acceptProposedAction(); }

void ListBoxView::dropEvent(QDropEvent* e) {
  if (!impl) return e->ignore();
  DragItem item = MakeDragItem(e->mimeData());
  // Some X11 drag sources no longer deliver their data once the drop is made, although they
  // did while the drag entered: the drop is then the things that entered.
  if (item.things.empty() && enteredItem_) item = *enteredItem_;
  enteredItem_.reset();
  ListBox* lb = impl->lb;
  Guarded([&] { lb->DropObject(item, DragAction::Default); });
  e->acceptProposedAction();
}

DragThing DragThingOfURI(const std::string& uri) {
  DragThing thing;
  thing.text = uri;
  thing.fileURI = uri.size() >= 5 && fw::EqualsIgnoreCase(uri.substr(0, 5), "file:");
  if (std::optional<std::string> path = LocalPathOfFileURI(uri)) thing.folderItem = FolderItem(*path);
  return thing;
}

DragItem MakeDragItem(const QMimeData* mime) {
  DragItem item;
  if (!mime) return item;
  if (mime->hasUrls()) {
    // The URIs as the source wrote them, one a line (lines of "#" are comments): Qt's own
    // reading mends a bad escape into another path, which would name another file.
    for (QByteArray line : mime->data(QStringLiteral("text/uri-list")).split('\n')) {
      if (line.endsWith('\r')) line.chop(1);
      if (line.isEmpty() || line.startsWith('#')) continue;
      item.things.push_back(DragThingOfURI(line.toStdString()));
    }
  } else if (mime->hasText()) {
    item.things.push_back(DragThing{std::nullopt, S(mime->text())});
  }
  return item;
}

bool AcceptsDrag(const DragItem& item, const std::vector<FileType>& accepted) {
  for (const auto& t : item.things) {
    for (const auto& type : accepted) {
      if (type.anyFile && (t.folderItem || t.fileURI)) return true;
      if (t.folderItem && type.Matches(*t.folderItem)) return true;
    }
  }
  return false;
}

// --- layout ---

void ListBoxView::resizeEvent(QResizeEvent* e) {
  QTableView::resizeEvent(e);
  if (impl) ApplyColumnWidths(impl->lb->ColumnWidths());
}

bool ListBoxView::viewportEvent(QEvent* e) {
  bool r = QTableView::viewportEvent(e);
  // The viewport narrows when the vertical scroll bar appears: the widths follow it.
  if (e->type() == QEvent::Resize && impl) ApplyColumnWidths(impl->lb->ColumnWidths());
  return r;
}

// --- in-place editing ---

bool ListBoxView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  bool started = QTableView::edit(index, trigger, event);
  if (started && impl && state() == EditingState) {
    impl->editing = index;
    impl->editStartText = model()->data(index, Qt::DisplayRole).toString();
  }
  return started;
}

void ListBoxView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  QTableView::closeEditor(editor, hint);
  if (!impl) return;
  QPersistentModelIndex idx = impl->editing;
  impl->editing = QPersistentModelIndex();
  bool committed = impl->pendingCommit;
  impl->pendingCommit = false;
  if (impl->forcedEdit) {
    impl->forcedEdit = false;
    impl->model->SetForcedEditable(-1, -1);
  }
  if (idx.isValid()) impl->OnEditClosed(committed, idx.row(), idx.column(), impl->editStartText);
}

void ListBoxView::commitData(QWidget* editor) {
  if (impl) impl->pendingCommit = true;
  QTableView::commitData(editor);
}

}  // namespace fw::ui::detail
