/*
 * Makes pictures from resources, files, icons or a plain colour, each as an icon plus the size it
 * should be shown at. The factories fill a new Impl and hand it to a Picture; one without an Impl
 * is the empty picture, which they return on failure and which reports size 0. Drawing code gets
 * the image back through ToQIcon or ToQPixmap.
 */
#include "fw/ui/Picture.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include "Internal.h"

namespace fw::ui {

using namespace detail;

struct Picture::Impl {
  QIcon icon;
  QPixmap pixmap;  // set for pictures made from pixels
  int64_t width = 0, height = 0;
  std::string source;
};

// An SVG gives its default size. Other files, and an SVG that fails to load, go to QImageReader,
// which returns an invalid size for what it can't read.
static QSize NaturalSize(const QString& path) {
  if (path.endsWith(".svg", Qt::CaseInsensitive)) {
    QSvgRenderer r(path);
    if (r.isValid()) return r.defaultSize();
  }
  QImageReader reader(path);
  return reader.size();
}

Picture Picture::FromBundle(const std::string& name) {
  // The order matters: with both files present, the SVG is taken.
  for (const char* ext : {".svg", ".png"}) {
    QString path = ":/pictures/" + Q(name) + ext;
    if (!QFile::exists(path)) continue;
    QSize size = NaturalSize(path);
    // A bundled picture of unknown size still counts, at 16 by 16, while FromFile returns an empty
    // picture in that case.
    if (!size.isValid() || size.isEmpty()) size = QSize(16, 16);
    auto impl = std::make_shared<Impl>();
    impl->icon = QIcon(path);
    impl->width = size.width();
    impl->height = size.height();
    impl->source = name;
    Picture p;
    p.impl_ = impl;
    return p;
  }
  return Picture();
}

Picture Picture::FromFile(const FolderItem& file) {
  QString path = Q(file.NativePath());
  if (!QFile::exists(path)) return Picture();
  QSize size = NaturalSize(path);
  if (!size.isValid() || size.isEmpty()) return Picture();
  auto impl = std::make_shared<Impl>();
  impl->icon = QIcon(path);
  impl->width = size.width();
  impl->height = size.height();
  impl->source = file.NativePath();
  Picture p;
  p.impl_ = impl;
  return p;
}

Picture Picture::FromQIcon(const QIcon& icon, int64_t width, int64_t height) {
  if (icon.isNull()) return Picture();
  auto impl = std::make_shared<Impl>();
  impl->icon = icon;
  impl->width = width;
  impl->height = height;
  impl->source = S(icon.name());
  Picture p;
  p.impl_ = impl;
  return p;
}

Picture Picture::Filled(int64_t width, int64_t height, uint8_t r, uint8_t g, uint8_t b) {
  auto impl = std::make_shared<Impl>();
  QPixmap pm{int(width), int(height)};
  pm.fill(QColor(r, g, b));
  impl->pixmap = pm;
  impl->icon = QIcon(pm);
  impl->width = width;
  impl->height = height;
  impl->source = "filled";
  Picture p;
  p.impl_ = impl;
  return p;
}

// Recolours the picture's shape and keeps its transparency. A 16 by 16 request is drawn on up to
// 32 by 32 pixels, but the result still reports 16 by 16.
Picture Picture::Tinted(Color colour, int64_t width, int64_t height) const {
  if (!impl_ || width <= 0 || height <= 0) return Picture();
  // Drawn at twice the size, so that it stays sharp on a high-resolution screen.
  QImage image = ToQIcon().pixmap(QSize(int(width) * 2, int(height) * 2)).toImage().convertToFormat(
      QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  // SourceIn replaces each pixel's colour and scales the fill by the alpha already there, so clear
  // areas stay clear.
  p.setCompositionMode(QPainter::CompositionMode_SourceIn);
  p.fillRect(image.rect(), ToQColor(colour));
  // Painting has to end before the image is turned into a pixmap.
  p.end();
  auto impl = std::make_shared<Impl>();
  impl->icon = QIcon(QPixmap::fromImage(image));
  impl->width = width;
  impl->height = height;
  impl->source = impl_->source;
  Picture tinted;
  tinted.impl_ = impl;
  return tinted;
}

int64_t Picture::Width() const { return impl_ ? impl_->width : 0; }
int64_t Picture::Height() const { return impl_ ? impl_->height : 0; }
const std::string& Picture::SourceName() const {
  // Static because the function returns a reference, which must stay valid after the call.
  static const std::string empty;
  return impl_ ? impl_->source : empty;
}

QIcon Picture::ToQIcon() const { return impl_ ? impl_->icon : QIcon(); }

// A negative width or height stands for the picture's own. Pixels stored at exactly the requested
// size are returned as they are; otherwise the icon supplies them, and QIcon may return a smaller
// pixmap than asked for.
QPixmap Picture::ToQPixmap(int64_t width, int64_t height) const {
  if (!impl_) return QPixmap();
  if (width < 0) width = impl_->width;
  if (height < 0) height = impl_->height;
  if (!impl_->pixmap.isNull() && impl_->pixmap.width() == width && impl_->pixmap.height() == height)
    return impl_->pixmap;
  return impl_->icon.pixmap(QSize(int(width), int(height)));
}

}  // namespace fw::ui
