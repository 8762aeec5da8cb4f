#pragma once
// Progress by bytes for people to read: the file a long operation is on, the bytes done out of
// the bytes it will handle, and the time left. The meter keeps the tally and estimates the
// time left from the average rate since the start; it reads time only through its clock, so
// tests drive it with a fake one. Reports are rate-limited: a front end redraws when a new
// file begins, when the work is complete, or when kRedrawInterval has passed. Nothing here
// fails; totals that turn out wrong (a file grew while it was read) only clamp the figures.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tarnvel {

struct ByteProgress {
  std::string current_file;
  int64_t bytes_done = 0;
  int64_t bytes_total = 0;
  // Unknown until enough time has passed to measure a rate.
  std::optional<int64_t> seconds_left;
};

class ByteProgressMeter {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  // No estimate before this much time: the first moments of a run say little about its rate.
  static constexpr std::chrono::milliseconds kFirstEstimateAfter{1000};
  static constexpr std::chrono::milliseconds kRedrawInterval{200};

  explicit ByteProgressMeter(Clock clock = &std::chrono::steady_clock::now)
      : clock_(std::move(clock)) {}
  void SetClock(Clock clock) { clock_ = std::move(clock); }

  void Start(int64_t bytes_total);
  // The bytes of the previous file count as done; the new file starts at 0.
  void BeginFile(std::string name);
  // Bytes done in the current file, as a running figure or as a step.
  void SetFileBytes(int64_t bytes);
  void AddFileBytes(int64_t bytes) { SetFileBytes(file_bytes_ + bytes); }

  // The figures now, with the time left estimated.
  ByteProgress Report() const;
  // True when a front end should redraw now; marks the report as shown.
  bool TakeRedraw();

 private:
  Clock clock_;
  std::chrono::steady_clock::time_point started_{};
  std::chrono::steady_clock::time_point last_shown_{};
  bool shown_since_file_began_ = false;
  std::string file_;
  int64_t total_ = 0;
  int64_t finished_files_bytes_ = 0;
  int64_t file_bytes_ = 0;
};

// "12.5 MB", "900 bytes", "1.2 GB": one decimal above a kilobyte.
std::string ByteCountText(int64_t bytes);
// "0:07", "12:34", "1:02:03".
std::string DurationText(int64_t seconds);
// "/home/ann/big.iso  120.5 MB of 1.2 GB (10%)  3:20 left", the file name shortened from the
// left ("...") so the whole text fits in width characters (0: no limit).
std::string ByteProgressText(const ByteProgress& report, size_t width = 0);

}  // namespace tarnvel
