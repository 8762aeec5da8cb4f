#pragma once
// The library's negative result codes in words, for the second line a user reads under
// "error %d". Header-only: the extractor stub words its failures the same way.

#include <bzlib.h>

#include <string>

namespace tarnvel {

inline std::string LibraryErrorReason(int code) {
  switch (code) {
    // The decompressor meets a sequence error only when bytes follow the end of its stream.
    case BZ_SEQUENCE_ERROR:
      return "more data follows the end of the stream";
    case BZ_PARAM_ERROR:
      return "a parameter is out of range";
    case BZ_MEM_ERROR:
      return "out of memory";
    case BZ_DATA_ERROR:
      return "the data fails its integrity check";
    case BZ_DATA_ERROR_MAGIC:
      return "it is not bzip2 data";
    case BZ_IO_ERROR:
      return "reading or writing failed";
    case BZ_UNEXPECTED_EOF:
      return "the data ends before the stream does";
    case BZ_OUTBUFF_FULL:
      return "the output buffer is full";
    case BZ_CONFIG_ERROR:
      return "the library is built for another kind of machine";
    default:
      return "unknown failure";
  }
}

// "error %d: " + the reason in words.
inline std::string LibraryErrorLine(int code) {
  return "error " + std::to_string(code) + ": " + LibraryErrorReason(code);
}

}  // namespace tarnvel
