#pragma once
// CutTexts: the texts of a window (or a message box) that do not show whole: each visible
// label, button and popup menu of the widget tree whose text needs more room than its widget
// gives it, or whose widget reaches past the window's edge. Empty when everything shows.
// Each entry names the widget, its text and the room it needs and has.
//
// Labels are measured by Qt's own size hints (one line: the hint; wrapped: the height for
// the label's width, and no word wider than the label); buttons and menus by the text's
// size against the room the style leaves for it inside their frames.
#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QWidget>
#include <string>
#include <vector>

namespace testsupport {

inline std::string Describe(const QWidget* w, const QString& text, QSize needed, QSize has) {
  return (w->objectName().isEmpty() ? std::string(w->metaObject()->className()) : w->objectName().toStdString()) +
         " \"" + text.toStdString() + "\" needs " + std::to_string(needed.width()) + "x" +
         std::to_string(needed.height()) + ", has " + std::to_string(has.width()) + "x" +
         std::to_string(has.height());
}

// The size `text` takes on one or more lines in the widget's font, without wrapping.
inline QSize TextSize(const QWidget* w, const QString& text, int flags = Qt::TextShowMnemonic) {
  return QFontMetrics(w->font()).size(flags, text);
}

inline std::vector<std::string> CutTexts(QWidget* top) {
  std::vector<std::string> cut;
  auto check = [&](const QWidget* w, const QString& text, QSize needed, QSize has) {
    if (needed.width() > has.width() || needed.height() > has.height()) cut.push_back(Describe(w, text, needed, has));
  };
  for (QWidget* w : top->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(top) || w->isWindow()) continue;
    bool hasText = false;
    if (auto* l = qobject_cast<QLabel*>(w)) {
      if (l->text().isEmpty()) continue;
      hasText = true;
      if (l->wordWrap()) {
        check(l, l->text(), QSize(l->minimumSizeHint().width(), l->heightForWidth(l->width())), l->size());
      } else {
        check(l, l->text(), l->sizeHint(), l->size());
      }
    } else if (auto* b = qobject_cast<QPushButton*>(w)) {
      if (b->text().isEmpty()) continue;
      hasText = true;
      QStyleOptionButton opt;
      opt.initFrom(b);
      opt.text = b->text();
      check(b, b->text(), TextSize(b, b->text()), b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).size());
    } else if (auto* t = qobject_cast<QToolButton*>(w)) {
      if (t->text().isEmpty()) continue;
      hasText = true;
      QStyleOption opt;
      opt.initFrom(t);
      int frame = t->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, t);
      QSize has = t->size().shrunkBy(QMargins(frame, frame, frame, frame));
      if (!t->icon().isNull()) has.rwidth() -= t->iconSize().width();
      check(t, t->text(), TextSize(t, t->text()), has);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
      QStyleOptionComboBox opt;
      opt.initFrom(c);
      opt.editable = c->isEditable();
      opt.frame = c->hasFrame();
      QSize has = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).size();
      for (int i = 0; i < c->count(); ++i) {
        hasText = true;
        check(c, c->itemText(i), TextSize(c, c->itemText(i), 0), has);
      }
    }
    if (!hasText) continue;
    QRect inTop(w->mapTo(top, QPoint(0, 0)), w->size());
    if (!top->rect().contains(inTop))
      cut.push_back(Describe(w, "(reaches past the window)", QSize(inTop.right() + 1, inTop.bottom() + 1), top->size()));
  }
  return cut;
}

}  // namespace testsupport
