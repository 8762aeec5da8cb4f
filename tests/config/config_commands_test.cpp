// tarnvel-cli settings, profile, schedule and run-scheduler, run as a script runs them.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <thread>

#include <gtest/gtest.h>

#include "config/settings_store.h"
#include "platform/file_system.h"
#include "platform/run_lock.h"
#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::CliResult;
using testing::ReadFile;
using testing::RunCli;
using testing::TestFolder;

// Runs every command against the fixture's own program folder, so each test starts with no stored
// settings and never touches another test's.
struct CommandFixture {
  CliResult Cli(std::vector<std::string> args) {
    args.insert(args.begin(), {"--program-folder", program.path()});
    return RunCli(args);
  }
  // Reads back what a command stored through SettingsStore itself, so the assertions do not depend
  // on the CLI's show output.
  Settings Stored() const {
    Settings settings;
    SettingsStore(program.path()).Load(settings);
    return settings;
  }
  TestFolder program;
  TestFolder files;
};

TEST(SettingsCommand, SetStoresAndShowListsWithThePasswordMasked) {
  CommandFixture f;
  const std::string b = f.files.MakeFolder("b"), a = f.files.MakeFolder("A");
  // a and a + "/" name the same folder. "A" is upper case and "b" lower case, so the expected
  // order {A, b} shows that sorting ignores case.
  auto set = f.Cli({"settings", "set", "--target", f.files / "target/", "--source", b + "/",
                    "--source", a, "--source", a + "/", "--ftp-host", "h:2121",
                    "--ftp-user", "u", "--ftp-password", "pw", "--ftp-folder", "/in"});
  EXPECT_EQ(set.status, 0) << set.err;
  const Settings stored = f.Stored();
  EXPECT_EQ(stored.target_path, f.files / "target");
  // Added as Add does: trailing "/" gone, sorted without regard to case, duplicates dropped.
  EXPECT_EQ(stored.source_folders, (std::vector<std::string>{a, b}));
  EXPECT_TRUE(stored.FtpConfigured());

  auto show = f.Cli({"settings", "show"});
  EXPECT_EQ(show.status, 0);
  // Eight asterisks stand for the two-letter password "pw"; with --show-password the stored value
  // is printed.
  EXPECT_EQ(show.out, "Target: " + f.files / "target" + "\nSources:\n  " + a + "\n  " + b +
                          "\nFTP host: h:2121\nFTP user: u\nFTP password: ********\n"
                          "FTP folder: /in\nFTP configured: yes\n");
  EXPECT_NE(f.Cli({"settings", "show", "--show-password"}).out.find("FTP password: pw\n"),
            std::string::npos);

  // --clear-sources empties the list before the new --source is added. Options not given, such as
  // the password, keep their stored values.
  EXPECT_EQ(f.Cli({"settings", "set", "--clear-sources", "--source", b}).status, 0);
  EXPECT_EQ(f.Stored().source_folders, (std::vector<std::string>{b}));
  EXPECT_EQ(f.Stored().ftp_password, "pw");
}

TEST(SettingsCommand, BadUsageAndUnstorableTextsChangeNothing) {
  CommandFixture f;
  EXPECT_EQ(f.Cli({"settings", "set", "--ftp-user", "kept"}).status, 0);
  // Snapshot of the stored file's bytes after one good set. It is compared at the end to show that
  // none of the later failures rewrote it.
  const std::string before = ReadFile(f.program / kScrambledSettingsName);
  // Three usage errors return 2: set with no options, a set option given to show, and an unknown
  // subcommand. A password holding a line break is instead refused as a value, with status 1.
  EXPECT_EQ(f.Cli({"settings", "set"}).status, 2);
  EXPECT_EQ(f.Cli({"settings", "show", "--target", "/x"}).status, 2);
  EXPECT_EQ(f.Cli({"settings", "frobnicate"}).status, 2);
  const auto broken = f.Cli({"settings", "set", "--ftp-password", "two\nlines"});
  EXPECT_EQ(broken.status, 1);
  EXPECT_EQ(broken.err, "The FTP password cannot hold a line break.\n");
  EXPECT_EQ(ReadFile(f.program / kScrambledSettingsName), before);
}

