// The typed binder: a C++ function with real parameter types becomes a function that
// scripts call by name.
//
//   std::string Q_ADDPATH(TextOrEmpty name, TextOrEmpty folder, Opt<bool> add_separator);
//   table.add<Q_ADDPATH>("Q_ADDPATH");
//
// Parameter types say how an argument is taken:
//   T (bool, int, double, Number, std::string, Date, ArrayPtr, HashPtr, BlockPtr, Value)
//                 required; a missing argument or another type is an argument error
//                 (Value takes anything, NIL included)
//   Opt<T>        may be missing or NIL; another type is an argument error
//   OrEmpty<T>    any other type, or none, counts as T's empty value ("" , 0, .F., ...)
//   Out<T>        passed by reference (@name); written through when the caller passed a
//                 reference, otherwise the writes are lost, as in xBase
//   Args          the whole argument list, as the only parameter
// The binder follows references for every parameter but Out and Args, pushes the call-stack
// frame, and turns the result back into a Value (void gives NIL).
#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "runtime/expr/call_stack.hpp"
#include "runtime/values/error.hpp"
#include "runtime/values/value.hpp"

namespace xb {

template <class T>
using Opt = std::optional<T>;

template <class T>
struct OrEmpty {
  T value{};
  operator const T&() const { return value; }
  const T& operator*() const { return value; }
  const T* operator->() const { return &value; }
};

using TextOrEmpty = OrEmpty<std::string>;
using NumberOrZero = OrEmpty<double>;

/// A by-reference parameter.
template <class T>
class Out {
 public:
  explicit Out(Value* target, Value passed = {}) : target_(target), passed_(std::move(passed)) {}
  /// Whether the caller passed a reference, so that writes reach it.
  bool bound() const { return target_ != nullptr; }
  Out& operator=(const T& v);
  /// The referenced variable's current value (NIL when not bound).
  Value current() const { return target_ ? *target_ : Value(); }
  /// What the caller handed in: the referenced variable's value, or the plain value given
  /// in its place (for parameters that are read first and written back when they can be).
  Value given() const { return target_ ? *target_ : passed_; }

