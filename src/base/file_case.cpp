#include "base/file_case.hpp"

#include "runtime/runtime.hpp"

namespace qkit {

int number_of(xb::FileCase file_case) {
  switch (file_case) {
    case xb::FileCase::AsWritten: return file_case_number::AsWritten;
    case xb::FileCase::Lower: return file_case_number::Lower;
    case xb::FileCase::Upper: return file_case_number::Upper;
  }
  return file_case_number::Upper;
}

xb::FileCase file_case_of(int number) {
  switch (number) {
    case file_case_number::AsWritten: return xb::FileCase::AsWritten;
    case file_case_number::Lower: return xb::FileCase::Lower;
    default: return xb::FileCase::Upper;
  }
}

int set_file_case(const PathRules& rules, const xb::Value& file_case, bool insist) {
  const bool acts = insist || rules.system == PathSystem::Linux;
  if (!acts) return file_case_number::AsWritten;
  xb::FileCase& setting = xb::rt().settings.file_case;
  const int previous = number_of(setting);
  const xb::Value& wanted = file_case.deref();
  setting = wanted.is_number() ? file_case_of(static_cast<int>(wanted.num())) : xb::FileCase::Upper;
  return previous;
}

RawFileNames::RawFileNames(const PathRules& rules)
    : rules_(rules), previous_(set_file_case(rules_, xb::Value(file_case_number::AsWritten), false)) {}

RawFileNames::~RawFileNames() { set_file_case(rules_, xb::Value(previous_), false); }

int Q_SETFILECASE(xb::Value file_case, xb::OrEmpty<bool> insist) {
  return set_file_case(build_rules(), file_case, *insist);
}

void register_file_case(xb::FunctionTable& table) { table.add<Q_SETFILECASE>("Q_SETFILECASE"); }

XB_MODULE(register_file_case);

}  // namespace qkit
