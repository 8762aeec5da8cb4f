#pragma once
// A FileCalls for fault tests: makes the real calls, counts them by kind, and fails the chosen
// one with a chosen errno, so a test can first count the writes (syncs, renames, ...) of an
// operation and then fail each of them in turn. Install it with ScopedFileCalls.

#include <cstdint>
#include <map>
#include <mutex>
#include <ostream>
#include <string>

#include "platform/file_calls.h"

namespace tarnvel::testing {

enum class FileCall {
  kOpen,        // opening an existing file or folder
  kCreate,      // creating a file (O_CREAT, a unique file)
  kRead,
  kWrite,       // write, positioned writes, sendfile
  kTruncate,
  kSync,
  kRename,      // rename in all its forms, and the link of a rename that refuses to replace
  kUnlink,
  kMakeFolder,
  kChangeMode,
};

const char* FileCallName(FileCall kind);
inline void PrintTo(FileCall kind, std::ostream* out) { *out << FileCallName(kind); }

class FaultyFileCalls : public FileCalls {
 public:
  // Fails call number nth (from 1) of kind whose path holds path_part, or every such call when
  // nth is 0, with error_number. A descriptor's path is the one it was opened with.
  void Fail(FileCall kind, int nth, int error_number, std::string path_part = {});
  // Makes every write that would carry its file past limit bytes fail with error_number, the
  // way a file-size limit or a full disk does.
  void LimitFileSize(int64_t limit, int error_number);
  // How many calls of kind were made (failed ones included).
  int Count(FileCall kind) const;
  // How many calls the rule failed.
  int failures() const;

  int Open(const std::string& path, int flags, mode_t mode) override;
  int OpenAt(int folder, const std::string& name, int flags, mode_t mode) override;
  int CreateUniqueFile(std::string& pattern, int suffix_length) override;
  bool CreateUniqueFolder(std::string& pattern) override;
  ssize_t Read(int descriptor, void* buffer, size_t count) override;
  ssize_t ReadAt(int descriptor, void* buffer, size_t count, off_t offset) override;
  ssize_t Write(int descriptor, const void* buffer, size_t count) override;
  ssize_t WriteAt(int descriptor, const iovec* pieces, int count, off_t offset) override;
  ssize_t SendFile(int out, int in, size_t count) override;
  ssize_t CopyRange(int in, off_t* in_offset, int out, off_t* out_offset, size_t count) override;
  int Truncate(int descriptor, off_t length) override;
  int Sync(int descriptor) override;
  int Close(int descriptor) override;
  int Rename(int from_folder, const std::string& from, int to_folder, const std::string& to,
             unsigned int flags) override;
  int Link(const std::string& from, const std::string& to) override;
  int Unlink(int folder, const std::string& name, int flags) override;
  int MakeFolder(int folder, const std::string& name, mode_t mode) override;
  int ChangeMode(const std::string& path, mode_t mode) override;
  int DescriptorChangeMode(int descriptor, mode_t mode) override;

 private:
  // Counts the call; true (with errno set) when the rule fails it.
  bool Fails(FileCall kind, const std::string& path);
  // True (with errno set) when a write ending at end would pass the size limit.
  bool PassesLimit(int64_t end);
  std::string PathOf(int descriptor) const;
  std::string PathIn(int folder, const std::string& name) const;
  void Remember(int descriptor, const std::string& path);

  mutable std::mutex mutex_;
  std::map<FileCall, int> counts_;
  std::map<int, std::string> descriptors_;
  struct Rule {
    FileCall kind = FileCall::kOpen;
    int nth = -1;  // -1: no rule
    int error_number = 0;
    std::string path_part;
    int seen = 0;
    int failed = 0;
  } rule_;
  int64_t size_limit_ = -1;  // -1: none
  int size_limit_error_ = 0;
};

}  // namespace tarnvel::testing
