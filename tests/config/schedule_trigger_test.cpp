// The scheduled run trigger with a set clock: when a row fires, the countdown, profiles, the
// upload flag, no nesting, and runs through a real BackupJob.

#include <gtest/gtest.h>

#include "backup/backup_job.h"
#include "backup/backup_runner.h"
#include "config/schedule_trigger.h"
#include "config/settings_store.h"
#include "platform/file_system.h"
#include "support/fake_environment.h"
#include "support/scripted_user.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::FakeEnvironment;
using testing::ScriptedUser;
using testing::TestFolder;

// The constants are slot indexes into settings.days. A row's own day field decides the weekday it
// fires on, not its slot: Row(3, ...) fires on the Wednesday date even from the Monday slot (see
// the countdown test), and -1 never fires.
constexpr size_t kMonday = 0, kWednesday = 2;

// 2026-12-07 is a Monday.
std::time_t At(int day_of_december, int hour, int minute, int second = 0) {
  // This is a local wall-clock time in the fake clock's fixed month. Date 9 is the Wednesday used
  // throughout, and dates 9 - 7 or 9 + 7 fall on the same weekday.
  return FakeEnvironment::LocalTime(2026, 12, day_of_december, hour, minute, second);
}
constexpr int kWednesdayDate = 9;

// Hour and minute are narrowed to uint8_t, and upload is stored as 1 or 0, matching the byte
// fields of DayEntry.
DayEntry Row(int32_t day, int hour, int minute, bool upload = false, std::string profile = "") {
  DayEntry entry;
  entry.day = day;
  entry.hour = static_cast<uint8_t>(hour);
  entry.minute = static_cast<uint8_t>(minute);
  entry.upload = upload ? 1 : 0;
  entry.profile = std::move(profile);
  return entry;
}

// A trigger whose backup run is a recording seam.
struct TriggerFixture {
  // Every hook records into events or a field, so a test can check which hooks ran and in what
  // order. "window" before "run" shows that the window is brought back before the backup starts.
  // settings_at_run snapshots the settings at the moment the run begins, after any profile has
  // been applied.
  TriggerFixture() {
    settings.target_path = "/old/target";
    settings.ftp_folder = "/old/ftp";
    settings.source_folders = {"/old/source"};
    hooks.bring_window_back = [this] { events.push_back("window"); };
    hooks.run_or_upload_going = [this] { return going; };
    hooks.set_upload_after_backup = [this](bool upload) { upload_after_backup = upload; };
    hooks.start_backup = [this] {
      events.push_back("run");
      settings_at_run = settings;
    };
  }
  ScheduleTrigger& Trigger() {
    // The trigger is built on first use, not in the constructor. This lets a test replace a hook,
    // as the missing-profile test does, before the trigger is handed the hooks.
    if (!trigger) trigger = std::make_unique<ScheduleTrigger>(settings, user, clock, hooks);
    return *trigger;
  }
  ScheduleTrigger::TickOutcome TickAt(std::time_t now) {
    // The fake clock is set first, so the single Tick reads exactly this time.
    clock.now = now;
    return Trigger().Tick();
  }

  Settings settings;
  ScriptedUser user;
  FakeEnvironment clock;
  ScheduleTrigger::Hooks hooks;
  std::unique_ptr<ScheduleTrigger> trigger;
  std::vector<std::string> events;
  // This value answers run_or_upload_going; while it is true, a due row yields kBusy.
  bool going = false;
  // nullopt means set_upload_after_backup was never called, which the busy test relies on.
  std::optional<bool> upload_after_backup;
  Settings settings_at_run;
};

TEST(ScheduleTrigger, AWednesday1015RowFiresOnlyInThatMinute) {
  struct Case {
    int date;
    int hour;
    int minute;
    int second;
    bool fires;
  };
  // The row fires for every second of 10:15, from :00 to :59. It does not fire in the neighbouring
  // minutes or at 22:15, which rules out 12-hour matching. It does not fire on the days either
  // side, but does fire on the same weekday a week later.
  const Case cases[] = {
      {kWednesdayDate, 10, 15, 0, true},   {kWednesdayDate, 10, 15, 59, true},
      {kWednesdayDate, 10, 14, 59, false}, {kWednesdayDate, 10, 16, 0, false},
      {kWednesdayDate, 22, 15, 0, false},  {kWednesdayDate - 1, 10, 15, 0, false},
      {kWednesdayDate + 1, 10, 15, 0, false}, {kWednesdayDate + 7, 10, 15, 30, true},
  };
  for (const auto& c : cases) {
    TriggerFixture f;
    f.settings.days[kWednesday] = Row(3, 10, 15);
    const auto outcome = f.TickAt(At(c.date, c.hour, c.minute, c.second));
    EXPECT_EQ(outcome == ScheduleTrigger::TickOutcome::kFired, c.fires)
        << c.date << " " << c.hour << ":" << c.minute << ":" << c.second;
    // Each firing calls exactly two hooks, window then run, so a miss must leave no events at all.
    EXPECT_EQ(f.events.size(), c.fires ? 2u : 0u);
  }
}