TEST(SettingsCommand, ADamagedSettingsFileIsReportedAndNotOverwritten) {
  CommandFixture f;
  // Every command that loads settings fails on this damaged file with status 1 and names its path
  // in the message; the file's bytes are left as they were.
  const std::string damaged = f.program.Write(kScrambledSettingsName, std::string("\x30short"));
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"settings", "show"}, {"settings", "set", "--ftp-user", "u"}, {"schedule", "show"}}) {
    const auto result = f.Cli(args);
    EXPECT_EQ(result.status, 1) << args[1];
    EXPECT_NE(result.err.find(damaged), std::string::npos) << result.err;
  }
  EXPECT_EQ(ReadFile(damaged), std::string("\x30short"));
}

TEST(ProfileCommand, SaveThenOpenStoresTheProfilesSettings) {
  CommandFixture f;
  EXPECT_EQ(f.Cli({"settings", "set", "--target", "/t1", "--source", "/s/2", "--source", "/s/1",
                   "--ftp-folder", "/f1", "--ftp-password", "pw"})
                .status,
            0);
  const std::string profile = f.files / "p.tvp";
  EXPECT_EQ(f.Cli({"profile", "save", profile}).status, 0);
  // A profile is CRLF lines: the target, the FTP folder, then each source. /s/1 comes before /s/2
  // because settings set stored them sorted, and the password is not written.
  EXPECT_EQ(ReadFile(profile), "/t1\r\n/f1\r\n/s/1\r\n/s/2\r\n");

  // Opening keeps the sources as listed, unsorted and with the duplicate /z, unlike settings set.
  // The password is not in a profile and keeps its stored value.
  f.files.Write("other.tvp", "/t2\r\n/f2\r\n/z\r\n/a\r\n/z\r\n");
  EXPECT_EQ(f.Cli({"profile", "open", f.files / "other.tvp"}).status, 0);
  const Settings stored = f.Stored();
  EXPECT_EQ(stored.target_path, "/t2");
  EXPECT_EQ(stored.ftp_folder, "/f2");
  EXPECT_EQ(stored.source_folders, (std::vector<std::string>{"/z", "/a", "/z"}));
  EXPECT_EQ(stored.ftp_password, "pw");
}

TEST(ProfileCommand, AProfileThatCannotBeOpenedLeavesTheStoredSettings) {
  CommandFixture f;
  EXPECT_EQ(f.Cli({"settings", "set", "--target", "/t1", "--source", "/s"}).status, 0);
  const std::string before = ReadFile(f.program / kScrambledSettingsName);
  // A profile with only a target line and a file that does not exist both fail with status 1, name
  // the path and leave the stored settings byte for byte.
  f.files.Write("one.tvp", "/only/target\r\n");
  for (const std::string& name : {f.files / "one.tvp", f.files / "missing.tvp"}) {
    const auto result = f.Cli({"profile", "open", name});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find(name), std::string::npos) << result.err;
  }
  EXPECT_EQ(ReadFile(f.program / kScrambledSettingsName), before);
}

