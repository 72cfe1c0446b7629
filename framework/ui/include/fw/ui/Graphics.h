#pragma once
// Graphics: the drawing context handed to paint events (a cell of a list box, a canvas).
// Coordinates are points from the top-left of the area being painted.
#include <cstdint>
#include <string>

#include "fw/ui/Picture.h"
#include "fw/ui/Types.h"

class QPainter;

namespace fw::ui {

class Graphics {
 public:
  // painter must stay valid while the Graphics is used; the area is (0,0,width,height) in
  // the painter's current coordinates translated so that the area starts at (0,0).
  Graphics(QPainter& painter, double width, double height);
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  double Width() const { return width_; }
  double Height() const { return height_; }

  void SetDrawingColor(Color c) { color_ = c; }
  Color DrawingColor() const { return color_; }
  void SetBold(bool b) { bold_ = b; }

  void FillRectangle(double x, double y, double width, double height);
  void DrawRectangle(double x, double y, double width, double height);
  void DrawLine(double x1, double y1, double x2, double y2);
  // Text with its baseline at y.
  void DrawText(const std::string& text, double x, double y);
  // Draws the source rectangle of the picture scaled into the destination rectangle.
  void DrawPicture(const Picture& picture, double x, double y, double width, double height, double sourceX,
                   double sourceY, double sourceWidth, double sourceHeight);
  // The whole picture at its own size.
  void DrawPicture(const Picture& picture, double x, double y);

  QPainter& Painter() { return painter_; }

 private:
  QPainter& painter_;
  double width_, height_;
  Color color_ = Color::Black();
  bool bold_ = false;
};

}  // namespace fw::ui
