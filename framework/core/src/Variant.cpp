/*
 * Implements a value that holds one of several kinds, with the dictionary and list containers it
 * can carry. Dictionary and List reach their contents through a shared pointer, so two handles can
 * stand for one container, which the comparisons check for. Dictionary methods first turn a key
 * into a position, where the entry count means "absent", and then read, replace, append or erase
 * at that position. The value's conversions switch on the stored kind and throw a type mismatch
 * where no conversion exists. Container equality and strict value equality call each other, so
 * nested contents are compared all the way down.
 */
#include "fw/Variant.h"

#include <cmath>
#include <functional>
#include <limits>

#include "fw/Text.h"

namespace fw {

// Entries in insertion order, and beside them an index from key to position once the
// dictionary has grown past a few keys (a short scan is faster than hashing, and most
// dictionaries are small items). The index is an open-addressing table of positions with
// each entry's hash kept beside it. Keys compare byte for byte.
struct Dictionary::Impl {
  // The index exists from the eighth entry on; with seven or fewer, find scans the entries.
  static constexpr size_t kIndexFrom = 8;

  std::vector<std::pair<std::string, Variant>> entries;
  // Must stay parallel to entries while indexed: find and place read hashes by entry position.
  std::vector<size_t> hashes;   // of each entry's key, while indexed
  std::vector<uint32_t> slots;  // entry position + 1, 0 for a free slot; empty while not indexed

  static size_t hashOf(std::string_view key) { return std::hash<std::string_view>{}(key); }

  // Position of the key, or entries.size().
  size_t find(std::string_view key) const {
    if (slots.empty()) {
      for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].first == key) return i;
      return entries.size();
    }
    // The table size is a power of two, so the mask stands in for a modulo, both for the start
    // slot and for wrapping round at the end.
    size_t h = hashOf(key), mask = slots.size() - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
      uint32_t slot = slots[i];
      // A free slot ends the probe, because place would have used it for this key. The table is at
      // most half full, so a free slot exists and the loop ends.
      if (slot == 0) return entries.size();
      // Comparing the stored hash first avoids most string comparisons; the key itself must still
      // match, since different keys can share a hash.
      if (hashes[slot - 1] == h && entries[slot - 1].first == key) return slot - 1;
    }
  }

  // Puts an entry into the first free slot from its hash onwards, the same path find follows. It
  // needs the entry's hash already stored, a free slot, and a position that is not in the table
  // yet.
  void place(size_t position) {
    size_t mask = slots.size() - 1;
    size_t i = hashes[position] & mask;
    while (slots[i] != 0) i = (i + 1) & mask;
    slots[i] = static_cast<uint32_t>(position + 1);
  }

  // Builds the index anew (kept at most half full), or drops it when the entries are few.
  void reindex() {
    slots.clear();
    if (entries.size() < kIndexFrom) {
      hashes.clear();
      return;
    }
    // Hashes are computed only when they don't match the entries in number, as when the index is
    // first built. Growth and erasing keep them in step, so those rebuilds hash no key again.
    if (hashes.size() != entries.size()) {
      hashes.resize(entries.size());
      for (size_t i = 0; i < entries.size(); ++i) hashes[i] = hashOf(entries[i].first);
    }
    // Doubles until there are two slots per entry: 8 entries get 16 slots, 9 get 32.
    size_t size = 16;
    while (size < entries.size() * 2) size *= 2;
    slots.assign(size, 0);
    for (size_t i = 0; i < entries.size(); ++i) place(i);
  }

  // Adds without looking for a duplicate, so the caller must have found the key absent.
  void append(std::string key, Variant value) {
    entries.emplace_back(std::move(key), std::move(value));
    if (slots.empty()) {
      if (entries.size() >= kIndexFrom) reindex();
      return;
    }
    // The hash goes in before either branch: place reads it, and reindex would otherwise see
    // unequal sizes and hash every key again.
    hashes.push_back(hashOf(entries.back().first));
    if (entries.size() * 2 > slots.size())
      reindex();
    else
      place(entries.size() - 1);
  }

  // Replacing a value keeps the entry's place in the order; the key is copied into a string only
  // when it is new.
  void set(std::string_view key, Variant value) {
    size_t at = find(key);
    if (at == entries.size())
      append(std::string(key), std::move(value));
    else
      entries[at].second = std::move(value);
  }

  void erase(size_t at) {
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(at));
    // Removed at the same position, so the remaining hashes still match their entries and reindex
    // can reuse them.
    if (!hashes.empty()) hashes.erase(hashes.begin() + static_cast<std::ptrdiff_t>(at));
    // Each later entry has moved down by one, so the positions in the slots are stale and the
    // table is rebuilt. Going from 8 entries to 7 drops the index instead. Erasing therefore takes
    // time proportional to the number of entries.
    reindex();
  }

  void clear() {
    entries.clear();
    hashes.clear();
    slots.clear();
  }
};

