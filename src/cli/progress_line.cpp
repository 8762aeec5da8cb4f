/*
 * Draw writes its text behind a carriage return and an erase-to-end-of-line sequence, and End
 * wipes the line the same way; drawn_ makes End do nothing while no line is showing.
 * EndsProgressLineFirst installs itself as an ostream's buffer, calls End before each write it
 * forwards, and gives the stream its old buffer back when destroyed, so it must not outlive the
 * ProgressLine it refers to.
 */
#include "cli/progress_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <iostream>

namespace tarnvel::cli {

namespace {
constexpr const char* kWipe = "\r\033[K";
constexpr size_t kDefaultWidth = 80;
}  // namespace

ProgressLine::ProgressLine(std::streambuf* out, bool on_terminal, std::function<size_t()> width)
    : out_(out), on_terminal_(on_terminal), width_(std::move(width)) {}

ProgressLine ProgressLine::ForStderr() {
  return ProgressLine(std::cerr.rdbuf(), ::isatty(STDERR_FILENO) == 1, [] {
    winsize size{};
    // A failed query or zero columns falls back to 80; the width is asked again at each Draw, so a
    // resized terminal takes effect.
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size_t{size.ws_col};
    return kDefaultWidth;
  });
}

size_t ProgressLine::width() const { return width_ ? width_() : kDefaultWidth; }

void ProgressLine::Draw(const std::string& text) {
  if (!on_terminal_) return;
  // One column short of the edge: a line that fills the last column wraps on some terminals.
  const size_t room = width() > 1 ? width() - 1 : 1;
  std::string shown = text.substr(0, room);
  // Example: with room 3 and the text "ab" followed by a two-byte character, the cut keeps that
  // character's lead byte; the next byte is a continuation byte, so the lead byte is dropped and
  // "ab" is shown.
  while (!shown.empty() && shown.size() < text.size() &&
         (static_cast<unsigned char>(text[shown.size()]) & 0xC0) == 0x80) {
    shown.pop_back();  // never end inside a UTF-8 character
  }
  out_->sputn(kWipe, 4);
  out_->sputn(shown.data(), static_cast<std::streamsize>(shown.size()));
  out_->pubsync();
  drawn_ = true;
}

void ProgressLine::End() {
  if (!drawn_) return;
  drawn_ = false;
  out_->sputn(kWipe, 4);
  out_->pubsync();
}

EndsProgressLineFirst::EndsProgressLineFirst(std::ostream& stream, ProgressLine& line)
    : stream_(stream), inner_(stream.rdbuf()), line_(line) {
  // No put area is ever set, so every character goes through overflow or xsputn and nothing waits
  // in this buffer.
  stream_.rdbuf(this);
}

EndsProgressLineFirst::~EndsProgressLineFirst() { stream_.rdbuf(inner_); }

int EndsProgressLineFirst::overflow(int c) {
  // An end-of-file value writes nothing and is reported as success.
  if (c == traits_type::eof()) return traits_type::not_eof(c);
  line_.End();
  return inner_->sputc(static_cast<char>(c));
}

std::streamsize EndsProgressLineFirst::xsputn(const char* text, std::streamsize count) {
  line_.End();
  return inner_->sputn(text, count);
}

int EndsProgressLineFirst::sync() { return inner_->pubsync(); }

}  // namespace tarnvel::cli
