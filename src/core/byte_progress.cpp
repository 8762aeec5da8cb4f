/*
 * Tracks the bytes a run has done and decides when to redraw. Start sets the total and the clock.
 * BeginFile moves the previous file's bytes into the finished count, SetFileBytes reports progress
 * inside the current file, Report derives the figures and a time estimate, and TakeRedraw limits
 * how often drawing happens. ByteProgressText formats a report to fit a width.
 */
#include "core/byte_progress.h"

#include <algorithm>
#include <cstdio>

namespace tarnvel {

void ByteProgressMeter::Start(int64_t bytes_total) {
  started_ = clock_();
  last_shown_ = started_;
  shown_since_file_began_ = false;
  file_.clear();
  total_ = std::max<int64_t>(bytes_total, 0);
  finished_files_bytes_ = 0;
  file_bytes_ = 0;
}

void ByteProgressMeter::BeginFile(std::string name) {
  // The previous file counts as finished with whatever byte count was last set for it.
  finished_files_bytes_ += file_bytes_;
  file_bytes_ = 0;
  file_ = std::move(name);
  shown_since_file_began_ = false;
}

void ByteProgressMeter::SetFileBytes(int64_t bytes) { file_bytes_ = std::max<int64_t>(bytes, 0); }

ByteProgress ByteProgressMeter::Report() const {
  ByteProgress report;
  report.current_file = file_;
  report.bytes_total = total_;
  // Clamped to the total, so a file that grew past its expected size never shows more than 100%.
  report.bytes_done = std::min(finished_files_bytes_ + file_bytes_, total_);
  const auto elapsed = clock_() - started_;
  if (report.bytes_done >= total_) {
    report.seconds_left = 0;
  } else if (elapsed >= kFirstEstimateAfter && report.bytes_done > 0) {
    const double seconds = std::chrono::duration<double>(elapsed).count();
    const double left =
        seconds * static_cast<double>(total_ - report.bytes_done) / static_cast<double>(report.bytes_done);
    // Adding 0.999 rounds up, so 29.2 s shows as 30 and a small remainder never shows as 0.
    report.seconds_left = static_cast<int64_t>(left + 0.999);
  }
  return report;
}

bool ByteProgressMeter::TakeRedraw() {
  const auto now = clock_();
  // Due at a file's first check, after kRedrawInterval, or once everything is done, so the
  // finished state is always drawn.
  const bool due = !shown_since_file_began_ || now - last_shown_ >= kRedrawInterval ||
                   finished_files_bytes_ + file_bytes_ >= total_;
  if (due) {
    shown_since_file_began_ = true;
    last_shown_ = now;
  }
  return due;
}

std::string ByteCountText(int64_t bytes) {
  static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB"};
  if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  double value = static_cast<double>(bytes) / 1024;
  size_t unit = 0;
  // Stops at TB, so larger counts stay in TB. For example, 1536 bytes shows as 1.5 KB.
  while (value >= 1024 && unit + 1 < std::size(kUnits)) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
  return text;
}

std::string DurationText(int64_t seconds) {
  seconds = std::max<int64_t>(seconds, 0);
  char text[32];
  if (seconds >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
  }
  return text;
}

std::string ByteProgressText(const ByteProgress& report, size_t width) {
  std::string figures = "  " + ByteCountText(report.bytes_done) + " of " +
                        ByteCountText(report.bytes_total);
  if (report.bytes_total > 0) {
    // Skipped for a zero total to avoid dividing by zero. Report's clamp keeps bytes_done at or
    // below the total, so the percent tops out at 100.
    figures += " (" + std::to_string(report.bytes_done * 100 / report.bytes_total) + "%)";
  }
  if (report.seconds_left) figures += "  " + DurationText(*report.seconds_left) + " left";
  std::string file = report.current_file;
  if (width > 0 && file.size() + figures.size() > width) {
    static const std::string kCut = "...";
    // Works out the room left for the name after the figures and "...". With width 40 and 30 bytes
    // of figures, room is 7, so the name's last 7 bytes follow "...". With no room, the name is
    // dropped.
    const size_t room = width > figures.size() + kCut.size() ? width - figures.size() - kCut.size() : 0;
    size_t start = file.size() - room;
    // Never cut a UTF-8 character in two.
    while (start < file.size() && (static_cast<unsigned char>(file[start]) & 0xC0) == 0x80) ++start;
    file = room == 0 ? std::string() : kCut + file.substr(start);
  }
  // Without a file name the figures' two leading spaces are dropped. The resize still cuts the
  // figures when they alone exceed width.
  std::string text = file.empty() ? figures.substr(2) : file + figures;
  if (width > 0 && text.size() > width) text.resize(width);
  return text;
}

}  // namespace tarnvel
