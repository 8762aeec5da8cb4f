#include "ftp/ftp_session.h"

#include <Poco/Exception.h>
#include <Poco/Net/FTPClientSession.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <csignal>
#include <cstring>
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
    throw FtpError(what + " holds a line break");
  }
}

}  // namespace

// Poco's client, opened for the pieces it keeps protected: reading a reply, opening a data
// connection without its buffered stream, and closing the control socket outright.
class FtpSession::Client : public Poco::Net::FTPClientSession {
 public:
  // readWelcomeMessage false: the welcome is read by ReadWelcome, after our timeout is set.
  explicit Client(const Poco::Net::StreamSocket& control) : FTPClientSession(control, false) {}

  void ReadWelcome() {
    std::string reply;
    const int status = _pControlSocket->receiveStatusMessage(reply);
    if (status / 100 != 2) throw FtpError("the server refused the session: " + reply);
  }
  int ReadReply(std::string& reply) { return _pControlSocket->receiveStatusMessage(reply); }
  std::string PathOf(const std::string& reply) { return extractPath(reply); }
  Poco::Net::StreamSocket OpenData(const std::string& command, const std::string& argument) {
    return establishDataConnection(command, argument);
  }
  bool ControlIsIPv6() const {
    return _pControlSocket->address().family() == Poco::Net::SocketAddress::IPv6;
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

void FtpSession::Connect(const std::string& host_setting, const std::string& user,
                         const std::string& password) {
  CheckArgument("the FTP user name", user);
  CheckArgument("the FTP password", password);
  IgnoreBrokenPipes();
  Drop();
  host_setting_ = host_setting;
  const FtpAddress address = ParseFtpHost(host_setting);
  Guarded("connecting", [&] {
    Poco::Net::StreamSocket control;
    control.connect(Poco::Net::SocketAddress(address.host, address.port),
                    ToTimespan(timeouts_.connect));
    control.setReceiveTimeout(ToTimespan(timeouts_.reply));
    control.setSendTimeout(ToTimespan(timeouts_.reply));
    client_ = std::make_unique<Client>(control);
    client_->setTimeout(ToTimespan(timeouts_.reply));
    client_->ReadWelcome();
  });
  Guarded("logging in as " + user, [&] {
    // PORT carries only IPv4 addresses; EPRT is the form for IPv6.
    client_->setPassive(false, client_->ControlIsIPv6());
    client_->login(user, password);  // USER, PASS, then TYPE I (the client's default type)
  });
}

void FtpSession::ChangeFolder(const std::string& folder) {
  CheckArgument("CWD " + folder, folder);
  Guarded("CWD " + folder, [&] {
    std::string reply;
    const int status = client_->sendCommand("CWD", folder, reply);
    if (status != 200 && status != 250)
      throw FtpError(host_setting_ + ": CWD " + folder + ": " + reply);
  });
}

std::string FtpSession::PrintFolder() {
  return Guarded("PWD", [&] {
    std::string reply;
    const int status = client_->sendCommand("PWD", reply);
    if (status != 257) throw FtpError(host_setting_ + ": PWD: " + reply);
    return client_->PathOf(reply);
  });
}

std::vector<std::string> FtpSession::List() {
  return Guarded("LIST", [&] {
    Poco::Net::StreamSocket data = client_->OpenData("LIST", "");
    data.setReceiveTimeout(ToTimespan(timeouts_.reply));
    std::string text;
    char buffer[16384];
    for (;;) {
      const int received = data.receiveBytes(buffer, sizeof buffer);
      if (received <= 0) break;
      text.append(buffer, static_cast<size_t>(received));
      if (text.size() > kLargestListing)
        throw FtpError(host_setting_ + ": LIST: listing too large");
    }
    data.close();
    std::string reply;
    const int status = client_->ReadReply(reply);
    if (status / 100 != 2) throw FtpError(host_setting_ + ": LIST: " + reply);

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
  });
}

void FtpSession::BeginStore(const std::string& remote_name) {
  CheckArgument("STOR " + remote_name, remote_name);
  store_name_ = remote_name;
  Guarded("STOR " + remote_name, [&] {
    client_->data = client_->OpenData("STOR", remote_name);
    client_->data_open = true;
  });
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
  Guarded("STOR " + store_name_, [&] {
    // The end of the data connection marks the end of the file.
    client_->data.close();
    client_->data_open = false;
    std::string reply;
    const int status = client_->ReadReply(reply);
    if (status / 100 != 2) throw FtpError(host_setting_ + ": STOR " + store_name_ + ": " + reply);
  });
}

void FtpSession::AbortAndDisconnect() {
  if (!client_) return;
  try {
    client_->setTimeout(ToTimespan(timeouts_.abort));
    // Telnet IP and Synch, then ABOR; the server answers 426 and 226, or 225 when the
    // transfer had already ended. The data connection stays open until the answer, so the
    // server cannot take its end for the end of the file.
    client_->abort();
    if (client_->data_open) {
      client_->data.close();
      client_->data_open = false;
    }
    client_->logout();  // QUIT
    client_->close();
    client_.reset();
  } catch (const std::exception&) {
    Drop();
  }
}

void FtpSession::Disconnect() {
  if (!client_) return;
  try {
    client_->logout();  // QUIT
    client_->close();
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
