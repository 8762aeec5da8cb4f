// The ideal for the archive format: every file of a tree compressed into its own bzip2 stream
// (block size 9), in memory, doing nothing else. Each file is taken in with one read of its
// whole size, so the reference spends nothing on input that the program would not.
//
//   ideal_bzip2_bench FOLDER   prints files, bytes in and bytes out

#include <bzlib.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <vector>

namespace {

// The whole file into input; false (with errno) when it cannot be read.
bool ReadWhole(const std::filesystem::path& path, size_t size, std::vector<char>& input) {
  const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return false;
  input.resize(size);
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(file, input.data() + got, size - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  input.resize(got);
  ::close(file);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: ideal_bzip2_bench FOLDER\n";
    return 2;
  }
  std::vector<char> input, output;
  long long files = 0, bytes_in = 0, bytes_out = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[1])) {
    if (!entry.is_regular_file()) continue;
    if (!ReadWhole(entry.path(), entry.file_size(), input)) {
      std::cerr << entry.path() << ": " << std::strerror(errno) << "\n";
      return 1;
    }
    // The library's bound for one buffer: input + 1% + 600 bytes.
    output.resize(input.size() + input.size() / 100 + 601);
    unsigned int out_length = static_cast<unsigned int>(output.size());
    const int result = BZ2_bzBuffToBuffCompress(output.data(), &out_length, input.data(),
                                                static_cast<unsigned int>(input.size()), 9, 0, 0);
    if (result != BZ_OK) {
      std::cerr << entry.path() << ": error " << result << "\n";
      return 1;
    }
    ++files;
    bytes_in += static_cast<long long>(input.size());
    bytes_out += out_length;
  }
  std::printf("%lld files, %lld bytes in, %lld bytes out\n", files, bytes_in, bytes_out);
  return 0;
}