TEST(ScheduleCommand, SetShowAndClearApplyAsTheEditorDoes) {
  CommandFixture f;
  // Day names match without regard to case and a one-digit hour is accepted. The row is stored
  // with status 0 even though stderr warns that no target or sources are set.
  auto set = f.Cli({"schedule", "set", "wednesday", "7:05", "--upload", "--profile", "/p/w.tvp"});
  EXPECT_EQ(set.status, 0);
  EXPECT_EQ(set.err, "No Target Path set\nNo Source Folders selected\n");
  EXPECT_EQ(f.Cli({"schedule", "set", "Sunday", "23:59"}).status, 0);
  const auto show = f.Cli({"schedule", "show"});
  EXPECT_EQ(show.out,
            "Monday     -\nTuesday    -\nWednesday  07:05  upload  /p/w.tvp\nThursday   -\n"
            "Friday     -\nSaturday   -\nSunday     23:59  -\n");
  const Settings stored = f.Stored();
  // days holds Monday first, so index 2 is Wednesday and index 6 is Sunday. The stored day number
  // counts from Sunday as 0, giving 3 for Wednesday.
  EXPECT_EQ(stored.days[2].day, 3);
  EXPECT_EQ(stored.days[2].hour, 7);
  EXPECT_EQ(stored.days[6].day, 0);
  EXPECT_EQ(stored.days[6].upload, 0);

  // Setting a row again keeps its profile unless --profile says otherwise.
  EXPECT_EQ(f.Cli({"schedule", "set", "wednesday", "08:00"}).status, 0);
  EXPECT_EQ(f.Stored().days[2].profile, "/p/w.tvp");
  EXPECT_EQ(f.Stored().days[2].upload, 0);

  // Clearing one day blanks only that row; Sunday keeps its hour of 23.
  EXPECT_EQ(f.Cli({"schedule", "clear", "wednesday"}).status, 0);
  EXPECT_EQ(f.Stored().days[2], DayEntry::Blank());
  EXPECT_EQ(f.Stored().days[6].hour, 23);
  EXPECT_EQ(f.Cli({"schedule", "clear", "all"}).status, 0);
  for (const auto& day : f.Stored().days) EXPECT_EQ(day, DayEntry::Blank());
}

TEST(ScheduleCommand, BadDaysAndTimesAreUsageErrors) {
  CommandFixture f;
  // Each of these is a usage error: an unknown day, a one-digit minute, a dot in place of the
  // colon, a missing time, clear with no day, and an option that show does not take.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"schedule", "set", "funday", "10:00"},
           {"schedule", "set", "monday", "1:0"},
           {"schedule", "set", "monday", "10.00"},
           {"schedule", "set", "monday"},
           {"schedule", "clear"},
           {"schedule", "show", "--upload"}}) {
    EXPECT_EQ(f.Cli(args).status, 2) << args[2];
  }
  // None of these runs created a settings file.
  EXPECT_FALSE(PathExists(f.program / kScrambledSettingsName));
}

