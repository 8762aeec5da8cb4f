/*
 * Wraps each real file call so a test can count it and make it fail. Every wrapper first passes
 * the call's kind and path to Fails, which counts it and checks it against the single active rule;
 * writes also go through PassesLimit, which works out where the write would end. A descriptor is
 * mapped to the path it was opened with from the open until Close, so calls made on a descriptor
 * can still be matched by path_part. One mutex guards the counts, the rule, the limit and the
 * descriptor map. A test sets Fail or LimitFileSize before running the operation it wants to
 * break.
 */
#include "support/faulty_file_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tarnvel::testing {

// Used by PrintTo, so parameterized test names and failure messages show the kind by name; "?" is
// reached only for a value outside the enum.
const char* FileCallName(FileCall kind) {
  switch (kind) {
    case FileCall::kOpen: return "Open";
    case FileCall::kCreate: return "Create";
    case FileCall::kRead: return "Read";
    case FileCall::kWrite: return "Write";
    case FileCall::kTruncate: return "Truncate";
    case FileCall::kSync: return "Sync";
    case FileCall::kRename: return "Rename";
    case FileCall::kUnlink: return "Unlink";
    case FileCall::kMakeFolder: return "MakeFolder";
    case FileCall::kChangeMode: return "ChangeMode";
  }
  return "?";
}

// Replaces any earlier rule and resets its seen and failed counters, so only one rule is active at
// a time; counts_ is left alone, so call totals keep growing across rules.
void FaultyFileCalls::Fail(FileCall kind, int nth, int error_number, std::string path_part) {
  std::lock_guard lock(mutex_);
  rule_ = {kind, nth, error_number, std::move(path_part), 0, 0};
}

void FaultyFileCalls::LimitFileSize(int64_t limit, int error_number) {
  std::lock_guard lock(mutex_);
  size_limit_ = limit;
  size_limit_error_ = error_number;
}

// True means the write must fail. Example: with a limit of 100, a write ending at 110 fails with
// the stored errno, while one ending exactly at 100 goes through; a limit of -1 never fails a
// write.
bool FaultyFileCalls::PassesLimit(int64_t end) {
  std::lock_guard lock(mutex_);
  if (size_limit_ < 0 || end <= size_limit_) return false;
  errno = size_limit_error_;
  return true;
}

int FaultyFileCalls::Count(FileCall kind) const {
  std::lock_guard lock(mutex_);
  const auto found = counts_.find(kind);
  return found == counts_.end() ? 0 : found->second;
}

int FaultyFileCalls::failures() const {
  std::lock_guard lock(mutex_);
  return rule_.failed;
}

// The call is counted before the rule is checked, so Count includes failed calls. seen counts only
// calls that match both kind and path_part. Example: Fail(kSync, 2, EIO, "tmp") lets the first
// matching sync through (seen 1), fails the second, and lets the third through (seen 3, not 2).
bool FaultyFileCalls::Fails(FileCall kind, const std::string& path) {
  std::lock_guard lock(mutex_);
  ++counts_[kind];
  if (rule_.nth < 0 || rule_.kind != kind) return false;
  // An empty path_part matches any path, including the empty path of a descriptor that was never
  // remembered; a non-empty one never matches such a descriptor.
  if (!rule_.path_part.empty() && path.find(rule_.path_part) == std::string::npos) return false;
  ++rule_.seen;
  if (rule_.nth != 0 && rule_.seen != rule_.nth) return false;
  ++rule_.failed;
  errno = rule_.error_number;
  return true;
}

std::string FaultyFileCalls::PathOf(int descriptor) const {
  std::lock_guard lock(mutex_);
  const auto found = descriptors_.find(descriptor);
  return found == descriptors_.end() ? std::string() : found->second;
}

// Works out the path for the *at calls: AT_FDCWD or an absolute name is used as it stands;
// otherwise the folder's remembered path is joined to the name with "/".
std::string FaultyFileCalls::PathIn(int folder, const std::string& name) const {
  if (folder == AT_FDCWD || (!name.empty() && name.front() == '/')) return name;
  return PathOf(folder) + "/" + name;
}

// Failed opens return a negative descriptor, and those are not stored.
void FaultyFileCalls::Remember(int descriptor, const std::string& path) {
  if (descriptor < 0) return;
  std::lock_guard lock(mutex_);
  descriptors_[descriptor] = path;
}

// Any open with O_CREAT counts as kCreate, even when the file already exists.
int FaultyFileCalls::Open(const std::string& path, int flags, mode_t mode) {
  if (Fails((flags & O_CREAT) ? FileCall::kCreate : FileCall::kOpen, path)) return -1;
  const int descriptor = FileCalls::Open(path, flags, mode);
  Remember(descriptor, path);
  return descriptor;
}

int FaultyFileCalls::OpenAt(int folder, const std::string& name, int flags, mode_t mode) {
  const std::string path = PathIn(folder, name);
  if (Fails((flags & O_CREAT) ? FileCall::kCreate : FileCall::kOpen, path)) return -1;
  const int descriptor = FileCalls::OpenAt(folder, name, flags, mode);
  Remember(descriptor, path);
  return descriptor;
}

// The rule sees the pattern as it was passed in; the descriptor is remembered with the pattern as
// it stands after the real call.
int FaultyFileCalls::CreateUniqueFile(std::string& pattern, int suffix_length) {
  if (Fails(FileCall::kCreate, pattern)) return -1;
  const int descriptor = FileCalls::CreateUniqueFile(pattern, suffix_length);
  Remember(descriptor, pattern);
  return descriptor;
}

