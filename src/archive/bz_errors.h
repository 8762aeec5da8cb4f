#pragma once
// Errors of the bzip2 layer. The messages are the program's own texts:
//   "error %d"                  a negative result of the library (the code is in the text),
//   "Invalid stream operation"  a call a compressing or decompressing stream does not offer.
// (The system's libbz2 handles its own internal-consistency failures: it is built with stdio,
// reports them itself and gives no callback to turn into an exception.)

#include <stdexcept>
#include <string>

namespace tarnvel {

class EBZip2Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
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

// "error %d" for a library result code.
std::string LibraryErrorText(int code);

}  // namespace tarnvel
