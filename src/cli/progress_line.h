#pragma once
// The one progress line of tarnvel-cli on stderr. It is drawn only when stderr is a terminal,
// redrawn in place with "\r", kept narrower than the terminal so it never wraps, and wiped
// before anything else is written to stdout or stderr, so every message and every line of
// data starts on a clean line of its own; the next report draws it again below them.

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <streambuf>
#include <string>

namespace tarnvel::cli {

class ProgressLine {
 public:
  // out: where the line is drawn (stderr's own buffer). width: the terminal's columns now.
  ProgressLine(std::streambuf* out, bool on_terminal, std::function<size_t()> width);
  // stderr, when it is a terminal, with the terminal's width (80 when it gives none).
  static ProgressLine ForStderr();

  bool on_terminal() const { return on_terminal_; }
  size_t width() const;
  // Replaces the line's text; it is cut to fit.
  void Draw(const std::string& text);
  // Wipes the line when it is drawn.
  void End();

 private:
  std::streambuf* out_;
  bool on_terminal_;
  std::function<size_t()> width_;
  bool drawn_ = false;
};

// While it lives, writing to stream first ends the progress line. Unbuffered, so the order of
// stdout and stderr on one terminal stays the order of the writes.
class EndsProgressLineFirst : public std::streambuf {
 public:
  EndsProgressLineFirst(std::ostream& stream, ProgressLine& line);
  ~EndsProgressLineFirst() override;
  EndsProgressLineFirst(const EndsProgressLineFirst&) = delete;
  EndsProgressLineFirst& operator=(const EndsProgressLineFirst&) = delete;

 protected:
  int overflow(int c) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

 private:
  std::ostream& stream_;
  std::streambuf* inner_;
  ProgressLine& line_;
};

}  // namespace tarnvel::cli
