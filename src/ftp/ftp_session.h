#pragma once
// One FTP control connection for one upload or one browse, over Poco's FTP client: login on
// connect, TYPE I, active data connections announced with PORT (EPRT over IPv6). What the
// library leaves open is closed here: every wait is bounded (connecting, each reply, the
// server opening a data connection, a send that makes no progress), and every wait hands
// control back about every kWaitSlice to the waiting callback, so Cancel is seen within a
// fraction of a second even when the server never greets, never answers or stops reading; an
// abort never waits longer than FtpTimeouts::abort.
//
// Errors: every failed step throws FtpError naming the command and the server's reply (kept
// apart as server_reply(), kind refused) or the network error (I/O); a step cancelled through
// the waiting callback throws FtpError too (cancelled when the wait for a ready socket sees
// it). After a failure the caller drops the session; nothing waits for the server.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarnvel {

struct FtpTimeouts {
  // Establishing the control connection.
  std::chrono::milliseconds connect{15000};
  // Any reply on the control connection, the server connecting back for a data transfer, and
  // a data connection that takes no byte.
  std::chrono::milliseconds reply{30000};
  // The server's answer to ABOR (and QUIT) after Cancel: short, Cancel must feel immediate.
  std::chrono::milliseconds abort{1500};
};

class FtpSession {
 public:
  explicit FtpSession(FtpTimeouts timeouts = {});
  // Drops a connection still open without waiting for the server.
  ~FtpSession();
  FtpSession(const FtpSession&) = delete;
  FtpSession& operator=(const FtpSession&) = delete;

  // Called about every kWaitSlice while any step waits on the network (the window lets its
  // events run there); returning false cancels the step.
  void SetWaiting(std::function<bool()> waiting) { waiting_ = std::move(waiting); }

  // Connects to host_setting ("host" or "host:port") and logs in with USER and PASS.
  void Connect(const std::string& host_setting, const std::string& user,
               const std::string& password);

  // CWD; the server must answer 200 or 250.
  void ChangeFolder(const std::string& folder);
  // PWD; the server must answer 257 with the quoted folder, which is returned.
  std::string PrintFolder();
  // LIST of the current folder, one text line per entry (line ends removed).
  std::vector<std::string> List();

  // STOR remote_name: opens the data connection. Then Send the content and FinishStore.
  void BeginStore(const std::string& remote_name);
  // Sends size bytes on the data connection. While the server takes no data, calls waiting()
  // about every FtpSession::kWaitSlice; when waiting() returns false, stops and returns false.
  bool Send(const char* data, size_t size, const std::function<bool()>& waiting);
  // Closes the data connection and waits for the server to confirm the stored file.
  void FinishStore();

  // Cancel of a running transfer: ABOR, then QUIT. When the server does not answer within the
  // abort timeout, the connection is dropped instead. Never throws.
  void AbortAndDisconnect();
  // QUIT and close. The work is done by then, so a server that does not answer is dropped
  // without an error.
  void Disconnect();
  // Closes both connections at once, without a word to the server.
  void Drop();

  static constexpr std::chrono::milliseconds kWaitSlice{200};

 private:
  class Client;
  template <typename Step>
  auto Guarded(const std::string& what, Step step);
  // Runs a blocking step of the library on a helper thread while this thread keeps calling
  // stop(); when stop() says so, the sockets are shut so the step returns at once, and
  // FtpError(what + ": " + why) is thrown.
  template <typename Step>
  auto Bounded(const std::string& what, Step step, const std::function<bool()>& stop,
               const std::string& why);
  // Bounded with the waiting callback as the stop.
  template <typename Step>
  auto Waited(const std::string& what, Step step);
  // Waits in slices until descriptor is ready for events or limit passes (then throws).
  void WaitReady(int descriptor, short events, std::chrono::milliseconds limit,
                 const std::string& what, const std::string& timeout_reason);
  // PORT or EPRT and command, then the server's connection to us.
  void OpenData(const std::string& command, const std::string& argument);

  FtpTimeouts timeouts_;
  std::function<bool()> waiting_ = [] { return true; };
  std::unique_ptr<Client> client_;
  std::string host_setting_;
  std::string store_name_;
};

}  // namespace tarnvel
