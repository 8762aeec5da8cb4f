/*
 * Edits the weekly schedule and FTP credentials through rows that mirror a working copy of
 * settings.days. Show loads the credentials and draws the rows from the working copy; Apply
 * rebuilds the working copy from the rows, and only if every ticked row parses does it write
 * credentials and days to the settings, run the hooks and save.
 */
#include "config/schedule_editor.h"

#include <cstdio>
#include <exception>
#include <optional>


namespace tarnvel {

namespace {

// The integer in a two-character piece of the time text: leading blanks allowed (the masked
// edit leaves a blank for a one-digit hour), then digits and nothing else.
std::optional<int> ParseTimeNumber(const std::string& piece) {
  // Example: " 9" skips the blank and gives 9; "  ", "" and "9a" give no value.
  size_t i = 0;
  while (i < piece.size() && piece[i] == ' ') ++i;
  if (i == piece.size()) return std::nullopt;
  int value = 0;
  for (; i < piece.size(); ++i) {
    if (piece[i] < '0' || piece[i] > '9') return std::nullopt;
    value = value * 10 + (piece[i] - '0');
  }
  return value;
}

std::string Piece(const std::string& text, size_t start, size_t count) {
  // A time text shorter than start gives an empty piece, which ParseTimeNumber then refuses.
  return start < text.size() ? text.substr(start, count) : std::string();
}

std::string ConversionError(const std::string& piece) {
  return "'" + piece + "' is not a valid integer value";
}

}  // namespace

std::string FormatScheduleTime(int hour, int minute) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
  return text;
}

ScheduleEditor::ScheduleEditor(Settings& settings, UserDialogs& user, Hooks hooks)
    : settings_(settings), user_(user), hooks_(std::move(hooks)), working_days_(settings.days) {}

void ScheduleEditor::Show() {
  user = settings_.ftp_user;
  password = settings_.ftp_password;
  host = settings_.ftp_host;
  ShowRows();
  visible_ = true;
}

void ScheduleEditor::ShowRows() {
  for (size_t i = 0; i < rows_.size(); ++i) {
    const DayEntry& entry = working_days_[i];
    ScheduleRow& row = rows_[i];
    if (entry.day == -1) {
      SetDayTicked(i, false);
      row.upload_ticked = false;  // the profile field keeps what it shows
    } else {
      SetDayTicked(i, true);
      row.upload_ticked = entry.upload != 0;
      row.profile_text = entry.profile;
      row.time_text = FormatScheduleTime(entry.hour, entry.minute);
    }
  }
}

void ScheduleEditor::SetDayTicked(size_t row, bool ticked) {
  rows_.at(row).day_ticked = ticked;
  // Unticking a day clears its time, so a re-ticked day starts with an empty time.
  if (!ticked) rows_[row].time_text.clear();
}

void ScheduleEditor::ClearAll() {
  for (auto& row : rows_) row = ScheduleRow{};
  working_days_.fill(blank_day_);
}

bool ScheduleEditor::RebuildWorkingDays() {
  working_days_.fill(blank_day_);
  for (size_t i = 0; i < rows_.size(); ++i) {
    const ScheduleRow& row = rows_[i];
    if (!row.day_ticked) continue;
    // Built aside and stored whole, so the row that fails stays blank like those after it.
    DayEntry entry = blank_day_;
    entry.day = kRowWeekdays[i];
    // Hour is characters 0-1 and minute 3-4, skipping the separator: " 9:05" gives 9 and 5.
    const std::string hour_text = Piece(row.time_text, 0, 2);
    const std::string minute_text = Piece(row.time_text, 3, 2);
    const auto hour = ParseTimeNumber(hour_text);
    if (!hour) {
      user_.Error(ConversionError(hour_text));
      // Returns before the settings are touched; rows before this one are already rebuilt in the
      // working copy.
      return false;
    }
    const auto minute = ParseTimeNumber(minute_text);
    if (!minute) {
      user_.Error(ConversionError(minute_text));
      return false;
    }
    entry.hour = static_cast<uint8_t>(*hour);
    entry.minute = static_cast<uint8_t>(*minute);
    entry.upload = row.upload_ticked ? 1 : 0;
    // Profile names longer than DayEntry::kMaxProfileLength are cut to that length.
    entry.profile = row.profile_text.substr(0, DayEntry::kMaxProfileLength);
    working_days_[i] = entry;
  }
  return true;
}

ScheduleEditor::ApplyOutcome ScheduleEditor::Apply() {
  if (!RebuildWorkingDays()) return ApplyOutcome::kStopped;
  settings_.ftp_host = host;
  settings_.ftp_user = user;
  settings_.ftp_password = password;  // FtpConfigured follows from these three
  // The form_show hook runs before the new days are stored, so it still sees the previous
  // settings.days.
  if (hooks_.form_show) hooks_.form_show();
  settings_.days = working_days_;
  // Stored whether or not "This Time Only" is ticked.
  try {
    if (hooks_.save_settings) hooks_.save_settings();
  } catch (const std::exception& error) {
    user_.Error(error.what());
    return ApplyOutcome::kStopped;
  }
  // These notices follow a successful save and do not stop the apply.
  if (settings_.target_path.empty()) user_.Inform(kNoTargetPathNotice);
  if (settings_.source_folders.empty()) user_.Inform(kNoSourceFoldersNotice);
  visible_ = false;
  return ApplyOutcome::kApplied;
}

}  // namespace tarnvel
