/*
 * Paints a cell in layers when the list has a painting handler: the background handler, the
 * style's item without its content, the text handler, then the picture and text if that handler
 * did not take them over. A handler returns true to replace the default for its layer. Without
 * handlers, or once impl is cleared, Qt's own painting is used.
 */
#include "ListBoxDelegate.h"

#include <QApplication>
#include <QPainter>

#include "Internal.h"
#include "ListBoxImpl.h"
#include "fw/ui/Graphics.h"

namespace fw::ui::detail {

QWidget* ListBoxDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
  QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
  // FinishEditing and ActiveEditor find the open editor through this pointer.
  if (impl) impl->editor = w;
  return w;
}

void ListBoxDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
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
    // The handler draws with the cell's corner as its origin; restoring afterwards returns the
    // painter to view coordinates for the next layer.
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
  // Otherwise the style would draw the selection highlight over the handler's background.
  if (backgroundTaken) {
    bare.state &= ~QStyle::State_Selected;
    bare.backgroundBrush = Qt::NoBrush;
  }
  style->drawControl(QStyle::CE_ItemViewItem, &bare, p, widget);

  // Measured with o, not bare: without the picture the text would be placed further to the side.
  // For a cell at (100, 40) with its text at (122, 42), the handler receives 22 and 2.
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
    // Highlighted text colour only suits the highlight, which is not drawn when the handler took
    // the background.
    bool selected = (o.state & QStyle::State_Selected) && !backgroundTaken;
    p->setPen(o.palette.color(QPalette::Normal, selected ? QPalette::HighlightedText : QPalette::Text));
    p->setFont(o.font);
    // The 4 pixels are the margins of 2 on either side used for drawing below: a text rectangle
    // 100 wide leaves 96 for the text.
    QString elided = o.fontMetrics.elidedText(o.text, o.textElideMode, textRect.width() - 4);
    p->drawText(textRect.adjusted(2, 0, -2, 0), int(o.displayAlignment), elided);
    p->restore();
  }
}

}  // namespace fw::ui::detail
