#pragma once
// An Environment whose clock and free-space figure the test sets.

#include <ctime>
#include <string>

#include "platform/environment.h"

namespace tarnvel::testing {

class FakeEnvironment : public Environment {
 public:
  std::time_t Now() override { return now; }
  int64_t FreeBytes(const std::string& folder) override {
    last_free_space_folder = folder;
    return free_bytes;
  }

  // Local time, as the schedule and the run's names read it.
  static std::time_t LocalTime(int year, int month, int day, int hour = 12, int minute = 0,
                               int second = 0);

  std::time_t now = LocalTime(2026, 12, 5);
  int64_t free_bytes = int64_t{1} << 50;
  std::string last_free_space_folder;
};

}  // namespace tarnvel::testing
