#include "ftp/ftp_session.h"

#include <Poco/Exception.h>
#include <Poco/Net/FTPClientSession.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <future>
#include <mutex>

#include "ftp/ftp_address.h"
#include "ftp/ftp_error.h"

namespace tarnvel {

namespace {

// A listing larger than this is not a folder listing the dialog could show.
constexpr size_t kLargestListing = 16 * 1024 * 1024;

Poco::Timespan ToTimespan(std::chrono::milliseconds duration) {
  return Poco::Timespan(static_cast<Poco::Timespan::TimeDiff>(duration.count()) * 1000);
}

// A server that closes a connection while we write to it must end the operation with an
// error, not end the program: Poco writes to the control connection without MSG_NOSIGNAL.
void IgnoreBrokenPipes() {
  static std::once_flag once;
  std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

// A line break inside an argument would end the command early and make the rest of the
// argument a command of its own.
void CheckArgument(const std::string& what, const std::string& argument) {
  if (argument.find_first_of("\r\n") != std::string::npos) {
    throw FtpError(ErrorKind::kRefused, what + " holds a line break");
  }
}

}  // namespace

// Poco's client, opened for the pieces it keeps protected: reading a reply, announcing the
// data port, and shutting or closing the control socket outright.
class FtpSession::Client : public Poco::Net::FTPClientSession {
 public:
  // readWelcomeMessage false: the welcome is read by ReadWelcome, while Cancel is watched.
  explicit Client(const Poco::Net::StreamSocket& control) : FTPClientSession(control, false) {}

  void ReadWelcome(const std::string& host) {
    std::string reply;
    const int status = _pControlSocket->receiveStatusMessage(reply);
    if (status / 100 != 2) {
      throw FtpError(host + ": the server refused the session: " + reply, reply);
    }
  }
  // USER and PASS by hand, so a refusal keeps the server's own words.
  void LogIn(const std::string& host, const std::string& user, const std::string& password) {
    std::string reply;
    int status = sendCommand("USER", user, reply);
    if (status / 100 == 3) status = sendCommand("PASS", password, reply);
    if (status / 100 != 2) throw FtpError(host + ": logging in as " + user + ": " + reply, reply);
    status = sendCommand("TYPE", "I", reply);
    if (status / 100 != 2) throw FtpError(host + ": TYPE I: " + reply, reply);
  }
  int ReadReply(std::string& reply) { return _pControlSocket->receiveStatusMessage(reply); }
  std::string PathOf(const std::string& reply) { return extractPath(reply); }
  void AnnouncePort(const Poco::Net::SocketAddress& address) { sendPortCommand(address); }
  Poco::Net::SocketAddress ControlAddress() const { return _pControlSocket->address(); }
  bool ControlIsIPv6() const {
    return _pControlSocket->address().family() == Poco::Net::SocketAddress::IPv6;
  }
  // Wakes a step blocked on either connection from another thread: the descriptors stay
  // valid until the step has returned, only their traffic ends.
  void ShutSockets() {
    if (_pControlSocket != nullptr) ::shutdown(_pControlSocket->impl()->sockfd(), SHUT_RDWR);
    if (data_open) ::shutdown(data.impl()->sockfd(), SHUT_RDWR);
  }
  // After this, Poco's own close() (in the destructor) finds a dead socket and returns at once
  // instead of sending QUIT and waiting for its answer.
  void DropControl() {
    if (_pControlSocket != nullptr) _pControlSocket->close();
  }

