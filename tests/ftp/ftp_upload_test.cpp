/*
 * Runs FtpUpload against the loopback test server and checks what one upload touches: the question
 * asked, the commands the server logged, the bytes stored, the progress reports and the order of
 * control calls. UploadHarness owns the settings, user, progress and control recorders for one
 * upload. It builds a random archive and hooks the progress callback to note whether the upload
 * reported busy during the transfer. Later tests act from that callback at a chosen position,
 * killing or freezing the server or requesting cancel, to cover failure, timeout and cancel paths.
 * On each of these paths the expected control sequence closes with the controls freed, and the
 * upload is no longer busy.
 */
#include "ftp/ftp_upload.h"

#include <gtest/gtest.h>

#include <regex>

#include "platform/file_system.h"
#include "recording_window.h"
#include "support/noise_bytes.h"
#include "support/scripted_user.h"
#include "support/temp_dir.h"
#include "test_ftp_server.h"

namespace tarnvel {
namespace {

using testing::ReadFile;
using testing::RecordedMessage;
using testing::RecordingControls;
using testing::RecordingProgress;
using testing::ScriptedUser;
using testing::TestFolder;
using testing::TestFtpServer;

// Kept as int64_t so sizes such as 3 * kMiB + 123 compare directly with progress positions and
// maximums.
constexpr int64_t kMiB = 1024 * 1024;

// Waits no healthy loopback server comes near, even on a loaded machine.
FtpTimeouts GenerousTimeouts() {
  FtpTimeouts timeouts;
  timeouts.connect = std::chrono::milliseconds(10000);
  timeouts.reply = std::chrono::milliseconds(10000);
  timeouts.abort = std::chrono::milliseconds(10000);
  return timeouts;
}

// Short waits, so a test of a stalled server ends quickly.
FtpTimeouts ShortTimeouts() {
  FtpTimeouts timeouts;
  timeouts.connect = std::chrono::milliseconds(5000);
  // The 2 s reply wait keeps the frozen-server tests short; the test that must end only by Cancel
  // raises it further.
  timeouts.reply = std::chrono::milliseconds(2000);
  timeouts.abort = std::chrono::milliseconds(1000);
  return timeouts;
}

// Control calls in the order of a full upload, whether it succeeds, fails after login or is
// cancelled: main and folder controls locked and Cancel shown, then undone in reverse.
const std::vector<std::string> kControlsAroundAnUpload = {
    "EnableMainControls(false)", "EnableFtpFolderControls(false)", "ShowCancelButton(true)",
    "ShowCancelButton(false)",   "EnableFtpFolderControls(true)",  "EnableMainControls(true)"};

// When the connection fails, the folder controls are never locked and Cancel is never shown, yet
// hiding Cancel and freeing the folder controls still happen before the main controls return.
const std::vector<std::string> kControlsAroundAFailedConnect = {
    "EnableMainControls(false)", "ShowCancelButton(false)", "EnableFtpFolderControls(true)",
    "EnableMainControls(true)"};

// One upload as the main window runs it, with everything it touched recorded.
struct UploadHarness {
  void UseServer(const TestFtpServer& server, const std::string& folder) {
    settings.ftp_host = server.host();
    settings.ftp_user = TestFtpServer::kUser;
    settings.ftp_password = TestFtpServer::kPassword;
    settings.ftp_folder = folder;
  }
  std::string MakeArchive(const std::string& name, int64_t size) {
    // The bytes are kept so the server's copy and the local file can both be compared with them
    // later.
    archive_bytes = testing::NoiseBytes(static_cast<size_t>(size));
    return local.Write(name, archive_bytes);
  }
  UploadOutcome Upload(const std::string& archive_path, FtpTimeouts timeouts = GenerousTimeouts()) {
    FtpUpload upload(settings, user, progress, controls, timeouts);
    // Wraps any callback the test already set, holding a copy of it so the wrapper does not call
    // itself, and records whether busy() was true at any pending-message point during Run.
    progress.on_pending = [&, previous = progress.on_pending](RecordingProgress& p) {
      busy_seen = busy_seen || upload.busy();
      if (previous) previous(p);
    };
    const UploadOutcome outcome = upload.Run(archive_path);
    // Read after Run so every test can check that busy is cleared, whatever the outcome.
    busy_after = upload.busy();
    failure_reason = upload.failure_reason();
    return outcome;
  }

