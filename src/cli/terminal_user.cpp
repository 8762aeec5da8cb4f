/*
 * Connects the core's dialog and progress interfaces to a plain terminal: TerminalUser writes
 * messages and questions to stderr, reads answers from stdin, and sets failures_shown for anything
 * but information. TerminalProgress draws either a status-and-percent line or a byte report on a
 * shared ProgressLine. CatchInterrupt makes one TerminalProgress the target of the process-wide
 * SIGINT handler until that object is destroyed.
 */
#include "cli/terminal_user.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <algorithm>
#include <iostream>

#include "core/terminal_text.h"

namespace tarnvel::cli {

namespace {

bool StdinIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }

std::optional<std::string> ReadLine(bool masked) {
  termios saved {};
  // Echo is turned off only when a mask is asked for and stdin's terminal settings can be read;
  // otherwise the line is read with echo as usual.
  const bool hide = masked && ::tcgetattr(STDIN_FILENO, &saved) == 0;
  if (hide) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  std::string line;
  const bool ok = static_cast<bool>(std::getline(std::cin, line));
  if (hide) {
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    // The typed Enter was not echoed, so this newline keeps the next output on its own line.
    std::cerr << '\n';
  }
  if (!ok) return std::nullopt;
  return line;
}

Progress* interrupt_target = nullptr;
void OnInterrupt(int) {
  if (interrupt_target != nullptr) interrupt_target->RequestCancel();
}

}  // namespace

void TerminalUser::Show(MessageKind kind, const std::string& text) {
  if (kind != MessageKind::kInformation) failures_shown = true;
  std::cerr << EscapedMessage(text) << std::endl;
}

bool TerminalUser::Ask(const std::string& question) {
  if (assume_yes) return true;
  if (!StdinIsTerminal()) {
    std::cerr << EscapedMessage(question) << " (no terminal: No)" << std::endl;
    return false;
  }
  std::cerr << EscapedMessage(question) << " [y/N] " << std::flush;
  const auto answer = ReadLine(false);
  // End of input, an empty line and anything not starting with y or Y all count as No; "yes" and
  // "y" count as Yes.
  return answer && !answer->empty() && (answer->front() == 'y' || answer->front() == 'Y');
}

std::optional<std::string> TerminalUser::AskText(const std::string& caption,
                                                 const std::string& prompt, bool masked) {
  if (!StdinIsTerminal()) return std::nullopt;
  std::cerr << EscapedMessage(caption) << ": " << EscapedMessage(prompt) << " " << std::flush;
  return ReadLine(masked);
}

std::optional<std::string> TerminalUser::ChooseFile(const FileQuestion&) { return std::nullopt; }

void TerminalUser::ShowErrorLog(const std::vector<std::string>& lines) {
  if (!lines.empty()) failures_shown = true;
  for (const auto& line : lines) std::cerr << EscapedLogLine(line) << '\n';
  std::cerr << std::flush;
}

void TerminalUser::OpenWithShell(const std::string& path) {
  std::cout << EscapedForTerminal(path) << std::endl;
}

TerminalProgress::~TerminalProgress() {
  // Default Ctrl+C handling comes back only if this object is still the target, so destroying an
  // older object does not unhook a newer one.
  if (interrupt_target == this) {
    std::signal(SIGINT, SIG_DFL);
    interrupt_target = nullptr;
  }
  line_.End();
}

void TerminalProgress::CatchInterrupt() {
  interrupt_target = this;
  std::signal(SIGINT, OnInterrupt);
}

void TerminalProgress::SetMaximum(int64_t maximum) { maximum_ = maximum; }

void TerminalProgress::SetPosition(int64_t position) {
  position_ = position;
  if (!counting_bytes()) DrawPercent();
}

void TerminalProgress::SetStatus(const std::string& text) {
  std::string escaped = EscapedForTerminal(text);
  if (escaped == status_) return;
  status_ = std::move(escaped);
  // Forces the next DrawPercent to draw even when the figure is unchanged, since the text beside
  // it is new.
  last_percent_ = -1;
  if (!counting_bytes()) DrawPercent();
}

void TerminalProgress::DrawPercent() {
  if (status_.empty()) return;  // a bare figure would say nothing
  const int percent =
      maximum_ > 0 ? static_cast<int>(std::min<int64_t>(100, position_ * 100 / maximum_)) : 0;
  if (percent == last_percent_) return;
  last_percent_ = percent;
  line_.Draw(status_ + " " + std::to_string(percent) + "%");
}

// The file and the figures take the whole line: on a narrow terminal the status text would
// crowd out the file name, which says more.
// The file name comes from the disk or an archive, so its control bytes are escaped first.
void TerminalProgress::ShowBytes(const ByteProgress& report) {
  if (!line_.on_terminal()) return;  // nothing is drawn: no text to make, no width to ask
  ByteProgress shown = report;
  shown.current_file = EscapedForTerminal(report.current_file);
  line_.Draw(ByteProgressText(shown, line_.width() > 1 ? line_.width() - 1 : 1));
}

void TerminalProgress::ClearBytes() {
  line_.End();
  last_percent_ = -1;
}

}  // namespace tarnvel::cli