Dictionary::Dictionary() : impl_(std::make_shared<Impl>()) {}

bool Dictionary::HasKey(std::string_view key) const { return impl_->find(key) != impl_->entries.size(); }

Variant Dictionary::Value(std::string_view key) const {
  size_t at = impl_->find(key);
  if (at == impl_->entries.size()) throw KeyNotFound("KeyNotFoundException: " + std::string(key));
  return impl_->entries[at].second;
}

// Gives the fallback for an absent key, where Value throws. A key present with a Nil value returns
// that Nil, not the fallback.
Variant Dictionary::Lookup(std::string_view key, const Variant& fallback) const {
  size_t at = impl_->find(key);
  return at == impl_->entries.size() ? fallback : impl_->entries[at].second;
}

void Dictionary::SetValue(std::string_view key, Variant value) { impl_->set(key, std::move(value)); }

// Like SetValue, but a new key is moved in rather than copied. The search runs before the move,
// while the key still has its text.
void Dictionary::Put(std::string&& key, Variant&& value) {
  size_t at = impl_->find(key);
  if (at == impl_->entries.size())
    impl_->append(std::move(key), std::move(value));
  else
    impl_->entries[at].second = std::move(value);
}

void Dictionary::Remove(std::string_view key) {
  size_t at = impl_->find(key);
  if (at == impl_->entries.size()) throw KeyNotFound("KeyNotFoundException: " + std::string(key));
  impl_->erase(at);
}

int64_t Dictionary::KeyCount() const { return static_cast<int64_t>(impl_->entries.size()); }

// Returns copies in insertion order, so a caller can change the dictionary while walking the
// result.
std::vector<std::string> Dictionary::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(impl_->entries.size());
  for (const auto& e : impl_->entries) keys.push_back(e.first);
  return keys;
}

std::string Dictionary::Key(int64_t index) const {
  if (index < 0 || index >= KeyCount()) throw OutOfBounds("OutOfBoundsException: key index " + Str(index));
  return impl_->entries[static_cast<size_t>(index)].first;
}

void Dictionary::RemoveAll() { impl_->clear(); }

// Only sets capacity aside. The slots stay untouched, because find takes a non-empty slot table as
// a sign that the index is built.
void Dictionary::Reserve(int64_t count) {
  if (count <= 0) return;
  impl_->entries.reserve(static_cast<size_t>(count));
  if (static_cast<size_t>(count) >= Impl::kIndexFrom) impl_->hashes.reserve(static_cast<size_t>(count));
}

// Order counts: the same pairs inserted in a different order are unequal. Values are compared
// strictly, so an Int32 1 differs from an Int64 1.
bool Dictionary::Equals(const Dictionary& other) const {
  if (impl_ == other.impl_) return true;
  const auto& a = impl_->entries;
  const auto& b = other.impl_->entries;
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].first != b[i].first || !a[i].second.StrictEquals(b[i].second)) return false;
  return true;
}

