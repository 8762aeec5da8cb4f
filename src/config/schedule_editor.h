#pragma once
// The schedule editor's model (the "Schedule" window): seven rows, Monday first, each a day
// tick box, an hh:mm time text, an upload tick box and a profile path, plus the FTP host, user
// and password. It edits a working copy of the schedule (WorkingDays) taken when the editor is
// created; Apply rebuilds the copy from the rows, takes the FTP fields, makes the copy the
// active schedule and stores the settings; Clear All empties rows and copy; Done closes.
//
// Errors: a ticked row whose time is not a number stops Apply at that row with the number
// conversion message; a failed save is shown with its own message. Both go to the user as
// errors and leave the editor open.

#include <array>
#include <functional>
#include <string>

#include "config/settings.h"
#include "core/user_dialogs.h"

namespace tarnvel {

// The editor's rows in table order and the weekday number each stores (0 = Sunday).
inline constexpr std::array<int32_t, 7> kRowWeekdays = {1, 2, 3, 4, 5, 6, 0};
inline constexpr std::array<const char*, 7> kRowDayNames = {
    "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

inline constexpr const char* kNoTargetPathNotice = "No Target Path set";
inline constexpr const char* kNoSourceFoldersNotice = "No Source Folders selected";

// What one row's controls hold.
struct ScheduleRow {
  bool day_ticked = false;  // CB1..CB7; the time field is enabled exactly while ticked
  std::string time_text;    // ME1..ME7, as the hh:mm masked edit holds it (" 7:05", "23:30")
  bool upload_ticked = false;  // FTPBox1..FTPBox7
  std::string profile_text;    // Edit1..Edit7
};

// The time text as the editor shows an hour and minute: two digits each, "07:05".
std::string FormatScheduleTime(int hour, int minute);

class ScheduleEditor {
 public:
  struct Hooks {
    // SettingsStore::Save of the main window's settings.
    std::function<void()> save_settings;
    // The main window's show handling (FTP controls follow FtpConfigured, start archive).
    std::function<void()> form_show;
  };

  enum class ApplyOutcome {
    kApplied,  // the schedule is active and stored; the editor has closed
    kStopped,  // an error was shown; the editor stays open
  };

  // Creation: copies the active schedule into WorkingDays.
  ScheduleEditor(Settings& settings, UserDialogs& user, Hooks hooks);

  // Every showing: the FTP fields from the settings, then ShowRows.
  void Show();
  void ShowRows();
  // A day tick box clicked: unticking clears the row's time text (its field is disabled).
  void SetDayTicked(size_t row, bool ticked);

  // ClearBtn: rows and WorkingDays emptied; the active schedule and FTP fields untouched.
  void ClearAll();
  // ApplyBtn.
  ApplyOutcome Apply();
  // The active schedule changed outside the editor (stored by another process): the working
  // copy starts again from it.
  void TakeActiveSchedule() { working_days_ = settings_.days; }
  // CloseSchedBtn: closes without applying.
  void Done() { visible_ = false; }

  std::array<ScheduleRow, 7>& rows() { return rows_; }
  std::string host;      // Host
  std::string user;      // FTPUsername
  std::string password;  // FTPPassword

  const std::array<DayEntry, 7>& working_days() const { return working_days_; }
  const DayEntry& blank_day() const { return blank_day_; }
  bool visible() const { return visible_; }

 private:
  // Rebuilds WorkingDays from the rows; false after showing the conversion error.
  bool RebuildWorkingDays();

  Settings& settings_;
  UserDialogs& user_;
  Hooks hooks_;
  std::array<DayEntry, 7> working_days_;
  DayEntry blank_day_ = DayEntry::Blank();
  std::array<ScheduleRow, 7> rows_;
  bool visible_ = false;
};

}  // namespace tarnvel