// Ticks are 30 s apart here. Firing at 10:15:10 sets the countdown to 2. The ticks at 10:15:40 and
// 10:16:10 only count down without reading the clock, even though the Monday-slot row is due at
// 10:16. The tick at 10:16:40 reads the clock again and fires that row. This skipping stops the
// same minute from firing twice.
TEST(ScheduleTrigger, OneMinuteFiresOnceAndTheCountdownSkipsTwoTicks) {
  TriggerFixture f;
  f.settings.days[kWednesday] = Row(3, 10, 15);
  f.settings.days[kMonday] = Row(3, 10, 16);  // another row due in the next minute
  using Outcome = ScheduleTrigger::TickOutcome;
  EXPECT_EQ(f.TickAt(At(kWednesdayDate, 10, 15, 10)), Outcome::kFired);
  EXPECT_EQ(f.Trigger().run_countdown(), 2);
  EXPECT_EQ(f.TickAt(At(kWednesdayDate, 10, 15, 40)), Outcome::kCountingDown);
  EXPECT_EQ(f.TickAt(At(kWednesdayDate, 10, 16, 10)), Outcome::kCountingDown);
  EXPECT_EQ(f.Trigger().run_countdown(), 0);
  // 90 s after the firing the clock is looked at again.
  EXPECT_EQ(f.TickAt(At(kWednesdayDate, 10, 16, 40)), Outcome::kFired);
  // last_fired_row reports the slot index, not the row's day value.
  EXPECT_EQ(f.Trigger().last_fired_row(), static_cast<int>(kMonday));
  EXPECT_EQ(f.events, (std::vector<std::string>{"window", "run", "window", "run"}));
}

// Both slots match the same minute. The Monday slot is checked first and wins, so its upload flag
// (false) is applied and Wednesday's true is ignored.
TEST(ScheduleTrigger, TheFirstMatchingRowMondayFirstFires) {
  TriggerFixture f;
  f.settings.days[kWednesday] = Row(3, 10, 15, true);
  f.settings.days[kMonday] = Row(3, 10, 15, false);  // a foreign file may hold this
  EXPECT_EQ(f.TickAt(At(kWednesdayDate, 10, 15)), ScheduleTrigger::TickOutcome::kFired);
  EXPECT_EQ(f.Trigger().last_fired_row(), static_cast<int>(kMonday));
  EXPECT_EQ(f.upload_after_backup, false);
}

TEST(ScheduleTrigger, ARowWithDayMinusOneNeverFires) {
  TriggerFixture f;
  // Filling all seven slots with -1 and ticking dates 7 to 13 covers every weekday at the matching
  // time.
  for (auto& day : f.settings.days) day = Row(-1, 10, 15, true);
  for (int date = 7; date < 14; ++date) {
    EXPECT_EQ(f.TickAt(At(date, 10, 15)), ScheduleTrigger::TickOutcome::kNothingDue) << date;
  }
  EXPECT_TRUE(f.events.empty());
}

TEST(ScheduleTrigger, TheUploadFlagOfTheFiredRowBecomesUploadAfterBackup) {
  for (const bool upload : {true, false}) {
    TriggerFixture f;
    f.settings.days[kWednesday] = Row(3, 10, 15, upload);
    // Presetting the opposite value proves the hook writes the row's flag rather than leaving the
    // old value in place.
    f.upload_after_backup = !upload;
    f.TickAt(At(kWednesdayDate, 10, 15));
    EXPECT_EQ(f.upload_after_backup, upload);
  }
}

TEST(ScheduleTrigger, AMissingProfileIsReportedAndTheRunGoesOnUnchanged) {
  TestFolder folder;
  TriggerFixture f;
  const std::string profile = folder / "missing.tvp";
  f.settings.days[kWednesday] = Row(3, 10, 15, false, profile);
  f.hooks.start_backup = [&] {
    // Counting messages inside the run hook shows that the missing-profile report reaches the user
    // before the backup starts.
    f.events.push_back("run after " + std::to_string(f.user.messages.size()) + " message(s)");
    f.settings_at_run = f.settings;
  };
  EXPECT_EQ(f.TickAt(At(kWednesdayDate, 10, 15)), ScheduleTrigger::TickOutcome::kFired);
  EXPECT_EQ(f.user.Texts(), (std::vector<std::string>{"Unable to open profile file " + profile + "."}));
  EXPECT_EQ(f.events, (std::vector<std::string>{"window", "run after 1 message(s)"}));
  // After a failed profile open, the run still uses the settings exactly as they were.
  EXPECT_EQ(f.settings_at_run.target_path, "/old/target");
  EXPECT_EQ(f.settings_at_run.source_folders, (std::vector<std::string>{"/old/source"}));
}