// Starts tarnvel-cli in the background with its output in files.
struct BackgroundCli {
  // The output files are created empty before the fork because the child opens them without
  // O_CREAT. Exit status 126 marks a failed open and 127 a failed execv.
  explicit BackgroundCli(const std::vector<std::string>& args) {
    testing::WriteFile(out_path, "");
    testing::WriteFile(err_path, "");
    child = ::fork();
    if (child == 0) {
      const int in = ::open("/dev/null", O_RDONLY);
      const int out = ::open(out_path.c_str(), O_WRONLY | O_TRUNC);
      const int err = ::open(err_path.c_str(), O_WRONLY | O_TRUNC);
      if (in < 0 || out < 0 || err < 0) ::_exit(126);
      ::dup2(in, 0);
      ::dup2(out, 1);
      ::dup2(err, 2);
      std::string program = testing::CliPath();
      // execv needs writable char pointers, so argv points into copies of the strings.
      std::vector<std::string> copies = args;
      std::vector<char*> argv{program.data()};
      for (auto& arg : copies) argv.push_back(arg.data());
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
  }
  // A child not yet stopped is killed, so no scheduler outlives its test.
  ~BackgroundCli() {
    if (child > 0) Stop(SIGKILL);
  }
  // Sends signal and returns the exit status.
  int Stop(int signal) {
    ::kill(child, signal);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Clearing child keeps the destructor from signalling a pid that has already been reaped.
    child = -1;
    // A child ended by a signal rather than by exit yields -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  TestFolder output;
  // Initialized from output, which is declared first and so is built first.
  std::string out_path = output / "out";
  std::string err_path = output / "err";
  pid_t child = -1;
};

// Polls for a condition that another process brings about; bounded, never a pass by itself.
template <typename Condition>
bool Eventually(Condition condition) {
  // 600 tries, 100 ms apart, wait up to about a minute, then one last check decides.
  for (int i = 0; i < 600; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return condition();
}

// True once the process has its own handlers for SIGINT and SIGTERM (read from /proc).
bool CatchesStopSignals(pid_t pid) {
  std::string status;
  try {
    // A read that throws, as for a process already gone, counts as not caught.
    status = ReadFile("/proc/" + std::to_string(pid) + "/status");
  } catch (const std::exception&) {
    return false;
  }
  const size_t at = status.find("SigCgt:");
  if (at == std::string::npos) return false;
  // SigCgt is a hexadecimal mask after the seven-character label; stoull skips the whitespace
  // before it.
  const unsigned long long caught = std::stoull(status.substr(at + 7), nullptr, 16);
  // Signal n is bit n - 1, so SIGINT (2) and SIGTERM (15) give bits 1 and 14, mask 0x4002.
  const unsigned long long wanted = (1ULL << (SIGINT - 1)) | (1ULL << (SIGTERM - 1));
  return (caught & wanted) == wanted;
}

// Sets a schedule row for the current minute, far enough from its end that the scheduler's
// first check falls inside it; returns the exit status of "schedule set".
int ScheduleThisMinute(CommandFixture& f, const std::vector<std::string>& extra) {
  std::time_t now = std::time(nullptr);
  std::tm local {};
  ::localtime_r(&now, &local);
  // Past second 50 it waits into the next minute: at second 55 it sleeps 6 seconds and lands near
  // second 1.
  if (local.tm_sec > 50) {
    std::this_thread::sleep_for(std::chrono::seconds(61 - local.tm_sec));
    now = std::time(nullptr);
    ::localtime_r(&now, &local);
  }
  // Indexed by tm_wday, which counts from Sunday as 0.
  const char* days[] = {"sunday", "monday", "tuesday", "wednesday",
                        "thursday", "friday", "saturday"};
  char time_text[8];
  // Two-digit hour and minute, for example 07:05; five characters and the terminator fit the 8
  // bytes.
  std::snprintf(time_text, sizeof time_text, "%02d:%02d", local.tm_hour, local.tm_min);
  std::vector<std::string> args{"schedule", "set", days[local.tm_wday], time_text};
  args.insert(args.end(), extra.begin(), extra.end());
  return f.Cli(args).status;
}

TEST(RunSchedulerCommand, RunsADueRowAndStopsOnSigterm) {
  CommandFixture f;
  f.files.Write("source/a.txt", "alpha");
  const std::string target = f.files.MakeFolder("target");
  ASSERT_EQ(f.Cli({"settings", "set", "--target", target, "--source", f.files / "source"}).status,
            0);
  ASSERT_EQ(ScheduleThisMinute(f, {}), 0);

  // When the due row has run, the scheduler writes the archive path, ending in .all and a newline,
  // to stdout.
  BackgroundCli scheduler({"--program-folder", f.program.path(), "run-scheduler"});
  EXPECT_TRUE(Eventually([&] { return ReadFile(scheduler.out_path).find(".all\n") != std::string::npos; }));
  // SIGTERM is sent only once the handlers are in place, so the program handles the signal itself
  // and exits 0 rather than being terminated.
  ASSERT_TRUE(Eventually([&] { return CatchesStopSignals(scheduler.child); }));
  EXPECT_EQ(scheduler.Stop(SIGTERM), 0) << ReadFile(scheduler.err_path);
  const std::string archive = ReadFile(scheduler.out_path);
  ASSERT_FALSE(archive.empty());
  // The path, less its newline, must name an existing file under the target folder.
  EXPECT_TRUE(FileExists(archive.substr(0, archive.size() - 1)));
  EXPECT_EQ(archive.compare(0, target.size(), target), 0);
  // The run stored the settings at its start; no plain form is left.
  EXPECT_FALSE(PathExists(f.program / kPlainSettingsName));
}

TEST(RunSchedulerCommand, ARowWithUploadCallsTheFtpUpload) {
  CommandFixture f;
  f.files.Write("source/a.txt", "alpha");
  // Port 1 on loopback refuses at once: the upload runs and fails in its own words.
  ASSERT_EQ(f.Cli({"settings", "set", "--target", f.files.MakeFolder("target"), "--source",
                   f.files / "source", "--ftp-host", "127.0.0.1:1", "--ftp-user", "u",
                   "--ftp-password", "p", "--ftp-folder", "/in"})
                .status,
            0);
  ASSERT_EQ(ScheduleThisMinute(f, {"--upload"}), 0);

  BackgroundCli scheduler({"--program-folder", f.program.path(), "run-scheduler", "--yes"});
  EXPECT_TRUE(Eventually([&] {
    return ReadFile(scheduler.err_path).find("Error connecting to server\n") != std::string::npos;
  }));
  ASSERT_TRUE(Eventually([&] { return CatchesStopSignals(scheduler.child); }));
  EXPECT_EQ(scheduler.Stop(SIGTERM), 1);  // an error was shown: done with failures
  EXPECT_EQ(ReadFile(scheduler.err_path), "Error connecting to server\n");
  // The backup itself still succeeded and printed its archive path; only the upload failed.
  EXPECT_NE(ReadFile(scheduler.out_path).find(".all\n"), std::string::npos);
}

TEST(RunSchedulerCommand, ADueRowWhileAnotherRunHoldsTheProgramFolderIsSkippedAndLogged) {
  CommandFixture f;
  f.files.Write("source/a.txt", "alpha");
  ASSERT_EQ(f.Cli({"settings", "set", "--target", f.files.MakeFolder("target"), "--source",
                   f.files / "source"})
                .status,
            0);
  ASSERT_EQ(ScheduleThisMinute(f, {}), 0);
  // The test holds the program folder's run lock for its whole length, so the scheduler cannot
  // take the lock when the row falls due.
  const auto other_run = RunLock::TryTake(f.program.path());
  ASSERT_TRUE(other_run);

  const std::string line =
      "Scheduled backup skipped... another backup is running with the program folder " +
      f.program.path() + "\n";
  BackgroundCli scheduler({"--program-folder", f.program.path(), "run-scheduler"});
  // stderr must hold exactly the skip line, and stdout stays empty because no archive was made.
  EXPECT_TRUE(Eventually([&] { return ReadFile(scheduler.err_path) == line; }));
  ASSERT_TRUE(Eventually([&] { return CatchesStopSignals(scheduler.child); }));
  EXPECT_EQ(scheduler.Stop(SIGTERM), 1);  // a row was left undone: done with failures
  EXPECT_EQ(ReadFile(scheduler.err_path), line);
  EXPECT_EQ(ReadFile(scheduler.out_path), "");
}

TEST(RunSchedulerCommand, StopsOnSigintWithNothingDue) {
  CommandFixture f;
  // No row is set, so the scheduler only waits; SIGINT after its handlers are in place ends it
  // with 0 and no output.
  BackgroundCli scheduler({"--program-folder", f.program.path(), "run-scheduler"});
  ASSERT_TRUE(Eventually([&] { return CatchesStopSignals(scheduler.child); }));
  EXPECT_EQ(scheduler.Stop(SIGINT), 0);
  EXPECT_EQ(ReadFile(scheduler.out_path), "");
}

}  // namespace
}  // namespace tarnvel
