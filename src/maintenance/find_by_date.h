#pragma once
// Search By Date: selects the rows whose date lies before, after or between the dates of two
// pickers. A picker holds a full date-time, and its time of day (from the dialog's layout:
// 17:35:04 and 17:35:29) stays when the user picks another day, so it takes part in every
// comparison with a row's date, which is that day at midnight. A row whose "Date/Time" text
// is no date (generation 2 carries none) stops the search with a conversion error message;
// a generation-3 row with an empty cell (a date outside the packed range) is passed over.

#include <cstdint>
#include <optional>
#include <string>

#include "core/user_dialogs.h"
#include "maintenance/archive_maintenance.h"
#include "platform/dos_time.h"

namespace tarnvel {

enum class DateSearchMode { kNone = -1, kBefore = 0, kAfter = 1, kBetween = 2 };

// Reads "dd/mm/yyyy" (day, month, year order; one or two digits for day and month) as that
// day at midnight; nullopt when it is no real date.
std::optional<CivilTime> ParseRowDate(const std::string& text);

// Orders date-times: later is greater.
int64_t DateTimeOrder(const CivilTime& time);

class FindByDate {
 public:
  // The pickers' values as the dialog's layout stores them.
  static constexpr CivilTime kInitialFromDate{2007, 2, 8, 17, 35, 4};
  static constexpr CivilTime kInitialToDate{2007, 2, 8, 17, 35, 29};

  // Opening: the To picker and both labels hidden, no mode chosen.
  void Open();

  // Choosing a radio item.
  void RG1Click(DateSearchMode mode);
  DateSearchMode mode() const { return mode_; }
  bool to_date_shown() const { return to_date_shown_; }
  bool label1_shown() const { return label1_shown_; }
  bool label2_shown() const { return label2_shown_; }
  const std::string& Label1() const { return label1_; }
  static constexpr const char* kLabel2 = "and ...";

  // The user picks a day in a picker: the time of day stays. From never exceeds To: moving
  // To before From moves From back with it, moving From past To moves To along.
  void FromDateChange(int year, int month, int day);
  void ToDAteChange(int year, int month, int day);
  const CivilTime& FromDate() const { return from_; }
  const CivilTime& ToDAte() const { return to_; }

  // "Search": selects the rows; false when a row's date cannot be read (the message is
  // shown, the rows handled so far keep their selection and the dialog stays open).
  bool SearchBtnClick(ArchiveMaintenance& window, UserDialogs& user);

 private:
  CivilTime from_ = kInitialFromDate;
  CivilTime to_ = kInitialToDate;
  DateSearchMode mode_ = DateSearchMode::kNone;
  bool to_date_shown_ = false;
  bool label1_shown_ = false;
  bool label2_shown_ = false;
  std::string label1_;
};

}  // namespace tarnvel
