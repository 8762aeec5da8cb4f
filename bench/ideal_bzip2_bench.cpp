// The ideal for the archive format: every file of a tree compressed into its own bzip2 stream
// (block size 9), in memory, doing nothing else. The backup run is measured against this.
//
//   ideal_bzip2_bench FOLDER   prints files, bytes in and bytes out

#include <bzlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: ideal_bzip2_bench FOLDER\n";
    return 2;
  }
  std::vector<char> input, output;
  long long files = 0, bytes_in = 0, bytes_out = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[1])) {
    if (!entry.is_regular_file()) continue;
    std::ifstream file(entry.path(), std::ios::binary);
    input.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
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
