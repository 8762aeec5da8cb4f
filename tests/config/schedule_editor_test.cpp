// The schedule editor's model: ShowRows, Apply (times, notices, FTP fields, conversion errors),
// Clear All and Done.

#include <gtest/gtest.h>

#include "config/schedule_editor.h"
#include "config/schedule_trigger.h"
#include "config/settings_store.h"
#include "support/fake_environment.h"
#include "support/scripted_user.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::FakeEnvironment;
using testing::ScriptedUser;
using testing::TestFolder;

// Editor rows run Monday first, but stored day values differ (Monday 1, Sunday 0), and
// kRowWeekdays maps one to the other.
constexpr size_t kMonday = 0, kTuesday = 1, kWednesday = 2, kSunday = 6;

// An editor over settings that have a target and sources, counting saves and FormShow calls.
struct EditorFixture {
  EditorFixture() {
    settings.target_path = "/target";
    settings.source_folders = {"/source"};
    settings.ftp_host = "host";
    settings.ftp_user = "user";
    settings.ftp_password = "secret";
  }
  // The editor is built lazily, so a test can change settings before the first Show. Its hooks
  // count saves and FormShow calls, and Show runs once on creation to fill the rows.
  ScheduleEditor& Editor() {
    if (!editor) {
      editor = std::make_unique<ScheduleEditor>(
          settings, user,
          ScheduleEditor::Hooks{[this] { ++saves; }, [this] { ++form_shows; }});
      editor->Show();
    }
    return *editor;
  }
  // The row's controls are set after the day is ticked, so the values given here are the ones
  // Apply reads.
  void Tick(size_t row, const std::string& time, bool upload = false, std::string profile = "") {
    Editor().SetDayTicked(row, true);
    editor->rows()[row].time_text = time;
    editor->rows()[row].upload_ticked = upload;
    editor->rows()[row].profile_text = std::move(profile);
  }

  Settings settings;
  ScriptedUser user;
  int saves = 0;
  int form_shows = 0;
  std::unique_ptr<ScheduleEditor> editor;
};

// Sunday is row 6 but stores day 0. With target and sources present, Apply leaves the other six
// rows blank, saves once, runs FormShow once, hides the editor and shows no message.
TEST(ScheduleEditor, SundayAt2359WithUploadIsTheSeventhEntry) {
  EditorFixture f;
  f.Tick(kSunday, "23:59", true);
  EXPECT_EQ(f.Editor().Apply(), ScheduleEditor::ApplyOutcome::kApplied);
  const DayEntry& sunday = f.settings.days[kSunday];
  EXPECT_EQ(sunday.day, 0);
  EXPECT_EQ(sunday.hour, 23);
  EXPECT_EQ(sunday.minute, 59);
  EXPECT_EQ(sunday.upload, 1);
  EXPECT_EQ(sunday.profile, "");
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(f.settings.days[i], DayEntry::Blank()) << i;
  EXPECT_EQ(f.saves, 1);
  EXPECT_EQ(f.form_shows, 1);
  EXPECT_FALSE(f.editor->visible());
  EXPECT_TRUE(f.user.messages.empty());
}

// Row r at "10:0r" stores minute r, proving that each row fills its own entry and takes its day
// from kRowWeekdays.
TEST(ScheduleEditor, EveryRowStoresItsOwnWeekday) {
  EditorFixture f;
  for (size_t row = 0; row < 7; ++row) f.Tick(row, "10:0" + std::to_string(row));
  f.Editor().Apply();
  for (size_t row = 0; row < 7; ++row) {
    EXPECT_EQ(f.settings.days[row].day, kRowWeekdays[row]);
    EXPECT_EQ(f.settings.days[row].minute, row);
  }
  EXPECT_EQ(f.settings.days[kMonday].day, 1);
  EXPECT_EQ(f.settings.days[kSunday].day, 0);
}

// Apply stores a blank entry for an unticked row even when its time, upload and profile controls
// still hold values.
TEST(ScheduleEditor, AnUntickedRowIsStoredBlankWhateverItShows) {
  EditorFixture f;
  f.Tick(kMonday, "10:00", true, "/p/x.tvp");
  f.Editor().SetDayTicked(kMonday, false);
  f.editor->rows()[kMonday].time_text = "10:00";  // whatever the controls still hold
  f.Editor().Apply();
  EXPECT_EQ(f.settings.days[kMonday], DayEntry::Blank());
}

// The hour comes from characters one and two and the minute from four and five, with no range
// check. " 7:05" gives 7 because the leading space is accepted, and "25:70" is stored as 25 and
// 70.
TEST(ScheduleEditor, TimesAreTakenFromCharactersOneTwoAndFourFive) {
  struct Case {
    const char* text;
    int hour;
    int minute;
  };
  const Case cases[] = {{"07:05", 7, 5}, {" 7:05", 7, 5}, {"25:70", 25, 70}, {"00:00", 0, 0}};
  for (const auto& c : cases) {
    EditorFixture f;
    f.Tick(kTuesday, c.text);
    ASSERT_EQ(f.Editor().Apply(), ScheduleEditor::ApplyOutcome::kApplied) << c.text;
    EXPECT_EQ(f.settings.days[kTuesday].hour, c.hour) << c.text;
    EXPECT_EQ(f.settings.days[kTuesday].minute, c.minute) << c.text;
  }
}

