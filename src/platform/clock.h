// Local date and time for the protocol header.
#pragma once
#include <ctime>

struct LocalDateTime {
  int day, month, year, hour, minute;
};

// Tests fix the time here; 0 means the real clock.
extern std::time_t gFixedTime;
LocalDateTime GetLocalDateTime();