  TestFolder local;
  Settings settings;
  ScriptedUser user;
  RecordingProgress progress;
  RecordingControls controls;
  std::string archive_bytes;
  bool busy_seen = false;
  // Starts true; only a finished Upload call sets it from busy().
  bool busy_after = true;
  std::string failure_reason;
};

// Single-upload tests use the fixture's own harness; loops build a fresh UploadHarness per case
// instead.
class FtpUploadTest : public ::testing::Test, public UploadHarness {};

struct DestinationCase {
  std::string ftp_folder;
  std::string archive_argument;  // the archive path handed over, relative to the local folder
  std::vector<std::string> expected_commands;
  std::string stored_at;  // below the server's root
};

TEST_F(FtpUploadTest, ArchiveArrivesWholeAfterTheCommandsInOrder) {
  const DestinationCase cases[] = {
      // Login folder /home/u, no folder set: the archive goes to "/".
      {"",
       "05-12-26-bak.all",
       {"USER tester", "PASS ******", "TYPE I", "CWD /", "PORT", "STOR 05-12-26-bak.all", "PWD",
        "CWD /", "QUIT"},
       "05-12-26-bak.all"},
      // A set folder; the path handed over ends in another extension, the ".all" file is sent
      // and replaces a file of that name on the server.
      {"/pub/incoming",
       "05-12-26-bak.aio",
       {"USER tester", "PASS ******", "TYPE I", "CWD /pub/incoming", "PORT",
        "STOR 05-12-26-bak.all", "PWD", "CWD /pub/incoming", "QUIT"},
       "pub/incoming/05-12-26-bak.all"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ftp_folder);
    // A fresh harness and server per case, so the command log and progress records hold only this
    // case.
    UploadHarness h;
    TestFtpServer server("/home/u");
    CreateFolderPath(server.root() + "pub/incoming");
    // A 5 MiB file already waits at the destination. The 3 MiB upload must replace it with no
    // leftover bytes, because the file read back must equal the new archive exactly.
    testing::WriteFile(server.root() + "pub/incoming/05-12-26-bak.all", std::string(5 * kMiB, 'x'));
    h.user.answers = {true};
    h.UseServer(server, c.ftp_folder);
    h.MakeArchive("05-12-26-bak.all", 3 * kMiB + 123);

    EXPECT_EQ(h.Upload(h.local / c.archive_argument), UploadOutcome::kUploaded) << h.failure_reason;

    // The question shows the stored folder as it is, empty included: in the first case it is "FTP
    // Upload to " with nothing after it.
    EXPECT_EQ(h.user.questions, std::vector<std::string>{"FTP Upload to " + c.ftp_folder});
    EXPECT_TRUE(h.user.messages.empty());
    EXPECT_TRUE(ReadFile(server.root() + c.stored_at) == h.archive_bytes);
    auto commands = server.CommandLines();
    for (auto& line : commands) {
      if (line.rfind("PORT ", 0) == 0) line = "PORT";  // the address differs per run
    }
    EXPECT_EQ(commands, c.expected_commands);

    const auto& statuses = h.progress.statuses;
    // The first status is the connecting text; every later one must be a speed line with two
    // decimals, such as "FTP Upload speed 1234.56 KB/s".
    ASSERT_GT(statuses.size(), 1u);
    EXPECT_EQ(statuses.front(), "Connecting to server ... please wait.");
    const std::regex speed_text(R"(FTP Upload speed \d+\.\d\d KB/s)");
    for (size_t i = 1; i < statuses.size(); ++i) {
      EXPECT_TRUE(std::regex_match(statuses[i], speed_text)) << statuses[i];
    }
    // One maximum, the archive size of 3 MiB + 123 = 3145851 bytes, with positions running from 0
    // up to that size.
    EXPECT_EQ(h.progress.maximums, std::vector<int64_t>{3 * kMiB + 123});
    EXPECT_EQ(h.progress.positions.front(), 0);
    EXPECT_EQ(h.progress.position(), 3 * kMiB + 123);
    // Progress names the .all file actually sent, even when the path handed over ended in .aio.
    EXPECT_EQ(h.progress.FilesReported(), std::vector<std::string>{h.local / "05-12-26-bak.all"});
    EXPECT_EQ(h.progress.byte_reports.back().bytes_done, 3 * kMiB + 123);
    EXPECT_EQ(h.progress.byte_reports.back().bytes_total, 3 * kMiB + 123);
    // The byte report is cleared exactly once, after the transfer.
    EXPECT_EQ(h.progress.bytes_cleared, 1);
    EXPECT_EQ(h.controls.calls, kControlsAroundAnUpload);
    EXPECT_TRUE(h.busy_seen);
    EXPECT_FALSE(h.busy_after);
  }
}

TEST_F(FtpUploadTest, AnsweringCancelToTheQuestionDoesNothing) {
  TestFtpServer server;
  UseServer(server, "/pub");
  user.answers = {false};

  EXPECT_EQ(Upload(MakeArchive("a.all", 1000)), UploadOutcome::kDeclined);

  EXPECT_EQ(user.questions, std::vector<std::string>{"FTP Upload to /pub"});
  // The question is of the yes/cancel kind. Answering it false stops before any connection,
  // control call or status text.
  EXPECT_EQ(user.yes_cancel_questions, user.questions);
  EXPECT_TRUE(user.messages.empty());
  EXPECT_TRUE(server.Commands().empty());
  EXPECT_TRUE(controls.calls.empty());
  EXPECT_TRUE(progress.statuses.empty());
}

struct FailureCase {
  std::string name;
  // Applies one fault to the settings or the server before the upload.
  std::function<void(Settings&, TestFtpServer&)> arrange;
  std::vector<std::string> expected_controls;
  std::string reason;  // a piece of what failed, kept for diagnosis
  std::string refusal = {};  // the server's own refusal, shown as the message's second line
};

TEST_F(FtpUploadTest, EveryFailureEndsInErrorConnectingToServer) {
  const FailureCase cases[] = {
      {"wrong password", [](Settings& s, TestFtpServer&) { s.ftp_password = "wrong"; },
       kControlsAroundAFailedConnect, "530", "530 Authentication failed."},
      {"refused connection",
       [](Settings& s, TestFtpServer&) {
         // The helper supplies a port with nothing listening, so the connection is refused.
         s.ftp_host = "127.0.0.1:" + std::to_string(testing::UnusedPort());
       },
       kControlsAroundAFailedConnect, "refused"},
      {"unusable port", [](Settings& s, TestFtpServer&) { s.ftp_host = "127.0.0.1:ftp"; },
       kControlsAroundAFailedConnect, "not a port number"},
      {"missing folder", [](Settings& s, TestFtpServer&) { s.ftp_folder = "/no/such/folder"; },
       kControlsAroundAnUpload, "CWD /no/such/folder: 550", "550 No such file or directory."},
      {"missing archive", [](Settings&, TestFtpServer&) {}, kControlsAroundAnUpload,
       "never-built.all"},
      // A line break would end the command and send the rest as a command of its own.
      {"line break in the folder",
       [](Settings& s, TestFtpServer&) { s.ftp_folder = "/pub\r\nDELE a.all"; },
       kControlsAroundAnUpload, "line break"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UploadHarness h;
    TestFtpServer server;
    h.user.answers = {true};
    h.UseServer(server, "/");
    c.arrange(h.settings, server);
    // For the missing-archive case the path names a file that was never written; the other cases
    // get a real 4096-byte archive.
    const std::string archive =
        c.name == "missing archive" ? h.local / "never-built.all" : h.MakeArchive("a.all", 4096);

    EXPECT_EQ(h.Upload(archive), UploadOutcome::kFailed);

    // Only failures the server itself refused add its words as a second line; local errors such as
    // a refused connection or a bad port show the first line alone.
    const std::string second_line = c.refusal.empty() ? "" : "\n" + c.refusal;
    EXPECT_EQ(h.user.messages, (std::vector<RecordedMessage>{
                                   {MessageKind::kError, "Error connecting to server" + second_line}}));
    EXPECT_NE(h.failure_reason.find(c.reason), std::string::npos) << h.failure_reason;
    // Folder, archive and line-break failures come after login, so they follow the full upload
    // control sequence; connection failures follow the shorter one.
    EXPECT_EQ(h.controls.calls, c.expected_controls);
    EXPECT_FALSE(h.busy_after);
    const auto commands = server.Commands();
    // No STOR and no DELE reach the server; for the folder with a line break, this checks that the
    // text after the break never went out as a command.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "STOR"), 0);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "DELE"), 0);
  }
}

TEST_F(FtpUploadTest, ServerKilledMidTransfer) {
  TestFtpServer server;
  UseServer(server, "/");
  user.answers = {true};
  progress.on_pending = [&](RecordingProgress& p) {
    // Killing the server once 1 MiB has been reported makes the transfer fail partway, with most
    // of the 64 MiB still unsent.
    if (p.position() >= kMiB) server.Kill();
  };

  EXPECT_EQ(Upload(MakeArchive("big.all", 64 * kMiB)), UploadOutcome::kFailed);

  EXPECT_EQ(user.messages,
            (std::vector<RecordedMessage>{{MessageKind::kError, "Error connecting to server"}}));
  EXPECT_EQ(controls.calls, kControlsAroundAnUpload);
  EXPECT_FALSE(busy_after);
}

TEST_F(FtpUploadTest, CancelMidTransferSendsAbor) {
  TestFtpServer server;
  UseServer(server, "/");
  user.answers = {true};
  progress.on_pending = [](RecordingProgress& p) {
    // Requesting cancel from the progress callback acts like pressing Cancel in the window once 1
    // MiB has been reported.
    if (p.position() >= kMiB) p.RequestCancel();
  };

  EXPECT_EQ(Upload(MakeArchive("big.all", 64 * kMiB)), UploadOutcome::kCancelled);

  EXPECT_EQ(user.messages,
            (std::vector<RecordedMessage>{{MessageKind::kInformation, "User cancelled upload"}}));
  const auto commands = server.Commands();
  const std::vector<std::string> last_three(commands.end() - 3, commands.end());
  // A cancelled transfer ends with ABOR and then QUIT, straight after the STOR.
  EXPECT_EQ(last_three, (std::vector<std::string>{"STOR", "ABOR", "QUIT"}));
  // Fewer than all 64 MiB were reported, so the cancel stopped the transfer early.
  EXPECT_LT(progress.position(), 64 * kMiB);
  EXPECT_EQ(controls.calls, kControlsAroundAnUpload);
  EXPECT_FALSE(busy_after);
  // The local archive is untouched.
  EXPECT_TRUE(ReadFile(local / "big.all") == archive_bytes);
}

TEST_F(FtpUploadTest, ServerThatAcceptsButNeverAnswersTimesOut) {
  TestFtpServer server;
  UseServer(server, "/");
  user.answers = {true};
  // Frozen before the upload starts, the server takes the connection but answers nothing, and the
  // run fails with a reason that mentions connecting.
  server.Freeze();

  EXPECT_EQ(Upload(MakeArchive("a.all", 4096), ShortTimeouts()), UploadOutcome::kFailed);

  EXPECT_EQ(user.messages,
            (std::vector<RecordedMessage>{{MessageKind::kError, "Error connecting to server"}}));
  EXPECT_NE(failure_reason.find("connecting"), std::string::npos) << failure_reason;
  EXPECT_FALSE(busy_after);
}

TEST_F(FtpUploadTest, ServerThatStopsReadingMidTransferTimesOut) {
  TestFtpServer server;
  UseServer(server, "/");
  user.answers = {true};
  progress.on_pending = [&](RecordingProgress& p) {
    // Freezing once 1 MiB has been reported stops the server taking data; with the short waits,
    // the run fails with a reason that says no data was taken.
    if (p.position() >= kMiB) server.Freeze();
  };

  EXPECT_EQ(Upload(MakeArchive("big.all", 64 * kMiB), ShortTimeouts()), UploadOutcome::kFailed);

  EXPECT_EQ(user.messages,
            (std::vector<RecordedMessage>{{MessageKind::kError, "Error connecting to server"}}));
  EXPECT_NE(failure_reason.find("took no data"), std::string::npos) << failure_reason;
  EXPECT_EQ(controls.calls, kControlsAroundAnUpload);
}

TEST_F(FtpUploadTest, CancelWorksWhileTheServerStopsReading) {
  TestFtpServer server;
  UseServer(server, "/");
  user.answers = {true};
  int64_t frozen_at = -1;
  progress.on_pending = [&](RecordingProgress& p) {
    // frozen_at holds the first position at or past 1 MiB, so the server is frozen only once.
    if (frozen_at < 0 && p.position() >= kMiB) {
      server.Freeze();
      frozen_at = p.position();
    }
    // The window still gets its events while no data moves: the user presses Cancel there.
    if (frozen_at >= 0 && p.positions.size() >= 2 &&
        p.positions.back() == p.positions[p.positions.size() - 2]) {
      // Two equal positions in a row show the transfer has stalled, and that is when Cancel is
      // pressed.
      p.RequestCancel();
    }
  };
  // A reply timeout far beyond the test's own limit: only Cancel can end this upload in time.
  FtpTimeouts timeouts = ShortTimeouts();
  // 3600 * 1000 ms is one hour, far beyond any wait this test allows.
  timeouts.reply = std::chrono::milliseconds(3600 * 1000);

  EXPECT_EQ(Upload(MakeArchive("big.all", 64 * kMiB), timeouts), UploadOutcome::kCancelled);

  EXPECT_EQ(user.messages,
            (std::vector<RecordedMessage>{{MessageKind::kInformation, "User cancelled upload"}}));
  EXPECT_EQ(controls.calls, kControlsAroundAnUpload);
}

}  // namespace
}  // namespace tarnvel
