/*
 * Draws shapes, text and pictures through a borrowed QPainter, which must outlive the object. The
 * constructor saves the painter's state and the destructor restores it, so pens and fonts set in
 * between do not leak out, and nested objects on one painter must end in reverse order.
 */
#include "fw/ui/Graphics.h"

#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include "Internal.h"

namespace fw::ui {

using namespace detail;

Graphics::Graphics(QPainter& painter, double width, double height) : painter_(painter), width_(width), height_(height) {
  painter_.save();
}
Graphics::~Graphics() { painter_.restore(); }

void Graphics::FillRectangle(double x, double y, double w, double h) {
  painter_.fillRect(QRectF(x, y, w, h), ToQColor(color_));
}
void Graphics::DrawRectangle(double x, double y, double w, double h) {
  painter_.setPen(ToQColor(color_));
  painter_.setBrush(Qt::NoBrush);
  // A one-pixel outline reaches one pixel beyond the given size, so a width of 10 is drawn as 9 to
  // cover 10 columns.
  painter_.drawRect(QRectF(x, y, w - 1, h - 1));
}
void Graphics::DrawLine(double x1, double y1, double x2, double y2) {
  painter_.setPen(ToQColor(color_));
  painter_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}
void Graphics::DrawText(const std::string& text, double x, double y) {
  painter_.setPen(ToQColor(color_));
  QFont f = painter_.font();
  f.setBold(bold_);
  painter_.setFont(f);
  // The point is the left end of the text's baseline, not its top corner.
  painter_.drawText(QPointF(x, y), Q(text));
}
void Graphics::DrawPicture(const Picture& picture, double x, double y, double w, double h, double sx, double sy,
                           double sw, double sh) {
  if (picture.IsNull() || w <= 0 || h <= 0) return;
  // Render the source at the destination's device size for a sharp result.
  double scaleX = picture.Width() > 0 && sw > 0 ? w / sw : 1.0;
  double scaleY = picture.Height() > 0 && sh > 0 ? h / sh : 1.0;
  int64_t fullW = std::max<int64_t>(1, int64_t(picture.Width() * scaleX + 0.5));
  int64_t fullH = std::max<int64_t>(1, int64_t(picture.Height() * scaleY + 0.5));
  QPixmap pm = picture.ToQPixmap(fullW, fullH);
  if (pm.isNull()) return;
  // Source coordinates are converted with the pixmap's real size, which need not be the one
  // requested. Drawing 50 units of a 100 wide picture at width 200 asks for a 400 wide pixmap; kx
  // is then 4 and sx = 10 becomes 40.
  double kx = pm.width() / double(std::max<int64_t>(1, picture.Width()));
  double ky = pm.height() / double(std::max<int64_t>(1, picture.Height()));
  painter_.drawPixmap(QRectF(x, y, w, h), pm, QRectF(sx * kx, sy * ky, sw * kx, sh * ky));
}
void Graphics::DrawPicture(const Picture& picture, double x, double y) {
  DrawPicture(picture, x, y, double(picture.Width()), double(picture.Height()), 0, 0, double(picture.Width()),
              double(picture.Height()));
}

}  // namespace fw::ui
