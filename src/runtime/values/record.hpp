// Named views over the positional arrays that scripts share.
//
// Windows, keys, zones, columns and print jobs are arrays that scripts index by position.
// C++ sees each through a view that holds the same array; the slot numbers are written once,
// in the view's header:
//
//   class MouseZone : public Record<7> {
//    public:
//     using Record::Record;
//     Slot<int> top() const { return at(2); }
//     Slot<bool> active() const { return at(7); }
//   };
//
// A Slot reads and writes its element, converting between Value and the C++ type. Enums are
// stored as numbers, std::optional as NIL or the value, List<R> as an array of records.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "runtime/values/value.hpp"

namespace xb {

template <class T>
struct SlotTraits;

template <>
struct SlotTraits<Value> {
  static Value get(const Value& v) { return v; }
  static Value put(Value v) { return v; }
};
template <>
struct SlotTraits<bool> {
  static bool get(const Value& v) { return v.is_logical() && v.logical(); }
  static Value put(bool b) { return b; }
};
template <>
struct SlotTraits<int> {
  static int get(const Value& v) { return v.is_number() ? static_cast<int>(v.num()) : 0; }
  static Value put(int n) { return n; }
};
template <>
struct SlotTraits<double> {
  static double get(const Value& v) { return v.is_number() ? v.num() : 0; }
  static Value put(double n) { return n; }
};
template <>
struct SlotTraits<std::string> {
  static std::string get(const Value& v) { return v.text_or_empty(); }
  static Value put(std::string s) { return Value(std::move(s)); }
};
template <>
struct SlotTraits<Date> {
  static Date get(const Value& v) { return v.is_date() ? v.date() : Date(); }
  static Value put(Date d) { return d; }
};
template <>
struct SlotTraits<ArrayPtr> {
  static ArrayPtr get(const Value& v) { return v.is_array() ? v.array_ptr() : nullptr; }
  static Value put(ArrayPtr a) { return a ? Value(std::move(a)) : Value(); }
};
template <>
struct SlotTraits<BlockPtr> {
  static BlockPtr get(const Value& v) { return v.is_block() ? v.block_ptr() : nullptr; }
  static Value put(BlockPtr b) { return b ? Value(std::move(b)) : Value(); }
};
template <class T>
struct SlotTraits<std::optional<T>> {
  static std::optional<T> get(const Value& v) {
    if (v.is_nil()) return std::nullopt;
    return SlotTraits<T>::get(v);
  }
  static Value put(const std::optional<T>& o) { return o ? SlotTraits<T>::put(*o) : Value(); }
};
template <class E>
requires std::is_enum_v<E>
struct SlotTraits<E> {
  static E get(const Value& v) { return static_cast<E>(v.is_number() ? static_cast<int>(v.num()) : 0); }
  static Value put(E e) { return static_cast<int>(e); }
};

/// One element of a record's array, typed.
template <class T>
class Slot {
 public:
  explicit Slot(Value& element) : element_(element) {}
  operator T() const { return SlotTraits<T>::get(element_); }
  T get() const { return SlotTraits<T>::get(element_); }
  Slot& operator=(const T& v) {
    element_ = SlotTraits<T>::put(v);
    return *this;
  }
  Slot& operator=(const Slot& other) { return *this = other.get(); }
  /// The element as the script sees it.
  Value& raw() const { return element_; }

 private:
  Value& element_;
};

/// A view over an array of N slots, numbered from 1 as scripts number them.
template <std::size_t N>
class Record {
 public:
  static constexpr std::size_t slots = N;

  /// A new record: an array of N NILs.
  Record() : data_(std::make_shared<ArrayData>()) { data_->items.resize(N); }
  /// A view of an existing array; a shorter one is lengthened with NILs.
  explicit Record(ArrayPtr data) : data_(std::move(data)) {
    if (!data_) data_ = std::make_shared<ArrayData>();
    if (data_->items.size() < N) data_->items.resize(N);
  }

  const ArrayPtr& array() const { return data_; }
  Value value() const { return Value(data_); }

 protected:
  Value& at(std::size_t slot) const { return data_->items[slot - 1]; }

 private:
  ArrayPtr data_;
};

/// An array whose elements are records of type R.
template <class R>
class List {
 public:
  List() : data_(std::make_shared<ArrayData>()) {}
  explicit List(ArrayPtr data) : data_(data ? std::move(data) : std::make_shared<ArrayData>()) {}
  std::size_t size() const { return data_->items.size(); }
  bool empty() const { return data_->items.empty(); }
  /// The element at a 1-based position, as a record view.
  R operator[](std::size_t position) const { return R(element(position)); }
  void push_back(const R& record) { data_->items.push_back(record.value()); }
  const ArrayPtr& array() const { return data_; }

 private:
  ArrayPtr element(std::size_t position) const {
    Value& v = data_->items[position - 1];
    if (!v.is_array()) v = Value::array();
    return v.array_ptr();
  }
  ArrayPtr data_;
};

template <class R>
struct SlotTraits<List<R>> {
  static List<R> get(const Value& v) { return List<R>(v.is_array() ? v.array_ptr() : nullptr); }
  static Value put(const List<R>& l) { return Value(l.array()); }
};

}  // namespace xb