bool FaultyFileCalls::CreateUniqueFolder(std::string& pattern) {
  if (Fails(FileCall::kMakeFolder, pattern)) return false;
  return FileCalls::CreateUniqueFolder(pattern);
}

ssize_t FaultyFileCalls::Read(int descriptor, void* buffer, size_t count) {
  if (Fails(FileCall::kRead, PathOf(descriptor))) return -1;
  return FileCalls::Read(descriptor, buffer, count);
}

ssize_t FaultyFileCalls::ReadAt(int descriptor, void* buffer, size_t count, off_t offset) {
  if (Fails(FileCall::kRead, PathOf(descriptor))) return -1;
  return FileCalls::ReadAt(descriptor, buffer, count, offset);
}

// The end is the descriptor's current offset plus count. Because || stops early, the Seek runs
// only when the rule does not already fail the call.
ssize_t FaultyFileCalls::Write(int descriptor, const void* buffer, size_t count) {
  if (Fails(FileCall::kWrite, PathOf(descriptor)) ||
      PassesLimit(FileCalls::Seek(descriptor, 0, SEEK_CUR) + static_cast<int64_t>(count))) {
    return -1;
  }
  return FileCalls::Write(descriptor, buffer, count);
}

// The end adds up every piece from offset. Example: offset 10 with pieces of 4 and 6 bytes ends at
// 20.
ssize_t FaultyFileCalls::WriteAt(int descriptor, const iovec* pieces, int count, off_t offset) {
  int64_t end = offset;
  for (int i = 0; i < count; ++i) end += static_cast<int64_t>(pieces[i].iov_len);
  if (Fails(FileCall::kWrite, PathOf(descriptor)) || PassesLimit(end)) return -1;
  return FileCalls::WriteAt(descriptor, pieces, count, offset);
}

// Only the bytes left in the source can move, so the limit is checked against min(left, count).
// Example: a 50-byte source read up to 40 with count 100 leaves 10, so an output at offset 0 would
// end at 10.
ssize_t FaultyFileCalls::SendFile(int out, int in, size_t count) {
  struct stat source {};
  FileCalls::DescriptorStat(in, &source);
  const int64_t left = source.st_size - FileCalls::Seek(in, 0, SEEK_CUR);
  if (Fails(FileCall::kWrite, PathOf(out)) ||
      PassesLimit(FileCalls::Seek(out, 0, SEEK_CUR) + std::min<int64_t>(left, count))) {
    return -1;
  }
  return FileCalls::SendFile(out, in, count);
}

// Same check as SendFile, but with the explicit offsets instead of the descriptors' own positions.
ssize_t FaultyFileCalls::CopyRange(int in, off_t* in_offset, int out, off_t* out_offset,
                                   size_t count) {
  struct stat source {};
  FileCalls::DescriptorStat(in, &source);
  const int64_t left = source.st_size - *in_offset;
  if (Fails(FileCall::kWrite, PathOf(out)) ||
      PassesLimit(*out_offset + std::min<int64_t>(left, static_cast<int64_t>(count)))) {
    return -1;
  }
  return FileCalls::CopyRange(in, in_offset, out, out_offset, count);
}

int FaultyFileCalls::Truncate(int descriptor, off_t length) {
  if (Fails(FileCall::kTruncate, PathOf(descriptor))) return -1;
  return FileCalls::Truncate(descriptor, length);
}

int FaultyFileCalls::Sync(int descriptor) {
  if (Fails(FileCall::kSync, PathOf(descriptor))) return -1;
  return FileCalls::Sync(descriptor);
}

// The entry is erased before the real close, so a descriptor number the system hands out again
// does not inherit the old path. Close is never counted or failed.
int FaultyFileCalls::Close(int descriptor) {
  {
    std::lock_guard lock(mutex_);
    descriptors_.erase(descriptor);
  }
  return FileCalls::Close(descriptor);
}

// The rule is matched against the destination path.
int FaultyFileCalls::Rename(int from_folder, const std::string& from, int to_folder,
                            const std::string& to, unsigned int flags) {
  if (Fails(FileCall::kRename, PathIn(to_folder, to))) return -1;
  return FileCalls::Rename(from_folder, from, to_folder, to, flags);
}

// A link counts and fails as kRename and is matched on its destination, like Rename.
int FaultyFileCalls::Link(const std::string& from, const std::string& to) {
  if (Fails(FileCall::kRename, to)) return -1;
  return FileCalls::Link(from, to);
}

int FaultyFileCalls::Unlink(int folder, const std::string& name, int flags) {
  if (Fails(FileCall::kUnlink, PathIn(folder, name))) return -1;
  return FileCalls::Unlink(folder, name, flags);
}

int FaultyFileCalls::MakeFolder(int folder, const std::string& name, mode_t mode) {
  if (Fails(FileCall::kMakeFolder, PathIn(folder, name))) return -1;
  return FileCalls::MakeFolder(folder, name, mode);
}

int FaultyFileCalls::ChangeMode(const std::string& path, mode_t mode) {
  if (Fails(FileCall::kChangeMode, path)) return -1;
  return FileCalls::ChangeMode(path, mode);
}

// Matched on the path this descriptor was opened with.
int FaultyFileCalls::DescriptorChangeMode(int descriptor, mode_t mode) {
  if (Fails(FileCall::kChangeMode, PathOf(descriptor))) return -1;
  return FileCalls::DescriptorChangeMode(descriptor, mode);
}

}  // namespace tarnvel::testing
