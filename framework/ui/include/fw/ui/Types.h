#pragma once
// Small value types shared by the controls: colours, mouse cursors, file types and the
// dragged things of a drop.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fw/Files.h"

namespace fw::ui {

struct Color {
  uint8_t red = 0, green = 0, blue = 0, alpha = 255;  // alpha 255 is opaque
  static constexpr Color RGB(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) { return Color{r, g, b, a}; }
  static constexpr Color Black() { return Color{0, 0, 0, 255}; }
  static constexpr Color White() { return Color{255, 255, 255, 255}; }
  // `a` moved towards `b` by the fraction t (0: a, 1: b), alpha included.
  static Color Mix(Color a, Color b, double t);
  bool operator==(const Color&) const = default;
};

// The colours of the desktop's theme (light or dark) that controls use for themselves.
enum class PaletteRole {
  Window,           // a window's background
  WindowText,       // text on it
  Base,             // the background of lists and text fields
  AlternateBase,    // every other row of a list
  Text,             // text on Base
  Highlight,        // the selection's background
  HighlightedText,  // text and marks on the selection
  Link,             // a link's text
};
// The theme's colour for that role, as it is now.
Color PaletteColor(PaletteRole role);

// The mouse cursors the Parts name. Settable per control and per window.
enum class MouseCursor {
  StandardPointer,  // the standard arrow
  FingerPointer,    // the pointing finger (hand)
  IBeam,
  Wait,
};

// A kind of file, as the framework's FileType: a name and the extensions without dots.
struct FileType {
  std::string name;
  std::vector<std::string> extensions;  // lower or mixed case, without "."; compared ignoring case

  FileType() = default;
  // extensions: "app;sh;scpt" (also accepts "," and blanks as separators; leading dots dropped)
  FileType(std::string name, const std::string& extensions);
  FileType(std::string name, std::vector<std::string> extensions);

  // Any file, whatever its name, for a list that says itself why it refuses a file.
  static FileType AnyFile();
  bool anyFile = false;

  // True when the file's name ends in "." + one of the extensions (letter case ignored), or
  // for any name when anyFile.
  bool Matches(const FolderItem& file) const;
  bool Matches(const std::string& fileName) const;
};

// One dropped thing: a file, or something without a file (then folderItem is empty). A
// dropped "file:" URI carries the file it names only when it decodes exactly to a local path
// (LocalPathOfFileURI); fileURI tells it was one all the same, and text is the URI as dragged.
struct DragThing {
  std::optional<FolderItem> folderItem;
  std::string text;
  bool fileURI = false;
};

// The local path a "file:" URI names, its escapes decoded: nothing when it has a host other
// than none or "localhost" (any letter case), a bad escape, an escaped "/" ("%2F", a name's
// character that no file name holds), or decodes to a path that is not UTF-8 or holds NUL. A query or fragment names no file and ends the path; a closing "/" is
// dropped.
std::optional<std::string> LocalPathOfFileURI(const std::string& uri);

// The things of one drag, in their order (the framework's DragItem with NextItem).
struct DragItem {
  std::vector<DragThing> things;
  // Whether any thing is a file or a "file:" URI that names none.
  bool HasAnyFileOrFileURI() const {
    for (const auto& t : things)
      if (t.folderItem || t.fileURI) return true;
    return false;
  }
};

// The drag action of a drop. Not read by the Manager.
enum class DragAction { Default = 0, Copy = 1, Move = 2, Link = 3 };

}  // namespace fw::ui
