#include "platform/windows/ole_object.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "base/automation_script.hpp"
#include "platform/windows/ole_variants.hpp"
#include "runtime/values/error.hpp"
#include "runtime/values/text.hpp"

namespace qkit::ole {

namespace {

constexpr unsigned kHresultCodeMask = 0xFFFF;

xb::ErrorCode error_code_for(HRESULT code) {
  switch (code) {
    case DISP_E_UNKNOWNNAME:
    case DISP_E_MEMBERNOTFOUND: return xb::ErrorCode::NoMethod;
    case DISP_E_TYPEMISMATCH:
    case DISP_E_BADPARAMCOUNT:
    case DISP_E_PARAMNOTFOUND:
    case DISP_E_BADVARTYPE:
    case DISP_E_OVERFLOW: return xb::ErrorCode::Argument;
    default: return xb::ErrorCode::None;
  }
}

/// The text of a failed call: the object's own description when it gave one.
std::string call_failure_text(HRESULT code, const EXCEPINFO& exception) {
  if (exception.bstrDescription && SysStringLen(exception.bstrDescription) > 0)
    return narrow_text(exception.bstrDescription, SysStringLen(exception.bstrDescription));
  const HRESULT reported = code == DISP_E_EXCEPTION && exception.scode != 0 ? exception.scode : code;
  return failure_description(reported);
}

/// Leaves the failure in last_ole_error() and raises it; answers what the error handler
/// gives in place of the call's result.
xb::Value raise_failure(HRESULT code, std::string text, const std::string& operation, xb::Args args) {
  last_ole_error() = OleError{static_cast<long>(code), text};
  xb::ErrorInfo info;
  info.code = error_code_for(code);
  info.subsystem = std::string(kOleSubsystem);
  info.sub_code = static_cast<int>(static_cast<unsigned>(code) & kHresultCodeMask);
  info.os_code = static_cast<int>(code);
  info.description = std::move(text);
  info.operation = operation;
  info.can_default = true;
  for (const xb::Value& arg : args) info.args.push_back(arg.deref());
  return xb::raise_error(std::move(info));
}

void free_exception(EXCEPINFO& exception) {
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
}

/// The arguments of one call, last first as IDispatch::Invoke takes them. An argument
/// passed by reference is handed over as a reference to its own VARIANT, whose value goes
/// back to the caller's variable after the call.
class CallArguments {
 public:
  /// False when an argument has no VARIANT form.
  bool take(xb::Args args) {
    values_.resize(args.size());
    slots_.resize(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
      const std::size_t slot = args.size() - 1 - i;
      if (!to_variant(args[i], values_[i].get())) return false;
      VARIANT* passed = slots_[slot].get();
      if (args[i].is_reference()) {
        V_VT(passed) = VT_BYREF | VT_VARIANT;
        V_VARIANTREF(passed) = values_[i].get();
      } else {
        *passed = *values_[i].get();
        VariantInit(values_[i].get());  // the slot owns the value now
      }
    }
    return true;
  }

  void write_back(xb::Args args) {
    for (std::size_t i = 0; i < args.size(); ++i)
      if (args[i].is_reference()) *args[i].cell() = from_variant(*values_[i]);
  }

  VARIANT* slots() { return slots_.empty() ? nullptr : slots_.front().get(); }
  UINT count() const { return static_cast<UINT>(slots_.size()); }

 private:
  // Variant has no copy, and the slots must lie side by side: a vector sized once.
  std::vector<Variant> values_;
  std::vector<Variant> slots_;
};

}  // namespace

OleObject::OleObject(IDispatch* dispatch) : dispatch_(dispatch) { dispatch_->AddRef(); }

OleObject::~OleObject() { dispatch_->Release(); }

// A member read may name a method without arguments too ("o:Quit").
xb::Value OleObject::get(std::string_view member) { return invoke(member, DISPATCH_PROPERTYGET | DISPATCH_METHOD, {}); }

void OleObject::set(std::string_view member, xb::Value value) {
  xb::Value args[] = {std::move(value)};
  invoke(member, DISPATCH_PROPERTYPUT, args);
}

xb::Value OleObject::call(std::string_view method, xb::Args args) {
  return invoke(method, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args);
}

bool OleObject::has(std::string_view name) const {
  std::wstring wide = wide_text(name);
  LPOLESTR names[] = {wide.data()};
  DISPID id = DISPID_UNKNOWN;
  return SUCCEEDED(dispatch_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id));
}

xb::Value OleObject::invoke(std::string_view name, WORD kind, xb::Args args) {
  const std::string operation = class_name() + ":" + xb::ascii_upper(name);
  std::wstring wide = wide_text(name);
  LPOLESTR names[] = {wide.data()};
  DISPID id = DISPID_UNKNOWN;
  if (const HRESULT found = dispatch_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id); FAILED(found))
    return raise_failure(found, failure_description(found), operation, args);

  CallArguments arguments;
  if (!arguments.take(args))
    return raise_failure(DISP_E_TYPEMISMATCH, failure_description(DISP_E_TYPEMISMATCH), operation, args);
  DISPPARAMS params{arguments.slots(), nullptr, arguments.count(), 0};
  DISPID put_id = DISPID_PROPERTYPUT;
  if (kind == DISPATCH_PROPERTYPUT) {
    params.rgdispidNamedArgs = &put_id;
    params.cNamedArgs = 1;
  }

  Variant result;
  EXCEPINFO exception{};
  UINT wrong_argument = 0;
  const HRESULT done =
      dispatch_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, kind, &params, result.get(), &exception, &wrong_argument);
  if (FAILED(done)) {
    std::string text = call_failure_text(done, exception);
    free_exception(exception);
    return raise_failure(done, std::move(text), operation, args);
  }
  free_exception(exception);
  arguments.write_back(args);
  return from_variant(*result);
}

bool start_com() {
  thread_local const HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  return SUCCEEDED(started) || started == RPC_E_CHANGED_MODE;
}

xb::ObjectPtr create_object(std::string_view prog_id) {
  clear_ole_error();
  const auto failed = [](HRESULT code) -> xb::ObjectPtr {
    last_ole_error() = OleError{static_cast<long>(code), failure_description(code)};
    return nullptr;
  };
  if (!start_com()) return failed(CO_E_NOTINITIALIZED);
  const std::wstring wide = wide_text(prog_id);
  CLSID id{};
  const HRESULT named =
      prog_id.starts_with("{") ? CLSIDFromString(wide.c_str(), &id) : CLSIDFromProgID(wide.c_str(), &id);
  if (FAILED(named)) return failed(named);
  IDispatch* dispatch = nullptr;
  const HRESULT made = CoCreateInstance(id, nullptr, CLSCTX_SERVER, IID_IDispatch, reinterpret_cast<void**>(&dispatch));
  if (FAILED(made) || !dispatch) return failed(FAILED(made) ? made : E_NOINTERFACE);
  auto object = std::make_shared<OleObject>(dispatch);
  dispatch->Release();
  return object;
}

std::string failure_description(HRESULT code) {
  char* buffer = nullptr;
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  std::string text = length > 0 && buffer ? std::string(xb::trim(std::string_view(buffer, length))) : std::string();
  if (buffer) LocalFree(buffer);
  if (text.empty()) {
    char number[16];
    wsprintfA(number, "0x%08lX", static_cast<unsigned long>(code));
    text = std::string("OLE error ") + number;
  }
  return text;
}

}  // namespace qkit::ole
