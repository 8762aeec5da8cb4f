// Cancel while a server holds a step of the session: a loopback server that says only what a
// test scripts and then goes silent. Whatever step it stalls, Cancel (set from another thread,
// as Ctrl+C's handler or the window's button would) ends the upload or browse within 2 s,
// though the reply timeout is far longer.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ftp/ftp_browser.h"
#include "ftp/ftp_upload.h"
#include "recording_window.h"
#include "support/scripted_user.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::RecordedMessage;
using testing::RecordingControls;
using testing::RecordingProgress;
using testing::ScriptedUser;
using testing::TestFolder;

// Accepts one connection, sends replies[0] at once and one more reply per line received, then
// reads on and answers nothing until it is destroyed.
class ScriptedSilentServer {
 public:
  explicit ScriptedSilentServer(std::vector<std::string> replies) : replies_(std::move(replies)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 4) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ADD_FAILURE() << "no loopback listener";
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~ScriptedSilentServer() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }

  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  // Waits for fd to be readable, in short slices so the destructor is not held up.
  bool Readable(int fd) {
    while (!stop_) {
      pollfd ready{fd, POLLIN, 0};
      if (::poll(&ready, 1, 50) > 0) return true;
    }
    return false;
  }
  void Serve() {
    if (!Readable(listener_)) return;
    const int connection = ::accept(listener_, nullptr, nullptr);
    size_t next = 0;
    auto reply = [&] {
      if (next < replies_.size()) {
        const std::string line = replies_[next++] + "\r\n";
        (void)!::write(connection, line.data(), line.size());
      }
    };
    reply();
    char buffer[512];
    while (Readable(connection)) {
      const ssize_t got = ::read(connection, buffer, sizeof buffer);
      if (got <= 0) break;
      for (ssize_t i = 0; i < got; ++i) {
        if (buffer[i] == '\n') reply();
      }
    }
    ::close(connection);
  }

  std::vector<std::string> replies_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Long enough that only Cancel can end a step in time.
FtpTimeouts PatientTimeouts() {
  FtpTimeouts timeouts;
  timeouts.connect = std::chrono::seconds(20);
  timeouts.reply = std::chrono::seconds(20);
  return timeouts;
}

struct StallCase {
  std::string name;
  std::vector<std::string> replies;  // what the server says before it goes silent
};

const StallCase kStalls[] = {
    {"never greets", {}},
    {"never answers USER", {"220 ready"}},
    {"never answers CWD", {"220 ready", "331 password", "230 in", "200 type"}},
};

using Clock = std::chrono::steady_clock;

// Sets cancel from another thread half a second after it starts.
class LateCancel {
 public:
  explicit LateCancel(Progress& progress)
      : thread_([&progress] {
          std::this_thread::sleep_for(std::chrono::milliseconds(500));
          progress.RequestCancel();
        }) {}
  ~LateCancel() { thread_.join(); }

 private:
  std::thread thread_;
};

Settings SettingsFor(const ScriptedSilentServer& server) {
  Settings settings;
  settings.ftp_host = server.host();
  settings.ftp_user = "u";
  settings.ftp_password = "p";
  settings.ftp_folder = "/pub";
  return settings;
}

TEST(FtpCancel, UploadEndsWithinTwoSecondsWhateverStepTheServerStalls) {
  TestFolder local;
  const std::string archive = local.Write("a.all", std::string(4096, 'a'));
  for (const auto& stall : kStalls) {
    SCOPED_TRACE(stall.name);
    ScriptedSilentServer server(stall.replies);
    Settings settings = SettingsFor(server);
    ScriptedUser user;
    user.answers = {true};
    RecordingProgress progress;
    RecordingControls controls;
    FtpUpload upload(settings, user, progress, controls, PatientTimeouts());

    const auto start = Clock::now();
    UploadOutcome outcome;
    {
      LateCancel cancel(progress);
      outcome = upload.Run(archive);
    }
    const auto took = Clock::now() - start;

    EXPECT_EQ(outcome, UploadOutcome::kCancelled);
    EXPECT_LT(took, std::chrono::seconds(2));
    EXPECT_EQ(user.messages, (std::vector<RecordedMessage>{
                                 {MessageKind::kInformation, "User cancelled upload"}}));
  }
}

TEST(FtpCancel, BrowseEndsWithinTwoSecondsWhateverStepTheServerStalls) {
  for (const auto& stall : kStalls) {
    SCOPED_TRACE(stall.name);
    ScriptedSilentServer server(stall.replies);
    Settings settings = SettingsFor(server);
    ScriptedUser user;
    SilentProgress cancel_flag;
    FtpBrowser browser(settings, user, [] {}, PatientTimeouts(),
                       [&] { return !cancel_flag.CancelRequested(); });

    const auto start = Clock::now();
    bool reached = true;
    {
      LateCancel cancel(cancel_flag);
      reached = browser.Browse();
    }
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    EXPECT_FALSE(reached);
    EXPECT_NE(browser.failure_reason().find("cancelled"), std::string::npos)
        << browser.failure_reason();
    EXPECT_EQ(settings.ftp_folder, "/pub");
  }
}

}  // namespace
}  // namespace tarnvel
