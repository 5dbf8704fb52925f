#include "runtime/values/error.hpp"

#include "runtime/runtime.hpp"
#include "runtime/values/text.hpp"

namespace xb {

namespace {

// Base sub-codes, by the kind of fault.
constexpr int kArgumentSubCode = 1001;
constexpr int kBoundSubCode = 1132;
constexpr int kNoVariableSubCode = 1003;
constexpr int kNoFunctionSubCode = 1001;
constexpr int kNoMemberSubCode = 1004;
constexpr int kSyntaxSubCode = 1449;
constexpr int kZeroDivisionSubCode = 1340;
constexpr int kLimitSubCode = 1210;

Value ask_handler(const ErrorInfo& info) {
  Runtime& runtime = rt();
  auto object = std::make_shared<ErrorObject>(info);
  if (runtime.error_block.is_block()) return eval_block(runtime.error_block, {Value(ObjectPtr(object))});
  if (runtime.error_handler) return runtime.error_handler(object);
  throw_unhandled(info);
}

}  // namespace

ErrorInfo ErrorInfo::argument(std::string_view operation, std::vector<Value> args) {
  ErrorInfo e;
  e.code = ErrorCode::Argument;
  e.sub_code = kArgumentSubCode;
  e.description = "Argument error";
  e.operation = std::string(operation);
  e.args = std::move(args);
  return e;
}

ErrorInfo ErrorInfo::bound(std::string_view operation, std::vector<Value> args) {
  ErrorInfo e;
  e.code = ErrorCode::Bound;
  e.sub_code = kBoundSubCode;
  e.description = "Bound error";
  e.operation = std::string(operation);
  e.args = std::move(args);
  return e;
}

ErrorInfo ErrorInfo::no_variable(std::string_view name) {
  ErrorInfo e;
  e.code = ErrorCode::NoVariable;
  e.sub_code = kNoVariableSubCode;
  e.description = "Variable does not exist";
  e.operation = ascii_upper(name);
  return e;
}

ErrorInfo ErrorInfo::no_function(std::string_view name) {
  ErrorInfo e;
  e.code = ErrorCode::NoFunction;
  e.sub_code = kNoFunctionSubCode;
  e.description = "Undefined function";
  e.operation = ascii_upper(name);
  return e;
}

ErrorInfo ErrorInfo::no_member(std::string_view class_name, std::string_view member) {
  ErrorInfo e;
  e.code = ErrorCode::NoMethod;
  e.sub_code = kNoMemberSubCode;
  e.description = "No exported method";
  e.operation = std::string(class_name) + ":" + ascii_upper(member);
  return e;
}

ErrorInfo ErrorInfo::syntax(std::string_view text, std::string_view detail) {
  ErrorInfo e;
  e.code = ErrorCode::Syntax;
  e.sub_code = kSyntaxSubCode;
  e.description = "Syntax error";
  if (!detail.empty()) e.description += ": " + std::string(detail);
  e.operation = std::string(text);
  return e;
}

ErrorInfo ErrorInfo::zero_division(std::string_view operation, std::vector<Value> args) {
  ErrorInfo e;
  e.code = ErrorCode::ZeroDivision;
  e.sub_code = kZeroDivisionSubCode;
  e.description = "Zero divisor";
  e.operation = std::string(operation);
  e.args = std::move(args);
  e.can_substitute = true;
  return e;
}

ErrorInfo ErrorInfo::limit(std::string_view operation, std::string_view detail) {
  ErrorInfo e;
  e.code = ErrorCode::Limit;
  e.sub_code = kLimitSubCode;
  e.description = std::string(detail);
  e.operation = std::string(operation);
  return e;
}

ErrorInfo ErrorInfo::file(ErrorCode code, std::string_view operation, std::string_view filename, int os_code) {
  ErrorInfo e;
  e.code = code;
  e.os_code = os_code;
  e.description = code == ErrorCode::Create  ? "Create error"
                  : code == ErrorCode::Open  ? "Open error"
                  : code == ErrorCode::Write ? "Write error"
                  : code == ErrorCode::Read  ? "Read error"
                                             : "File error";
  e.operation = std::string(operation);
  e.filename = std::string(filename);
  return e;
}

RecoveryAnswer raise_recoverable(ErrorInfo info) {
  ++info.tries;
  const Value answer = ask_handler(info);
  if (answer.is_logical()) {
    if (answer.logical() && info.can_retry) return {Recovery::Retry, {}};
    if (!answer.logical() && info.can_default) return {Recovery::Default, {}};
  } else if (info.can_substitute) {
    return {Recovery::Substitute, answer};
  }
  throw_unhandled(info);
}

Value raise_error(ErrorInfo info) {
  info.can_substitute = true;
  ++info.tries;
  return ask_handler(info);
}

void fail(ErrorInfo info) {
  ++info.tries;
  ask_handler(info);
  throw_unhandled(info);
}

void throw_unhandled(ErrorInfo info) {
  std::vector<std::string> frames;
  for (const CallFrame& frame : rt().call_stack.innermost_first())
    frames.push_back(std::string(frame.name) + "(" + std::to_string(frame.line) + ")");
  throw UnhandledError{std::move(info), std::move(frames)};
}

std::string describe(const ErrorInfo& info) {
  std::string text = "Error " + info.subsystem + "/" + std::to_string(info.sub_code);
  if (!info.description.empty()) text += "  " + info.description;
  if (!info.operation.empty()) text += ": " + info.operation;
  if (!info.filename.empty()) text += ": " + info.filename;
  if (info.os_code != 0) text += " (OS error " + std::to_string(info.os_code) + ")";
  return text;
}

namespace {

enum class Member {
  GenCode,
  OsCode,
  SubSystem,
  SubCode,
  Description,
  Operation,
  FileName,
  CanRetry,
  CanDefault,
  CanSubstitute,
  ArgsList,
  Tries,
  Severity,
  Unknown
};

Member member_of(std::string_view name) {
  static constexpr std::pair<std::string_view, Member> names[] = {
      {"GENCODE", Member::GenCode},         {"OSCODE", Member::OsCode},
      {"SUBSYSTEM", Member::SubSystem},     {"SUBCODE", Member::SubCode},
      {"DESCRIPTION", Member::Description}, {"OPERATION", Member::Operation},
      {"FILENAME", Member::FileName},       {"CANRETRY", Member::CanRetry},
      {"CANDEFAULT", Member::CanDefault},   {"CANSUBSTITUTE", Member::CanSubstitute},
      {"ARGS", Member::ArgsList},           {"TRIES", Member::Tries},
      {"SEVERITY", Member::Severity}};
  for (const auto& [text, member] : names)
    if (text == name) return member;
  return Member::Unknown;
}

constexpr int kSeverityError = 2;

}  // namespace

Value ErrorObject::get(std::string_view name) {
  switch (member_of(name)) {
    case Member::GenCode: return static_cast<int>(info_.code);
    case Member::OsCode: return info_.os_code;
    case Member::SubSystem: return info_.subsystem;
    case Member::SubCode: return info_.sub_code;
    case Member::Description: return info_.description;
    case Member::Operation: return info_.operation;
    case Member::FileName: return info_.filename;
    case Member::CanRetry: return info_.can_retry;
    case Member::CanDefault: return info_.can_default;
    case Member::CanSubstitute: return info_.can_substitute;
    case Member::ArgsList: return Value::array(info_.args);
    case Member::Tries: return info_.tries;
    case Member::Severity: return kSeverityError;
    case Member::Unknown: break;
  }
  return ObjectData::get(name);
}

void ErrorObject::set(std::string_view name, Value value) {
  const Value& v = value.deref();
  auto number = [&] { return v.is_number() ? static_cast<int>(v.num()) : 0; };
  auto text = [&] { return v.text_or_empty(); };
  auto logical = [&] { return v.is_logical() && v.logical(); };
  switch (member_of(name)) {
    case Member::GenCode: info_.code = static_cast<ErrorCode>(number()); return;
    case Member::OsCode: info_.os_code = number(); return;
    case Member::SubSystem: info_.subsystem = text(); return;
    case Member::SubCode: info_.sub_code = number(); return;
    case Member::Description: info_.description = text(); return;
    case Member::Operation: info_.operation = text(); return;
    case Member::FileName: info_.filename = text(); return;
    case Member::CanRetry: info_.can_retry = logical(); return;
    case Member::CanDefault: info_.can_default = logical(); return;
    case Member::CanSubstitute: info_.can_substitute = logical(); return;
    case Member::ArgsList: info_.args = v.is_array() ? v.items() : std::vector<Value>{}; return;
    case Member::Tries: info_.tries = number(); return;
    case Member::Severity: return;
    case Member::Unknown: break;
  }
  ObjectData::set(name, std::move(value));
}

bool ErrorObject::has(std::string_view name) const { return member_of(name) != Member::Unknown; }

}  // namespace xb
