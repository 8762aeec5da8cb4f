#include "maintenance/entry_file_writer.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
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
    throw EntryWriteError(std::string("its compressed data is damaged (") + error.what() + ")",
                          true);
  } catch (const FileError& error) {
    throw EntryWriteError(error.what(), true);
  } catch (const std::runtime_error& error) {
    throw EntryWriteError(std::string("the archive cannot be read (") + error.what() + ")",
                          true);
  }
}

}  // namespace

std::string CreateUniqueFile(const std::string& folder, const std::string& suffix) {
  std::string pattern = WithTrailingSlash(folder.empty() ? "." : folder) + ".tarnvel-XXXXXX" + suffix;
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemps(name.data(), static_cast<int>(suffix.size()));
  if (fd < 0) throw FileError("Cannot create file", pattern, errno);
  ::close(fd);
  return name.data();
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

std::string WriteEntryTemporary(Stream& source, int64_t size, const std::string& destination,
                                bool whole_stream, int64_t* consumed) {
  int64_t written = 0;
  if (consumed != nullptr) *consumed = 0;
  std::string temporary;
  try {
    temporary = CreateUniqueFile(FolderPart(destination), ".aio");
  } catch (const FileError& error) {
    throw EntryWriteError(error.what(), false);
  }
  try {
    FileStream out(temporary, FileStream::Mode::kOpenReadWrite);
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
    if (::fchmod(out.descriptor(), NewFileMode()) != 0) {
      throw FileError("Cannot set the permissions of", temporary, errno);
    }
    out.Close();
  } catch (const EntryWriteError&) {
    DeleteFile(temporary);
    throw;
  } catch (const std::exception& error) {
    DeleteFile(temporary);
    throw EntryWriteError(error.what(), false);
  }
  return temporary;
}

void CommitEntryFile(const std::string& temporary, const std::string& destination) {
  if (::rename(temporary.c_str(), destination.c_str()) != 0) {
    const FileError error("Cannot replace", destination, errno);
    DeleteFile(temporary);
    throw EntryWriteError(error.what(), false);
  }
}

void WriteEntryFile(Stream& source, int64_t size, const std::string& destination,
                    bool whole_stream, int64_t* consumed) {
  CommitEntryFile(WriteEntryTemporary(source, size, destination, whole_stream, consumed),
                  destination);
}

}  // namespace tarnvel
