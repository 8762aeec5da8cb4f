/*
 * Checks how ParseFtpHost splits a host setting into host and port, using 21 when no port is
 * given, and that unusable texts throw FtpError.
 */
#include "ftp/ftp_address.h"

#include <gtest/gtest.h>

#include "ftp/ftp_error.h"

namespace tarnvel {
namespace {

TEST(ParseFtpHost, HostWithAndWithoutPort) {
  const std::pair<std::string, FtpAddress> cases[] = {
      {"ftp.example.org", {"ftp.example.org", 21}},
      {"ftp.example.org:2121", {"ftp.example.org", 2121}},
      {"127.0.0.1:65535", {"127.0.0.1", 65535}},
      {"[::1]", {"::1", 21}},
      {"[::1]:2121", {"::1", 2121}},
      {"fe80::1", {"fe80::1", 21}},  // a bare IPv6 address carries no port
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(ParseFtpHost(text), expected) << text;
  }
}

TEST(ParseFtpHost, UnusableTextsAreErrors) {
  // Ports 0 and 65536 fall just outside the accepted range of 1 to 65535.
  for (const std::string text : {"", ":21", "host:", "host:0", "host:65536", "host:21x", "host:-1",
                                 "[::1", "[::1]21", "[]:21"}) {
    EXPECT_THROW(ParseFtpHost(text), FtpError) << text;
  }
}

}  // namespace
}  // namespace tarnvel
