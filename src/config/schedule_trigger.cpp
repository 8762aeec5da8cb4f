#include "config/schedule_trigger.h"

#include <exception>

#include "config/profile.h"

namespace tarnvel {

int DueScheduleRow(const std::array<DayEntry, 7>& days, std::time_t now) {
  std::tm local {};
  if (::localtime_r(&now, &local) == nullptr) return -1;
  for (size_t i = 0; i < days.size(); ++i) {
    const DayEntry& entry = days[i];
    // Day number -1 never equals a weekday; seconds play no part.
    if (entry.day == local.tm_wday && entry.hour == local.tm_hour &&
        entry.minute == local.tm_min) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

ScheduleTrigger::ScheduleTrigger(Settings& settings, UserDialogs& user, Environment& environment,
                                 Hooks hooks)
    : settings_(settings), user_(user), environment_(environment), hooks_(std::move(hooks)) {}

ScheduleTrigger::TickOutcome ScheduleTrigger::Tick() {
  if (run_countdown_ > 0) {
    --run_countdown_;
    return TickOutcome::kCountingDown;
  }
  // Ticks keep arriving while a run pumps messages; a run is never started inside another.
  if (hooks_.run_or_upload_going && hooks_.run_or_upload_going()) return TickOutcome::kBusy;
  const int row = DueScheduleRow(settings_.days, environment_.Now());
  if (row < 0) return TickOutcome::kNothingDue;
  // Copied: the profile and the run may change the settings the row lives in.
  const DayEntry entry = settings_.days[static_cast<size_t>(row)];
  last_fired_row_ = row;
  if (hooks_.bring_window_back) hooks_.bring_window_back();
  run_countdown_ = kTicksSkippedAfterFiring;
  if (hooks_.set_upload_after_backup) hooks_.set_upload_after_backup(entry.upload != 0);
  if (!entry.profile.empty()) ApplyDayProfile(entry.profile);
  if (hooks_.start_backup) hooks_.start_backup();
  return TickOutcome::kFired;
}

void ScheduleTrigger::ApplyDayProfile(const std::string& path) {
  try {
    ApplyProfile(settings_, path);
  } catch (const std::exception&) {
    // The message names the profile; the steps done before the failure keep their effect.
    user_.Warn("Unable to open profile file " + path + ".");
  }
}

}  // namespace tarnvel
