/*
 * Parses the date part of each row's "Date/Time" text and compares it with the pickers' values
 * through one ordering number, selecting the rows that match. RG1Click sets the mode and which
 * controls show. The two Change handlers keep From no later than To, and SearchBtnClick reads the
 * state they leave. Open resets visibility and mode but keeps the picked dates and label text.
 */
#include "maintenance/find_by_date.h"

#include <charconv>

namespace tarnvel {

namespace {

// Advances *at over at most max_digits decimal digits and returns nullopt, with *at unchanged,
// when none is there. Four digits cannot overflow an int, so from_chars needs no check.
std::optional<int> ReadNumber(const std::string& text, size_t* at, size_t max_digits) {
  const size_t start = *at;
  while (*at < text.size() && *at - start < max_digits && text[*at] >= '0' && text[*at] <= '9') {
    ++*at;
  }
  if (*at == start) return std::nullopt;
  int value = 0;
  std::from_chars(text.data() + start, text.data() + *at, value);
  return value;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // kDays is indexed by month - 1, so month must be 1 to 12; IsRealDay's && tests that range
  // before it calls here.
  return month == 2 && leap ? 29 : kDays[month - 1];
}

bool IsRealDay(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month);
}

}  // namespace

// The whole text must be used: "8/2/2007" gives 2007-02-08 00:00:00, while "31/02/2007" and
// "08/02/2007x" give nullopt.
std::optional<CivilTime> ParseRowDate(const std::string& text) {
  size_t at = 0;
  const auto day = ReadNumber(text, &at, 2);
  if (!day || at >= text.size() || text[at++] != '/') return std::nullopt;
  const auto month = ReadNumber(text, &at, 2);
  if (!month || at >= text.size() || text[at++] != '/') return std::nullopt;
  const auto year = ReadNumber(text, &at, 4);
  if (!year || at != text.size() || !IsRealDay(*year, *month, *day)) return std::nullopt;
  return CivilTime{*year, *month, *day, 0, 0, 0};
}

// Each base exceeds its field's largest value (13 for months, 32 for days), so a later date-time
// always gives a larger number.
int64_t DateTimeOrder(const CivilTime& time) {
  return ((((int64_t{time.year} * 13 + time.month) * 32 + time.day) * 24 + time.hour) * 60 +
          time.minute) * 60 + time.second;
}

void FindByDate::Open() {
  to_date_shown_ = false;
  label1_shown_ = false;
  label2_shown_ = false;
  mode_ = DateSearchMode::kNone;
}

void FindByDate::RG1Click(DateSearchMode mode) {
  mode_ = mode;
  switch (mode) {
    case DateSearchMode::kBefore:
    case DateSearchMode::kAfter:
      to_date_shown_ = false;
      label2_shown_ = false;
      label1_shown_ = true;
      label1_ = mode == DateSearchMode::kBefore ? "All dates before" : "All dates since";
      break;
    case DateSearchMode::kBetween:
      to_date_shown_ = true;
      label2_shown_ = true;
      label1_shown_ = true;
      label1_ = "All dates between";
      break;
    case DateSearchMode::kNone:
      break;
  }
}

void FindByDate::FromDateChange(int year, int month, int day) {
  from_.year = year;
  from_.month = month;
  from_.day = day;
  // Copies all of From, time of day included.
  if (DateTimeOrder(to_) < DateTimeOrder(from_)) to_ = from_;
}

void FindByDate::ToDAteChange(int year, int month, int day) {
  to_.year = year;
  to_.month = month;
  to_.day = day;
  if (DateTimeOrder(from_) > DateTimeOrder(to_)) from_ = to_;
}

bool FindByDate::SearchBtnClick(ArchiveMaintenance& window, UserDialogs& user) {
  CatalogueView& view = window.view();
  view.SelectNone();
  window.ListView1Click();
  if (mode_ != DateSearchMode::kNone) {
    const int64_t from = DateTimeOrder(from_);
    const int64_t to = DateTimeOrder(to_);
    const bool dates_stored = window.catalogue().generation() == Generation::k3;
    for (int32_t row = 0; row < view.RowCount(); ++row) {
      // Keeps the first ten characters: "08/02/2007 17:35" gives "08/02/2007", and a shorter cell
      // is taken whole.
      const std::string date_text = view.Cell(row, kColumnDateTime).substr(0, 10);
      const auto date = ParseRowDate(date_text);
      // This program stores a date the packed form cannot hold (before 1980, after 2107) as
      // -1, shown as an empty cell: such a row matches no date and is passed over.
      if (!date && dates_stored && date_text.empty()) continue;
      if (!date) {
        window.ListView1Click();
        user.Error("'" + date_text + "' is not a valid date");
        return false;
      }
      const int64_t day = DateTimeOrder(*date);
      // Before and After are strict and Between is inclusive, all against the picker's full
      // date-time. With From at 2007-02-08 17:35:04, a row of 8/2/2007 counts as before but not as
      // after, and it falls outside a Between that starts that day.
      const bool selected = mode_ == DateSearchMode::kBefore  ? day < from
                            : mode_ == DateSearchMode::kAfter ? day > from
                                                              : from <= day && to >= day;
      if (selected) view.SetSelected(row, true);
    }
  }
  window.ListView1Click();
  return true;
}

}  // namespace tarnvel
