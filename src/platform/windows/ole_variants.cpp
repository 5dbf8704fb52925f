#include "platform/windows/ole_variants.hpp"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "platform/windows/ole_object.hpp"

namespace qkit::ole {

namespace {

/// The day number of 30 December 1899, day 0 of VT_DATE.
std::int32_t date_origin() {
  static const std::int32_t origin = xb::Date::from_ymd(1899, 12, 30).julian();
  return origin;
}

/// The decimals a number from the object is shown with, when it is not whole.
constexpr int kFractionDecimals = 4;
/// Currency amounts are held in ten-thousandths.
constexpr double kCurrencyScale = 10000.0;

bool fits_long(const xb::Number& n) {
  return n.decimals == 0 && std::floor(n.value) == n.value && n.value >= std::numeric_limits<LONG>::min() &&
         n.value <= std::numeric_limits<LONG>::max();
}

xb::Value number_value(double value) {
  if (std::floor(value) == value && std::fabs(value) < 1e15) return xb::Value(static_cast<long long>(value));
  return xb::Value::number(value, 10 + kFractionDecimals + 1, kFractionDecimals);
}

bool array_to_variant(const std::vector<xb::Value>& items, VARIANT* out) {
  SAFEARRAYBOUND bound{static_cast<ULONG>(items.size()), 0};
  SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 1, &bound);
  if (!array) return false;
  for (LONG i = 0; i < static_cast<LONG>(items.size()); ++i) {
    Variant element;
    if (!to_variant(items[static_cast<std::size_t>(i)], element.get()) ||
        FAILED(SafeArrayPutElement(array, &i, element.get()))) {
      SafeArrayDestroy(array);
      return false;
    }
  }
  V_VT(out) = VT_ARRAY | VT_VARIANT;
  V_ARRAY(out) = array;
  return true;
}

/// One element of a SAFEARRAY of any element type, as a VARIANT of that type.
xb::Value array_element(SAFEARRAY* array, VARTYPE type, LONG* indices) {
  Variant element;
  if (type == VT_VARIANT) {
    if (FAILED(SafeArrayGetElement(array, indices, element.get()))) return {};
  } else {
    // The element goes into the VARIANT's value, which every scalar kind shares.
    if (FAILED(SafeArrayGetElement(array, indices, &V_UI1(element.get())))) return {};
    V_VT(element.get()) = type;
  }
  return from_variant(*element);
}

/// The elements of dimension `dimension` (1 the outermost) at the indices fixed so far.
xb::Value array_dimension(SAFEARRAY* array, VARTYPE type, UINT dimension, std::vector<LONG>& indices) {
  LONG lower = 0;
  LONG upper = -1;
  SafeArrayGetLBound(array, dimension, &lower);
  SafeArrayGetUBound(array, dimension, &upper);
  std::vector<xb::Value> items;
  // SafeArrayGetElement takes the indices rightmost dimension first.
  const UINT slot = SafeArrayGetDim(array) - dimension;
  for (LONG i = lower; i <= upper; ++i) {
    indices[slot] = i;
    items.push_back(dimension == SafeArrayGetDim(array) ? array_element(array, type, indices.data())
                                                        : array_dimension(array, type, dimension + 1, indices));
  }
  return xb::Value::array(std::move(items));
}

xb::Value array_value(SAFEARRAY* array) {
  if (!array || SafeArrayGetDim(array) == 0) return xb::Value::array();
  VARTYPE type = VT_EMPTY;
  if (FAILED(SafeArrayGetVartype(array, &type))) return {};
  std::vector<LONG> indices(SafeArrayGetDim(array), 0);
  return array_dimension(array, type, 1, indices);
}

xb::Value interface_value(IUnknown* unknown) {
  if (!unknown) return {};
  IDispatch* dispatch = nullptr;
  if (FAILED(unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))) || !dispatch) return {};
  auto object = std::make_shared<OleObject>(dispatch);
  dispatch->Release();
  return xb::Value(xb::ObjectPtr(std::move(object)));
}

}  // namespace

std::wstring wide_text(std::string_view bytes) {
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  const int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, wide.data(), length);
  return wide;
}

