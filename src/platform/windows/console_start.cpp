// The Windows console at start-up: the title names the product and the database folder,
// the Close item goes when Q_CLOSEMENU is "OFF", and the screen takes the visible size of
// the console window. The console functions come from the console module, by name. The
// steps need the console of Windows XP (5.1) or later: the version pair is compared as a
// pair, so that 6.0 and 10.0 pass too.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// (after windows.h, whose types it uses)
#include <versionhelpers.h>

#include "base/named_calls.hpp"
#include "base/paths.hpp"
#include "base/startup.hpp"
#include "runtime/os/environment.hpp"
#include "runtime/os/folders.hpp"
#include "runtime/values/text.hpp"

namespace qkit {

namespace {

constexpr std::string_view kTitleJoin = " - ";
constexpr std::string_view kCloseMenuOff = "OFF";
constexpr std::size_t kProductSlot = 2;

std::string product() {
  const xb::Cell cell = xb::rt().variables.find("Q_APPLIDNT");
  if (!cell || !cell->is_array() || cell->items().size() < kProductSlot) return {};
  const xb::Value& item = cell->items()[kProductSlot - 1];
  return item.text_or_empty();
}

bool identity_given() {
  const xb::Cell cell = xb::rt().variables.find("Q_APPLIDNT");
  return cell && cell->is_array();
}

std::string title_folder(const std::string& base) {
  if (!base.empty()) return Q_CUTSL(xb::Value(base));
  // The current folder as a full path, with its drive.
  return xb::os::current_folder();
}

}  // namespace

void start_console(const std::string& base) {
  if (!IsWindowsXPOrGreater()) return;
  if (identity_given())
    call_if_registered("SETCONSOLETITLE", {xb::Value(product() + std::string(kTitleJoin) + title_folder(base))});
  const std::string close_menu = xb::ascii_upper(xb::trim(xb::os::get_environment("Q_CLOSEMENU").value_or("")));
  if (close_menu == kCloseMenuOff) call_if_registered("DELCLOSEMENU");
  const std::optional<xb::Value> size = call_if_registered("Q_READCONSOLESIZE");
  if (size && size->is_array() && size->items().size() == 2)
    call_if_registered("SETMODE", {size->items()[1], size->items()[0]});
}

}  // namespace qkit
