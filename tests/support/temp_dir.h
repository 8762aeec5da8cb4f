#pragma once
// File helpers for tests: a fresh folder per test, and whole-file reads and writes.

#include <string>

#include "platform/temp_folder.h"

namespace tarnvel::testing {

// A TempFolder with helpers to lay out small trees.
class TestFolder {
 public:
  // The folder with a trailing "/".
  const std::string& path() const { return folder_.path(); }
  std::string operator/(const std::string& relative) const { return folder_.path() + relative; }

  // Writes bytes to path() + relative, creating the folders on the way; returns the full path.
  std::string Write(const std::string& relative, const std::string& bytes) const;
  std::string MakeFolder(const std::string& relative) const;

 private:
  TempFolder folder_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

}  // namespace tarnvel::testing
