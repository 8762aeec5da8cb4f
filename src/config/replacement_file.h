#pragma once
// Writes a file so that it appears whole or not at all: the bytes go to a hidden sibling
// ("." + name + ".new"), which is synced and then renamed over the destination. A failure at
// any point leaves the previous file untouched and removes the sibling. A private file gets
// mode 0600 whatever the umask and whatever mode an earlier file of that name had.
//
// Errors: FileError with the path and the operating system's reason.

#include <memory>
#include <string>
#include <string_view>

#include "platform/file_stream.h"

namespace tarnvel {

enum class FileAccess {
  kPrivate,   // 0600: files holding the FTP password
  kOrdinary,  // 0666 less the umask
};

class ReplacementFile {
 public:
  ReplacementFile(std::string destination, FileAccess access);
  ~ReplacementFile();  // removes the sibling unless Commit succeeded
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  void Write(std::string_view bytes);
  // Syncs, closes and renames the sibling over the destination.
  void Commit();

 private:
  std::string destination_;
  std::string sibling_;
  std::unique_ptr<FileStream> stream_;
  bool committed_ = false;
};

// The whole of bytes as the new content of path.
void ReplaceFileContents(const std::string& path, std::string_view bytes, FileAccess access);

}  // namespace tarnvel
