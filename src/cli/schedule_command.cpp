// tarnvel-cli schedule show|set|clear: the weekly schedule, changed through the schedule
// editor's model and applied (and stored) as its Apply button does.

#include <cstdio>
#include <iostream>

#include "cli/command.h"
#include "config/schedule_editor.h"
#include "config/settings_store.h"
#include "platform/file_system.h"

namespace tarnvel::cli {

namespace {

size_t RowOfDay(const std::string& word) {
  std::string lower;
  // The input is lowered in full but each day name only in its first letter, so "MONDAY" and
  // "Monday" both match a name whose other letters are already lower case; the index found is the
  // row.
  for (char c : word) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  for (size_t row = 0; row < kRowDayNames.size(); ++row) {
    std::string name = kRowDayNames[row];
    name[0] = static_cast<char>(name[0] - 'A' + 'a');
    if (lower == name) return row;
  }
  throw UsageError("DAY must be monday, tuesday, wednesday, thursday, friday, saturday or sunday: " +
                   word);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text the editor's hh:mm field would hold: its mask takes an optional first hour digit
// (a blank when left out), a required one, the colon and two minute digits.
std::string MaskedTime(const std::string& time) {
  // Example: "9:30" becomes " 9:30" and "09:30" stays; "12:3" becomes " 12:3", whose third
  // character is not a colon, so it is refused.
  const std::string padded = time.size() == 4 ? " " + time : time;
  if (padded.size() != 5 || !(padded[0] == ' ' || IsDigit(padded[0])) || !IsDigit(padded[1]) ||
      padded[2] != ':' || !IsDigit(padded[3]) || !IsDigit(padded[4])) {
    throw UsageError("the time must be HH:MM or H:MM: " + time);
  }
  return padded;
}

void PrintSchedule(const Settings& settings) {
  for (size_t row = 0; row < settings.days.size(); ++row) {
    const DayEntry& entry = settings.days[row];
    char name[16];
    std::snprintf(name, sizeof name, "%-9s", kRowDayNames[row]);
    std::cout << name << "  ";
    // A row whose day is -1 has no time and prints a lone dash.
    if (entry.day == -1) {
      std::cout << "-\n";
      continue;
    }
    std::cout << FormatScheduleTime(entry.hour, entry.minute) << "  "
              << (entry.upload ? "upload" : "-");
    // The profile starts in the same column either way: "upload" plus two spaces and "-" plus
    // seven are both eight characters wide.
    if (!entry.profile.empty()) std::cout << (entry.upload ? "  " : "       ") << entry.profile;
    std::cout << "\n";
  }
  std::cout << std::flush;
}

int Run(Context& context, Arguments& arguments) {
  const bool upload = arguments.TakeFlag("--upload");
  const auto profile = arguments.TakeOption("--profile");
  const auto words = arguments.Positional();
  if (words.empty()) throw UsageError("show, set or clear expected");
  const std::string& action = words[0];
  // Options are taken before the action word, so they may stand anywhere, but only set accepts
  // them.
  if (action != "set" && (upload || profile)) {
    throw UsageError("--upload and --profile belong to set");
  }

  const SettingsStore store(context.program_folder);
  Settings settings;
  store.Load(settings);
  if (action == "show") {
    if (words.size() != 1) throw UsageError("show takes no arguments");
    PrintSchedule(settings);
    return kExitDone;
  }

  // The rows are edited in the editor's controls and take effect through Apply at the end, whose
  // saves go through the store.
  ScheduleEditor editor(settings, context.user, {[&] { store.Save(settings); }, {}});
  editor.Show();
  if (action == "set") {
    if (words.size() != 3) throw UsageError("set needs DAY and HH:MM");
    const size_t row = RowOfDay(words[1]);
    editor.SetDayTicked(row, true);
    ScheduleRow& controls = editor.rows()[row];
    controls.time_text = MaskedTime(words[2]);
    // Set always overwrites the upload box, so a set without --upload unticks it.
    controls.upload_ticked = upload;
    // Without --profile the row keeps the profile it has; "--profile ''" removes it.
    if (profile) controls.profile_text = profile->empty() ? "" : AbsolutePath(*profile);
  } else if (action == "clear") {
    if (words.size() != 2) throw UsageError("clear needs DAY or all");
    if (words[1] == "all") {
      editor.ClearAll();
    } else {
      const size_t row = RowOfDay(words[1]);
      editor.SetDayTicked(row, false);
      // Clearing one day unticks its upload box as well.
      editor.rows()[row].upload_ticked = false;
    }
  } else {
    throw UsageError("show, set or clear expected, got " + action);
  }
  // Any Apply outcome other than kApplied ends with status 1.
  return editor.Apply() == ScheduleEditor::ApplyOutcome::kApplied ? kExitDone : kExitFailures;
}

const RegisterCommand kRegistration({
    "schedule",
    "show | set DAY HH:MM [--upload] [--profile FILE] | clear (DAY | all)",
    "show or change the weekly schedule (DAY: monday..sunday), applied and stored as the "
    "schedule editor's Apply does",
    Run,
});

}  // namespace

}  // namespace tarnvel::cli
