#pragma once
// Errors of the bzip2 layer, members of the program's error family (core/error.h). The
// messages are the program's own texts:
//   "error %d"                  a negative result of the library (the code is in the text);
//                               code() keeps it and reason() says it beside the code in
//                               words, "error -4: the data fails its integrity check"
//                               (bz_reason.h). Data the decompressor finds wrong (-1 bytes
//                               after the stream, -4, -5, -7) is damaged, running out of memory
//                               or I/O is an I/O error, the rest is refused.
//   "Invalid stream operation"  a call a compressing or decompressing stream does not offer
//                               (refused).
// (The system's libbz2 handles its own internal-consistency failures: it is built with stdio,
// reports them itself and gives no callback to turn into an exception.)

#include <string>

#include "core/error.h"

namespace tarnvel {

class EBZip2Error : public Error {
 public:
  // A message of the layer's own: a call it does not offer, or input it does not take.
  explicit EBZip2Error(const std::string& message) : Error(ErrorKind::kRefused, message) {}
  // A negative result code of the library.
  explicit EBZip2Error(int library_code);

  // The library's result code; 0 for the layer's own messages.
  int code() const { return code_; }

 private:
  int code_ = 0;
};

class EBZCompressionError : public EBZip2Error {
 public:
  using EBZip2Error::EBZip2Error;
};

class EBZDecompressionError : public EBZip2Error {
 public:
  using EBZip2Error::EBZip2Error;
};

inline constexpr const char* kInvalidStreamOperation = "Invalid stream operation";

}  // namespace tarnvel
