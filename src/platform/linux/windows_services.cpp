// The services that only the Windows program has (automation objects and their scripts,
// mail): the Linux program answers them with the message that sends the user to the
// Windows program, and does nothing else.
#include "runtime/expr/function_table.hpp"
#include "runtime/runtime.hpp"

namespace qkit {

namespace {

bool refuse() {
  xb::call_function("Q_UTVERXBDIALECT");
  return false;
}

/// No object is made: the caller's variable is left NIL.
bool Q_CREATEOBJECT(xb::Value, xb::Out<xb::Value> object) {
  object = xb::Value();
  return refuse();
}

bool Q_OLEEXEC(xb::Value, xb::Value) { return refuse(); }

bool Q_TRIMITEREMAIL(xb::Value, xb::Value, xb::Value, xb::Value, xb::Value, xb::Value, xb::Value, xb::Value, xb::Value,
                     xb::Value) {
  return refuse();
}

}  // namespace

void register_windows_services(xb::FunctionTable& table) {
  table.add<Q_CREATEOBJECT>("Q_CREATEOBJECT");
  table.add<Q_OLEEXEC>("Q_OLEEXEC");
  table.add<Q_TRIMITEREMAIL>("Q_TRIMITEREMAIL");
}

XB_MODULE(register_windows_services);

}  // namespace qkit
