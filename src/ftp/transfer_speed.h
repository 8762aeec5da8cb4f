#pragma once
// The average speed of an upload as the status panel shows it: "FTP Upload speed 12.50 KB/s".
//
// The elapsed time is read the way the program has always read it: the time since the transfer
// began taken as a time of day (whole days drop out), its seconds counted in a 16-bit unsigned
// number (so it wraps after 65535 s), plus the milliseconds. While that figure is 0 the last
// speed stands. The figures are plain arithmetic; nothing here fails.

#include <chrono>
#include <cstdint>
#include <string>

namespace tarnvel {

// Seconds since the transfer began, by the rule above.
double ElapsedSeconds(std::chrono::milliseconds since_start);

// "0.00 KB/s" pattern, always with "." as the decimal separator.
std::string FormatSpeed(double kilobytes_per_second);

class TransferSpeed {
 public:
  using Clock = std::chrono::steady_clock;

  // Transfer begins: the start time is taken and the speed set to 0.
  void Start(Clock::time_point now);
  // Transfer progress with bytes_so_far sent since the start; returns the average speed in KB/s.
  double Update(int64_t bytes_so_far, Clock::time_point now);

  double kilobytes_per_second() const { return kilobytes_per_second_; }
  // "FTP Upload speed " followed by the formatted speed.
  std::string UploadStatus() const;

 private:
  Clock::time_point start_{};
  double kilobytes_per_second_ = 0;
};

}  // namespace tarnvel
