#pragma once
// Canvas: an area that shows a picture as its backdrop, scaled to the canvas's size.
#include <string>

#include "fw/ui/Control.h"
#include "fw/ui/Picture.h"

class QLabel;

namespace fw::ui {

class Canvas : public Control {
 public:
  Canvas(Window& owner, const std::string& name);

  // The picture drawn over the whole canvas; a null picture shows nothing.
  const Picture& Backdrop() const { return backdrop_; }
  void SetBackdrop(const Picture& picture);
  // Transparent: the window shows through wherever the backdrop does not cover.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool t);

  QLabel* QtCanvas() const;

 private:
  Picture backdrop_;
  bool transparent_ = false;
};

}  // namespace fw::ui
