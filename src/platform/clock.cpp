// Local date and time.
#include "platform/clock.h"

// Splits the current time, or a nonzero gFixedTime, into local fields with months from 1 and full
// years.
std::time_t gFixedTime = 0;

LocalDateTime GetLocalDateTime() {
  std::time_t t = gFixedTime ? gFixedTime : std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900, tm.tm_hour, tm.tm_min};
}
