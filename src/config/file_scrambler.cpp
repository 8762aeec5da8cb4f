/*
 * Implements the reversible XOR scrambling of the settings file, both between files and in memory.
 * ScrambleChunk is the one transform, and the file and memory forms feed it the content in the
 * same chunk boundaries so byte positions line up. File output goes through ReplacementFile, so a
 * failure leaves no partial file.
 */
#include "config/file_scrambler.h"

#include <vector>

#include "core/error.h"
#include "platform/file_stream.h"
#include "platform/paths.h"
#include "platform/replacement_file.h"

namespace tarnvel {

namespace {

uint8_t LowByte(uint16_t key) { return static_cast<uint8_t>(key & 0xFF); }
uint8_t HighByte(uint16_t key) { return static_cast<uint8_t>(key >> 8); }

std::string XorWithLowByte(std::string_view text, uint16_t key) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(static_cast<uint8_t>(c) ^ LowByte(key));
  return result;
}

std::string RecordedPathFor(const std::string& plain_path) {
  return plain_path.size() > kLongestRecordedPath ? FileNamePart(plain_path) : plain_path;
}

// The name part of a recorded path. Files written on Windows record "\" separators; a name
// that could step out of the folder is refused.
std::string RecordedFileName(const std::string& recorded_path, const std::string& source) {
  // Both separators are searched, so "dir\name.ini" and "dir/name.ini" both give "name.ini" and no
  // folder part survives.
  const size_t separator = recorded_path.find_last_of("/\\");
  const std::string name =
      separator == std::string::npos ? recorded_path : recorded_path.substr(separator + 1);
  if (name.empty() || name == "." || name == "..") {
    throw Error(ErrorKind::kDamaged,
                "Scrambled file \"" + source + "\" records no usable file name.", source);
  }
  return name;
}

// Reads as many bytes as the file still has, up to count.
size_t ReadFully(FileStream& in, uint8_t* buffer, size_t count) {
  size_t got = 0;
  while (got < count) {
    const int32_t piece = in.Read(buffer + got, static_cast<int32_t>(count - got));
    if (piece <= 0) break;
    got += static_cast<size_t>(piece);
  }
  return got;
}

// Copies the rest of in to out chunk by chunk, scrambling each chunk (which also unscrambles).
void ScrambleRest(FileStream& in, ReplacementFile& out, uint16_t key) {
  std::vector<uint8_t> chunk(kScrambleChunkSize);
  for (;;) {
    // ReadFully fills whole chunks even when the stream returns short reads, because parity
    // restarts in each chunk: with 16385 bytes per chunk, file byte 16385 is chunk position 0 and
    // takes the high byte.
    const size_t got = ReadFully(in, chunk.data(), chunk.size());
    if (got == 0) break;
    ScrambleChunk(chunk.data(), got, key);
    out.Write(std::string_view(reinterpret_cast<const char*>(chunk.data()), got));
    // Only the last chunk can be short, so the loop ends here without another read.
    if (got < chunk.size()) break;
  }
}

}  // namespace

void ScrambleChunk(uint8_t* bytes, size_t count, uint16_t key) {
  for (size_t i = 0; i < count; ++i) {
    bytes[i] ^= (i % 2 == 0) ? HighByte(key) : LowByte(key);
  }
}

bool ScrambleFile(const std::string& plain_path, uint16_t key) {
  FileStream in(plain_path, FileStream::Mode::kOpenRead);
  ReplacementFile out(ChangeExtension(plain_path, ".ssf"), FileAccess::kPrivate);
  const std::string recorded = RecordedPathFor(plain_path);
  const char length = static_cast<char>(static_cast<uint8_t>(recorded.size()));
  out.Write(std::string_view(&length, 1));
  out.Write(XorWithLowByte(recorded, key));
  ScrambleRest(in, out, key);
  out.Commit();
  return true;
}

std::string UnscrambleFile(const std::string& scrambled_path, uint16_t key) {
  FileStream in(scrambled_path, FileStream::Mode::kOpenRead);
  uint8_t length = 0;
  std::string recorded(kLongestRecordedPath, '\0');
  // The 255-byte buffer holds any length one byte can state; a file that ends before its header
  // does is reported as damaged.
  if (ReadFully(in, &length, 1) != 1 ||
      ReadFully(in, reinterpret_cast<uint8_t*>(recorded.data()), length) != length) {
    throw Error(ErrorKind::kDamaged, "Scrambled file \"" + scrambled_path + "\" is cut short.",
                scrambled_path);
  }
  recorded = XorWithLowByte(std::string_view(recorded).substr(0, length), key);
  const std::string name = RecordedFileName(recorded, scrambled_path);
  // The output goes beside the scrambled file, under the recorded name with its folders stripped.
  ReplacementFile out(FolderPart(scrambled_path) + name, FileAccess::kPrivate);
  ScrambleRest(in, out, key);
  out.Commit();
  return name;
}

UnscrambledContent UnscrambleBytes(std::string_view scrambled, uint16_t key,
                                   const std::string& source) {
  // The first byte must be followed by at least as many bytes as it states; an empty input fails
  // here too.
  if (scrambled.empty() || scrambled.size() < size_t{1} + static_cast<uint8_t>(scrambled[0])) {
    throw Error(ErrorKind::kDamaged, "Scrambled file \"" + source + "\" is cut short.", source);
  }
  const size_t length = static_cast<uint8_t>(scrambled[0]);
  UnscrambledContent content;
  content.recorded_path = XorWithLowByte(scrambled.substr(1, length), key);
  content.plain.assign(scrambled.substr(1 + length));
  auto* bytes = reinterpret_cast<uint8_t*>(content.plain.data());
  // Steps of kScrambleChunkSize mirror ScrambleRest, so parity restarts at each chunk exactly as
  // in the file form.
  for (size_t start = 0; start < content.plain.size(); start += kScrambleChunkSize) {
    ScrambleChunk(bytes + start, std::min(kScrambleChunkSize, content.plain.size() - start), key);
  }
  return content;
}

}  // namespace tarnvel
