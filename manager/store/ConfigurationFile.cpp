/*
 * Converts between configuration text and the nested dictionaries that hold the sets in memory. On
 * the way out, ConfigurationFileContents has GenerateConfigurationText walk the model and push
 * keys and values into an Emitter, then picks the expanded or the compact result by size. On the
 * way in, ReadLoginSets parses the whole text first and then builds records from it, reusing
 * parsed items whose keys already match. Both directions share kItemKeys, so the key order the
 * writer produces is the one the reader's shortcut looks for. Failures surface as exceptions,
 * before any text or dictionary is returned.
 */
#include "store/ConfigurationFile.h"

#include <cmath>
#include <limits>
#include <vector>

#include "fw/Json.h"
#include "fw/Text.h"

namespace store {

int64_t DelayFromText(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint64_t magnitude = 0;
  bool overflow = false;
  size_t digits = 0;
  constexpr uint64_t kLimit = uint64_t{1} << 63;  // |INT64_MIN|
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    if (overflow) continue;
    uint64_t d = static_cast<uint64_t>(text[i] - '0');
    // Tested before multiplying, so the accumulation cannot wrap. With 922337203685477580 read so
    // far, a next digit 8 passes and gives exactly 2^63, while a 9 lowers the quotient to
    // 922337203685477579 and sets overflow.
    if (magnitude > (kLimit - d) / 10)
      overflow = true;
    else
      magnitude = magnitude * 10 + d;
  }
  // The fraction is read but dropped: truncation toward zero.
  if (digits == 0) return 0;
  // The positive range ends one below the negative one: "9223372036854775808" is out of range and
  // gives the smallest integer, whereas the same digits after a minus sign are that integer
  // exactly.
  if (overflow || magnitude > (negative ? kLimit : kLimit - 1)) return std::numeric_limits<int64_t>::min();
  // The magnitude 2^63 has no positive int64_t to negate, so the minimum is returned directly.
  if (negative) return magnitude == kLimit ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(magnitude);
  return static_cast<int64_t>(magnitude);
}

std::string FormatDouble(double value) {
  if (!std::isfinite(value)) throw fw::TypeMismatch("TypeMismatchException: a number that JSON cannot hold");
  std::string s = fw::FixedStr(value, 15);
  auto dot = s.find('.');
  // dot must be the index of the added point, because the trimming loop measures from it: "2"
  // becomes "2.0" with dot at 1, and nothing is trimmed.
  if (dot == std::string::npos) s += ".0", dot = s.size() - 2;
  while (s.size() > dot + 2 && s.back() == '0') s.pop_back();
  // A tiny negative value such as -1e-16 rounds to zero at fifteen places, is trimmed to "-0.0"
  // and loses its sign here.
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);  // no "-0.0"
  return s;
}

namespace {

// JSON written straight into one string: expanded, two blanks per level, "key": value; or
// compact, without any blank.
class Emitter {
 public:
  explicit Emitter(bool compact) : compact_(compact) {}
  std::string text;

  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }
  // Valid only inside an open object, since Separate reads the top of first_. Value writes no
  // separator of its own, so each member needs this call, or Element in an array, before it.
  void Key(std::string_view key) {
    Separate();
    String(key);
    text += compact_ ? ":" : ": ";
  }
  void Element() { Separate(); }

  void String(std::string_view s) { fw::AppendJSONString(text, s); }

  // A value by the general JSON rules.
  void Value(const fw::Variant& v) {
    switch (v.kind()) {
      case fw::Variant::Kind::Nil: text += "null"; break;
      case fw::Variant::Kind::Boolean: text += v.BooleanValue() ? "true" : "false"; break;
      case fw::Variant::Kind::Int32:
      case fw::Variant::Kind::Int64: text += fw::Str(v.Int64Value()); break;
      case fw::Variant::Kind::Double: text += FormatDouble(v.DoubleValue()); break;
      case fw::Variant::Kind::Text: String(v.StringValue()); break;
      case fw::Variant::Kind::Dictionary: {
        fw::Dictionary d = v.DictionaryValue();
        BeginObject();
        for (int64_t k = 0; k < d.KeyCount(); ++k) {
          std::string key = d.Key(k);
          Key(key);
          Value(d.Value(key));
        }
        EndObject();
        break;
      }
      case fw::Variant::Kind::List: {
        fw::List l = v.ListValue();
        BeginArray();
        for (int64_t k = 0; k < l.Count(); ++k) {
          Element();
          Value(l.At(k));
        }
        EndArray();
        break;
      }
    }
  }

