#pragma once
// Picture: a shared, null-able image (a QIcon inside, so it draws sharply at any size).
// Copies share the same image. A default-constructed Picture is null.
#include <cstdint>
#include <memory>
#include <string>

#include "fw/Files.h"
#include "fw/ui/Types.h"

class QIcon;
class QPixmap;

namespace fw::ui {

class Picture {
 public:
  Picture() = default;

  // The application's bundled picture of that name: looks up the Qt resource
  // ":/pictures/<name>.svg", then ":/pictures/<name>.png"; a null picture when neither
  // exists. (The resource files live with the program, e.g. manager/app/*.qrc, prefix
  // "/pictures".)
  static Picture FromBundle(const std::string& name);
  // An image file (SVG, PNG, ...); null when it cannot be read.
  static Picture FromFile(const FolderItem& file);
  // Wraps a Qt icon (for platform code such as file icons). A null icon gives a null picture.
  static Picture FromQIcon(const QIcon& icon, int64_t width = 16, int64_t height = 16);
  // A picture of the given size filled with one colour (tests, placeholders).
  static Picture Filled(int64_t width, int64_t height, uint8_t r, uint8_t g, uint8_t b);

  bool IsNull() const { return !impl_; }
  explicit operator bool() const { return !IsNull(); }
  // Nominal size in points (0 for a null picture).
  int64_t Width() const;
  int64_t Height() const;
  // Where it came from (the bundle name, the file path), for tests and logs.
  const std::string& SourceName() const;

  // Qt access for the ui layer and platform/linux_ui. Empty for a null picture.
  QIcon ToQIcon() const;
  QPixmap ToQPixmap(int64_t width = -1, int64_t height = -1) const;  // -1: nominal size

  // The picture's shape in one colour (its transparency kept), at the given size in points:
  // a mark that must stand out on a coloured background, such as the selection's.
  Picture Tinted(Color colour, int64_t width, int64_t height) const;

  // Same underlying image.
  bool SameImage(const Picture& other) const { return impl_ == other.impl_; }

 private:
  struct Impl;
  std::shared_ptr<const Impl> impl_;
};

}  // namespace fw::ui
