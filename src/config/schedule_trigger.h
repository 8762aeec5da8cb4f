#pragma once
// The scheduled run trigger: the main window's 30-second timer calls Tick, which compares the
// local time (through Environment, so tests set the clock) with the weekly schedule. The first
// row, Monday's first, whose weekday, hour and minute match fires: the window comes back, the
// next two ticks are skipped (RunCountdown) so one minute fires once, the row's upload flag
// becomes UploadAfterBackup, the row's profile is applied, and the backup run starts as Backup
// Now starts it.
//
// A row that comes due while a backup run or an upload is going is not started inside it: that
// tick is skipped. A profile that cannot be applied is reported ("Unable to open profile file
// ...") and the run goes ahead with the settings as they then stand.

#include <ctime>
#include <functional>
#include <string>

#include "config/settings.h"
#include "core/user_dialogs.h"
#include "platform/environment.h"

namespace tarnvel {

inline constexpr int kScheduleTickMilliseconds = 30000;
inline constexpr int32_t kTicksSkippedAfterFiring = 2;

// The first row, in table order, due at local time now; -1 when none is.
int DueScheduleRow(const std::array<DayEntry, 7>& days, std::time_t now);

class ScheduleTrigger {
 public:
  struct Hooks {
    // Shows the main window and removes the notification icon, as the icon's double-click does.
    std::function<void()> bring_window_back;
    // True while a backup run or an upload is going.
    std::function<bool()> run_or_upload_going;
    // UploadAfterBackup, read at the end of every backup run.
    std::function<void(bool)> set_upload_after_backup;
    // The backup run, started exactly as the Backup Now button starts it.
    std::function<void()> start_backup;
  };

  enum class TickOutcome {
    kCountingDown,  // one of the ticks after a firing
    kBusy,          // a run or an upload is going: nothing checked
    kNothingDue,
    kFired,
  };

  ScheduleTrigger(Settings& settings, UserDialogs& user, Environment& environment, Hooks hooks);

  // Timer1's tick.
  TickOutcome Tick();

  int32_t run_countdown() const { return run_countdown_; }
  // The row the last firing came from, or -1.
  int last_fired_row() const { return last_fired_row_; }

 private:
  void ApplyDayProfile(const std::string& path);

  Settings& settings_;
  UserDialogs& user_;
  Environment& environment_;
  Hooks hooks_;
  int32_t run_countdown_ = 0;
  int last_fired_row_ = -1;
};

}  // namespace tarnvel