// A profile holding only a target line is still reported as unopenable. Even so, the target is
// already replaced, the sources are emptied and the FTP folder is kept. The lines that were read
// before the failure stay applied.
TEST(ScheduleTrigger, AOneLineProfileHasEmptiedTheSourcesAndSetTheTarget) {
  TestFolder folder;
  const std::string profile = folder.Write("one.tvp", "/new/target\r\n");
  TriggerFixture f;
  f.settings.days[kWednesday] = Row(3, 10, 15, false, profile);
  f.TickAt(At(kWednesdayDate, 10, 15));
  EXPECT_EQ(f.user.Texts(), (std::vector<std::string>{"Unable to open profile file " + profile + "."}));
  EXPECT_EQ(f.settings_at_run.target_path, "/new/target");
  EXPECT_EQ(f.settings_at_run.ftp_folder, "/old/ftp");
  EXPECT_TRUE(f.settings_at_run.source_folders.empty());
}

TEST(ScheduleTrigger, ADueRowWhileARunOrUploadIsGoingIsSkipped) {
  TriggerFixture f;
  f.settings.days[kWednesday] = Row(3, 10, 15, true);
  f.going = true;
  // While a run or upload is going, no hook is called, the upload flag is untouched, and the
  // countdown stays 0.
  EXPECT_EQ(f.TickAt(At(kWednesdayDate, 10, 15)), ScheduleTrigger::TickOutcome::kBusy);
  EXPECT_TRUE(f.events.empty());
  EXPECT_FALSE(f.upload_after_backup.has_value());
  EXPECT_EQ(f.Trigger().run_countdown(), 0);
  // Because no countdown was started, a tick later in the same minute still matches and fires.
  f.going = false;  // the run ended within the minute: the next tick still finds the row
  EXPECT_EQ(f.TickAt(At(kWednesdayDate, 10, 15, 30)), ScheduleTrigger::TickOutcome::kFired);
}

// Runs through the program's real backup run.
struct RealRunFixture {
  // Members are constructed in declaration order, so program already exists when store is
  // initialised with its path. In the body, job is built before runner, and runner before trigger,
  // because each one takes the previous.
  RealRunFixture() : store(program.path()) {
    source = files.MakeFolder("source");
    files.Write("source/a.txt", "alpha");
    target = files.MakeFolder("target");
    settings.source_folders = {source};
    settings.target_path = target;
    settings.ftp_host = "127.0.0.1";
    settings.ftp_user = "user";
    settings.ftp_password = "secret";
    // This puts the clock at the Wednesday row's minute, so a test's first Tick can fire.
    clock.now = At(kWednesdayDate, 10, 15);
    BackupJob::Hooks job_hooks;
    // Saving goes through the real SettingsStore, so tests can load back what the job stored.
    job_hooks.save_settings = [this] { store.Save(settings); };
    // The upload hook records the archive path. It then runs during_upload, which lets a test tick
    // the trigger again while the upload is still in progress.
    job_hooks.upload = [this] {
      uploads.push_back(job->archive_path());
      if (during_upload) during_upload();
    };
    job = std::make_unique<BackupJob>(settings, program.path(), user, progress, controls, clock,
                                      job_hooks);
    runner = std::make_unique<BackupRunner>(*job);
    trigger = std::make_unique<ScheduleTrigger>(settings, user, clock, runner->TriggerHooks());
  }

  TestFolder program;
  TestFolder files;
  std::string source;
  std::string target;
  SettingsStore store;
  Settings settings;
  ScriptedUser user;
  SilentProgress progress;
  JobStateObserver controls;
  FakeEnvironment clock;
  std::unique_ptr<BackupJob> job;
  std::unique_ptr<BackupRunner> runner;
  std::unique_ptr<ScheduleTrigger> trigger;
  std::vector<std::string> uploads;
  std::function<void()> during_upload;
};

