#pragma once
// Writes one archived file to disk safely: its bytes go to a temporary file with a unique
// name in the destination's own folder (so the final rename stays on one file system and no
// user file of any fixed name is touched), and the temporary file is renamed over the
// destination only once every byte has arrived and the count matches the catalogue. On any
// failure EntryWriteError is thrown, the destination is as it was and no temporary is left.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/stream.h"

namespace tarnvel {

class EntryWriteError : public std::runtime_error {
 public:
  // source_failed: the bytes could not be read (damaged or short data), as opposed to the
  // destination not taking them.
  // data_ended: the data came to a sound end too early (shorter than the catalogue says);
  // everything delivered before was checked.
  EntryWriteError(const std::string& reason, bool source_failed, bool data_ended = false)
      : std::runtime_error(reason), source_failed_(source_failed), data_ended_(data_ended) {}
  bool source_failed() const { return source_failed_; }
  bool data_ended() const { return data_ended_; }

 private:
  bool source_failed_;
  bool data_ended_;
};

// Creates an empty file only this user can read, named "<folder>/.tarnvel-XXXXXX<suffix>",
// and returns its path. Throws FileError when the folder takes no new file.
std::string CreateUniqueFile(const std::string& folder, const std::string& suffix);

// Reads exactly size bytes from source and puts them at destination (replacing a file there).
// With whole_stream, source must end right after them: more bytes mean the stream does not
// match the catalogue. The file gets the permissions a new file of this user gets.
// consumed, when given, receives the number of bytes taken from source, also on failure.
void WriteEntryFile(Stream& source, int64_t size, const std::string& destination,
                    bool whole_stream, int64_t* consumed = nullptr);

// The two halves of WriteEntryFile, for data that must be proven before it is put in place:
// WriteEntryTemporary leaves the bytes in a complete temporary file beside destination and
// returns its path; CommitEntryFile renames it over destination (on failure it removes the
// temporary and throws EntryWriteError).
std::string WriteEntryTemporary(Stream& source, int64_t size, const std::string& destination,
                                bool whole_stream, int64_t* consumed = nullptr);
void CommitEntryFile(const std::string& temporary, const std::string& destination);

// Reads and drops count bytes of source. Throws EntryWriteError (source_failed) when the
// data is damaged or ends first.
void SkipBytes(Stream& source, int64_t count);
// Reads source to its end and returns how many bytes it delivered; throws EntryWriteError
// (source_failed) when the data is damaged, or when it runs past limit bytes.
int64_t CountBytes(Stream& source, int64_t limit);

}  // namespace tarnvel
