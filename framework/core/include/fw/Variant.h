#pragma once
// A dynamic value: nil, Boolean, 32-bit integer, 64-bit integer, double, UTF-8 text,
// dictionary or list. Dictionaries and lists are shared by reference: copying a Variant
// that holds one gives a second holder of the same object.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace fw {

class Variant;
class Dictionary;
class List;

// Raised when a value is used as a kind it cannot be converted to, or a key or index is missing.
class TypeMismatch : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class KeyNotFound : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class OutOfBounds : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// Raised when an object reference is used while it holds nothing.
class NilObject : public std::runtime_error {
 public:
  NilObject() : std::runtime_error("NilObjectException") {}
};

// Insertion-ordered dictionary with text keys (compared byte for byte). Looking a key up
// takes the same time however many keys there are. A default-constructed Dictionary is a
// new empty object; copies share it.
class Dictionary {
 public:
  Dictionary();

  bool HasKey(std::string_view key) const;
  Variant Value(std::string_view key) const;  // throws KeyNotFound
  Variant Lookup(std::string_view key, const Variant& fallback) const;
  void SetValue(std::string_view key, Variant value);  // new keys go to the end
  void Put(std::string&& key, Variant&& value);        // SetValue, taking both over
  void Remove(std::string_view key);                   // throws KeyNotFound
  int64_t KeyCount() const;
  std::vector<std::string> Keys() const;
  std::string Key(int64_t index) const;  // throws OutOfBounds
  void RemoveAll();
  // Makes room for `count` keys in all, so that adding keys up to that count allocates no
  // more room for them.
  void Reserve(int64_t count);

  bool SameObject(const Dictionary& other) const { return impl_ == other.impl_; }
  // Structural equality (same keys in the same order, equal values).
  bool Equals(const Dictionary& other) const;

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
  friend class Variant;
};

// Ordered list of values, shared by reference like Dictionary.
class List {
 public:
  List();
  int64_t Count() const;
  Variant At(int64_t index) const;  // throws OutOfBounds
  void Set(int64_t index, const Variant& value);
  void Add(const Variant& value);
  void Add(Variant&& value);
  void Insert(int64_t index, const Variant& value);
  void RemoveAt(int64_t index);
  void RemoveAll();
  // Makes room for `count` values in all (see Dictionary::Reserve).
  void Reserve(int64_t count);
  bool SameObject(const List& other) const { return impl_ == other.impl_; }
  bool Equals(const List& other) const;

 private:
  std::shared_ptr<std::vector<Variant>> impl_;
};

class Variant {
 public:
  enum class Kind { Nil, Boolean, Int32, Int64, Double, Text, Dictionary, List };

  Variant() = default;
  Variant(std::nullptr_t) {}
  Variant(bool b) : v_(b) {}
  Variant(int32_t i) : v_(i) {}
  Variant(int64_t i) : v_(i) {}
  Variant(double d) : v_(d) {}
  Variant(const char* s) : v_(std::string(s)) {}
  Variant(std::string s) : v_(std::move(s)) {}
  Variant(std::string_view s) : v_(std::string(s)) {}
  Variant(Dictionary d) : v_(std::move(d)) {}
  Variant(List l) : v_(std::move(l)) {}

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool IsNil() const { return kind() == Kind::Nil; }
  bool IsBoolean() const { return kind() == Kind::Boolean; }
  bool IsInteger() const { return kind() == Kind::Int32 || kind() == Kind::Int64; }
  bool IsNumber() const { return IsInteger() || kind() == Kind::Double; }
  bool IsText() const { return kind() == Kind::Text; }
  bool IsDictionary() const { return kind() == Kind::Dictionary; }
  bool IsList() const { return kind() == Kind::List; }

  // Conversions. Numbers convert among themselves (doubles truncate toward zero, and
  // out-of-range values saturate); text converts to a number by its leading number, to a
  // Boolean only from "true"/"false"; nil converts to 0, false and "". Anything else
  // raises TypeMismatch.
  bool BooleanValue() const;
  int32_t Int32Value() const;
  int64_t Int64Value() const;
  double DoubleValue() const;
  std::string StringValue() const;
  Dictionary DictionaryValue() const;  // throws TypeMismatch unless a dictionary
  List ListValue() const;              // throws TypeMismatch unless a list

  // Equality as the framework's = operator: numbers by value, text ignoring letter case,
  // objects by identity, nil only to nil.
  bool operator==(const Variant& other) const;
  // Strict structural equality: same kinds, text case-sensitive, objects by content.
  bool StrictEquals(const Variant& other) const;

  static const char* KindName(Kind k);

 private:
  std::variant<std::monostate, bool, int32_t, int64_t, double, std::string, Dictionary, List> v_;
};

}  // namespace fw
