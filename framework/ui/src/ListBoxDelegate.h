#pragma once
// Draws a ListBox cell and creates its in-place editor (not installed). The list's
// PaintCellBackground and PaintCellText handlers take part in the painting.
#include <QStyledItemDelegate>

#include "fw/ui/ListBox.h"

namespace fw::ui::detail {

class ListBoxDelegate : public QStyledItemDelegate {
 public:
  explicit ListBoxDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

  ListBox::Impl* impl = nullptr;  // cleared when the list detaches

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace fw::ui::detail
