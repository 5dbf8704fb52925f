// Values and the VARIANTs of automation calls.
//
// NIL is VT_EMPTY, a logical VT_BOOL, a whole number that fits 32 bits VT_I4 and any other
// number VT_R8, a date VT_DATE, a text VT_BSTR (in the system's ANSI code page), an array a
// SAFEARRAY of VARIANTs and an automation object its IDispatch. Coming back, every numeric
// kind is a number, VT_NULL and VT_ERROR are NIL, an interface is an automation object and
// a SAFEARRAY of any dimensions is an array of arrays.
#pragma once

#include <windows.h>

#include <oaidl.h>

#include <string>
#include <string_view>

#include "runtime/values/value.hpp"

namespace qkit::ole {

/// A VARIANT that clears itself.
class Variant {
 public:
  Variant() { VariantInit(&v_); }
  ~Variant() { VariantClear(&v_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  Variant(Variant&& other) noexcept : v_(other.v_) { VariantInit(&other.v_); }

  VARIANT* get() { return &v_; }
  const VARIANT& operator*() const { return v_; }

 private:
  VARIANT v_{};
};
// Arguments are passed as an array of Variants, which must be an array of VARIANTs.
static_assert(sizeof(Variant) == sizeof(VARIANT));

/// Fills `out` (initialised, empty) with the value. Answers false for a value that has no
/// VARIANT form (a hash, a block, an object that is not an automation object).
bool to_variant(const xb::Value& given, VARIANT* out);

/// The value of a VARIANT; references (VT_BYREF) are followed.
xb::Value from_variant(const VARIANT& given);

/// Texts between our bytes and the UTF-16 of automation.
std::wstring wide_text(std::string_view bytes);
std::string narrow_text(const wchar_t* text, std::size_t length);

}  // namespace qkit::ole
