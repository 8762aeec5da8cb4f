/*
 * Each FileCalls method forwards to one POSIX or Linux call, returning its result and leaving
 * errno as that call set it. Current() uses the instance installed by a ScopedFileCalls, otherwise
 * the process-wide Real one, so tests can substitute calls. A ScopedFileCalls installs on
 * construction and restores the previous instance on destruction, so nested scopes must end in
 * reverse order.
 */
#include "platform/file_calls.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/sendfile.h>
#include <unistd.h>

#include <cstdio>

namespace tarnvel {

int FileCalls::Open(const std::string& path, int flags, mode_t mode) {
  return ::open(path.c_str(), flags, mode);
}

int FileCalls::OpenAt(int folder, const std::string& name, int flags, mode_t mode) {
  return ::openat(folder, name.c_str(), flags, mode);
}

// mkstemps rewrites the six X's before the last suffix_length characters in place, which is why
// pattern is a non-const reference; the result is a descriptor or -1.
int FileCalls::CreateUniqueFile(std::string& pattern, int suffix_length) {
  return ::mkstemps(pattern.data(), suffix_length);
}

// The pattern must end in six X's, which mkdtemp replaces in place with the name it created.
bool FileCalls::CreateUniqueFolder(std::string& pattern) {
  return ::mkdtemp(pattern.data()) != nullptr;
}

ssize_t FileCalls::Read(int descriptor, void* buffer, size_t count) {
  return ::read(descriptor, buffer, count);
}

ssize_t FileCalls::Write(int descriptor, const void* buffer, size_t count) {
  return ::write(descriptor, buffer, count);
}

ssize_t FileCalls::ReadAt(int descriptor, void* buffer, size_t count, off_t offset) {
  return ::pread(descriptor, buffer, count, offset);
}

// pwritev writes at offset without moving the file position and may write fewer bytes than asked,
// so callers loop on the count returned.
ssize_t FileCalls::WriteAt(int descriptor, const iovec* pieces, int count, off_t offset) {
  return ::pwritev(descriptor, pieces, count, offset);
}

// A null offset makes sendfile read from, and advance, the current position of in.
ssize_t FileCalls::SendFile(int out, int in, size_t count) {
  return ::sendfile(out, in, nullptr, count);
}

ssize_t FileCalls::CopyRange(int in, off_t* in_offset, int out, off_t* out_offset,
                             size_t count) {
  // Null offsets use and advance each descriptor's own position; the flags argument must be 0.
  return ::copy_file_range(in, in_offset, out, out_offset, count, 0);
}

off_t FileCalls::Seek(int descriptor, off_t offset, int whence) {
  return ::lseek(descriptor, offset, whence);
}

int FileCalls::Truncate(int descriptor, off_t length) { return ::ftruncate(descriptor, length); }

int FileCalls::Sync(int descriptor) { return ::fsync(descriptor); }

int FileCalls::Close(int descriptor) { return ::close(descriptor); }

int FileCalls::Stat(const std::string& path, struct stat* info) {
  return ::stat(path.c_str(), info);
}

int FileCalls::LinkStat(const std::string& path, struct stat* info) {
  return ::lstat(path.c_str(), info);
}

int FileCalls::StatAt(int folder, const std::string& name, struct stat* info, int flags) {
  return ::fstatat(folder, name.c_str(), info, flags);
}

int FileCalls::DescriptorStat(int descriptor, struct stat* info) {
  return ::fstat(descriptor, info);
}

ssize_t FileCalls::ReadLinkAt(int folder, const std::string& name, char* buffer, size_t size) {
  return ::readlinkat(folder, name.c_str(), buffer, size);
}

DIR* FileCalls::OpenListing(const std::string& folder) { return ::opendir(folder.c_str()); }

dirent* FileCalls::ReadListing(DIR* listing) { return ::readdir(listing); }

int FileCalls::CloseListing(DIR* listing) { return ::closedir(listing); }

int FileCalls::Rename(int from_folder, const std::string& from, int to_folder,
                      const std::string& to, unsigned int flags) {
  // With RENAME_NOREPLACE an existing target gives EEXIST, while file systems lacking the flag
  // give EINVAL.
  return ::renameat2(from_folder, from.c_str(), to_folder, to.c_str(), flags);
}

int FileCalls::Link(const std::string& from, const std::string& to) {
  return ::link(from.c_str(), to.c_str());
}

int FileCalls::Unlink(int folder, const std::string& name, int flags) {
  return ::unlinkat(folder, name.c_str(), flags);
}

int FileCalls::MakeFolder(int folder, const std::string& name, mode_t mode) {
  return ::mkdirat(folder, name.c_str(), mode);
}

int FileCalls::ChangeMode(const std::string& path, mode_t mode) {
  return ::chmod(path.c_str(), mode);
}

int FileCalls::DescriptorChangeMode(int descriptor, mode_t mode) {
  return ::fchmod(descriptor, mode);
}

int FileCalls::SetTimes(const std::string& path, const timespec times[2]) {
  // Flags 0: a symbolic link at path is followed and its target's times change.
  return ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

int FileCalls::DescriptorSetTimes(int descriptor, const timespec times[2]) {
  return ::futimens(descriptor, times);
}

int FileCalls::Lock(int descriptor, int operation) { return ::flock(descriptor, operation); }

FileCalls& FileCalls::Real() {
  static FileCalls real;
  return real;
}

std::atomic<FileCalls*>& FileCalls::Installed() {
  // A function-local static is initialised once, even with threads.
  static std::atomic<FileCalls*> installed{nullptr};
  return installed;
}

FileCalls& FileCalls::Current() {
  FileCalls* installed = Installed().load();
  // The atomic only guards the pointer; an installed instance must outlive its installation.
  return installed != nullptr ? *installed : Real();
}

// The previous instance is read before the new one is stored, so the destructor can put it back.
ScopedFileCalls::ScopedFileCalls(FileCalls& calls) : previous_(FileCalls::Installed().load()) {
  FileCalls::Installed().store(&calls);
}

ScopedFileCalls::~ScopedFileCalls() { FileCalls::Installed().store(previous_); }

}  // namespace tarnvel
