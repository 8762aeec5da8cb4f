#pragma once
// What the core asks of the machine beyond plain files: the clock and the free space of a
// file system. Tests substitute their own answers (a set time, a chosen free-space figure)
// instead of mocking the file system.

#include <cstdint>
#include <ctime>
#include <string>

namespace tarnvel {

class Environment {
 public:
  virtual ~Environment() = default;

  // Seconds since the epoch; local time is derived from it with the process's time zone.
  virtual std::time_t Now();

  // Bytes available to this user on the file system holding folder, or -1 when unknown.
  virtual int64_t FreeBytes(const std::string& folder);

  // The machine's own answers.
  static Environment& Real();
};

}  // namespace tarnvel
