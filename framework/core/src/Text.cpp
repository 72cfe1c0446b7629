/*
 * Helpers for UTF-8 text: comparison, trimming, number conversion, splitting, joining and
 * validation. Work that needs Unicode tables converts to a QString and back, while searching,
 * counting and numbers run on the bytes directly. Number conversion uses to_chars and from_chars,
 * so the locale does not affect it. The functions keep no state between calls and return new
 * values, leaving their arguments unchanged.
 */
#include "fw/Text.h"

#include <QList>
#include <QString>
#include <charconv>
#include <cmath>
#include <limits>

namespace fw {

// Invalid UTF-8 does not fail here: Qt puts U+FFFD in its place, so text that passes through q and
// u may come back changed.
static QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
static std::string u(const QString& s) { return s.toStdString(); }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  // Equal bytes need no conversion to QString.
  if (a == b) return true;
  return q(a).compare(q(b), Qt::CaseInsensitive) == 0;
}

std::string CaseFoldKey(std::string_view s) {
  // The comparison above folds each code point on its own; so does this key.
  bool ascii = true;
  for (char c : s) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  // For pure ASCII, folding only maps A to Z onto a to z, so this shortcut gives the same key as
  // the general path without converting to UTF-16 and back.
  if (ascii) {
    std::string key(s);
    for (char& c : key)
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return key;
  }
  QString text = q(s);
  std::u32string folded;
  folded.reserve(size_t(text.size()));
  // Folding whole code points, not UTF-16 units, keeps characters above U+FFFF in one piece.
  for (char32_t c : text.toUcs4()) folded.push_back(char32_t(QChar::toCaseFolded(c)));
  return u(QString::fromUcs4(folded.data(), qsizetype(folded.size())));
}

bool ContainsIgnoreCase(std::string_view haystack, std::string_view needle) {
  return q(haystack).contains(q(needle), Qt::CaseInsensitive);
}

std::string Lowercase(std::string_view s) { return u(q(s).toLower()); }

std::string Trim(std::string_view s) { return u(q(s).trimmed()); }

// Like Trim, this removes what Qt counts as white space, which includes non-ASCII characters such
// as the no-break space.
std::string TrimLeft(std::string_view s) {
  QString t = q(s);
  qsizetype i = 0;
  while (i < t.size() && t.at(i).isSpace()) ++i;
  return u(t.mid(i));
}

std::string TrimRight(std::string_view s) {
  QString t = q(s);
  qsizetype n = t.size();
  while (n > 0 && t.at(n - 1).isSpace()) --n;
  return u(t.left(n));
}

// Counts code points by skipping continuation bytes (10xxxxxx): "é" is two bytes but counts as 1.
// The input is not validated.
int64_t Length(std::string_view s) {
  int64_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Reads the longest number at the start, after blanks and tabs, and ignores the rest: "12abc"
// gives 12, ".5" gives 0.5, and text without digits gives 0. The sign is handled by hand, because
// from_chars does not accept a plus.
double Val(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  size_t start = i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  size_t numStart = i;
  size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return 0;
  size_t end = i;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    size_t expDigits = 0;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j, ++expDigits;
    // The exponent counts only if it has digits; "2e" and "2e+" both read as 2.
    if (expDigits > 0) end = j;
  }
  (void)start;
  double value = 0;
  auto r = std::from_chars(s.data() + numStart, s.data() + end, value, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: decide by the exponent's sign.
    std::string_view part = s.substr(numStart, end - numStart);
    auto e = part.find_first_of("eE");
    bool tiny = e != std::string_view::npos && e + 1 < part.size() && part[e + 1] == '-';
    value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  } else if (r.ec != std::errc()) {
    return 0;
  }
  return negative ? -value : value;
}

int64_t IntegerVal(std::string_view s) {
  double d = Val(s);
  if (std::isnan(d)) return 0;
  // This constant rounds to 2^63 as a double, one more than the largest int64, so the test must be
  // >=. Casting a value outside the range would be undefined, hence the clamping on both sides.
  // Within it the cast cuts towards zero: -2.9 gives -2.
  if (d >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (d <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(d);
}

std::string Str(int64_t n) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, n);
  return std::string(buf, r.ptr);
}

// Gives the shortest text that reads back as the same double, in plain or exponent form, whichever
// is shorter: 100.0 becomes "100" and 100000.0 becomes "1e+05".
std::string Str(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "INF" : "-INF";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, r.ptr);
}

std::string FixedStr(double d, int decimals) {
  char buf[512];
  auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed, decimals);
  // A result that does not fit the buffer, as with several hundred decimals, falls back to the
  // shortest form.
  if (r.ec != std::errc()) return Str(d);
  return std::string(buf, r.ptr);
}

std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
  // An empty pattern would match at every position without moving pos, and the loop would never
  // end.
  if (from.empty()) return std::string(s);
  std::string out;
  size_t pos = 0;
  while (true) {
    size_t hit = s.find(from, pos);
    if (hit == std::string_view::npos) break;
    out.append(s.substr(pos, hit - pos));
    out.append(to);
    // The search goes on behind the match in s, so inserted text is not searched again: replacing
    // "aa" by "b" in "aaa" gives "ba".
    pos = hit + from.size();
  }
  out.append(s.substr(pos));
  return out;
}

// Keeps empty parts: "a,,b" gives three, and empty text gives one empty part. Join with the same
// separator restores the text.
std::vector<std::string> Split(std::string_view s, std::string_view separator) {
  std::vector<std::string> parts;
  if (separator.empty()) {
    parts.emplace_back(s);
    return parts;
  }
  size_t pos = 0;
  while (true) {
    size_t hit = s.find(separator, pos);
    if (hit == std::string_view::npos) break;
    parts.emplace_back(s.substr(pos, hit - pos));
    pos = hit + separator.size();
  }
  parts.emplace_back(s.substr(pos));
  return parts;
}

std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out.append(separator);
    out.append(parts[i]);
  }
  return out;
}

const char* EndOfLine() { return "\n"; }

bool IsValidUTF8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    // n is the number of continuation bytes and lowest the smallest value that needs this length.
    // E0 80 80 decodes to 0, below 0x800, and is rejected as overlong.
    size_t n;
    uint32_t code, lowest;
    if (c >= 0xC2 && c <= 0xDF)
      n = 1, code = c & 0x1F, lowest = 0x80;
    else if (c >= 0xE0 && c <= 0xEF)
      n = 2, code = c & 0x0F, lowest = 0x800;
    else if (c >= 0xF0 && c <= 0xF4)
      n = 3, code = c & 0x07, lowest = 0x10000;
    else
      return false;
    if (i + n >= s.size()) return false;  // cut short
    for (size_t k = 1; k <= n; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      code = (code << 6) | (d & 0x3F);
    }
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

}  // namespace fw
