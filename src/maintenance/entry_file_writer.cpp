#include "maintenance/entry_file_writer.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <vector>

#include "archive/bz_errors.h"
#include "platform/file_error.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/paths.h"

namespace tarnvel {

namespace {

constexpr int32_t kPiece = 65536;

mode_t NewFileMode() {
  static const mode_t mask = [] {
    const mode_t current = ::umask(0);
    ::umask(current);
    return current;
  }();
  return static_cast<mode_t>(0666) & ~mask;
}

// Reads up to count bytes, turning the decompressor's failures into a reason for the user.
int32_t ReadSome(Stream& source, char* buffer, int32_t count) {
  try {
    return source.Read(buffer, count);
  } catch (const EBZip2Error& error) {
    throw EntryWriteError(error.kind(),
                          "its compressed data is damaged (" + error.reason() + ")", true);
  } catch (const FileError& error) {
    throw EntryWriteError(ErrorKind::kIo, error.what(), true);
  } catch (const std::runtime_error& error) {
    throw EntryWriteError(ErrorKind::kIo,
                          std::string("the archive cannot be read (") + error.what() + ")", true);
  }
}

std::string InFolderOf(const EntryTarget& target, const std::string& name) {
  return FolderPart(target.path) + name;
}

// Creates ".tarnvel-XXXXXX.aio" in the target's folder, readable by this user only, and
// never through a link of that name; returns its descriptor and sets name.
int CreateTemporaryIn(const EntryTarget& target, std::string& name) {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = ".tarnvel-";
    for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof(kLetters) - 1)];
    name += ".aio";
    const int fd = ::openat(target.folder->descriptor(), name.c_str(),
                            O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    if (errno != EEXIST) throw FileError("Cannot create file", InFolderOf(target, name), errno);
  }
  throw FileError("Cannot create file", InFolderOf(target, name), EEXIST);
}

}  // namespace

EntryTarget PlainEntryTarget(const std::string& path) {
  WalkFailure failure;
  OpenFolder folder = OpenFolderPath(FolderPart(path).empty() ? "." : FolderPart(path), "",
                                     LinkRule::kNoLinks, failure);
  if (!folder.is_open()) throw EntryWriteError(failure.reason, false);
  return {std::make_shared<const OpenFolder>(std::move(folder)), FileNamePart(path), path};
}

void SkipBytes(Stream& source, int64_t count) {
  std::vector<char> buffer(static_cast<size_t>(std::min<int64_t>(count, kPiece)) + 1);
  while (count > 0) {
    const int32_t want = static_cast<int32_t>(std::min<int64_t>(count, kPiece));
    const int32_t got = ReadSome(source, buffer.data(), want);
    if (got <= 0) throw EntryWriteError("its data ends too early", true, true);
    count -= got;
  }
}

int64_t CountBytes(Stream& source, int64_t limit) {
  std::vector<char> buffer(kPiece);
  int64_t total = 0;
  for (;;) {
    const int32_t got = ReadSome(source, buffer.data(), kPiece);
    if (got <= 0) return total;
    total += got;
    if (total > limit) {
      throw EntryWriteError("its data is longer than the " + std::to_string(limit) +
                                " bytes the catalogue gives",
                            true);
    }
  }
}

std::string WriteEntryTemporary(Stream& source, int64_t size, const EntryTarget& target,
                                bool whole_stream, int64_t* consumed) {
  int64_t written = 0;
  if (consumed != nullptr) *consumed = 0;
  std::string temporary;
  int fd = -1;
  try {
    fd = CreateTemporaryIn(target, temporary);
  } catch (const FileError& error) {
    throw EntryWriteError(error.what(), false);
  }
  try {
    FileStream out(fd, InFolderOf(target, temporary));
    std::vector<char> buffer(kPiece);
    while (written < size) {
      const int32_t want = static_cast<int32_t>(std::min<int64_t>(size - written, kPiece));
      const int32_t got = ReadSome(source, buffer.data(), want);
      if (got <= 0) {
        throw EntryWriteError("its data ends after " + std::to_string(written) + " of " +
                                  std::to_string(size) + " bytes",
                              true, true);
      }
      written += got;
      if (consumed != nullptr) *consumed = written;
      out.WriteBuffer(buffer.data(), got);
    }
    if (whole_stream) {
      // Reading on to the stream's end also makes the decompressor check the stream's last
      // block and its whole-stream checksum.
      char extra = 0;
      if (ReadSome(source, &extra, 1) != 0) {
        throw EntryWriteError("its data is longer than the " + std::to_string(size) +
                                  " bytes the catalogue gives",
                              true);
      }
    }
    out.Close();
  } catch (const EntryWriteError&) {
    DropEntryTemporary(target, temporary);
    throw;
  } catch (const std::exception& error) {
    DropEntryTemporary(target, temporary);
    throw EntryWriteError(error.what(), false);
  }
  return temporary;
}

void CommitEntryFile(const EntryTarget& target, const std::string& temporary) {
  const int folder = target.folder->descriptor();
  // The file stays private while it waits (a generation-1 entry waits for its proof); it gets
  // the ordinary mode only as it takes its name.
  const int fd = ::openat(folder, temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 || ::fchmod(fd, NewFileMode()) != 0 ||
      ::renameat(folder, temporary.c_str(), folder, target.name.c_str()) != 0) {
    const FileError error("Cannot replace", target.path, errno);
    if (fd >= 0) ::close(fd);
    DropEntryTemporary(target, temporary);
    throw EntryWriteError(error.what(), false);
  }
  ::close(fd);
}

void DropEntryTemporary(const EntryTarget& target, const std::string& temporary) {
  ::unlinkat(target.folder->descriptor(), temporary.c_str(), 0);
}

void WriteEntryFile(Stream& source, int64_t size, const EntryTarget& target, bool whole_stream,
                    int64_t* consumed) {
  CommitEntryFile(target, WriteEntryTemporary(source, size, target, whole_stream, consumed));
}

}  // namespace tarnvel
