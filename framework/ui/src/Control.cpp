/*
 * Keeps a control's state in plain fields and mirrors it to a Qt widget once Attach has supplied
 * one. Setters store the value first and touch the widget only if it exists, so Attach can push
 * bounds, visibility, focus policy and cursor chosen before it ran. Bounds are stored unscaled and
 * pass through the window's layout scale on their way to Qt. Changes that can affect whether a
 * text fits end in TextChanged, which has the window fit its layout again.
 */
#include "fw/ui/Control.h"

#include <algorithm>
#include <cmath>

#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QWidget>

#include "Internal.h"
#include "fw/ui/Window.h"

namespace fw::ui {

using namespace detail;

Qt::CursorShape detail::ToQtCursor(MouseCursor c) {
  switch (c) {
    case MouseCursor::FingerPointer: return Qt::PointingHandCursor;
    case MouseCursor::IBeam: return Qt::IBeamCursor;
    case MouseCursor::Wait: return Qt::WaitCursor;
    case MouseCursor::StandardPointer: break;
  }
  return Qt::ArrowCursor;
}

Control::Control(Window& owner, std::string name) : owner_(owner), name_(std::move(name)) {}

Control::~Control() = default;

void Control::Attach(QWidget* widget) {
  widget_ = widget;
  // The content widget becomes the Qt parent and so deletes this widget. Reparenting hides a
  // widget, so setVisible has to come after it.
  widget_->setParent(owner_.ContentWidget());
  widget_->setGeometry(ScaledBounds(owner_.LayoutScale()));
  widget_->setEnabled(enabled_);
  widget_->setVisible(visible_);
  widget_->setFocusPolicy(allowFocus_ ? Qt::StrongFocus : Qt::NoFocus);
  widget_->setCursor(QCursor(ToQtCursor(cursor_)));
  widget_->setObjectName(Q(name_));
}

void Control::SetLeft(int64_t v) { SetBounds(v, top_, width_, height_); }
void Control::SetTop(int64_t v) { SetBounds(left_, v, width_, height_); }
void Control::SetWidth(int64_t v) { SetBounds(left_, top_, v, height_); }
void Control::SetHeight(int64_t v) { SetBounds(left_, top_, width_, v); }
void Control::SetBounds(int64_t l, int64_t t, int64_t w, int64_t h) {
  left_ = l;
  top_ = t;
  // A negative size is stored as 0: a width of -5 becomes 0, and the position stays as given.
  width_ = w < 0 ? 0 : w;
  height_ = h < 0 ? 0 : h;
  if (widget_) widget_->setGeometry(ScaledBounds(owner_.LayoutScale()));
  TextChanged();  // smaller bounds may cut the text
}

QRect Control::ScaledBounds(double scale) const { return Window::ScaledBounds(left_, top_, width_, height_, scale); }

void Control::TextChanged() { owner_.FitLayoutToText(); }

void Control::SetEnabled(bool e) {
  enabled_ = e;
  if (widget_) widget_->setEnabled(e);
}
void Control::SetVisible(bool v) {
  visible_ = v;
  if (widget_) widget_->setVisible(v);
  // Hiding a control cuts no text, so only showing one asks for a new fit.
  if (v) TextChanged();
}
void Control::SetTooltip(const std::string& t) {
  tooltip_ = t;
  if (widget_) widget_->setToolTip(Q(t));
}

void Control::ApplyFont() {
  if (!widget_) return;
  // Only what the control sets is its own: the rest, and the size when it sets none, comes
  // from the window's content area, which has the desktop's font. A size is relative to it,
  // the desktop's font standing for the system size, so every text follows the desktop.
  QFont f;
  // With no size of its own, f leaves the size unset and the widget inherits it. Twice
  // kSystemFontSize gives a factor of 2, so a 10 point content font becomes 20 points here.
  if (fontSize_ > 0) f = ScaledFont(owner_.ContentWidget()->font(), fontSize_ / kSystemFontSize);
  // Setting a flag, even to false, marks it as this font's own, so a bold parent does not make the
  // control bold.
  f.setBold(bold_);
  f.setItalic(italic_);
  f.setUnderline(underline_);
  widget_->setFont(f);
  TextChanged();
}
void Control::SetBold(bool b) {
  bold_ = b;
  ApplyFont();
}
void Control::SetItalic(bool b) {
  italic_ = b;
  ApplyFont();
}
void Control::SetUnderline(bool b) {
  underline_ = b;
  ApplyFont();
}
void Control::SetFontSize(double p) {
  fontSize_ = p;
  ApplyFont();
}

void Control::SetAllowFocus(bool a) {
  allowFocus_ = a;
  if (widget_) widget_->setFocusPolicy(a ? Qt::StrongFocus : Qt::NoFocus);
}
void Control::SetFocus() {
  if (widget_) widget_->setFocus(Qt::OtherFocusReason);
}
bool Control::HasFocus() const { return widget_ && widget_->hasFocus(); }

void Control::SetMouseCursor(MouseCursor c) {
  cursor_ = c;
  if (widget_) widget_->setCursor(QCursor(ToQtCursor(c)));
}

bool detail::IsReturnKey(const QKeyEvent* k) {
  // The keypad's Enter carries KeypadModifier, so that bit is masked out before the test;
  // Shift+Return still fails it.
  return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
         (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

QString detail::WithMarksKeptOnTheirLine(QString text) {
  // Starts at 1 because each step looks back one character. In "Who ?" the mark at index 4 turns
  // the blank at index 3 into a no-break space; the length never changes.
  for (qsizetype i = 1; i < text.size(); ++i)
    if (text[i - 1] == QLatin1Char(' ') && QStringView(u"?!:;").contains(text[i])) text[i - 1] = QChar(QChar::Nbsp);
  return text;
}

QFont detail::ScaledFont(const QFont& base, double factor) {
  QFont f;
  // A font sized in pixels reports -1 points, so its pixel size is scaled instead. 13 pixels times
  // 1.5 is 19.5 and rounds to 20; a result of 0 is raised to 1.
  if (base.pointSizeF() > 0)
    f.setPointSizeF(base.pointSizeF() * factor);
  else
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(base.pixelSize() * factor))));
  return f;
}

bool detail::TextShowsIn(const QFont& font, const QString& text, int flags, const QSize& area) {
  if (text.isEmpty()) return true;
  // The height is left practically open so wrapped lines can run on downwards and be measured;
  // only the width steers the wrapping. A single word wider than the area makes the needed width
  // too large.
  constexpr int kUnbounded = 1 << 20;
  QRect needed = QFontMetrics(font).boundingRect(QRect(0, 0, area.width(), kUnbounded), flags, text);
  return needed.width() <= area.width() && needed.height() <= area.height();
}

std::string KeyTextFromQt(int key, const std::string& typed) {
  // The key code decides first, so typed counts only for keys not listed. Return and the keypad's
  // Enter get different characters, which lets a handler tell them apart.
  switch (key) {
    case Qt::Key_Return: return "\r";
    case Qt::Key_Enter: return "\x03";
    case Qt::Key_Tab: return "\t";
    case Qt::Key_Backspace: return "\b";
    case Qt::Key_Escape: return "\x1b";
    case Qt::Key_Delete: return "\x7f";
    case Qt::Key_Left: return "\x1c";
    case Qt::Key_Right: return "\x1d";
    case Qt::Key_Up: return "\x1e";
    case Qt::Key_Down: return "\x1f";
    case Qt::Key_Alt: return "\x12";
    default: break;
  }
  return typed;
}

}  // namespace fw::ui
