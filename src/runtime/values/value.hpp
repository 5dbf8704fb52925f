// The one value type of the expression language.
//
// A Value is NIL, a logical, a number (with the width and decimals of its default text form),
// a date, a text of bytes (NUL allowed; a memo field's text carries the memo mark), or one of
// the kinds shared by reference: array, hash, block, object. A reference to a variable, made
// by "@name", is a Value too; functions that read an argument see through it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "runtime/values/date.hpp"

namespace xb {

class Value;
struct ArrayData;
struct HashData;
class BlockData;
class ObjectData;

using ArrayPtr = std::shared_ptr<ArrayData>;
using HashPtr = std::shared_ptr<HashData>;
using BlockPtr = std::shared_ptr<BlockData>;
using ObjectPtr = std::shared_ptr<ObjectData>;
using Cell = std::shared_ptr<Value>;  ///< a variable's storage, shared by references to it

/// The arguments of a call, as the caller passed them (references not yet followed).
using Args = std::span<Value>;

enum class Type : std::uint8_t { Nil, Logical, Number, Date, Text, Array, Hash, Block, Object, Reference };

/// A number with the layout of its default text form: `width` columns, `decimals` of them
/// after the point. The layout follows the value through arithmetic as xBase defines it.
struct Number {
  double value = 0;
  std::int16_t width = 10;
  std::int16_t decimals = 0;
};

struct Text {
  std::string bytes;
  bool memo = false;  ///< came from a memo field: VALTYPE gives "M"
};

class Value {
 public:
  Value() = default;
  Value(bool b) : v_(b) {}
  Value(int n) : v_(Number{static_cast<double>(n), 10, 0}) {}
  Value(long n) : v_(Number{static_cast<double>(n), 10, 0}) {}
  Value(long long n) : v_(Number{static_cast<double>(n), 10, 0}) {}
  Value(double n);  ///< decimals as SET DECIMALS would show a computed value
  Value(Number n) : v_(n) {}
  Value(Date d) : v_(d) {}
  Value(std::string s) : v_(Text{std::move(s), false}) {}
  Value(std::string_view s) : v_(Text{std::string(s), false}) {}
  Value(const char* s) : v_(Text{std::string(s), false}) {}
  Value(Text t) : v_(std::move(t)) {}
  Value(ArrayPtr a) : v_(std::move(a)) {}
  Value(HashPtr h) : v_(std::move(h)) {}
  Value(BlockPtr b) : v_(std::move(b)) {}
  Value(ObjectPtr o) : v_(std::move(o)) {}

  static Value number(double value, int width, int decimals);
  static Value memo(std::string s) { return Value(Text{std::move(s), true}); }
  static Value reference(Cell cell);
  static Value array(std::vector<Value> items = {});

  Type type() const { return static_cast<Type>(v_.index()); }
  bool is_nil() const { return type() == Type::Nil; }
  bool is_logical() const { return type() == Type::Logical; }
  bool is_number() const { return type() == Type::Number; }
  bool is_date() const { return type() == Type::Date; }
  bool is_text() const { return type() == Type::Text; }
  bool is_memo() const { return is_text() && std::get<Text>(v_).memo; }
  bool is_array() const { return type() == Type::Array; }
  bool is_hash() const { return type() == Type::Hash; }
  bool is_block() const { return type() == Type::Block; }
  bool is_object() const { return type() == Type::Object; }
  bool is_reference() const { return type() == Type::Reference; }

  // Accessors for a value already known to be of the kind; they do not convert.
  bool logical() const { return std::get<bool>(v_); }
  double num() const { return std::get<Number>(v_).value; }
  const Number& number_layout() const { return std::get<Number>(v_); }
  Date date() const { return std::get<Date>(v_); }
  const std::string& text() const { return std::get<Text>(v_).bytes; }
  std::string& text() { return std::get<Text>(v_).bytes; }
  /// The text of a text value and the empty text for any other kind: what an optional
  /// text argument or an array element that may be missing reads as.
  std::string text_or_empty() const { return is_text() ? text() : std::string(); }
  const ArrayPtr& array_ptr() const { return std::get<ArrayPtr>(v_); }
  std::vector<Value>& items() const;  ///< an array's elements
  const HashPtr& hash_ptr() const { return std::get<HashPtr>(v_); }
  const BlockPtr& block_ptr() const { return std::get<BlockPtr>(v_); }
  const ObjectPtr& object_ptr() const { return std::get<ObjectPtr>(v_); }
  const Cell& cell() const { return std::get<Cell>(v_); }

  /// The value itself, or what a reference points at.
  const Value& deref() const { return is_reference() ? *cell() : *this; }
  Value& deref() { return is_reference() ? *cell() : *this; }

  /// The one-letter type of VALTYPE: U L N D C M A H B O.
  char type_letter() const;

  /// Same kind and same content; arrays, hashes, blocks and objects by identity.
  bool identical(const Value& other) const;

  /// Moves out the array or hash this value holds when nobody else shares it (for freeing
  /// nested containers without recursion); leaves NIL behind.
  void release_container(std::vector<ArrayPtr>& arrays, std::vector<HashPtr>& hashes);

 private:
  std::variant<std::monostate, bool, Number, Date, Text, ArrayPtr, HashPtr, BlockPtr, ObjectPtr, Cell> v_;
};

struct ArrayData {
  std::vector<Value> items;
  ArrayData() = default;
  ArrayData(const ArrayData&) = default;
  ArrayData& operator=(const ArrayData&) = default;
  /// Frees nested arrays and hashes one at a time, so that deep nesting cannot exhaust the stack.
  ~ArrayData();
};

/// A hash keeps its pairs in insertion order; keys are texts, numbers, dates or logicals.
struct HashData {
  std::vector<std::pair<Value, Value>> pairs;
  HashData() = default;
  HashData(const HashData&) = default;
  HashData& operator=(const HashData&) = default;
  ~HashData();

  /// The position of the key, or -1. Texts compare exactly, case included.
  std::ptrdiff_t find(const Value& key) const;
  Value* get(const Value& key);
  void set(const Value& key, Value value);
  bool erase(const Value& key);
};

/// Something callable with arguments: a compiled block or a C++ function.
class BlockData {
 public:
  virtual ~BlockData() = default;
  virtual Value call(Args args) = 0;
  /// The source text, "{|| ... }", when the block was compiled from one.
  virtual std::string source() const { return "{||...}"; }
};

/// An object with members and methods (the error object, the editor, the input field...).
class ObjectData {
 public:
  virtual ~ObjectData() = default;
  virtual std::string class_name() const = 0;
  /// Reads a member; the name is in upper case. Unknown members raise a run-time error.
  virtual Value get(std::string_view member);
  /// Writes a member; the name is in upper case.
  virtual void set(std::string_view member, Value value);
  /// Calls a method; the name is in upper case.
  virtual Value call(std::string_view method, Args args);
  /// Whether the object understands the message (member or method).
  virtual bool has(std::string_view name) const = 0;
};

/// A block made from a C++ callable, for blocks that the framework builds itself.
class NativeBlock : public BlockData {
 public:
  template <class F>
  explicit NativeBlock(F f) : f_(std::move(f)) {}
  Value call(Args args) override { return f_(args); }

 private:
  std::function<Value(Args)> f_;
};

template <class F>
Value make_block(F f) {
  return Value(BlockPtr(std::make_shared<NativeBlock>(std::move(f))));
}

/// Calls a block value with plain arguments.
Value eval_block(const Value& block, std::vector<Value> args = {});

}  // namespace xb
