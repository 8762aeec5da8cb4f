#pragma once
// Writes one archived file to disk safely: its bytes go to a temporary file with a unique
// name in the destination's own folder (so the final rename stays on one file system and no
// user file of any fixed name is touched), and the temporary file is renamed over the
// destination only once every byte has arrived and the count matches the catalogue. Both are
// made relative to the destination's opened folder, never by path, so a link swapped into the
// path meanwhile cannot redirect them. On any failure EntryWriteError is thrown, the
// destination is as it was and no temporary is left.

#include <cstdint>
#include <memory>
#include <string>

#include "core/error.h"
#include "platform/link_safe_folder.h"
#include "platform/stream.h"

namespace tarnvel {

// The bytes asked of an entry's stream in each read.
inline constexpr int32_t kEntryReadPiece = 65536;

// An Error (core/error.h) whose message is the reason alone, for the caller to put under its
// own first line. Bytes the archive cannot deliver are damaged (or I/O when the archive file
// cannot be read); a destination that does not take them is I/O.
class EntryWriteError : public Error {
 public:
  // source_failed: the bytes could not be read (damaged or short data), as opposed to the
  // destination not taking them.
  // data_ended: the data came to a sound end too early (shorter than the catalogue says);
  // everything delivered before was checked.
  EntryWriteError(const std::string& reason, bool source_failed, bool data_ended = false)
      : EntryWriteError(source_failed ? ErrorKind::kDamaged : ErrorKind::kIo, reason, source_failed,
                        data_ended) {}
  EntryWriteError(ErrorKind kind, const std::string& reason, bool source_failed,
                  bool data_ended = false)
      : Error(kind, reason), source_failed_(source_failed), data_ended_(data_ended) {}
  bool source_failed() const { return source_failed_; }
  bool data_ended() const { return data_ended_; }

 private:
  bool source_failed_;
  bool data_ended_;
};

// Where an entry's file goes: its opened folder (shared by the entries of one folder), the
// file name inside it, and the whole path that messages show. WriteEntryFile gives the file
// the stored date and read-only bit, when there are any, before it takes its name.
struct EntryTarget {
  std::shared_ptr<const OpenFolder> folder;
  std::string name;
  std::string path;
  int32_t dos_time = -1;    // -1: the time of writing stays
  int32_t attributes = -1;  // -1: the mode of a new file of this user stays
};

// The target for path in a folder of the program's own (a private temporary folder), opened
// as it stands. Throws EntryWriteError when the folder cannot be opened.
EntryTarget PlainEntryTarget(const std::string& path);

// Reads exactly size bytes from source and puts them at the target (replacing a file there).
// With whole_stream, source must end right after them: more bytes mean the stream does not
// match the catalogue. While it is written the file is readable by this user only; it gets
// the permissions a new file of this user gets just before it takes the target's name.
// consumed, when given, receives the number of bytes taken from source, also on failure.
void WriteEntryFile(Stream& source, int64_t size, const EntryTarget& target, bool whole_stream,
                    int64_t* consumed = nullptr);

// The two halves of WriteEntryFile, for data that must be proven before it is put in place:
// WriteEntryTemporary leaves the bytes in a complete temporary file in the target's folder and
// returns its name there; CommitEntryFile renames it over the target (on failure it removes the
// temporary and throws EntryWriteError); DropEntryTemporary removes it.
std::string WriteEntryTemporary(Stream& source, int64_t size, const EntryTarget& target,
                                bool whole_stream, int64_t* consumed = nullptr);
void CommitEntryFile(const EntryTarget& target, const std::string& temporary);
void DropEntryTemporary(const EntryTarget& target, const std::string& temporary);

// Reads and drops count bytes of source. Throws EntryWriteError (source_failed) when the
// data is damaged or ends first.
void SkipBytes(Stream& source, int64_t count);
// Reads source to its end and returns how many bytes it delivered; throws EntryWriteError
// (source_failed) when the data is damaged, or when it runs past limit bytes.
int64_t CountBytes(Stream& source, int64_t limit);

}  // namespace tarnvel
