/*
 * Supplies value types and conversions for the interface: colour blending and palette lookup, file
 * types matched by extension, and file URIs turned into local paths. Both FileType constructors
 * pass their extensions through CleanExtension, so Matches can rely on entries without a leading
 * dot and add exactly one. Input that fits no rule is dropped or answered with nullopt, not with
 * an exception.
 */
#include "fw/ui/Types.h"

#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <cmath>

#include "fw/Text.h"

namespace fw::ui {

Color Color::Mix(Color a, Color b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  // Rounds to the nearest step: from 200 to 100 at t = 0.25 gives 200 - 25 = 175. The clamp above
  // keeps the result between both ends, so it fits a byte.
  auto mix = [t](uint8_t x, uint8_t y) { return uint8_t(std::lround(x + (double(y) - x) * t)); };
  return Color{mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue), mix(a.alpha, b.alpha)};
}

Color PaletteColor(PaletteRole role) {
  QPalette::ColorRole qtRole = QPalette::Window;
  switch (role) {
    case PaletteRole::Window: qtRole = QPalette::Window; break;
    case PaletteRole::WindowText: qtRole = QPalette::WindowText; break;
    case PaletteRole::Base: qtRole = QPalette::Base; break;
    case PaletteRole::AlternateBase: qtRole = QPalette::AlternateBase; break;
    case PaletteRole::Text: qtRole = QPalette::Text; break;
    case PaletteRole::Highlight: qtRole = QPalette::Highlight; break;
    case PaletteRole::HighlightedText: qtRole = QPalette::HighlightedText; break;
    case PaletteRole::Link: qtRole = QPalette::Link; break;
  }
  // The Active group is read whichever window has the focus, so the colours do not change with
  // activation.
  QColor c = QGuiApplication::palette().color(QPalette::Active, qtRole);
  return Color{uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()), uint8_t(c.alpha())};
}

static std::string CleanExtension(std::string e) {
  // Only leading dots are removed: ".tar.gz" becomes "tar.gz". An entry of nothing but dots ends
  // up empty, and the callers drop it.
  e = fw::Trim(e);
  while (!e.empty() && e.front() == '.') e.erase(e.begin());
  return e;
}

FileType::FileType(std::string n, const std::string& exts) : name(std::move(n)) {
  std::string cur;
  // Stores the piece collected so far. In ".jpg; .png" the semicolon and the space each end a
  // piece; the empty one between them is skipped.
  auto flush = [&] {
    std::string e = CleanExtension(cur);
    if (!e.empty()) extensions.push_back(e);
    cur.clear();
  };
  for (char c : exts) {
    if (c == ';' || c == ',' || c == ' ' || c == '\t')
      flush();
    else
      cur += c;
  }
  // The last extension has no separator after it.
  flush();
}

FileType::FileType(std::string n, std::vector<std::string> exts) : name(std::move(n)) {
  for (auto& e : exts) {
    std::string c = CleanExtension(e);
    if (!c.empty()) extensions.push_back(c);
  }
}

FileType FileType::AnyFile() {
  FileType any;
  any.name = "special/any";
  any.anyFile = true;
  return any;
}

bool FileType::Matches(const std::string& fileName) const {
  if (anyFile) return true;
  // Both sides are lowercased, and trailing slashes are removed below so that a folder's name can
  // match too.
  std::string lower = fw::Lowercase(fileName);
  while (!lower.empty() && lower.back() == '/') lower.pop_back();
  for (const auto& e : extensions) {
    std::string suffix = "." + fw::Lowercase(e);
    // The name must be longer than the suffix, so a file called just ".jpg" is no match for "jpg";
    // the dot in the suffix rules out "myjpg".
    if (lower.size() > suffix.size() && lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) == 0)
      return true;
  }
  return false;
}

bool FileType::Matches(const FolderItem& file) const { return Matches(file.Name()); }

std::optional<std::string> LocalPathOfFileURI(const std::string& uri) {
  const std::string scheme = "file:";
  if (uri.size() < scheme.size() || !fw::EqualsIgnoreCase(uri.substr(0, scheme.size()), scheme)) return std::nullopt;
  std::string rest = uri.substr(scheme.size());
  if (rest.rfind("//", 0) == 0) {
    // For "//localhost/tmp/a" the slash is found at 11, the host is the 9 characters from 2, and
    // "/tmp/a" remains. A host without a path leaves nothing, which is rejected below.
    size_t slash = rest.find('/', 2);
    std::string host = rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
    if (!host.empty() && !fw::EqualsIgnoreCase(host, "localhost")) return std::nullopt;
    rest = slash == std::string::npos ? std::string() : rest.substr(slash);
  }
  if (rest.empty() || rest[0] != '/') return std::nullopt;
  auto hexValue = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string path;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '?' || rest[i] == '#') break;  // no query or fragment names a file
    if (rest[i] != '%') {
      path += rest[i];
      continue;
    }
    // Both hex digits must be present, so a path ending in "%4" is refused.
    if (i + 2 >= rest.size() || hexValue(rest[i + 1]) < 0 || hexValue(rest[i + 2]) < 0) return std::nullopt;
    const char decoded = static_cast<char>(hexValue(rest[i + 1]) * 16 + hexValue(rest[i + 2]));
    // An escaped "/" is a character of a name, which no local file name holds: decoding it
    // into a separator would name another file.
    if (decoded == '/') return std::nullopt;
    path += decoded;
    // Skips the two digits; the loop itself steps over the percent sign. "%20" gives 2 * 16 + 0 =
    // 32, a space.
    i += 2;
  }
  // Checked on the decoded whole, because one UTF-8 character may be spread over several escapes
  // and "%00" becomes a NUL only after decoding.
  if (!fw::IsValidUTF8(path) || path.find('\0') != std::string::npos) return std::nullopt;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace fw::ui
