#include "archive/bz_errors.h"

#include <bzlib.h>

#include "archive/bz_reason.h"

namespace tarnvel {

namespace {

// "error %d": the message stays the code alone; the reason carries the words.
std::string LibraryErrorText(int code) { return "error " + std::to_string(code); }

ErrorKind LibraryErrorKind(int code) {
  switch (code) {
    case BZ_SEQUENCE_ERROR:
    case BZ_DATA_ERROR:
    case BZ_DATA_ERROR_MAGIC:
    case BZ_UNEXPECTED_EOF:
      return ErrorKind::kDamaged;
    case BZ_MEM_ERROR:
    case BZ_IO_ERROR:
      return ErrorKind::kIo;
    default:
      return ErrorKind::kRefused;
  }
}

}  // namespace

EBZip2Error::EBZip2Error(int library_code)
    : Error(LibraryErrorKind(library_code), LibraryErrorText(library_code), {},
            LibraryErrorLine(library_code)),
      code_(library_code) {}

}  // namespace tarnvel
