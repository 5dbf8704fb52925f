// Automation objects for scripts: Q_CREATEOBJECT makes one by program identifier, Q_OLEEXEC
// runs a short script of statements over the objects the caller holds in its variables.
#include "base/automation_script.hpp"
#include "base/quit.hpp"
#include "platform/windows/ole_object.hpp"
#include "runtime/runtime.hpp"
#include "runtime/values/text.hpp"

namespace qkit {

namespace {

constexpr std::string_view kTryMode = "TRY";

/// Any failure of the creation is caught: false, with the object NIL.
bool Q_CREATEOBJECT(xb::Value prog_id, xb::Out<xb::Value> object) {
  object = xb::Value();
  if (!prog_id.is_text()) return false;
  xb::ObjectPtr made = ole::create_object(xb::trim(prog_id.text()));
  if (!made) return false;
  object = xb::Value(std::move(made));
  return true;
}

/// False when the script stopped on a failing statement; only a script that is not a text
/// ends the program.
bool Q_OLEEXEC(xb::Value script, xb::Value mode) {
  if (!script.is_text()) Q_END(Level::Fatal, "OleExec() -nu s-a transmis o secventa de comenzi valide !");
  const bool try_mode = mode.is_text() && xb::ascii_upper(mode.text()).starts_with(kTryMode);
  ole::start_com();
  return run_automation_script(script.text(), try_mode);
}

}  // namespace

void register_ole_services(xb::FunctionTable& table) {
  table.add<Q_CREATEOBJECT>("Q_CREATEOBJECT");
  table.add<Q_OLEEXEC>("Q_OLEEXEC");
}

XB_MODULE(register_ole_services);

}  // namespace qkit
