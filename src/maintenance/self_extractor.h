#pragma once
// Turns an archive into a self-extracting executable: the extractor stub "selfex.dat" from the
// folder of the program's read-only files, byte for byte, then the archive, byte for byte, and nothing else; the stub
// finds the archive behind its own image. Only archives whose version line is exactly
// "Version 3.0" or "Version 2.0" are taken. The ".exe" is written under a temporary name
// beside its place and renamed at the end, so a failure never leaves a partial executable.

#include <string>

#include "core/progress.h"
#include "core/user_dialogs.h"

namespace tarnvel {

inline constexpr const char* kExtractorStubName = "selfex.dat";

enum class SelfExtractorOutcome {
  kRefused,    // the archive is of generation 1 or its version line cannot be read
  kFailed,     // the stub or the archive could not be read, or the output not written
  kCreated,    // output path + " created." was shown
};

class SelfExtractor {
 public:
  // files_folder: where "selfex.dat" is (beside the executable), with a trailing "/".
  SelfExtractor(std::string files_folder, UserDialogs& user, Progress& progress)
      : files_folder_(std::move(files_folder)), user_(user), progress_(progress) {}

  // Builds archive_path with its extension changed to ".exe", replacing a file of that name.
  SelfExtractorOutcome Create(const std::string& archive_path);

  // The executable last written (or attempted).
  const std::string& output_path() const { return output_path_; }

 private:
  std::string files_folder_;
  UserDialogs& user_;
  Progress& progress_;
  std::string output_path_;
};

}  // namespace tarnvel
