/*
 * ByteProgressMeter is tested with an injected clock as it sums bytes across files against a
 * total, estimates seconds left from the average rate, and throttles redraws. ByteCountText,
 * DurationText and ByteProgressText turn a ByteProgress report into text that fits a given width.
 * The Progress base forwards byte reports to ShowBytes and ClearBytes only while a
 * ByteProgressScope is open.
 */
#include "core/byte_progress.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/progress.h"

namespace tarnvel {
namespace {

using std::chrono::milliseconds;

// A clock that moves only when the test moves it.
struct FakeClock {
  // The clock starts at the epoch and moves only through Advance.
  std::chrono::steady_clock::time_point now{};
  void Advance(milliseconds step) { now += step; }
  ByteProgressMeter::Clock AsClock() {
    // The returned clock captures this FakeClock, so the FakeClock must outlive the meter.
    return [this] { return now; };
  }
};

TEST(ByteProgressMeterTest, EstimatesTimeLeftFromTheAverageRateOnceASecondHasPassed) {
  FakeClock clock;
  ByteProgressMeter meter(clock.AsClock());
  meter.Start(1000);
  meter.BeginFile("/data/a");
  clock.Advance(milliseconds(500));
  meter.SetFileBytes(100);
  EXPECT_FALSE(meter.Report().seconds_left.has_value());  // too early to tell

  // After 2 s, 250 bytes are done: 125 bytes/s. The remaining 750 bytes take 6 s.
  clock.Advance(milliseconds(1500));  // 2 s for 250 bytes: 750 bytes need 6 s more
  meter.SetFileBytes(250);
  ASSERT_TRUE(meter.Report().seconds_left.has_value());
  EXPECT_EQ(*meter.Report().seconds_left, 6);

  clock.Advance(milliseconds(2000));  // now 4 s for 500: 4 s more
  // AddFileBytes adds to the current file's count: 250 + 250 = 500 in 4 s, still 125 bytes/s. The
  // remaining 500 bytes take 4 s.
  meter.AddFileBytes(250);
  EXPECT_EQ(*meter.Report().seconds_left, 4);

  meter.SetFileBytes(1000);
  EXPECT_EQ(*meter.Report().seconds_left, 0);
}

TEST(ByteProgressMeterTest, NoBytesYetGivesNoEstimate) {
  FakeClock clock;
  ByteProgressMeter meter(clock.AsClock());
  meter.Start(1000);
  // With zero bytes done the rate is zero, so there is no estimate even after 5 s.
  clock.Advance(milliseconds(5000));
  EXPECT_FALSE(meter.Report().seconds_left.has_value());
}

TEST(ByteProgressMeterTest, FinishedFilesAddUpAndTheCurrentFileIsNamed) {
  FakeClock clock;
  ByteProgressMeter meter(clock.AsClock());
  meter.Start(1000);
  meter.BeginFile("/data/a");
  meter.SetFileBytes(300);
  // Starting a new file keeps the previous file's 300 bytes in the total done.
  meter.BeginFile("/data/b");
  meter.SetFileBytes(50);
  const ByteProgress report = meter.Report();
  EXPECT_EQ(report.current_file, "/data/b");
  EXPECT_EQ(report.bytes_done, 350);
  EXPECT_EQ(report.bytes_total, 1000);
}

TEST(ByteProgressMeterTest, BytesBeyondTheTotalAreClamped) {
  FakeClock clock;
  ByteProgressMeter meter(clock.AsClock());
  meter.Start(100);
  meter.BeginFile("/data/grew");
  // A file that grew past the total is clamped to the total, so the estimate drops to 0.
  meter.SetFileBytes(150);
  EXPECT_EQ(meter.Report().bytes_done, 100);
  EXPECT_EQ(*meter.Report().seconds_left, 0);
}

TEST(ByteProgressMeterTest, RedrawsOnANewFileAtIntervalsAndAtTheEnd) {
  FakeClock clock;
  ByteProgressMeter meter(clock.AsClock());
  meter.Start(1000);
  meter.BeginFile("/data/a");
  // A redraw is due at each new file, after kRedrawInterval, and when the bytes reach the total
  // (10 + 990 = 1000). A small step within the interval gives none.
  EXPECT_TRUE(meter.TakeRedraw());
  meter.SetFileBytes(10);
  EXPECT_FALSE(meter.TakeRedraw());
  clock.Advance(ByteProgressMeter::kRedrawInterval);
  EXPECT_TRUE(meter.TakeRedraw());
  meter.BeginFile("/data/b");
  EXPECT_TRUE(meter.TakeRedraw());
  meter.SetFileBytes(990);
  EXPECT_TRUE(meter.TakeRedraw());
}

TEST(ByteProgressTextTest, Figures) {
  struct Case {
    int64_t bytes;
    const char* text;
  };
  for (const Case& c : std::vector<Case>{{0, "0 bytes"},
                                         {1, "1 byte"},
                                         {1023, "1023 bytes"},
                                         {1024, "1.0 KB"},
                                         {1536, "1.5 KB"},
                                         {5242880, "5.0 MB"},
                                         {1288490189, "1.2 GB"}}) {
    EXPECT_EQ(ByteCountText(c.bytes), c.text) << c.bytes;
  }
  struct Duration {
    int64_t seconds;
    const char* text;
  };
  for (const Duration& d : std::vector<Duration>{
           {0, "0:00"}, {7, "0:07"}, {754, "12:34"}, {3723, "1:02:03"}, {-5, "0:00"}}) {
    EXPECT_EQ(DurationText(d.seconds), d.text) << d.seconds;
  }
}

TEST(ByteProgressTextTest, LineFitsTheWidthByShorteningTheFileNameFromTheLeft) {
  // The fields are file, bytes done, bytes total and seconds left. 200 s shows as 3:20, and 1 MB
  // of 10 MB is 10%.
  ByteProgress report{"/home/ann/photos/2026/summer.tar", 1048576, 10485760, 200};
  EXPECT_EQ(ByteProgressText(report),
            "/home/ann/photos/2026/summer.tar  1.0 MB of 10.0 MB (10%)  3:20 left");
  // At width 50, the name loses characters from its left behind "..." until the line is exactly 50
  // bytes.
  EXPECT_EQ(ByteProgressText(report, 50), ".../summer.tar  1.0 MB of 10.0 MB (10%)  3:20 left");
  EXPECT_EQ(ByteProgressText(report, 50).size(), 50u);
  report.seconds_left.reset();
  report.current_file.clear();
  // With no file and no estimate, only the amounts and the percentage remain.
  EXPECT_EQ(ByteProgressText(report), "1.0 MB of 10.0 MB (10%)");
  // A name of several-byte characters is never cut inside one.
  report.current_file = "/\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
  const std::string shortened = ByteProgressText(report, 30);
  EXPECT_LE(shortened.size(), 30u);
  // Byte 3 follows the three dots. If it were a UTF-8 continuation byte (10xxxxxx), a character
  // would have been split.
  EXPECT_NE(static_cast<unsigned char>(shortened[3]) & 0xC0, 0x80);
}

// A front end that records what it was asked to show.
class RecordingProgress : public Progress {
 public:
  std::vector<ByteProgress> shown;
  int cleared = 0;

