#pragma once
// Verify: expands every entry of the loaded archive and checks that its data is a sound
// bzip2 stream of exactly the size the catalogue gives, like an archiver's test command, and
// that the data section holds exactly the entries' streams. Nothing is written. Each entry
// that fails is returned with the reason, then each fault of the archive's layout; an archive
// file that cannot be opened raises FileError.

#include <cstdint>
#include <string>
#include <vector>

#include "core/progress.h"
#include "maintenance/loaded_catalogue.h"

namespace tarnvel {

struct VerifyProblem {
  int32_t entry = -1;  // -1: the archive's layout or its data section as a whole
  std::string text;    // "Entry 3, /home/a.txt: its compressed data is damaged (error -4)"
};

class ArchiveVerifier {
 public:
  // threads: worker threads that expand entries ahead (below 1: the CPUs this process may use;
  // 1: none, everything on the calling thread).
  ArchiveVerifier(const LoadedCatalogue& catalogue, Progress& progress, int threads = 0)
      : catalogue_(catalogue), progress_(progress), threads_(threads) {}

  std::vector<VerifyProblem> Run();

 private:
  const LoadedCatalogue& catalogue_;
  Progress& progress_;
  int threads_;
};

}  // namespace tarnvel