  // A "triggerParams" entry: only 32-bit integers as numbers; 64-bit integers as text.
  void ParameterValue(const fw::Variant& v) {
    // Only the entry itself is turned into text; a 64-bit integer nested in a dictionary or list
    // goes through Value and stays a number. An Int64 of 5 is written with quotes, an Int32 of 5
    // without.
    if (v.kind() == fw::Variant::Kind::Int64)
      String(v.StringValue());
    else
      Value(v);
  }

 private:
  // The document's nesting is bounded as the readers bound it, so that whatever was loaded
  // can be saved again.
  void Open(char c) {
    // Checked before anything is written or pushed. The size of first_ is the current depth, so
    // this also bounds the recursion of Value.
    if (first_.size() >= static_cast<size_t>(fw::kMaxJSONNesting))
      throw fw::TypeMismatch("TypeMismatchException: structure nested too deeply");
    text += c;
    first_.push_back(true);
  }
  void Close(char c) {
    // The flag is still true when no member was written, which keeps an empty container as "{}" or
    // "[]" on one line. Popping before Indent puts the closing bracket at its parent's level.
    bool empty = first_.back();
    first_.pop_back();
    if (!empty && !compact_) {
      text += '\n';
      Indent();
    }
    text += c;
  }
  void Separate() {
    if (!first_.back()) text += ',';
    first_.back() = false;
    if (compact_) return;
    text += '\n';
    Indent();
  }
  void Indent() { text.append(first_.size() * 2, ' '); }

  bool compact_;
  // One entry per open container, innermost last: true until Separate has run for the container's
  // first member.
  std::vector<bool> first_;
};

const char* const kItemKeys[] = {kName, kPath, kType, kDelay, kHideWindow};

}  // namespace

std::string GenerateConfigurationText(const std::optional<fw::Dictionary>& model, bool compact) {
  Emitter out(compact);
  out.text.reserve(4096);
  out.BeginObject();
  if (model && model->HasKey(kLoginSets)) {
    fw::Dictionary sets = model->Value(kLoginSets).DictionaryValue();
    out.Key(kLoginSets);
    out.BeginObject();
    for (int64_t s = 0; s < sets.KeyCount(); ++s) {
      std::string name = sets.Key(s);
      fw::Dictionary record = sets.Value(name).DictionaryValue();
      out.Key(name);
      out.BeginObject();
      if (record.HasKey(kTriggerIndex)) {
        out.Key(kTriggerIndex);
        out.Value(record.Value(kTriggerIndex));
      }
      if (record.HasKey(kTriggerParams)) {
        fw::Dictionary params = record.Value(kTriggerParams).DictionaryValue();
        if (params.KeyCount() > 0) {
          out.Key(kTriggerParams);
          out.BeginObject();
          for (int64_t p = 0; p < params.KeyCount(); ++p) {
            std::string key = params.Key(p);
            out.Key(key);
            out.ParameterValue(params.Value(key));
          }
          out.EndObject();
        }
      }
      if (record.HasKey(kItems)) {
        fw::List items = record.Value(kItems).ListValue();
        out.Key(kItems);
        out.BeginArray();
        for (int64_t i = 0; i < items.Count(); ++i) {
          fw::Variant element = items.At(i);
          // Skipped before Element is called, so a foreign element leaves no stray comma behind.
          if (!element.IsDictionary()) continue;
          fw::Dictionary item = element.DictionaryValue();
          out.Element();
          out.BeginObject();
          for (const char* key : kItemKeys) {
            out.Key(key);
            out.Value(item.Value(key));
          }
          out.EndObject();
        }
        out.EndArray();
      }
      out.EndObject();
    }
    out.EndObject();
  }
  out.EndObject();
  // out.text is a member and not a local variable, so without the move it would be copied.
  return std::move(out.text);
}

std::string ConfigurationFileContents(const std::optional<fw::Dictionary>& model, int64_t limit) {
  const std::string end = fw::EndOfLine();
  // The line ending counts toward the size, and a file of exactly limit bytes still fits.
  auto fits = [&](const std::string& text) { return static_cast<int64_t>(text.size() + end.size()) <= limit; };
  // The expanded layout takes about twice the room of the compact one: a large configuration
  // that loaded may no longer fit in it.
  std::string text = GenerateConfigurationText(model);
  if (!fits(text)) {
    text = GenerateConfigurationText(model, true);
    if (!fits(text))
      throw fw::IOException("The configuration takes " + fw::Str(static_cast<int64_t>(text.size() + end.size())) +
                            " bytes, more than the " + fw::Str(limit) +
                            " that can be read again");
  }
  text += end;
  return text;
}