TEST(ScheduleTriggerWithBackupJob, AFiveLineProfileReplacesTheSettingsAndIsStored) {
  RealRunFixture f;
  const std::string other_target = f.files.MakeFolder("other target");
  const std::string second = f.files.MakeFolder("second");
  f.files.Write("second/b.txt", "bravo");
  // The profile's lines are read in order: target, FTP folder, then every remaining line as a
  // source folder. The duplicate and order of the sources are kept, as the stored settings show.
  const std::string profile = f.files.Write(
      "day.tvp", other_target + "\r\n/ftp/day\r\n" + second + "\r\n" + f.source + "\r\n" +
                     second + "\r\n");
  f.settings.days[kWednesday] = Row(3, 10, 15, false, profile);
  EXPECT_EQ(f.trigger->Tick(), ScheduleTrigger::TickOutcome::kFired);
  EXPECT_TRUE(f.user.messages.empty()) << f.user.Texts()[0];
  // The archive lands under the profile's target, in a folder named after the run's day.
  EXPECT_EQ(f.job->target_archive(), other_target + "/09-12-26-bak/09-12-26-bak.all");
  EXPECT_TRUE(FileExists(f.job->target_archive()));

  Settings stored;
  f.store.Load(stored);
  EXPECT_EQ(stored.target_path, other_target);
  EXPECT_EQ(stored.ftp_folder, "/ftp/day");
  EXPECT_EQ(stored.source_folders, (std::vector<std::string>{second, f.source, second}));
  // The day row, including its profile path, survives the save made by the run.
  EXPECT_EQ(stored.days[kWednesday].profile, profile);
}

TEST(ScheduleTriggerWithBackupJob, UploadFollowsOnlyWhenFtpIsConfigured) {
  for (const bool configured : {true, false}) {
    RealRunFixture f;
    // Clearing only the password makes FtpConfigured false, so the row's upload flag cannot cause
    // an upload.
    if (!configured) f.settings.ftp_password.clear();
    f.settings.days[kWednesday] = Row(3, 10, 15, true);
    f.trigger->Tick();
    EXPECT_TRUE(FileExists(f.job->target_archive()));
    EXPECT_EQ(f.uploads.size(), configured ? 1u : 0u);
    if (configured) {
      EXPECT_EQ(f.uploads[0], f.job->archive_path());
    }
  }
}

TEST(ScheduleTriggerWithBackupJob, AfterAScheduledRunWithUploadAManualRunAlsoUploads) {
  RealRunFixture f;
  f.settings.days[kWednesday] = Row(3, 10, 15, true);
  f.trigger->Tick();
  ASSERT_EQ(f.uploads.size(), 1u);
  f.clock.now = At(kWednesdayDate, 11, 0);
  // The upload flag set by the scheduled row stays in force for a manual run.
  EXPECT_EQ(f.runner->Run(), BackupOutcome::kPlaced);  // Backup Now
  EXPECT_EQ(f.uploads.size(), 2u);

  // A row without upload turns it off again.
  f.settings.days[kWednesday] = Row(3, 12, 0, false);
  f.clock.now = At(kWednesdayDate, 12, 0);
  // The countdown of 2 from the 10:15 firing is still pending. The first two ticks only count it
  // down, and the third reads the clock and fires the 12:00 row.
  for (int tick = 0; tick < 3; ++tick) f.trigger->Tick();  // two counted down, then fires
  EXPECT_EQ(f.trigger->last_fired_row(), static_cast<int>(kWednesday));
  EXPECT_EQ(f.uploads.size(), 2u);
  f.runner->Run();
  // The 12:00 row carried no upload flag, so it switched uploading off for later manual runs too.
  EXPECT_EQ(f.uploads.size(), 2u);
}

TEST(ScheduleTriggerWithBackupJob, TicksDuringTheRunAndItsUploadStartNothing) {
  RealRunFixture f;
  f.settings.days[kWednesday] = Row(3, 10, 15, true);
  f.settings.days[kMonday] = Row(3, 10, 17, true);
  std::vector<ScheduleTrigger::TickOutcome> nested;
  // The nested ticks run inside the upload hook, while the runner still reports itself busy.
  f.during_upload = [&] {
    // The timer keeps ticking while the upload pumps messages; Monday's row is due by now.
    f.clock.now = At(kWednesdayDate, 10, 17);
    for (int tick = 0; tick < 3; ++tick) nested.push_back(f.trigger->Tick());
  };
  EXPECT_EQ(f.trigger->Tick(), ScheduleTrigger::TickOutcome::kFired);
  using Outcome = ScheduleTrigger::TickOutcome;
  // The first two nested ticks spend the countdown from the 10:15 firing. The third reads the
  // clock and finds the 10:17 row due, but the run is going, so it returns kBusy.
  EXPECT_EQ(nested, (std::vector<Outcome>{Outcome::kCountingDown, Outcome::kCountingDown,
                                          Outcome::kBusy}));
  EXPECT_EQ(f.uploads.size(), 1u);
  EXPECT_FALSE(f.runner->going());
  // Once the run is over, the row still in its minute fires.
  EXPECT_EQ(f.trigger->Tick(), Outcome::kFired);
  EXPECT_EQ(f.trigger->last_fired_row(), static_cast<int>(kMonday));
}

}  // namespace
}  // namespace tarnvel
