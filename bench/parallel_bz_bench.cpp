// One big file compressed by today's one-thread stream (TBZCompressionStream) and by
// ParallelBzCompressor on 1 and 2 threads, runs alternating, with the medians of wall and CPU
// time (CPU of all threads), the cut pass alone, and a check that every run wrote the same bytes.
//
//   parallel_bz_bench FILE [RUNS]      (RUNS rounds, default 5)

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "archive/bz_block_cuts.h"
#include "archive/bz_streams.h"
#include "archive/parallel_bz_compressor.h"
#include "platform/file_stream.h"

namespace {

using namespace tarnvel;

// Keeps only the size and an FNV-1a hash of what is written.
class HashingStream : public Stream {
 public:
  int32_t Read(void*, int32_t) override { return 0; }
  // FNV-1a for each byte: xor the byte into the hash, then multiply by the 64-bit FNV prime,
  // wrapping modulo 2^64.
  int32_t Write(const void* buffer, int32_t count) override {
    for (int32_t i = 0; i < count; ++i)
      hash_ = (hash_ ^ static_cast<const unsigned char*>(buffer)[i]) * 1099511628211u;
    size_ += count;
    return count;
  }
  // Whatever position is asked for, the answer is the number of bytes written so far.
  int64_t Seek(int64_t, Origin) override { return size_; }
  uint64_t hash() const { return hash_; }

 private:
  // The FNV-1a 64-bit offset basis, so a run that writes nothing keeps exactly this hash.
  uint64_t hash_ = 14695981039346656037u;
  int64_t size_ = 0;
};

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // User and system time of all threads of the process are summed. The microseconds are added
  // before dividing, so 0.6 s plus 0.7 s gives 1.3 s.
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Sample {
  double wall;
  double cpu;
  uint64_t hash;
};

// Each run gets a fresh HashingStream, so hash and size start anew. The CPU figure includes every
// thread the run starts.
Sample Measure(const std::function<void(Stream&)>& run) {
  HashingStream out;
  const double cpu_before = CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  run(out);
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  return {wall.count(), CpuSeconds() - cpu_before, out.hash()};
}

// Sorts a copy. With an even count it takes the upper middle value: for 4 values, index 2.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: parallel_bz_bench FILE [RUNS]\n");
    return 2;
  }
  const std::string path = argv[1];
  // std::stoi throws on text that is not a number.
  const int rounds = argc > 2 ? std::stoi(argv[2]) : 5;
  // The size is read once and passed to every parallel run.
  const int64_t size = FileStream(path, FileStream::Mode::kOpenRead).Size();
  SilentProgress progress;

  const std::vector<std::pair<std::string, std::function<void(Stream&)>>> ways = {
      {"one-thread stream",
       [&](Stream& out) {
         FileStream input(path, FileStream::Mode::kOpenRead);
         TBZCompressionStream compressor(BZBlockSize::k9, out);
         std::vector<char> buffer(TCustomBZip2Stream::kBufferSize);
         // The loop ends when Read returns 0 at the end of the file.
         while (const int32_t got = input.Read(buffer.data(), TCustomBZip2Stream::kBufferSize)) {
           compressor.WriteBuffer(buffer.data(), got);
         }
         compressor.Finish();
       }},
      {"parallel, 1 thread",
       [&](Stream& out) { ParallelBzCompressor(1, progress).Compress(path, size, out); }},
      {"parallel, 2 threads",
       [&](Stream& out) { ParallelBzCompressor(2, progress).Compress(path, size, out); }},
      {"cut pass alone",
       [&](Stream&) {
         FileStream input(path, FileStream::Mode::kOpenRead);
         BzBlockCutter cutter;
         // The cutter gets 1 MiB chunks and writes nothing, so this way's hash stays the offset
         // basis.
         std::vector<char> buffer(1 << 20);
         while (const int32_t got =
                    input.Read(buffer.data(), static_cast<int32_t>(buffer.size()))) {
           cutter.Feed(reinterpret_cast<const unsigned char*>(buffer.data()),
                       static_cast<size_t>(got));
         }
         cutter.Finish();
       }},
  };
  std::vector<std::vector<double>> walls(ways.size()), cpus(ways.size());
  std::vector<uint64_t> hashes(ways.size());
  bool same_bytes = true;
  for (int round = 0; round < rounds; ++round) {
    // All ways run in turn within each round, so a slow spell on the machine touches every way.
    for (size_t way = 0; way < ways.size(); ++way) {
      const Sample sample = Measure(ways[way].second);
      walls[way].push_back(sample.wall);
      cpus[way].push_back(sample.cpu);
      // Round 0 keeps each way's hash, so hashes[0] is the one-thread stream's output.
      if (round == 0) hashes[way] = sample.hash;
      // Only the three compressing ways are compared with the one-thread output; the cut pass
      // writes nothing and is left out.
      if (way < 3 && sample.hash != hashes[0]) same_bytes = false;
    }
  }
  std::printf("%s: %lld bytes, %d alternating rounds, medians\n", path.c_str(),
              static_cast<long long>(size), rounds);
  for (size_t way = 0; way < ways.size(); ++way) {
    // The last column divides by the one-thread median, so the first line always shows 1.00.
    std::printf("  %-20s wall %7.2f s  cpu %7.2f s  wall/one-thread %.2f\n",
                ways[way].first.c_str(), Median(walls[way]), Median(cpus[way]),
                Median(walls[way]) / Median(walls[0]));
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("  same bytes in every compressing run: %s; peak RSS of the whole bench %ld MB\n",
              same_bytes ? "yes" : "NO", usage.ru_maxrss / 1024);
  // The exit status is 1 when any compressing run wrote different bytes.
  return same_bytes ? 0 : 1;
}