 protected:
  // Only the protected hooks are overridden, so the public BeginFile and SetFileBytes of Progress
  // decide when these are called.
  void ShowBytes(const ByteProgress& report) override { shown.push_back(report); }
  void ClearBytes() override { ++cleared; }
};

TEST(ProgressBytesTest, ReportsOnlyInsideAScopeAndClearsAtItsEnd) {
  RecordingProgress progress;
  // Outside any scope, byte reports are dropped.
  progress.BeginFile("/outside");
  EXPECT_TRUE(progress.shown.empty());
  {
    ByteProgressScope scope(progress, 100);
    progress.BeginFile("/data/a");
    {
      // A scope opened inside another one neither replaces the total nor clears when it ends.
      ByteProgressScope inner(progress, 5);  // ignored: the outer work goes on
    }
    EXPECT_EQ(progress.cleared, 0);
    progress.SetFileBytes(100);
  }
  EXPECT_EQ(progress.cleared, 1);
  // There are two reports: one at BeginFile and one when the bytes reach the total.
  ASSERT_EQ(progress.shown.size(), 2u);
  EXPECT_EQ(progress.shown[0].current_file, "/data/a");
  EXPECT_EQ(progress.shown[1].bytes_done, 100);
  EXPECT_EQ(progress.shown[1].bytes_total, 100);
  // After the scope has ended and cleared, updates are dropped again.
  progress.SetFileBytes(5);
  EXPECT_EQ(progress.shown.size(), 2u);
}

}  // namespace
}  // namespace tarnvel
