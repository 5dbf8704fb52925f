/*
 * Takes the date and time of day from the system's wall clock and time-outs from the steady clock,
 * so that setting the wall clock does not disturb a running time-out. The test clock keeps its own
 * numbers and moves only when advanced.
 */
#include "runtime/os/clock.hpp"

#include <chrono>
#include <ctime>
#include <thread>

namespace xb::os {

namespace {
std::tm local_now() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
#ifdef _WIN32
  localtime_s(&parts, &now);
#else
  localtime_r(&now, &parts);
#endif
  return parts;
}
}  // namespace

Date SystemClock::today() {
  const std::tm t = local_now();
  return Date::from_ymd(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}

double SystemClock::seconds_of_day() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::tm t = local_now();
  // Whole hundredths only: 1234567 ms leaves 567, and 567 / 10 gives 56, added as 0.56.
  const auto hundredths = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000 / 10;
  return t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec + static_cast<double>(hundredths) / 100;
}

double SystemClock::elapsed() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::sleep(double seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void TestClock::advance(double seconds) {
  elapsed_ += seconds;
  seconds_ += seconds;
  // One wait may cross several midnights, each adding a day: 86390 advanced by 20 leaves 10 on the
  // next day.
  while (seconds_ >= 86400) {
    seconds_ -= 86400;
    today_ = Date::from_julian(today_.julian() + 1);
  }
}

}  // namespace xb::os
