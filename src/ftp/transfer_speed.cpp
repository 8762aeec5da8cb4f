#include "ftp/transfer_speed.h"

#include <charconv>

namespace tarnvel {

double ElapsedSeconds(std::chrono::milliseconds since_start) {
  constexpr int64_t kMillisecondsPerDay = 86400 * 1000;
  int64_t of_day = since_start.count() % kMillisecondsPerDay;
  if (of_day < 0)
    of_day += kMillisecondsPerDay;  // a clock that went back reads as a time of day too
  const auto seconds = static_cast<uint16_t>(of_day / 1000);
  return seconds + static_cast<double>(of_day % 1000) / 1000.0;
}

std::string FormatSpeed(double kilobytes_per_second) {
  // to_chars ignores the process locale, which the desktop program sets from the user's.
  char digits[64];
  const auto result = std::to_chars(digits, digits + sizeof digits, kilobytes_per_second,
                                    std::chars_format::fixed, 2);
  return std::string(digits, result.ptr) + " KB/s";
}

void TransferSpeed::Start(Clock::time_point now) {
  start_ = now;
  kilobytes_per_second_ = 0;
}

double TransferSpeed::Update(int64_t bytes_so_far, Clock::time_point now) {
  const double elapsed =
      ElapsedSeconds(std::chrono::duration_cast<std::chrono::milliseconds>(now - start_));
  if (elapsed > 0) kilobytes_per_second_ = static_cast<double>(bytes_so_far) / 1024.0 / elapsed;
  return kilobytes_per_second_;
}

std::string TransferSpeed::UploadStatus() const {
  return "FTP Upload speed " + FormatSpeed(kilobytes_per_second_);
}

}  // namespace tarnvel
