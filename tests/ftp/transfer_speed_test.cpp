#include "ftp/transfer_speed.h"

#include <gtest/gtest.h>

namespace tarnvel {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

struct ElapsedCase {
  milliseconds since_start;
  double expected_seconds;
};

TEST(ElapsedSeconds, TimeOfDayCountedInSixteenBits) {
  const ElapsedCase cases[] = {
      {milliseconds(0), 0.0},
      {milliseconds(999), 0.999},
      {seconds(4), 4.0},
      {milliseconds(65535 * 1000 + 250), 65535.25},
      {seconds(65536), 0.0},  // the 16-bit count wraps
      {milliseconds(65536 * 1000 + 500), 0.5},
      {seconds(70000), 70000.0 - 65536.0},
      {seconds(86400), 0.0},  // a whole day drops out of a time of day
      {seconds(86400 + 3600), 3600.0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(ElapsedSeconds(c.since_start), c.expected_seconds)
        << c.since_start.count() << " ms";
  }
}

TEST(FormatSpeed, TwoDecimalsAndUnit) {
  EXPECT_EQ(FormatSpeed(0), "0.00 KB/s");
  EXPECT_EQ(FormatSpeed(12.5), "12.50 KB/s");
  EXPECT_EQ(FormatSpeed(1234.567), "1234.57 KB/s");
}

TEST(TransferSpeed, AverageSinceTheStart) {
  TransferSpeed speed;
  const auto start = TransferSpeed::Clock::now();
  speed.Start(start);
  EXPECT_EQ(speed.UploadStatus(), "FTP Upload speed 0.00 KB/s");

  // Within the first millisecond the elapsed time reads 0: the speed stays 0.
  speed.Update(65536, start);
  EXPECT_EQ(speed.UploadStatus(), "FTP Upload speed 0.00 KB/s");

  speed.Update(1048576, start + seconds(4));
  EXPECT_EQ(speed.UploadStatus(), "FTP Upload speed 256.00 KB/s");

  // When the elapsed time wraps to exactly 0 the last speed stands.
  speed.Update(2 * 1048576, start + seconds(65536));
  EXPECT_EQ(speed.UploadStatus(), "FTP Upload speed 256.00 KB/s");

  // A new transfer starts again from 0.
  speed.Start(start + seconds(10));
  EXPECT_DOUBLE_EQ(speed.kilobytes_per_second(), 0.0);
}

}  // namespace
}  // namespace tarnvel