  Poco::Net::StreamSocket data;
  bool data_open = false;
};

FtpSession::FtpSession(FtpTimeouts timeouts) : timeouts_(timeouts) {}

FtpSession::~FtpSession() { Drop(); }

// Runs one protocol step, turning the library's exceptions into FtpError with what was being
// done and the library's text.
template <typename Step>
auto FtpSession::Guarded(const std::string& what, Step step) {
  try {
    return step();
  } catch (const FtpError&) {
    throw;
  } catch (const Poco::Exception& error) {
    throw FtpError(host_setting_ + ": " + what + ": " + error.displayText());
  } catch (const std::exception& error) {
    throw FtpError(host_setting_ + ": " + what + ": " + error.what());
  }
}

template <typename Step>
auto FtpSession::Bounded(const std::string& what, Step step, const std::function<bool()>& stop,
                         const std::string& why) {
  auto pending = std::async(std::launch::async, [&] { return Guarded(what, step); });
  while (pending.wait_for(kWaitSlice) != std::future_status::ready) {
    if (stop()) {
      client_->ShutSockets();
      pending.wait();
      throw FtpError(host_setting_ + ": " + what + ": " + why);
    }
  }
  return pending.get();
}

template <typename Step>
auto FtpSession::Waited(const std::string& what, Step step) {
  return Bounded(what, step, [this] { return !waiting_(); }, "cancelled");
}

void FtpSession::WaitReady(int descriptor, short events, std::chrono::milliseconds limit,
                           const std::string& what, const std::string& timeout_reason) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    pollfd ready{descriptor, events, 0};
    const int count = ::poll(&ready, 1, static_cast<int>(kWaitSlice.count()));
    if (count > 0) return;
    if (count < 0 && errno != EINTR) {
      throw FtpError(host_setting_ + ": " + what + ": " + std::strerror(errno));
    }
    if (!waiting_()) {
      throw FtpError(ErrorKind::kCancelled, host_setting_ + ": " + what + ": cancelled");
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      throw FtpError(host_setting_ + ": " + what + ": " + timeout_reason);
    }
  }
}

void FtpSession::Connect(const std::string& host_setting, const std::string& user,
                         const std::string& password) {
  CheckArgument("the FTP user name", user);
  CheckArgument("the FTP password", password);
  IgnoreBrokenPipes();
  Drop();
  host_setting_ = host_setting;
  const FtpAddress address = ParseFtpHost(host_setting);
  Guarded("connecting", [&] {
    const Poco::Net::SocketAddress server(address.host, address.port);
    Poco::Net::StreamSocket control(server.family());
    // Connecting without blocking, so the wait can look at Cancel.
    control.connectNB(server);
    const int descriptor = control.impl()->sockfd();
    WaitReady(descriptor, POLLOUT, timeouts_.connect, "connecting", "no answer");
    const int error = control.impl()->socketError();
    if (error != 0) throw FtpError(host_setting_ + ": connecting: " + std::strerror(error));
    control.setBlocking(true);
    control.setReceiveTimeout(ToTimespan(timeouts_.reply));
    control.setSendTimeout(ToTimespan(timeouts_.reply));
    client_ = std::make_unique<Client>(control);
    client_->setTimeout(ToTimespan(timeouts_.reply));
  });
  Waited("connecting", [&] { client_->ReadWelcome(host_setting_); });
  Waited("logging in as " + user, [&] {
    // PORT carries only IPv4 addresses; EPRT is the form for IPv6.
    client_->setPassive(false, client_->ControlIsIPv6());
    client_->LogIn(host_setting_, user, password);
  });
}

void FtpSession::ChangeFolder(const std::string& folder) {
  CheckArgument("CWD " + folder, folder);
  Waited("CWD " + folder, [&] {
    std::string reply;
    const int status = client_->sendCommand("CWD", folder, reply);
    if (status != 200 && status != 250)
      throw FtpError(host_setting_ + ": CWD " + folder + ": " + reply, reply);
  });
}

std::string FtpSession::PrintFolder() {
  return Waited("PWD", [&] {
    std::string reply;
    const int status = client_->sendCommand("PWD", reply);
    if (status != 257) throw FtpError(host_setting_ + ": PWD: " + reply, reply);
    return client_->PathOf(reply);
  });
}

void FtpSession::OpenData(const std::string& command, const std::string& argument) {
  const std::string what = argument.empty() ? command : command + " " + argument;
  Poco::Net::ServerSocket listener(Poco::Net::SocketAddress(client_->ControlAddress().host(), 0));
  Waited(what, [&] {
    client_->AnnouncePort(listener.address());
    std::string reply;
    const int status = client_->sendCommand(command, argument, reply);
    if (status / 100 != 1) throw FtpError(host_setting_ + ": " + what + ": " + reply, reply);
  });
  WaitReady(listener.impl()->sockfd(), POLLIN, timeouts_.reply, what,
            "the server has not opened a data connection");
  Guarded(what, [&] {
    client_->data = listener.acceptConnection();
    client_->data_open = true;
  });
}

