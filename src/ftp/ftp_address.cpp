/*
 * Splits the FtpHost setting into a host and a port. A leading bracket marks an IPv6 address whose
 * port may follow "]:"; otherwise a single colon separates the host from the port. Every rejected
 * form throws an FtpError of kind refused that quotes the whole setting. A setting without a port
 * keeps the default port.
 */
#include "ftp/ftp_address.h"

#include <charconv>

#include "ftp/ftp_error.h"

namespace tarnvel {

namespace {

uint16_t ParsePort(const std::string& text, const std::string& host_setting) {
  unsigned value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars stops after a prefix such as 21 in "21x", so stop must reach the end. The values 0
  // and anything above 65535 are not ports.
  if (text.empty() || error != std::errc() || stop != end || value == 0 || value > 65535) {
    throw FtpError(ErrorKind::kRefused,
                   "FTP host \"" + host_setting + "\": \"" + text + "\" is not a port number");
  }
  return static_cast<uint16_t>(value);
}

}  // namespace

FtpAddress ParseFtpHost(const std::string& host_setting) {
  FtpAddress address;
  std::string port_text;
  bool has_port = false;
  if (!host_setting.empty() && host_setting.front() == '[') {
    const auto close = host_setting.find(']');
    if (close == std::string::npos) {
      throw FtpError(ErrorKind::kRefused, "FTP host \"" + host_setting + "\": missing \"]\"");
    }
    // The setting "[::1]:2121" gives the host "::1" and the port text "2121"; "[::1]" leaves the
    // port at 21.
    address.host = host_setting.substr(1, close - 1);
    const std::string rest = host_setting.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') {
        throw FtpError(ErrorKind::kRefused,
                       "FTP host \"" + host_setting + "\": unexpected text after \"]\"");
      }
      has_port = true;
      port_text = rest.substr(1);
    }
  } else {
    const auto colon = host_setting.find(':');
    // More than one colon without brackets is a bare IPv6 address, which carries no port.
    if (colon != std::string::npos && host_setting.find(':', colon + 1) == std::string::npos) {
      address.host = host_setting.substr(0, colon);
      has_port = true;
      port_text = host_setting.substr(colon + 1);
    } else {
      address.host = host_setting;
    }
  }
  if (address.host.empty())
    throw FtpError(ErrorKind::kRefused, "FTP host \"" + host_setting + "\" names no host");
  // An empty port text, as in "host:", still reaches ParsePort and throws.
  if (has_port) address.port = ParsePort(port_text, host_setting);
  return address;
}

}  // namespace tarnvel
