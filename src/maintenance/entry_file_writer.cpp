#include "maintenance/entry_file_writer.h"

#include <algorithm>
#include <ctime>
#include <vector>

#include "archive/bz_errors.h"
#include "platform/attributes.h"
#include "platform/dos_time.h"
#include "platform/file_error.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/replacement_file.h"

namespace tarnvel {

namespace {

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

}  // namespace

EntryTarget PlainEntryTarget(const std::string& path) {
  WalkFailure failure;
  OpenFolder folder = OpenFolderPath(FolderPart(path).empty() ? "." : FolderPart(path), "",
                                     LinkRule::kNoLinks, failure);
  if (!folder.is_open()) throw EntryWriteError(failure.reason, false);
  return {std::make_shared<const OpenFolder>(std::move(folder)), FileNamePart(path), path};
}

void SkipBytes(Stream& source, int64_t count) {
  std::vector<char> buffer(static_cast<size_t>(std::min<int64_t>(count, kEntryReadPiece)) + 1);
  while (count > 0) {
    const int32_t want = static_cast<int32_t>(std::min<int64_t>(count, kEntryReadPiece));
    const int32_t got = ReadSome(source, buffer.data(), want);
    if (got <= 0) throw EntryWriteError("its data ends too early", true, true);
    count -= got;
  }
}

int64_t CountBytes(Stream& source, int64_t limit) {
  std::vector<char> buffer(kEntryReadPiece);
  int64_t total = 0;
  for (;;) {
    const int32_t got = ReadSome(source, buffer.data(), kEntryReadPiece);
    if (got <= 0) return total;
    total += got;
    if (total > limit) {
      throw EntryWriteError("its data is longer than the " + std::to_string(limit) +
                                " bytes the catalogue gives",
                            true);
    }
  }
}

namespace {

// Opens a temporary beside the target's name. Private while it waits (a generation-1 entry
// waits for its proof); access applies only as it takes its name.
ReplacementFile OpenEntryFile(const EntryTarget& target, FileAccess access) {
  try {
    return ReplacementFile(target.folder, target.name, target.path, access, ".aio",
                           /*sync=*/false);
  } catch (const FileError& error) {
    throw EntryWriteError(error.what(), false);
  }
}

// Copies the entry's bytes into out; with whole_stream the stream must end right after them.
void CopyEntryBytes(Stream& source, int64_t size, FileStream& out, bool whole_stream,
                    int64_t* consumed) {
  int64_t written = 0;
  if (consumed != nullptr) *consumed = 0;
  std::vector<char> buffer(kEntryReadPiece);
  while (written < size) {
    const int32_t want = static_cast<int32_t>(std::min<int64_t>(size - written, kEntryReadPiece));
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
}

}  // namespace

std::string WriteEntryTemporary(Stream& source, int64_t size, const EntryTarget& target,
                                bool whole_stream, int64_t* consumed) {
  ReplacementFile file = OpenEntryFile(target, FileAccess::kOrdinary);
  try {
    CopyEntryBytes(source, size, file.stream(), whole_stream, consumed);
    return file.Release();
  } catch (const EntryWriteError&) {
    throw;
  } catch (const std::exception& error) {
    throw EntryWriteError(error.what(), false);
  }
}

void CommitEntryFile(const EntryTarget& target, const std::string& temporary) {
  try {
    CommitTemporary(*target.folder, temporary, target.name, target.path, FileAccess::kOrdinary);
  } catch (const FileError& error) {
    DropEntryTemporary(target, temporary);
    throw EntryWriteError(error.what(), false);
  }
}

void DropEntryTemporary(const EntryTarget& target, const std::string& temporary) {
  RemoveTemporary(*target.folder, temporary);
}

void WriteEntryFile(Stream& source, int64_t size, const EntryTarget& target, bool whole_stream,
                    int64_t* consumed) {
  const bool read_only = target.attributes >= 0 && (target.attributes & kAttrReadOnly) != 0;
  ReplacementFile file =
      OpenEntryFile(target, read_only ? FileAccess::kOrdinaryReadOnly : FileAccess::kOrdinary);
  try {
    CopyEntryBytes(source, size, file.stream(), whole_stream, consumed);
    // Dated while still open, the file needs no second opening: it only takes its name. A
    // date that cannot be set is passed over, as the file itself is whole.
    if (target.dos_time != -1) {
      const std::time_t seconds = UnixFromDosTime(target.dos_time);
      if (seconds != -1) file.SetModifiedTime(seconds);
    }
    file.Commit();
  } catch (const EntryWriteError&) {
    throw;
  } catch (const std::exception& error) {
    throw EntryWriteError(error.what(), false);
  }
}

}  // namespace tarnvel
