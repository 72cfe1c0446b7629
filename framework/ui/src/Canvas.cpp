/*
 * Shows a picture through a QLabel that the constructor creates and hands to Attach, so the
 * setters use it without a null check.
 */
#include "fw/ui/Canvas.h"

#include <QLabel>
#include <QPixmap>

#include "Internal.h"

namespace fw::ui {

Canvas::Canvas(Window& owner, const std::string& name) : Control(owner, name) {
  auto* l = new QLabel;
  // SetBackdrop renders the pixmap for the bounds of that moment; the label stretches it after a
  // later resize.
  l->setScaledContents(true);
  l->setAutoFillBackground(true);
  Attach(l);
}

QLabel* Canvas::QtCanvas() const { return static_cast<QLabel*>(QtWidget()); }

void Canvas::SetBackdrop(const Picture& picture) {
  backdrop_ = picture;
  if (picture.IsNull())
    QtCanvas()->clear();
  else
    QtCanvas()->setPixmap(picture.ToQPixmap(Width(), Height()));
}

void Canvas::SetTransparent(bool t) {
  transparent_ = t;
  QtCanvas()->setAutoFillBackground(!t);
}

}  // namespace fw::ui
