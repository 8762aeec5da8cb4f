#pragma once
// The scrambled form of the settings file: a header recording the path the plain file was
// written under (one length byte, then the path XOR the key's low byte), then the plain bytes
// in chunks of 16385, each byte XOR the key's high byte at even positions of its chunk and the
// low byte at odd ones. The same key undoes it. This hides the FTP password from a casual
// look; it is no encryption.
//
// Errors: FileError for files that cannot be read or written; a damaged Error (core/error.h)
// naming the file for a scrambled file too short for its own header or recording no usable
// file name.

#include <cstdint>
#include <string>
#include <string_view>

namespace tarnvel {

inline constexpr size_t kScrambleChunkSize = 16385;
// Paths longer than one length byte can say are recorded by their file name alone (reading
// uses nothing else), so the header always tells the true offset of the content.
inline constexpr size_t kLongestRecordedPath = 255;

// XORs one chunk in place; position 0 is the chunk's first byte.
void ScrambleChunk(uint8_t* bytes, size_t count, uint16_t key);

// Writes the scrambled form of the file at plain_path to plain_path with its extension
// replaced by ".ssf" (mode 0600, replacing any file there whole). Returns true.
bool ScrambleFile(const std::string& plain_path, uint16_t key);

// Writes the plain content of the scrambled file into its own folder under the file name its
// header records (mode 0600) and returns that file name.
std::string UnscrambleFile(const std::string& scrambled_path, uint16_t key);

struct UnscrambledContent {
  std::string recorded_path;
  std::string plain;
};

// The same in memory; source names the bytes' file in error messages.
UnscrambledContent UnscrambleBytes(std::string_view scrambled, uint16_t key,
                                   const std::string& source);

}  // namespace tarnvel