 private:
  Value* target_;
  Value passed_;
};

namespace binder {

// Conversions of a Value into a parameter type; `ok` is false when the type does not fit.
template <class T>
struct Convert;

template <>
struct Convert<Value> {
  static Value from(const Value& v, bool& ok) {
    ok = true;
    return v;
  }
  static Value empty() { return {}; }
};
template <>
struct Convert<bool> {
  static bool from(const Value& v, bool& ok) {
    ok = v.is_logical();
    return ok && v.logical();
  }
  static bool empty() { return false; }
};
template <>
struct Convert<double> {
  static double from(const Value& v, bool& ok) {
    ok = v.is_number();
    return ok ? v.num() : 0;
  }
  static double empty() { return 0; }
};
/// A number with its layout (width and decimals), for functions whose result keeps it.
template <>
struct Convert<Number> {
  static Number from(const Value& v, bool& ok) {
    ok = v.is_number();
    return ok ? v.number_layout() : Number{};
  }
  static Number empty() { return {}; }
};
template <>
struct Convert<int> {
  static int from(const Value& v, bool& ok);
  static int empty() { return 0; }
};
template <>
struct Convert<long long> {
  static long long from(const Value& v, bool& ok);
  static long long empty() { return 0; }
};
template <>
struct Convert<std::string> {
  static std::string from(const Value& v, bool& ok) {
    ok = v.is_text();
    return ok ? v.text() : std::string();
  }
  static std::string empty() { return {}; }
};
template <>
struct Convert<Date> {
  static Date from(const Value& v, bool& ok) {
    ok = v.is_date();
    return ok ? v.date() : Date();
  }
  static Date empty() { return {}; }
};
template <>
struct Convert<ArrayPtr> {
  static ArrayPtr from(const Value& v, bool& ok) {
    ok = v.is_array();
    return ok ? v.array_ptr() : nullptr;
  }
  static ArrayPtr empty() { return std::make_shared<ArrayData>(); }
};
template <>
struct Convert<HashPtr> {
  static HashPtr from(const Value& v, bool& ok) {
    ok = v.is_hash();
    return ok ? v.hash_ptr() : nullptr;
  }
  static HashPtr empty() { return std::make_shared<HashData>(); }
};
template <>
struct Convert<BlockPtr> {
  static BlockPtr from(const Value& v, bool& ok) {
    ok = v.is_block();
    return ok ? v.block_ptr() : nullptr;
  }
  static BlockPtr empty() { return nullptr; }
};
template <>
struct Convert<ObjectPtr> {
  static ObjectPtr from(const Value& v, bool& ok) {
    ok = v.is_object();
    return ok ? v.object_ptr() : nullptr;
  }
  static ObjectPtr empty() { return nullptr; }
};

/// Turns a C++ result into a Value.
template <class R>
Value to_value(R&& r) {
  if constexpr (std::is_same_v<std::decay_t<R>, Value>)
    return std::forward<R>(r);
  else if constexpr (std::is_same_v<std::decay_t<R>, long long> || std::is_same_v<std::decay_t<R>, std::size_t>)
    return Value(static_cast<long long>(r));
  else
    return Value(std::forward<R>(r));
}

/// Raised by a conversion that does not fit: an argument error naming the function.
[[noreturn]] void argument_error(std::string_view function, Args args);

template <class P>
struct Param {
  static P take(std::string_view fn, Args args, std::size_t i) {
    bool ok = false;
    if (i < args.size()) {
      P p = Convert<P>::from(args[i].deref(), ok);
      if (ok) return p;
    } else if constexpr (std::is_same_v<P, Value>) {
      return Value();
    }
    argument_error(fn, args);
  }
};

template <class T>
struct Param<std::optional<T>> {
  static std::optional<T> take(std::string_view fn, Args args, std::size_t i) {
    if (i >= args.size() || args[i].deref().is_nil()) return std::nullopt;
    bool ok = false;
    T t = Convert<T>::from(args[i].deref(), ok);
    if (!ok) argument_error(fn, args);
    return t;
  }
};

template <class T>
struct Param<OrEmpty<T>> {
  static OrEmpty<T> take(std::string_view, Args args, std::size_t i) {
    if (i >= args.size()) return {Convert<T>::empty()};
    bool ok = false;
    T t = Convert<T>::from(args[i].deref(), ok);
    return {ok ? std::move(t) : Convert<T>::empty()};
  }
};

template <class T>
struct Param<Out<T>> {
  static Out<T> take(std::string_view, Args args, std::size_t i) {
    if (i < args.size() && args[i].is_reference()) return Out<T>(args[i].cell().get());
    return Out<T>(nullptr, i < args.size() ? args[i] : Value());
  }
};

template <class F>
struct Signature;
template <class R, class... P>
struct Signature<R (*)(P...)> {
  using Result = R;
  using Params = std::tuple<P...>;
};

template <auto F, class R, class... P, std::size_t... I>
Value call(std::string_view fn, Args args, std::index_sequence<I...>) {
  if constexpr (sizeof...(P) == 1 && (std::is_same_v<P, Args> && ...)) {
    if constexpr (std::is_void_v<R>) {
      F(args);
      return {};
    } else {
      return to_value(F(args));
    }
  } else {
    // Braced initialisation takes the arguments from left to right.
    std::tuple<P...> taken{Param<std::decay_t<P>>::take(fn, args, I)...};
    if constexpr (std::is_void_v<R>) {
      // NOLINTNEXTLINE(bugprone-use-after-move): each get moves out another element.
      F(std::get<I>(std::move(taken))...);
      return {};
    } else {
      // NOLINTNEXTLINE(bugprone-use-after-move): each get moves out another element.
      return to_value(F(std::get<I>(std::move(taken))...));
    }
  }
}

template <auto F, class R, class... P>
Value call_signature(std::string_view fn, Args args, R (*)(P...)) {
  return call<F, R, P...>(fn, args, std::index_sequence_for<P...>{});
}

}  // namespace binder

template <class T>
Out<T>& Out<T>::operator=(const T& v) {
  if (target_) *target_ = binder::to_value(v);
  return *this;
}

}  // namespace xb
