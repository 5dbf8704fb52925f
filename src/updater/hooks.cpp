/*
 * Supplies the functions that the framework calls by name and starts the framework with the first
 * screen wrapped in a block. X_INFGEN reads the company name through the alias comp, so that table
 * must be open before the header row is drawn. X_END leaves by throwing ProgramEnd, so nothing
 * after a call to it runs.
 */
#include "updater/hooks.hpp"

#include <vector>

#include "base/quit.hpp"
#include "base/safe_text.hpp"
#include "runtime/runtime.hpp"
#include "runtime/values/text.hpp"
#include "updater/open_table.hpp"
#include "updater/updater_state.hpp"

namespace updater {

namespace {

constexpr std::string_view kPlainColour = "w/n";
/// The colour role of highlighted items: the header row stands out in it.
constexpr int kHeaderRole = 3;
constexpr int kHeaderRow = 0;

xb::Value call(std::string_view name, std::vector<xb::Value> args = {}) {
  return xb::call_function(name, std::move(args));
}

std::string company_name() { return std::string(xb::trim_right(OpenTable("comp").text("SH_NAME"))); }

}  // namespace

void start_framework(const std::string& folder) {
  // A block has to give a value and X_FIRSTSCREEN gives none, hence the empty value returned after
  // it.
  const xb::Value first_screen = xb::make_block([](xb::Args) {
    X_FIRSTSCREEN();
    return xb::Value();
  });
  call("Q_BEGIN", {xb::Value(folder), first_screen, xb::Value(true)});
}

void X_END() { throw xb::ProgramEnd{qkit::end_exit_code()}; }

void X_FIRSTSCREEN() {
  call("SETCOLOR", {xb::Value(kPlainColour)});
  call("SCROLL");
  call("SETPOS", {xb::Value(0), xb::Value(0)});
}

void X_INFGEN() {
  const xb::Value previous = call("Q_SETCOLOR", {xb::Value(kHeaderRole)});
  const xb::Value last_column = call("MAXCOL");
  call("SCROLL", {xb::Value(kHeaderRow), xb::Value(0), xb::Value(kHeaderRow), last_column});
  call("DEVPOS", {xb::Value(kHeaderRow), xb::Value(0)});
  // MAXCOL counts from 0: on a screen of 80 columns it gives 79, and the padded line must be 80
  // wide to reach the right edge.
  const xb::Value width = xb::Value(static_cast<long long>(last_column.num()) + 1);
  call("DEVOUT", {call("Q_PADM", {xb::Value(kProgramId), xb::Value(company_name()), width})});
  // Puts back the colour saved on entry, so that drawing the header does not change what the
  // caller writes next.
  call("Q_SETCOLOR", {previous});
}

bool X_ACCESTEST(xb::Value, xb::Value) { return true; }

void register_hooks(xb::FunctionTable& table) {
  table.add<X_END>("X_END");
  table.add<X_FIRSTSCREEN>("X_FIRSTSCREEN");
  table.add<X_INFGEN>("X_INFGEN");
  table.add<X_ACCESTEST>("X_ACCESTEST");
}

}  // namespace updater
