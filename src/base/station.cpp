/*
 * Reads the workstation's id and the operating system names from environment variables, each time
 * they are asked for, with nothing cached. All three readers take their text through one helper
 * that turns an unset variable into the empty text and trims blanks at the right.
 */
#include "base/station.hpp"

#include "runtime/os/environment.hpp"
#include "runtime/runtime.hpp"
#include "runtime/values/text.hpp"

namespace qkit {

namespace {

constexpr std::size_t kStationIdLength = 2;

std::string environment_text(std::string_view name) {
  return std::string(xb::trim_right(xb::os::get_environment(name).value_or("")));
}

std::string in_case(std::string text, const std::string& letter_case) {
  if (letter_case == "l") return xb::ascii_lower(text);
  if (letter_case == "u") return xb::ascii_upper(text);
  return text;
}

}  // namespace

std::string Q_STATID() {
  const std::string station = environment_text("STATION");
  // The result is two characters long or empty: "7" gives "7 ", while "WS012" goes on to the next
  // line and gives "12".
  if (station.size() < kStationIdLength) return station.empty() ? station : station + " ";
  return station.substr(station.size() - kStationIdLength);
}

std::string Q_OS(xb::TextOrEmpty letter_case) {
  std::string name = environment_text("Q_OS");
  if (name.empty()) name = environment_text("OS");
  return in_case(std::move(name), *letter_case);
}

std::string Q_STOS(xb::TextOrEmpty letter_case) { return in_case(environment_text("Q_STOS"), *letter_case); }

void register_station(xb::FunctionTable& table) {
  table.add<Q_OS>("Q_OS");
  table.add<Q_STATID>("Q_STATID");
  table.add<Q_STOS>("Q_STOS");
}

XB_MODULE(register_station);

}  // namespace qkit
