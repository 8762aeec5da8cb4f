// The catalogue view with a large archive: opening it and building the view model, sorting by
// every column, and the process's peak memory.
//   maintenance_view_bench make ARCHIVE [ENTRIES]   writes a generation-3 archive (default
//                                                  100,000 entries, real bzip2 streams)
//   maintenance_view_bench measure ARCHIVE          prints one "name seconds" line per step
//                                                  and "peak_rss_mb N"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_writer.h"
#include "archive/bz_streams.h"
#include "archive/catalogue.h"
#include "core/progress.h"
#include "core/user_dialogs.h"
#include "maintenance/archive_maintenance.h"
#include "platform/dos_time.h"
#include "platform/stream.h"

namespace {

using namespace tarnvel;

// Says No to every question and gives no text or file, so every prompt the maintenance core raises
// gets an empty answer. Messages go to standard error so a failed step is still visible in the
// bench output.
class NoUser : public UserDialogs {
 public:
  void Show(MessageKind, const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
  bool Ask(const std::string&) override { return false; }
  std::optional<std::string> AskText(const std::string&, const std::string&, bool) override { return {}; }
  std::optional<std::string> ChooseFile(const FileQuestion&) override { return {}; }
  void ShowErrorLog(const std::vector<std::string>&) override {}
  void OpenWithShell(const std::string&) override {}
};

// Makes one complete bzip2 stream with block size 9 in memory. Finish runs even when the input is
// empty, so every entry still gets a finished stream.
std::string Compress(const std::string& bytes) {
  MemoryStream out;
  TBZCompressionStream compressor(BZBlockSize::k9, out);
  if (!bytes.empty()) compressor.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  compressor.Finish();
  return out.bytes();
}

// Writes three header lines, then five catalogue lines per entry: path, attribute, time or -1,
// content size and stream size. It then appends the chosen streams in the same entry order, so
// each record's stream size matches the bytes appended for it.
int Make(const std::string& path, int count) {
  // A few dozen real streams, shared out over the entries so making them stays quick.
  std::vector<std::pair<std::string, std::string>> streams;  // content size, stream
  // A fixed seed makes every run build the same archive. The uint32_t multiply wraps modulo 2^32,
  // giving a plain linear congruential generator.
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int k = 0; k < 48; ++k) {
    std::string content;
    // Dropping the low 8 bits skips the generator's shortest-period bits. The result gives sizes
    // from 0 to 3999, so some contents are empty.
    const size_t size = (next() >> 8) % 4000;
    for (size_t i = 0; i < size; ++i) content += static_cast<char>('a' + (next() >> 16) % 8);
    // The content size is kept as decimal text because it goes straight into a catalogue line.
    streams.emplace_back(std::to_string(content.size()), Compress(content));
  }
  static const char* const kExtensions[] = {".txt", ".doc", ".jpg", ".PDF", ".xls", ""};
  std::vector<std::string> lines = {kProductLine, kVersion3Line, kCompanyLine};
  lines.reserve(3 + static_cast<size_t>(count) * 5);
  std::vector<int> chosen;
  for (int i = 0; i < count; ++i) {
    // The stream index is recorded in chosen, so the data is later appended in record order.
    const int k = static_cast<int>((next() >> 8) % streams.size());
    chosen.push_back(k);
    // Paths look like /home/user/Folder12/Sub7/File_345678.PDF. The mixed-case prefixes and
    // extensions, together with the empty extension, give the name and extension sorts varied
    // keys.
    lines.push_back("/home/user/Folder" + std::to_string(next() % 300) + "/Sub" +
                    std::to_string(next() % 40) + "/" + (next() % 2 ? "File_" : "file_") +
                    std::to_string(next() % 1000000) + kExtensions[next() % 6]);
    // Eight in ten entries get 32, one in ten gets 33 and one in ten gets 1.
    const uint32_t attr = next() % 10;
    lines.push_back(attr < 8 ? "32" : (attr == 8 ? "33" : "1"));
    // One entry in fifty gets -1 instead of a time. The rest get years 1990 to 2025, and days stop
    // at 28 so every date exists in every month.
    lines.push_back(next() % 50 == 0
                        ? std::string("-1")
                        : std::to_string(PackDosTime({1990 + static_cast<int>(next() % 36),
                                                      1 + static_cast<int>(next() % 12),
                                                      1 + static_cast<int>(next() % 28),
                                                      static_cast<int>(next() % 24),
                                                      static_cast<int>(next() % 60),
                                                      static_cast<int>(next() % 60)})));
    lines.push_back(streams[static_cast<size_t>(k)].first);
    lines.push_back(std::to_string(streams[static_cast<size_t>(k)].second.size()));
  }
  // The writer takes the whole catalogue at construction; the data follows through AppendData.
  ArchiveWriter writer(path, JoinCatalogueLines(lines));
  for (const int k : chosen) {
    MemoryStream stream(streams[static_cast<size_t>(k)].second);
    writer.AppendData(stream, stream.Size());
  }
  writer.Finish();
  return 0;
}

// Wall-clock and processor seconds of one step: on a busy machine the processor time says
// what the step costs, the wall time what the user waited.
class Step {
 public:
  // Both clocks are captured at construction. Text reports the time since then, so emplacing a new
  // Step restarts the measurement.
  Step() : wall_(std::chrono::steady_clock::now()), cpu_(Cpu()) {}
  std::string Text() const {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f s (cpu %.3f s)",
                  std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count(),
                  Cpu() - cpu_);
    return text;
  }