std::vector<std::string> FtpSession::List() {
  OpenData("LIST", "");
  std::string text;
  const int descriptor = client_->data.impl()->sockfd();
  char buffer[16384];
  for (;;) {
    WaitReady(descriptor, POLLIN, timeouts_.reply, "LIST", "the listing stalled");
    const int received = Guarded("LIST", [&] { return client_->data.receiveBytes(buffer, sizeof buffer); });
    if (received <= 0) break;
    text.append(buffer, static_cast<size_t>(received));
    if (text.size() > kLargestListing) throw FtpError(host_setting_ + ": LIST: listing too large");
  }
  client_->data.close();
  client_->data_open = false;
  Waited("LIST", [&] {
    std::string reply;
    const int status = client_->ReadReply(reply);
    if (status / 100 != 2) throw FtpError(host_setting_ + ": LIST: " + reply, reply);
  });

  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

void FtpSession::BeginStore(const std::string& remote_name) {
  CheckArgument("STOR " + remote_name, remote_name);
  store_name_ = remote_name;
  OpenData("STOR", remote_name);
}

bool FtpSession::Send(const char* data, size_t size, const std::function<bool()>& waiting) {
  const int descriptor = client_->data.impl()->sockfd();
  auto last_progress = std::chrono::steady_clock::now();
  while (size > 0) {
    // Non-blocking, so a server that stops reading never holds us inside send().
    const ssize_t sent = ::send(descriptor, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent > 0) {
      data += sent;
      size -= static_cast<size_t>(sent);
      last_progress = std::chrono::steady_clock::now();
      continue;
    }
    if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      throw FtpError(host_setting_ + ": STOR " + store_name_ +
                     ": data connection: " + std::strerror(errno));
    }
    pollfd writable{descriptor, POLLOUT, 0};
    const int ready = ::poll(&writable, 1, static_cast<int>(kWaitSlice.count()));
    if (ready < 0 && errno != EINTR) {
      throw FtpError(host_setting_ + ": STOR " + store_name_ + ": " + std::strerror(errno));
    }
    if (ready == 0) {
      if (!waiting()) return false;
      if (std::chrono::steady_clock::now() - last_progress >= timeouts_.reply) {
        throw FtpError(host_setting_ + ": STOR " + store_name_ + ": the server took no data for " +
                       std::to_string(timeouts_.reply.count() / 1000.0) + " s");
      }
    }
  }
  return true;
}

void FtpSession::FinishStore() {
  Waited("STOR " + store_name_, [&] {
    // The end of the data connection marks the end of the file.
    client_->data.close();
    client_->data_open = false;
    std::string reply;
    const int status = client_->ReadReply(reply);
    if (status / 100 != 2) {
      throw FtpError(host_setting_ + ": STOR " + store_name_ + ": " + reply, reply);
    }
  });
}

void FtpSession::AbortAndDisconnect() {
  if (!client_) return;
  // Cancel has been asked for already: the whole goodbye gets the abort time, no more.
  const auto deadline = std::chrono::steady_clock::now() + timeouts_.abort;
  try {
    Bounded("ABOR", [&] {
      client_->setTimeout(ToTimespan(timeouts_.abort));
      // Telnet IP and Synch, then ABOR; the server answers 426 and 226, or 225 when the
      // transfer had already ended. The data connection stays open until the answer, so the
      // server cannot take its end for the end of the file.
      client_->abort();
      if (client_->data_open) {
        client_->data.close();
        client_->data_open = false;
      }
      std::string reply;
      client_->sendCommand("QUIT", reply);
      client_->close();
    }, [deadline] { return std::chrono::steady_clock::now() >= deadline; }, "no answer");
    client_.reset();
  } catch (const std::exception&) {
    Drop();
  }
}

void FtpSession::Disconnect() {
  if (!client_) return;
  const auto deadline = std::chrono::steady_clock::now() + timeouts_.abort;
  try {
    Bounded("QUIT", [&] {
      std::string reply;
      client_->sendCommand("QUIT", reply);
      client_->close();
    }, [&] { return !waiting_() || std::chrono::steady_clock::now() >= deadline; }, "no answer");
  } catch (const std::exception&) {
    Drop();
  }
  client_.reset();
}

void FtpSession::Drop() {
  if (!client_) return;
  try {
    if (client_->data_open) client_->data.close();
    client_->DropControl();
  } catch (const std::exception&) {
    // Closing an already broken socket can fail; the descriptors are gone either way.
  }
  client_.reset();
}

}  // namespace tarnvel