List::List() : impl_(std::make_shared<std::vector<Variant>>()) {}
int64_t List::Count() const { return static_cast<int64_t>(impl_->size()); }
// Rejects negative indexes before the callers cast to an unsigned type, where -1 would become a
// huge position.
static void checkIndex(int64_t index, int64_t count) {
  if (index < 0 || index >= count) throw OutOfBounds("OutOfBoundsException: index " + Str(index));
}
Variant List::At(int64_t index) const {
  checkIndex(index, Count());
  return (*impl_)[static_cast<size_t>(index)];
}
void List::Set(int64_t index, const Variant& value) {
  checkIndex(index, Count());
  (*impl_)[static_cast<size_t>(index)] = value;
}
void List::Add(const Variant& value) { impl_->push_back(value); }
void List::Add(Variant&& value) { impl_->push_back(std::move(value)); }
void List::Insert(int64_t index, const Variant& value) {
  // Unlike checkIndex, this lets the index equal the count, which inserts at the end.
  if (index < 0 || index > Count()) throw OutOfBounds("OutOfBoundsException: index " + Str(index));
  impl_->insert(impl_->begin() + index, value);
}
void List::RemoveAt(int64_t index) {
  checkIndex(index, Count());
  impl_->erase(impl_->begin() + index);
}
void List::RemoveAll() { impl_->clear(); }
void List::Reserve(int64_t count) {
  if (count > 0) impl_->reserve(static_cast<size_t>(count));
}
bool List::Equals(const List& other) const {
  if (impl_ == other.impl_) return true;
  if (impl_->size() != other.impl_->size()) return false;
  for (size_t i = 0; i < impl_->size(); ++i)
    if (!(*impl_)[i].StrictEquals((*other.impl_)[i])) return false;
  return true;
}

const char* Variant::KindName(Kind k) {
  switch (k) {
    case Kind::Nil: return "Nil";
    case Kind::Boolean: return "Boolean";
    case Kind::Int32: return "Int32";
    case Kind::Int64: return "Int64";
    case Kind::Double: return "Double";
    case Kind::Text: return "String";
    case Kind::Dictionary: return "Dictionary";
    case Kind::List: return "List";
  }
  return "?";
}

// Builds the exception and leaves the throw to the caller.
static TypeMismatch mismatch(Variant::Kind from, const char* to) {
  return TypeMismatch(std::string("TypeMismatchException: expected ") + to + ", got " + Variant::KindName(from));
}

// Numbers don't convert, nor does text other than true, false (in any case) or the empty string:
// "1" throws.
bool Variant::BooleanValue() const {
  switch (kind()) {
    case Kind::Nil: return false;
    case Kind::Boolean: return std::get<bool>(v_);
    case Kind::Text: {
      const auto& s = std::get<std::string>(v_);
      if (EqualsIgnoreCase(s, "true")) return true;
      if (EqualsIgnoreCase(s, "false") || s.empty()) return false;
      break;
    }
    default: break;
  }
  throw mismatch(kind(), "Boolean");
}