std::string narrow_text(const wchar_t* text, std::size_t length) {
  if (!text || length == 0) return {};
  const int size = static_cast<int>(length);
  const int bytes = WideCharToMultiByte(CP_ACP, 0, text, size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, size, narrow.data(), bytes, nullptr, nullptr);
  return narrow;
}

bool to_variant(const xb::Value& given, VARIANT* out) {
  const xb::Value& value = given.deref();
  switch (value.type()) {
    case xb::Type::Nil: V_VT(out) = VT_EMPTY; return true;
    case xb::Type::Logical:
      V_VT(out) = VT_BOOL;
      V_BOOL(out) = value.logical() ? VARIANT_TRUE : VARIANT_FALSE;
      return true;
    case xb::Type::Number:
      if (fits_long(value.number_layout())) {
        V_VT(out) = VT_I4;
        V_I4(out) = static_cast<LONG>(value.num());
      } else {
        V_VT(out) = VT_R8;
        V_R8(out) = value.num();
      }
      return true;
    case xb::Type::Date:
      if (value.date().empty()) {
        V_VT(out) = VT_NULL;
      } else {
        V_VT(out) = VT_DATE;
        V_DATE(out) = value.date().julian() - date_origin();
      }
      return true;
    case xb::Type::Text: {
      const std::wstring wide = wide_text(value.text());
      V_VT(out) = VT_BSTR;
      V_BSTR(out) = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
      return V_BSTR(out) != nullptr;
    }
    case xb::Type::Array: return array_to_variant(value.items(), out);
    case xb::Type::Object:
      if (auto* object = dynamic_cast<OleObject*>(value.object_ptr().get())) {
        V_VT(out) = VT_DISPATCH;
        V_DISPATCH(out) = object->dispatch();
        object->dispatch()->AddRef();
        return true;
      }
      return false;
    default: return false;
  }
}

xb::Value from_variant(const VARIANT& given) {
  if (V_VT(&given) & VT_BYREF) {
    Variant plain;
    if (FAILED(VariantCopyInd(plain.get(), const_cast<VARIANT*>(&given)))) return {};
    return from_variant(*plain);
  }
  if (V_VT(&given) & VT_ARRAY) return array_value(V_ARRAY(&given));
  switch (V_VT(&given)) {
    case VT_BOOL: return xb::Value(V_BOOL(&given) != VARIANT_FALSE);
    case VT_I1: return xb::Value(static_cast<int>(V_I1(&given)));
    case VT_UI1: return xb::Value(static_cast<int>(V_UI1(&given)));
    case VT_I2: return xb::Value(static_cast<int>(V_I2(&given)));
    case VT_UI2: return xb::Value(static_cast<int>(V_UI2(&given)));
    case VT_I4: return xb::Value(static_cast<long long>(V_I4(&given)));
    case VT_UI4: return xb::Value(static_cast<long long>(V_UI4(&given)));
    case VT_INT: return xb::Value(static_cast<long long>(V_INT(&given)));
    case VT_UINT: return xb::Value(static_cast<long long>(V_UINT(&given)));
    case VT_I8: return xb::Value(static_cast<long long>(V_I8(&given)));
    case VT_UI8: return number_value(static_cast<double>(V_UI8(&given)));
    case VT_R4: return number_value(V_R4(&given));
    case VT_R8: return number_value(V_R8(&given));
    case VT_CY: return number_value(static_cast<double>(V_CY(&given).int64) / kCurrencyScale);
    case VT_DECIMAL: {
      Variant real;
      if (FAILED(VariantChangeType(real.get(), const_cast<VARIANT*>(&given), 0, VT_R8))) return {};
      return number_value(V_R8(real.get()));
    }
    case VT_DATE:
      return xb::Value(xb::Date::from_julian(static_cast<std::int32_t>(std::floor(V_DATE(&given))) + date_origin()));
    case VT_BSTR: return xb::Value(narrow_text(V_BSTR(&given), SysStringLen(V_BSTR(&given))));
    case VT_DISPATCH: return interface_value(V_DISPATCH(&given));
    case VT_UNKNOWN: return interface_value(V_UNKNOWN(&given));
    default: return {};  // VT_EMPTY, VT_NULL, VT_ERROR and kinds a script cannot hold
  }
}

}  // namespace qkit::ole
