#pragma once
// The program's one error vocabulary. Every failure the core raises is an Error of one kind:
//   kIo         a file, a stream or a connection could not be used; path() names the file when
//               there is one, reason() says why (the system's own words where it gives them)
//   kDamaged    data read back (an archive, a compressed stream, a settings or profile file) is
//               not what it should be
//   kCancelled  the user stopped the operation
//   kRefused    the operation was asked for something it does not do (a stream call it does
//               not offer, a value it cannot hold, a command the server refused)
// what() is the whole message for the user, worded by whoever raised the error; path and
// reason are kept apart for callers that word their own message. The specific errors of the
// layers (FileError, ArchiveError, the bzip2 errors, ...) are members of this family, so a
// catch site tells failures apart by kind() or by their own type.
// Header-only, so the stand-alone extractor stub can use it without the core library.

#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace tarnvel {

enum class ErrorKind { kIo, kDamaged, kCancelled, kRefused };

class Error : public std::runtime_error {
 public:
  Error(ErrorKind kind, const std::string& message, std::string path = {}, std::string reason = {})
      : std::runtime_error(message),
        kind_(kind),
        path_(std::move(path)),
        reason_(reason.empty() ? message : std::move(reason)) {}

  ErrorKind kind() const { return kind_; }
  // Empty when the failure concerns no one file.
  const std::string& path() const { return path_; }
  // The cause in words; the whole message when the raiser kept no separate reason.
  const std::string& reason() const { return reason_; }

 private:
  ErrorKind kind_;
  std::string path_;
  std::string reason_;
};

// The value an operation produced, or the Error it met: for code that reports a failure
// instead of throwing it (the extractor stub, parsers that must not throw).
template <typename T>
class Result {
 public:
  Result(T value) : held_(std::move(value)) {}      // NOLINT: a value converts to its result
  Result(Error error) : held_(std::move(error)) {}  // NOLINT: so does an error

  bool ok() const { return std::holds_alternative<T>(held_); }
  explicit operator bool() const { return ok(); }

  T& value() { return std::get<T>(held_); }
  const T& value() const { return std::get<T>(held_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const Error& error() const { return std::get<Error>(held_); }

 private:
  std::variant<T, Error> held_;
};

}  // namespace tarnvel
