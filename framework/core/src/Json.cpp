/*
 * Turns JSON text into a tree of Variants and such a tree back into text. For reading, one Reader
 * walks the bytes with a single cursor: Document calls Value, which picks a method by the first
 * character, and Object and Array call Value again one level deeper. A syntax error at any depth
 * leaves through Fail as a JSONException, so no partial tree is returned. For writing, a Writer
 * recurses over the tree in the same way and appends to one string. Both directions share the
 * UTF-8 check and the nesting limit, but reading rejects invalid bytes where writing replaces
 * them.
 */
#include "fw/Json.h"

#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace fw {

namespace {

// Length of the well-formed UTF-8 sequence at p, before end (RFC 3629: no overlong forms, no
// surrogates, nothing above U+10FFFF), or 0.
size_t Utf8SequenceLength(const char* p, const char* end) {
  // The first byte is read without a bounds check, so callers must pass p before end. Later bytes
  // go through cont, which tests the remaining length first.
  auto byte = [&](ptrdiff_t i) { return static_cast<unsigned char>(p[i]); };
  unsigned char c = byte(0);
  ptrdiff_t left = end - p;
  // The default range is that of an ordinary continuation byte. Some lead bytes narrow it for the
  // second byte, which is enough to shut out overlong forms, surrogates and values above U+10FFFF.
  auto cont = [&](ptrdiff_t i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    return i < left && byte(i) >= lo && byte(i) <= hi;
  };
  if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
  // A second byte below 0xA0 would encode a value under U+0800, which fits in two bytes: E0 80 80
  // gives 0.
  if (c == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
  if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return cont(1) && cont(2) ? 3 : 0;
  // ED A0 80 would be the surrogate U+D800, so the second byte must stop at 0x9F.
  if (c == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
  if (c == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
  if (c >= 0xF1 && c <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
  // F4 8F BF BF is U+10FFFF, the last code point; a second byte of 0x90 would go past it.
  if (c == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
  return 0;
}

// A strict RFC 8259 reader of UTF-8 text that builds the tree as it goes: each member goes
// into its Dictionary as it is read (a repeated name keeps its first place and takes the
// last value), so reading takes time in proportion to the text. A byte-order mark at the
// start is skipped. Numbers are read as the C library reads them, whatever the locale.
class Reader {
 public:
  explicit Reader(std::string_view text) : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

  // The value must be the whole text apart from white space around it. Empty text fails inside
  // Value. The mark is skipped by moving p_ alone, so begin_ still points at it and Fail counts
  // its three bytes as columns on the first line.
  Variant Document() {
    if (end_ - p_ >= 3 && static_cast<unsigned char>(p_[0]) == 0xEF && static_cast<unsigned char>(p_[1]) == 0xBB &&
        static_cast<unsigned char>(p_[2]) == 0xBF)
      p_ += 3;
    SkipSpace();
    Variant v = Value(0);
    SkipSpace();
    if (p_ != end_) Fail("unexpected text after the document");
    return v;
  }

 private:
  // The position is worked out from the start of the text when an error occurs, so successful
  // reading pays nothing for it. Both numbers start at 1, and the column counts bytes, not
  // characters: an "é" earlier in the line adds two.
  [[noreturn]] void Fail(const std::string& what) const {
    size_t line = 1, column = 1;
    for (const char* q = begin_; q < p_ && q < end_; ++q) {
      if (*q == '\n')
        ++line, column = 1;
      else
        ++column;
    }
    throw JSONException("JSONException: syntax error at line " + std::to_string(line) + ", column " +
                        std::to_string(column) + ": " + what);
  }

  void SkipSpace() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  void Expect(char c, const char* what) {
    if (p_ == end_ || *p_ != c) Fail(std::string("expected ") + what);
    ++p_;
  }

  // Here depth is the number of containers around the value, 0 for the outermost. The caller has
  // already skipped white space. Fail never returns, which is why the default case needs no value
  // after it.
  Variant Value(int depth) {
    if (p_ == end_) Fail("unexpected end of input; expected a value");
    switch (*p_) {
      case '{': return Object(depth);
      case '[': return Array(depth);
      case '"': return Variant(String());
      case 't': return Literal("true", Variant(true));
      case 'f': return Literal("false", Variant(false));
      case 'n': return Literal("null", Variant());
      default:
        if (*p_ == '-' || (*p_ >= '0' && *p_ <= '9')) return Number();
        Fail("expected a value");
    }
  }

  // The character after the word is not looked at. In "truex" the literal is read, and the caller
  // then fails on the "x", because it expects a comma, a closing bracket or the end.
  Variant Literal(std::string_view word, Variant v) {
    if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
      Fail("invalid literal");
    p_ += word.size();
    return v;
  }

  // Object and Array call this before reading anything, which bounds the recursion: hostile or
  // broken text of endless "[" ends in an exception instead of exhausting the call stack.
  void Enter(int depth) {
    if (depth >= kMaxJSONNesting) Fail("nesting too deep");
  }

  // The first members of an object wait on the reader's stack until the object is read, so
  // that a small dictionary is made once at its final size; one that outgrows the stack
  // takes them then and grows member by member, so that a large object is never held twice.
  static constexpr size_t kStacked = 64;

  Variant Object(int depth) {
    Enter(depth);
    ++p_;
    Dictionary d;
    SkipSpace();
    if (p_ != end_ && *p_ == '}') {
      ++p_;
      return d;
    }
    // Objects around this one may have members waiting below base, so this object may touch only
    // the entries from base on.
    const size_t base = members_.size();
    bool stacked = true;
    // Moves the waiting members into d in reading order and cuts the shared vector back to base.
    // The vector keeps its capacity, so later objects reuse the memory.
    auto unstack = [&] {
      d.Reserve(static_cast<int64_t>(members_.size() - base));
      for (size_t i = base; i < members_.size(); ++i)
        d.Put(std::move(members_[i].first), std::move(members_[i].second));
      members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(base), members_.end());
      stacked = false;
    };
    while (true) {
      SkipSpace();
      // After a comma the loop comes back here, so a trailing comma as in {"a":1,} fails: a name
      // is required, not a brace.
      if (p_ == end_ || *p_ != '"') Fail("expected a member name");
      std::string key = String();
      SkipSpace();
      Expect(':', "':'");
      SkipSpace();
      // The key waits in a local variable while the value is read. A nested object uses members_
      // above this object's entries and has removed its own by the time it returns, so the count
      // from base is again this object's alone.
      Variant value = Value(depth + 1);
      // Members 1 to 64 wait on the stack. When the value of the 65th has been read, the 64 move
      // into d, and that member and those after it go straight there.
      if (stacked && members_.size() - base == kStacked) unstack();
      if (stacked)
        members_.emplace_back(std::move(key), std::move(value));
      else
        d.Put(std::move(key), std::move(value));
      SkipSpace();
      if (p_ == end_) Fail("unexpected end of input; expected ',' or '}'");
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      Expect('}', "',' or '}'");
      if (stacked) unstack();
      return d;
    }
  }

  // As an object's members.
  Variant Array(int depth) {
    Enter(depth);
    ++p_;
    List l;
    SkipSpace();
    if (p_ != end_ && *p_ == ']') {
      ++p_;
      return l;
    }
    // The same scheme as in Object, with a separate vector, so lists inside objects and objects
    // inside lists do not disturb each other's base.
    const size_t base = elements_.size();
    bool stacked = true;
    auto unstack = [&] {
      l.Reserve(static_cast<int64_t>(elements_.size() - base));
      for (size_t i = base; i < elements_.size(); ++i) l.Add(std::move(elements_[i]));
      elements_.erase(elements_.begin() + static_cast<std::ptrdiff_t>(base), elements_.end());
      stacked = false;
    };
    while (true) {
      SkipSpace();
      // In "[1,]" this call meets the "]" and fails, so a trailing comma is rejected here too.
      Variant value = Value(depth + 1);
      if (stacked && elements_.size() - base == kStacked) unstack();
      if (stacked)
        elements_.push_back(std::move(value));
      else
        l.Add(std::move(value));
      SkipSpace();
      if (p_ == end_) Fail("unexpected end of input; expected ',' or ']'");
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      Expect(']', "',' or ']'");
      if (stacked) unstack();
      return l;
    }
  }

  unsigned Hex4() {
    if (end_ - p_ < 4) Fail("incomplete \\u escape");
    unsigned v = 0;
    for (int i = 0; i < 4; ++i) {
      char c = *p_++;
      v <<= 4;
      if (c >= '0' && c <= '9')
        v |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f')
        v |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        v |= static_cast<unsigned>(c - 'A' + 10);
      else
        Fail("invalid \\u escape");
    }
    return v;
  }

  // Encodes one code point as UTF-8, six bits to each continuation byte. For U+20AC the three
  // bytes are E2 82 AC. Surrogates must not be passed in; String pairs or rejects them first.
  static void Append(std::string& out, unsigned cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // Entered with p_ on the opening quote, for member names as well as values. Each round copies a
  // run of plain ASCII in one append, then deals with the one character that ended it: the closing
  // quote, a control character, a multi-byte sequence or an escape.
  std::string String() {
    ++p_;  // the opening quote
    std::string out;
    while (true) {
      const char* run = p_;
      while (p_ != end_) {
        unsigned char c = static_cast<unsigned char>(*p_);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        ++p_;
      }
      out.append(run, static_cast<size_t>(p_ - run));
      if (p_ == end_) Fail("unexpected end of input in a string");
      unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return out;
      }
      if (c < 0x20) Fail("control character in a string must be escaped");
      if (c >= 0x80) {
        size_t n = Utf8SequenceLength(p_, end_);
        if (n == 0) Fail("invalid UTF-8 in a string");
        out.append(p_, n);
        p_ += n;
        continue;
      }
      // A backslash.
      if (++p_ == end_) Fail("unexpected end of input in a string");
      char e = *p_++;
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned cp = Hex4();
          // Halves of a pair are accepted only in the order high, low; a lone one has no UTF-8
          // form.
          if (cp >= 0xDC00 && cp <= 0xDFFF) Fail("a low surrogate must follow a high one");
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') Fail("a high surrogate must be followed by a low one");
            p_ += 2;
            unsigned low = Hex4();
            if (low < 0xDC00 || low > 0xDFFF) Fail("a high surrogate must be followed by a low one");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          Append(out, cp);
          break;
        }
        default: Fail("invalid escape in a string");
      }
    }
  }

  // Scans the token by the JSON grammar first and converts it afterwards, so forms that the
  // library functions would take but JSON forbids, such as "1." or "inf", never reach them.
  Variant Number() {
    const char* start = p_;
    bool negative = *p_ == '-';
    if (negative) ++p_;
    auto digits = [&] {
      const char* d = p_;
      while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
      return p_ != d;
    };
    if (p_ == end_) Fail("invalid number");
    // Nothing may follow a leading zero but a point or an exponent. In "01" the number ends after
    // the 0, and the caller fails on the 1.
    if (*p_ == '0') {
      ++p_;
    } else if (!digits()) {
      Fail("invalid number");
    }
    bool integral = true;
    if (p_ != end_ && *p_ == '.') {
      ++p_;
      integral = false;
      if (!digits()) Fail("invalid number: digits expected after '.'");
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      integral = false;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (!digits()) Fail("invalid number: digits expected in the exponent");
    }
    // Without a point or an exponent the number takes the narrowest type that holds it: 2147483647
    // is an int32, 2147483648 an int64, 9223372036854775808 a double. "1.0" and "1e2" are doubles
    // even though their values are whole.
    if (integral) {
      if (negative) {
        int64_t v = 0;
        auto r = std::from_chars(start, p_, v);
        if (r.ec == std::errc() && r.ptr == p_) {
          if (v >= std::numeric_limits<int32_t>::min()) return Variant(static_cast<int32_t>(v));
          return Variant(v);
        }
      } else {
        uint64_t v = 0;
        auto r = std::from_chars(start, p_, v);
        if (r.ec == std::errc() && r.ptr == p_) {
          if (v <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return Variant(static_cast<int32_t>(v));
          if (v <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return Variant(static_cast<int64_t>(v));
          return Variant(static_cast<double>(v));
        }
      }
      // Too large for a 64-bit integer: read as a double.
    }
    // Made once and kept for the life of the process. With the "C" locale the decimal point is
    // read as "." even where the program's own locale uses a comma.
    static locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // The text is not NUL-terminated at the end of the number, and strtod_l needs a terminator,
    // hence the copy.
    std::string token(start, static_cast<size_t>(p_ - start));
    double d = ::strtod_l(token.c_str(), nullptr, cLocale);
    if (!std::isfinite(d)) {
      // Going back to the start makes the message point at the number and not behind it. 1e400
      // fails here, while 1e-400 is finite and simply becomes 0.
      p_ = start;
      Fail("number overflow: " + token);
    }
    return Variant(d);
  }

  // All three point into the caller's text, which must stay alive while the Reader is used. The
  // cursor p_ moves from begin_ to end_.
  const char* begin_;
  const char* p_;
  const char* end_;
  // The members and elements of the objects and lists being read, innermost last.
  std::vector<std::pair<std::string, Variant>> members_;
  std::vector<Variant> elements_;
};

bool IsJSONWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

Variant ParseJSON(std::string_view text) { return Reader(text).Document(); }

// Empty or blank text counts as an empty dictionary, where ParseJSON would throw. The loop stops
// at the first other character; a byte-order mark is one, so a mark alone still goes to ParseJSON
// and fails there.
Variant ParseJSONFileText(std::string_view bytes) {
  for (char c : bytes)
    if (!IsJSONWhiteSpace(c)) return ParseJSON(bytes);
  return Dictionary();
}

void AppendJSONString(std::string& out, std::string_view s) {
  out += '"';
  const char* p = s.data();
  const char* end = p + s.size();
  while (p != end) {
    // A run of characters written as they are goes in at once.
    const char* run = p;
    while (p != end) {
      unsigned char c = static_cast<unsigned char>(*p);
      if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
      ++p;
    }
    if (p != run) {
      out.append(run, static_cast<size_t>(p - run));
      continue;
    }
    // Here p is before end and on a character that cannot be copied as it is, since an empty run
    // is the one way past the test above.
    unsigned char c = static_cast<unsigned char>(*p);
    if (c >= 0x80) {
      size_t n = Utf8SequenceLength(p, end);
      if (n == 0) {
        out += "\xEF\xBF\xBD";  // an invalid byte becomes U+FFFD: the text stays valid UTF-8
        // Moving on by one byte gives each bad byte its own replacement: a cut-off E2 82 at the
        // end becomes two U+FFFD.
        ++p;
      } else {
        out.append(p, n);
        p += n;
      }
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default: {
        static const char* hex = "0123456789abcdef";
        out += "\\u00";
        out += hex[c >> 4];
        out += hex[c & 15];
      }
    }
    ++p;
  }
  out += '"';
}

namespace {

// A finite double as the shortest text that reads back as the same value, spelled as JSON
// writers commonly spell it: plain decimals while the point falls from the fourth place
// after it to the fifteenth digit before it, always with a digit after the point
// ("100.0", "0.0001"); else one digit before the point and an exponent of at least two
// digits ("1e+15", "1.5e-07").
void AppendDouble(std::string& out, double d) {
  char buffer[64];
  std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::scientific);
  std::string_view text(buffer, size_t(r.ptr - buffer));  // "-d.ddde±XX"
  if (!text.empty() && text.front() == '-') {
    out += '-';
    text.remove_prefix(1);
  }
  const size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e))
    if (c != '.') digits += c;
  int exponent = 0;
  std::string_view exponentText = text.substr(e + 1);
  // from_chars accepts a minus sign but not a plus sign.
  if (!exponentText.empty() && exponentText.front() == '+') exponentText.remove_prefix(1);
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

  const int k = int(digits.size());  // the value is 0.digits × 10^n
  const int n = exponent + 1;
  // The digits end at or before the point, so zeros fill the gap: 1500 has digits "15" and n = 4,
  // giving "1500.0". Zero has digits "0" and n = 1, giving "0.0".
  if (k <= n && n <= 15) {
    out += digits;
    out.append(size_t(n - k), '0');
    out += ".0";
  } else if (0 < n && n <= 15) {
    out.append(digits, 0, size_t(n));
    out += '.';
    out.append(digits, size_t(n));
  } else if (-4 < n && n <= 0) {
    out += "0.";
    out.append(size_t(-n), '0');
    out += digits;
  } else {
    out += digits[0];
    if (k > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += 'e';
    out += exponent < 0 ? '-' : '+';
    std::string magnitude = std::to_string(exponent < 0 ? -exponent : exponent);
    if (magnitude.size() < 2) out += '0';
    out += magnitude;
  }
}

// The expanded text of GenerateJSON: `indent` blanks per level (a negative indent: compact,
// on one line), "key": value, empty containers as {} and [].
class Writer {
 public:
  explicit Writer(int indent) : indent_(indent) {}

  void Value(const Variant& v, int depth) {
    switch (v.kind()) {
      case Variant::Kind::Nil: out += "null"; break;
      case Variant::Kind::Boolean: out += v.BooleanValue() ? "true" : "false"; break;
      case Variant::Kind::Int32:
      case Variant::Kind::Int64: out += std::to_string(v.Int64Value()); break;
      case Variant::Kind::Double: {
        double d = v.DoubleValue();
        // JSON has no spelling for infinity or NaN, so both are written as null and read back as
        // such.
        if (std::isfinite(d))
          AppendDouble(out, d);
        else
          out += "null";
        break;
      }
      case Variant::Kind::Text: AppendJSONString(out, v.StringValue()); break;
      case Variant::Kind::List: {
        List l = v.ListValue();
        Container('[', ']', l.Count(), depth, [&](int64_t i) { Value(l.At(i), depth + 1); });
        break;
      }
      case Variant::Kind::Dictionary: {
        Dictionary d = v.DictionaryValue();
        Container('{', '}', d.KeyCount(), depth, [&](int64_t i) {
          std::string k = d.Key(i);
          AppendJSONString(out, k);
          out += indent_ < 0 ? ":" : ": ";
          Value(d.Value(k), depth + 1);
        });
        break;
      }
    }
  }

  std::string out;

 private:
  // A list or an object of `count` members, each written by member(i) on its own line.
  template <typename Member>
  void Container(char open, char close, int64_t count, int depth, const Member& member) {
    // The same limit as in Reader, counted the same way from 0, so nesting that can be written can
    // also be read back.
    if (depth >= kMaxJSONNesting) throw JSONException("JSONException: nesting too deep");
    out += open;
    for (int64_t i = 0; i < count; ++i) {
      if (i > 0) out += ',';
      NewLine(depth + 1);
      member(i);
    }
    // The closing bracket gets its own line at the container's depth only if there were members,
    // which is what keeps empty ones as [] and {}.
    if (count > 0) NewLine(depth);
    out += close;
  }
  void NewLine(int depth) {
    // An indent of 0 still breaks lines, without blanks; a negative one must return here, before
    // the cast to size_t would make it huge.
    if (indent_ < 0) return;
    out += '\n';
    out.append(static_cast<size_t>(depth) * static_cast<size_t>(indent_), ' ');
  }

  int indent_;
};

}  // namespace

std::string GenerateJSON(const Variant& value, int indent) {
  Writer writer(indent);
  writer.Value(value, 0);
  // A member of a local object is not moved on return by itself, so std::move is needed to avoid
  // copying the whole text.
  return std::move(writer.out);
}

}  // namespace fw
