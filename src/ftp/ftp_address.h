#pragma once
// Where the FTP control connection goes. The FtpHost setting names the server, optionally with
// a port: "host", "host:port", "[v6 address]" or "[v6 address]:port"; without a port the
// standard control port 21 is used. A text that names no usable host or port throws FtpError
// (refused).

#include <cstdint>
#include <string>

namespace tarnvel {

inline constexpr uint16_t kDefaultFtpPort = 21;

struct FtpAddress {
  std::string host;
  uint16_t port = kDefaultFtpPort;
  bool operator==(const FtpAddress&) const = default;
};

FtpAddress ParseFtpHost(const std::string& host_setting);

}  // namespace tarnvel
