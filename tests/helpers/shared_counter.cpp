// A station for the shared-table test, built for both systems: MAIN(table, station, times)
// opens the table shared, writes the file table + "." + station + ".ready" and waits for the
// file table + ".go", so that the stations start together; then, `times` times, it raises
// the counter COUNT of the first record under that record's lock and appends a record marked
// with the station under the append lock; a refused lock is asked for again.
// MAIN(table, "new") makes the table: STATION (C 2) and COUNT (N 10), with one record of
// count 0. It ends with 0, or 1 when the table cannot be opened or made or the start never
// came.
#include <string>
#include <vector>

#include "runtime/os/clock.hpp"
#include "runtime/runtime.hpp"

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kStationField = 1;
constexpr int kCountField = 2;
constexpr int kCounterRecord = 1;
constexpr double kRetryPause = 0.002;
/// A station that never gets its lock must not run for ever.
constexpr double kLongestWait = 60;

xb::Value call(std::string_view name, std::vector<xb::Value> args = {}) {
  return xb::call_function(name, std::move(args));
}

xb::Value field(const char* name, const char* type, int width) {
  return xb::Value::array({xb::Value(name), xb::Value(type), xb::Value(width), xb::Value(0)});
}

/// Repeats the step until it succeeds; false when the wait grew too long.
template <class Step>
bool until(Step step) {
  xb::os::SystemClock clock;
  const double start = clock.elapsed();
  while (!step()) {
    if (clock.elapsed() - start > kLongestWait) return false;
    clock.sleep(kRetryPause);
  }
  return true;
}

void make_table(const std::string& table) {
  const xb::Value structure = xb::Value::array({field("STATION", "C", 2), field("COUNT", "N", 10)});
  if (!call("DBCREATE", {xb::Value(table), structure}).logical()) throw xb::ProgramEnd{kFailed};
  call("DBUSEAREA", {xb::Value(true), xb::Value(), xb::Value(table), xb::Value(), xb::Value(false)});
  call("DBAPPEND");
  call("FIELDPUT", {xb::Value(kCountField), xb::Value(0)});
  call("DBCLOSEALL");
}

void work(const std::string& table, const std::string& station, int times) {
  call("DBUSEAREA", {xb::Value(true), xb::Value(), xb::Value(table), xb::Value(), xb::Value(true)});
  if (!call("USED").logical()) throw xb::ProgramEnd{kFailed};
  call("MEMOWRIT", {xb::Value(table + "." + station + ".ready"), xb::Value(station)});
  if (!until([&table] { return call("FILE", {xb::Value(table + ".go")}).logical(); })) throw xb::ProgramEnd{kFailed};
  for (int i = 0; i < times; ++i) {
    call("DBGOTO", {xb::Value(kCounterRecord)});
    if (!until([] { return call("RLOCK").logical(); })) throw xb::ProgramEnd{kFailed};
    const double count = call("FIELDGET", {xb::Value(kCountField)}).num();
    call("FIELDPUT", {xb::Value(kCountField), xb::Value(count + 1)});
    call("DBCOMMIT");
    call("DBUNLOCK");
    if (!until([] {
          call("DBAPPEND");
          return !call("NETERR").logical();
        }))
      throw xb::ProgramEnd{kFailed};
    call("FIELDPUT", {xb::Value(kStationField), xb::Value(station)});
    call("DBCOMMIT");
    call("DBUNLOCK");
  }
  call("DBCLOSEALL");
}

void MAIN(std::string table, std::string station, xb::TextOrEmpty times) {
  // A refused lock is an answer here, not an error: the network-error flag tells it, as
  // the framework's error handler sets it.
  xb::rt().error_handler = [](const xb::ObjectPtr&) {
    call("NETERR", {xb::Value(true)});
    return xb::Value(false);
  };
  if (station == "new")
    make_table(table);
  else
    work(table, station, std::stoi(*times));
  throw xb::ProgramEnd{kDone};
}

void register_counter(xb::FunctionTable& table) { table.add<MAIN>("MAIN"); }

}  // namespace

XB_MODULE(register_counter);