// An out-of-range time is stored, but DueScheduleRow returns -1 for every minute of a whole week
// starting on a Monday.
TEST(ScheduleEditor, ATimeOf2570NeverFires) {
  EditorFixture f;
  f.Tick(kWednesday, "25:70");
  f.Editor().Apply();
  const std::time_t monday = FakeEnvironment::LocalTime(2026, 12, 7, 0, 0);
  for (int minute = 0; minute < 7 * 24 * 60; ++minute) {
    ASSERT_EQ(DueScheduleRow(f.settings.days, monday + minute * 60), -1) << minute;
  }
}

// Show rebuilds the rows from the applied entries, not from the controls. So " 7:05" reappears
// zero-padded as "07:05", "garbage" is replaced, and unscheduled rows come back unticked with an
// empty time.
TEST(ScheduleEditor, ReopeningShowsTheAppliedRowsZeroPadded) {
  EditorFixture f;
  f.Tick(kMonday, " 7:05", true, "/p/m.tvp");
  f.Tick(kSunday, "23:30");
  f.Editor().Apply();
  f.editor->rows()[kMonday].time_text = "garbage";  // controls changed after closing
  f.editor->Show();
  const auto& rows = f.editor->rows();
  EXPECT_TRUE(rows[kMonday].day_ticked);
  EXPECT_EQ(rows[kMonday].time_text, "07:05");
  EXPECT_TRUE(rows[kMonday].upload_ticked);
  EXPECT_EQ(rows[kMonday].profile_text, "/p/m.tvp");
  EXPECT_EQ(rows[kSunday].time_text, "23:30");
  EXPECT_FALSE(rows[kSunday].upload_ticked);
  for (size_t row = 1; row < 6; ++row) {
    EXPECT_FALSE(rows[row].day_ticked);
    EXPECT_EQ(rows[row].time_text, "");
  }
}

// Showing an unscheduled row clears its upload box but keeps any profile text typed into it.
TEST(ScheduleEditor, ShowingAnUnscheduledRowLeavesItsProfileFieldAlone) {
  EditorFixture f;
  f.Editor().rows()[kTuesday].profile_text = "/typed/but/unticked.tvp";
  f.editor->rows()[kTuesday].upload_ticked = true;
  f.editor->Show();
  EXPECT_EQ(f.editor->rows()[kTuesday].profile_text, "/typed/but/unticked.tvp");
  EXPECT_FALSE(f.editor->rows()[kTuesday].upload_ticked);
}

// ClearAll empties the working copy but not the FTP host field. Done then closes without saving,
// so settings.days and the firing schedule stay as applied, while the next Show displays blank
// rows from the cleared working copy.
TEST(ScheduleEditor, ClearAllThenDoneEmptiesTheEditorButNotTheActiveSchedule) {
  EditorFixture f;
  f.Tick(kWednesday, "10:15", true, "/p.tvp");
  f.Editor().Apply();
  const auto active = f.settings.days;
  f.editor->Show();
  f.editor->host = "typed host";
  f.editor->ClearAll();
  EXPECT_EQ(f.editor->host, "typed host");
  f.editor->Done();
  EXPECT_FALSE(f.editor->visible());
  EXPECT_EQ(f.saves, 1);
  EXPECT_EQ(f.settings.days, active);
  for (const auto& day : f.editor->working_days()) EXPECT_EQ(day, DayEntry::Blank());

  f.editor->Show();
  for (const auto& row : f.editor->rows()) {
    EXPECT_FALSE(row.day_ticked);
    EXPECT_EQ(row.time_text, "");
    EXPECT_FALSE(row.upload_ticked);
    EXPECT_EQ(row.profile_text, "");
  }
  // The old schedule still fires.
  EXPECT_EQ(DueScheduleRow(f.settings.days, FakeEnvironment::LocalTime(2026, 12, 9, 10, 15)),
            static_cast<int>(kWednesday));
}

