// The clock: today's date, the time of day and waiting. A seam for tests, whose clock makes
// a wait of seconds instant.
#pragma once

#include "runtime/values/date.hpp"

namespace xb::os {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Date today() = 0;
  /// Seconds since midnight, with hundredths.
  virtual double seconds_of_day() = 0;
  /// A monotonic count of seconds, for time-outs.
  virtual double elapsed() = 0;
  virtual void sleep(double seconds) = 0;
};

/// The system's clock.
class SystemClock : public Clock {
 public:
  Date today() override;
  double seconds_of_day() override;
  double elapsed() override;
  void sleep(double seconds) override;
};

/// A clock that stands still until told or until someone sleeps: sleep() moves it on at once.
class TestClock : public Clock {
 public:
  explicit TestClock(Date today, double seconds_of_day = 0) : today_(today), seconds_(seconds_of_day) {}
  Date today() override { return today_; }
  double seconds_of_day() override { return seconds_; }
  double elapsed() override { return elapsed_; }
  void sleep(double seconds) override { advance(seconds); }
  void advance(double seconds);
  double slept() const { return elapsed_; }

 private:
  Date today_;
  double seconds_;
  double elapsed_ = 0;
};

}  // namespace xb::os
