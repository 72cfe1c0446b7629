#pragma once
// The Qt table that shows a ListBox's model (not installed): header and column widths, and
// the user's mouse, keys, drops and in-place edits, turned into the list's events.
#include <QAbstractItemDelegate>
#include <QTableView>
#include <optional>
#include <string>
#include <vector>

#include "fw/ui/ListBox.h"
#include "fw/ui/Types.h"

class QMimeData;

namespace fw::ui::detail {

class ListBoxView : public QTableView {
 public:
  explicit ListBoxView(QWidget* parent = nullptr);

  ListBox::Impl* impl = nullptr;  // cleared when the list detaches

  using QTableView::edit;  // edit(index): opens the editor as the user would

  bool Editing() const { return state() == EditingState; }
  // Commits and closes the open editor, as leaving it would.
  void FinishEditing();
  // Sizes the columns from a comma-separated list of widths such as "40%, 30%, *"
  // (see ListBox::SetColumnWidths).
  void ApplyColumnWidths(const std::string& widthList);
  // A point in the viewport in the control's coordinates (header and frame included).
  QPoint ToControl(const QPoint& viewportPos) const;
  QPoint FromControl(const QPoint& controlPos) const;

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dragLeaveEvent(QDragLeaveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool viewportEvent(QEvent* e) override;
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  void commitData(QWidget* editor) override;

 private:
  // Offers a press to MouseDown, then CellPressed; true when one of them took it.
  bool HandlePress(QMouseEvent* e);

  // The things of the drag that entered and was taken, until it leaves or drops.
  std::optional<DragItem> enteredItem_;
};

// The thing a dragged URI is: its file when it names one exactly (LocalPathOfFileURI).
DragThing DragThingOfURI(const std::string& uri);
// The things a drag carries: its URIs, each with its file when it names one, or a text.
DragItem MakeDragItem(const QMimeData* mime);
// True when the drag holds at least one file of an accepted type (for a type of any file,
// also a "file:" URI that names none).
bool AcceptsDrag(const DragItem& item, const std::vector<FileType>& accepted);

}  // namespace fw::ui::detail