// Apply copies host, user and password into settings, and FtpConfigured holds only when all three
// are non-empty. configured_at_form_show starts at the opposite value, so the final check proves
// the hook ran and saw the new fields.
TEST(ScheduleEditor, ApplyTakesTheFtpFieldsAndRecomputesFtpConfigured) {
  struct Case {
    const char* host;
    const char* user;
    const char* password;
    bool configured;
  };
  const Case cases[] = {{"h", "u", "p", true},
                        {"", "u", "p", false},
                        {"h", "", "p", false},
                        {"h", "u", "", false}};
  for (const auto& c : cases) {
    Settings settings;
    ScriptedUser user;
    bool configured_at_form_show = !c.configured;
    ScheduleEditor editor(settings, user,
                          {{}, [&] { configured_at_form_show = settings.FtpConfigured(); }});
    editor.Show();
    editor.host = c.host;
    editor.user = c.user;
    editor.password = c.password;
    editor.Apply();
    EXPECT_EQ(settings.ftp_host, c.host);
    EXPECT_EQ(settings.ftp_user, c.user);
    EXPECT_EQ(settings.ftp_password, c.password);
    EXPECT_EQ(settings.FtpConfigured(), c.configured);
    // FormShow runs after the fields are taken, so the FTP controls follow the new state.
    EXPECT_EQ(configured_at_form_show, c.configured);
  }
}

// The saved file is read back through a separate Load, showing the entry is stored even though
// target and sources are missing. The two notices arrive as information messages in that order.
TEST(ScheduleEditor, MissingTargetAndSourcesAreNoticesAfterStoring) {
  TestFolder folder;
  const SettingsStore store(folder.path());
  Settings settings;
  ScriptedUser user;
  ScheduleEditor editor(settings, user, {[&] { store.Save(settings); }, {}});
  editor.Show();
  editor.SetDayTicked(kMonday, true);
  editor.rows()[kMonday].time_text = "06:30";
  EXPECT_EQ(editor.Apply(), ScheduleEditor::ApplyOutcome::kApplied);
  EXPECT_EQ(user.Texts(),
            (std::vector<std::string>{"No Target Path set", "No Source Folders selected"}));
  EXPECT_EQ(user.messages[0].kind, MessageKind::kInformation);
  Settings stored;
  store.Load(stored);
  EXPECT_EQ(stored.days[kMonday].day, 1);
  EXPECT_EQ(stored.days[kMonday].hour, 6);
  EXPECT_EQ(stored.days[kMonday].minute, 30);
}

// Profile text over 255 characters is cut to 255 when stored, matching the record's length byte.
TEST(ScheduleEditor, AProfilePathLongerThan255IsCut) {
  EditorFixture f;
  f.Tick(kMonday, "01:00", false, std::string(300, 'x'));
  f.Editor().Apply();
  EXPECT_EQ(f.settings.days[kMonday].profile, std::string(255, 'x'));
}

// The error quotes the part that failed to convert: characters one and two, characters four and
// five, or empty when the text is too short, as with "10". Apply stops at Tuesday: Monday is
// already in the working copy, Tuesday and Wednesday stay blank, and nothing reaches settings.
// There is no save and no FormShow, and the editor stays visible.
TEST(ScheduleEditor, ATimeThatIsNoNumberStopsApplyAtItsRow) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"", "'' is not a valid integer value"},
      {"  :  ", "'  ' is not a valid integer value"},
      {"1a:00", "'1a' is not a valid integer value"},
      {"10:x5", "'x5' is not a valid integer value"},
      {"10", "'' is not a valid integer value"},
  };
  for (const auto& c : cases) {
    EditorFixture f;
    const Settings before = f.settings;
    f.Tick(kMonday, "08:00", true);
    f.Tick(kTuesday, c.text);
    f.Tick(kWednesday, "09:00");
    f.Editor().host = "changed";
    EXPECT_EQ(f.editor->Apply(), ScheduleEditor::ApplyOutcome::kStopped) << c.text;
    ASSERT_EQ(f.user.messages.size(), 1u) << c.text;
    EXPECT_EQ(f.user.messages[0], (testing::RecordedMessage{MessageKind::kError, c.message}));
    const auto& working = f.editor->working_days();
    EXPECT_EQ(working[kMonday].day, 1);
    EXPECT_EQ(working[kMonday].hour, 8);
    EXPECT_EQ(working[kTuesday], DayEntry::Blank());
    EXPECT_EQ(working[kWednesday], DayEntry::Blank());
    EXPECT_EQ(f.settings.days, before.days);
    EXPECT_EQ(f.settings.ftp_host, "host");
    EXPECT_EQ(f.saves, 0);
    EXPECT_EQ(f.form_shows, 0);
    EXPECT_TRUE(f.editor->visible());
  }
}

// An exception from the save hook is shown with its message as the text, Apply reports kStopped
// and the editor stays visible. Target and sources are set so no notices mix in.
TEST(ScheduleEditor, AFailedSaveIsShownAndKeepsTheEditorOpen) {
  Settings settings;
  settings.target_path = "/t";
  settings.source_folders = {"/s"};
  ScriptedUser user;
  ScheduleEditor editor(settings, user,
                        {[] { throw std::runtime_error("Cannot create file \"x\". Disk full"); }, {}});
  editor.Show();
  EXPECT_EQ(editor.Apply(), ScheduleEditor::ApplyOutcome::kStopped);
  EXPECT_EQ(user.Texts(), (std::vector<std::string>{"Cannot create file \"x\". Disk full"}));
  EXPECT_TRUE(editor.visible());
}

}  // namespace
}  // namespace tarnvel
