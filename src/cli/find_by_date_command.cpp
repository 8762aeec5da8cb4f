// tarnvel-cli find-by-date ARCHIVE (--before D | --after D | --between D1 D2): the ids that
// Search By Date selects. D is dd/mm/yyyy, set in the dialog's pickers as a user picks a day,
// so the comparisons carry the pickers' time of day as the dialog's do.

#include "cli/search_session.h"
#include "maintenance/find_by_date.h"

namespace tarnvel::cli {

namespace {

CivilTime Day(const std::string& text) {
  const auto day = ParseRowDate(text);
  if (!day) throw UsageError("a date must be dd/mm/yyyy: " + text);
  return *day;
}

int FindByDateCommand(Context& context, Arguments& arguments) {
  const auto before = arguments.TakeOption("--before");
  const auto after = arguments.TakeOption("--after");
  const auto between = arguments.TakePair("--between");
  if (int{before.has_value()} + int{after.has_value()} + int{between.has_value()} != 1) {
    throw UsageError("give one of --before D, --after D or --between D1 D2");
  }
  SearchSession session(context, arguments);
  const auto words = arguments.Positional(1);

  FindByDate dialog;
  dialog.Open();
  if (before || after) {
    const CivilTime day = Day(before ? *before : *after);
    dialog.RG1Click(before ? DateSearchMode::kBefore : DateSearchMode::kAfter);
    dialog.FromDateChange(day.year, day.month, day.day);
  } else {
    const CivilTime from = Day(between->first);
    const CivilTime to = Day(between->second);
    dialog.RG1Click(DateSearchMode::kBetween);
    dialog.FromDateChange(from.year, from.month, from.day);
    dialog.ToDAteChange(to.year, to.month, to.day);
  }
  if (!session.Open(words[0])) return kExitFailures;
  if (!dialog.SearchBtnClick(session.window(), session.user())) return kExitFailures;
  CatalogueView& view = session.window().view();
  std::vector<int32_t> ids;
  for (int32_t row = 0; row < view.RowCount(); ++row) {
    if (view.IsSelected(row)) ids.push_back(view.EntryAt(row));
  }
  PrintIds(ids);
  return kExitDone;
}

const RegisterCommand kFindByDate(
    {"find-by-date", "ARCHIVE (--before D | --after D | --between D1 D2) [--pin N]",
     "ids of the rows Search By Date selects (D as dd/mm/yyyy)", FindByDateCommand});

}  // namespace

}  // namespace tarnvel::cli
