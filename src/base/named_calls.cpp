#include "base/named_calls.hpp"

#include <utility>

#include "base/quit.hpp"
#include "runtime/runtime.hpp"

namespace qkit {

std::optional<xb::Value> call_if_registered(std::string_view name, std::vector<xb::Value> args) {
  if (!xb::rt().functions.find(name)) return std::nullopt;
  return xb::call_function(name, std::move(args));
}

SavedBottomLine::SavedBottomLine() {
  const std::optional<xb::Value> row = call_if_registered("MAXROW");
  const std::optional<xb::Value> column = call_if_registered("MAXCOL");
  if (!row || !column) return;
  row_ = *row;
  last_column_ = *column;
  saved_ = call_if_registered("SAVESCREEN", {row_, xb::Value(0), row_, last_column_});
}

SavedBottomLine::~SavedBottomLine() {
  // The screen is left alone once the program is ending; a restore that fails while the
  // stack unwinds cannot be reported any more.
  if (xb::rt().state<EndState>().ending) return;
  try {
    restore();
  } catch (...) {
  }
}

void SavedBottomLine::restore() {
  if (!saved_) return;
  call_if_registered("RESTSCREEN", {row_, xb::Value(0), row_, last_column_, *std::exchange(saved_, std::nullopt)});
}

}  // namespace qkit