// Converting a double outside the int64 range is undefined in C++, so NaN and both extremes are
// handled before the cast. The cast drops the fraction: -2.7 gives -2.
static int64_t saturate(double d) {
  if (std::isnan(d)) return 0;
  // The literal rounds to 2^63 as a double, one more than the largest int64, hence >= rather than
  // >.
  if (d >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (d <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(d);
}

int64_t Variant::Int64Value() const {
  switch (kind()) {
    case Kind::Nil: return 0;
    case Kind::Boolean: return std::get<bool>(v_) ? 1 : 0;
    case Kind::Int32: return std::get<int32_t>(v_);
    case Kind::Int64: return std::get<int64_t>(v_);
    case Kind::Double: return saturate(std::get<double>(v_));
    case Kind::Text: return IntegerVal(std::get<std::string>(v_));
    default: throw mismatch(kind(), "Integer");
  }
}

// Converts through Int64Value and then clamps, so 3000000000 gives 2147483647 instead of wrapping
// to a negative number.
int32_t Variant::Int32Value() const {
  int64_t v = Int64Value();
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

double Variant::DoubleValue() const {
  switch (kind()) {
    case Kind::Nil: return 0;
    case Kind::Boolean: return std::get<bool>(v_) ? 1 : 0;
    case Kind::Int32: return std::get<int32_t>(v_);
    case Kind::Int64: return static_cast<double>(std::get<int64_t>(v_));
    case Kind::Double: return std::get<double>(v_);
    case Kind::Text: return Val(std::get<std::string>(v_));
    default: throw mismatch(kind(), "Double");
  }
}

// BooleanValue can read "True" and "False" back, since it ignores case.
std::string Variant::StringValue() const {
  switch (kind()) {
    case Kind::Nil: return "";
    case Kind::Boolean: return std::get<bool>(v_) ? "True" : "False";
    case Kind::Int32: return Str(static_cast<int64_t>(std::get<int32_t>(v_)));
    case Kind::Int64: return Str(std::get<int64_t>(v_));
    case Kind::Double: return Str(std::get<double>(v_));
    case Kind::Text: return std::get<std::string>(v_);
    default: throw mismatch(kind(), "String");
  }
}

// No kind converts to a container; even Nil throws here, though it reads as zero, false or empty
// text elsewhere.
Dictionary Variant::DictionaryValue() const {
  if (kind() != Kind::Dictionary) throw mismatch(kind(), "Dictionary");
  return std::get<Dictionary>(v_);
}

List Variant::ListValue() const {
  if (kind() != Kind::List) throw mismatch(kind(), "List");
  return std::get<List>(v_);
}

// The loose comparison: text ignores case, numbers compare across kinds, and containers are equal
// only when they are the same object. Nil equals only Nil, not 0 or "", and text never equals a
// number.
bool Variant::operator==(const Variant& o) const {
  if (IsNil() || o.IsNil()) return IsNil() && o.IsNil();
  if (IsNumber() && o.IsNumber()) {
    // Two integers are compared as int64, because a double can't tell 9007199254740993 from
    // 9007199254740992. With a double on either side, both are compared as doubles.
    if (IsInteger() && o.IsInteger()) return Int64Value() == o.Int64Value();
    return DoubleValue() == o.DoubleValue();
  }
  if (IsText() && o.IsText()) return EqualsIgnoreCase(std::get<std::string>(v_), std::get<std::string>(o.v_));
  if (IsBoolean() && o.IsBoolean()) return std::get<bool>(v_) == std::get<bool>(o.v_);
  if (IsDictionary() && o.IsDictionary()) return std::get<Dictionary>(v_).SameObject(std::get<Dictionary>(o.v_));
  if (IsList() && o.IsList()) return std::get<List>(v_).SameObject(std::get<List>(o.v_));
  return false;
}

// Kinds must match first, so an Int32 3 and a Double 3.0 differ although == calls them equal. Text
// is case-sensitive and containers are compared by content.
bool Variant::StrictEquals(const Variant& o) const {
  if (kind() != o.kind()) return false;
  switch (kind()) {
    case Kind::Nil: return true;
    case Kind::Boolean: return std::get<bool>(v_) == std::get<bool>(o.v_);
    case Kind::Int32: return std::get<int32_t>(v_) == std::get<int32_t>(o.v_);
    case Kind::Int64: return std::get<int64_t>(v_) == std::get<int64_t>(o.v_);
    case Kind::Double: return std::get<double>(v_) == std::get<double>(o.v_);
    case Kind::Text: return std::get<std::string>(v_) == std::get<std::string>(o.v_);
    case Kind::Dictionary: return std::get<Dictionary>(v_).Equals(std::get<Dictionary>(o.v_));
    case Kind::List: return std::get<List>(v_).Equals(std::get<List>(o.v_));
  }
  return false;
}

}  // namespace fw