namespace {

// An object, or an empty array standing for one.
fw::Dictionary objectOrEmptyArray(const fw::Variant& v) {
  if (v.IsList() && v.ListValue().Count() == 0) return fw::Dictionary();
  return v.DictionaryValue();
}

// Whether a parsed item holds exactly "name", "path", "type", "delay" and "hideWindow", in
// that order: the record the reader makes of it would be the same.
bool IsItemRecord(const fw::Dictionary& item) {
  // Names are compared exactly, letter case included, and the kinds of the values are not looked
  // at. An item spelled "Name" fails here and is rebuilt under the standard key.
  if (item.KeyCount() != 5) return false;
  for (int64_t k = 0; k < 5; ++k)
    if (item.Key(k) != kItemKeys[k]) return false;
  return true;
}

}  // namespace

fw::Dictionary ReadLoginSets(std::string_view text) {
  // The launcher reads the same bytes the same way.
  fw::Variant root = fw::ParseJSONFileText(text);
  fw::Dictionary rootObject = root.DictionaryValue();
  fw::Dictionary sets;
  if (!rootObject.HasKey(kLoginSets)) return sets;
  fw::Dictionary fileSets = objectOrEmptyArray(rootObject.Value(kLoginSets));
  for (int64_t s = 0; s < fileSets.KeyCount(); ++s) {
    std::string name = fileSets.Key(s);
    fw::Dictionary fileSet = fileSets.Value(name).DictionaryValue();
    fw::Dictionary record;
    // The index is read as an integer here, so one that is not a number fails the load; parameters
    // and item values below are kept as parsed.
    if (fileSet.HasKey(kTriggerIndex)) record.SetValue(kTriggerIndex, fileSet.Value(kTriggerIndex).Int64Value());
    if (fileSet.HasKey(kTriggerParams)) {
      fw::Dictionary fileParams = objectOrEmptyArray(fileSet.Value(kTriggerParams));
      fw::Dictionary params;
      for (int64_t p = 0; p < fileParams.KeyCount(); ++p) {
        std::string key = fileParams.Key(p);
        params.SetValue(key, fileParams.Value(key));
      }
      record.SetValue(kTriggerParams, params);
    }
    fw::List items;
    if (fileSet.HasKey(kItems)) {
      fw::Variant fileItems = fileSet.Value(kItems);
      // The counterpart of objectOrEmptyArray: an empty object stands for an empty list, while a
      // filled one goes on to ListValue and fails there.
      if (fileItems.IsDictionary() && fileItems.DictionaryValue().KeyCount() == 0) fileItems = fw::List();
      fw::List list = fileItems.ListValue();
      // The parsed text is dropped once read: an item that already holds exactly the five
      // keys in their order (as the writer makes it) is taken as it is, and so is a list of
      // only such items.
      bool allTaken = true;
      for (int64_t i = 0; i < list.Count(); ++i) {
        fw::Dictionary fileItem = list.At(i).DictionaryValue();
        if (IsItemRecord(fileItem)) {
          items.Add(fileItem);
          continue;
        }
        allTaken = false;
        fw::Dictionary item;
        // Other keys of the file's item are dropped and absent ones get a default, so
        // GenerateConfigurationText finds all five when it writes the item.
        item.SetValue(kName, fileItem.Lookup(kName, ""));
        item.SetValue(kPath, fileItem.Lookup(kPath, ""));
        item.SetValue(kType, fileItem.Lookup(kType, "Application"));
        item.SetValue(kDelay, fileItem.Lookup(kDelay, int64_t{0}));
        item.SetValue(kHideWindow, fileItem.Lookup(kHideWindow, false));
        items.Add(item);
      }
      if (allTaken) items = list;
    }
    record.SetValue(kItems, items);
    sets.SetValue(name, record);
  }
  return sets;
}

int64_t TriggerIndexOfRecord(const fw::Dictionary& record) {
  return record.HasKey(kTriggerIndex) ? record.Value(kTriggerIndex).Int64Value() : 0;
}

}  // namespace store