 private:
  static double Cpu() {
    timespec now {};
    // CLOCK_PROCESS_CPUTIME_ID counts the CPU time of all threads of the process, including work
    // the core hands to other threads.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    // For example, 2 s and 250000000 ns give 2.25.
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
  }
  std::chrono::steady_clock::time_point wall_;
  double cpu_;
};

int Measure(const std::string& path) {
  NoUser user;
  SilentProgress progress;
  ArchiveMaintenance window(user, progress);
  // Emplacing the optional restarts both clocks for each step without declaring a new variable.
  std::optional<Step> step(std::in_place);
  if (!window.OpenArchive(path)) return 1;
  // This step includes reading the catalogue and building the view model, since OpenArchive does
  // both before returning.
  std::printf("open_and_build %s rows=%d\n", step->Text().c_str(), window.view().RowCount());
  for (int column = 0; column < kViewColumnCount; ++column) {
    // Each column is clicked twice in a row, and each click is timed and printed on its own.
    for (int click = 0; click < 2; ++click) {
      step.emplace();
      window.ListView1ColumnClick(column);
      std::printf("sort_column_%d_click_%d %s\n", column, click + 1, step->Text().c_str());
    }
  }
  step.emplace();
  window.SelectAll1Click();
  std::printf("select_all_and_statistics %s\n", step->Text().c_str());
  step.emplace();
  size_t characters = 0;
  // Asking for every cell times producing all the displayed text. Summing the sizes gives the loop
  // a result that gets printed.
  for (int32_t row = 0; row < window.view().RowCount(); ++row) {
    for (int column = 0; column < kViewColumnCount; ++column) characters += window.view().Cell(row, column).size();
  }
  std::printf("every_cell_once %s chars=%zu\n", step->Text().c_str(), characters);
  rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes.
  std::printf("peak_rss_mb %.1f\n", usage.ru_maxrss / 1024.0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  // atoi turns a non-numeric count into 0, which writes an archive with only the three header
  // lines.
  if (mode == "make" && argc >= 3) return Make(argv[2], argc > 3 ? std::atoi(argv[3]) : 100000);
  if (mode == "measure" && argc >= 3) return Measure(argv[2]);
  std::fprintf(stderr, "usage: %s make ARCHIVE [ENTRIES] | measure ARCHIVE\n", argv[0]);
  return 2;
}
