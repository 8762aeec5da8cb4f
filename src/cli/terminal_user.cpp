#include "cli/terminal_user.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>

#include "core/terminal_text.h"

namespace tarnvel::cli {

namespace {

bool StdinIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }

std::optional<std::string> ReadLine(bool masked) {
  termios saved {};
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
  for (const auto& line : lines) std::cerr << EscapedMessage(line) << '\n';
  std::cerr << std::flush;
}

void TerminalUser::OpenWithShell(const std::string& path) {
  std::cout << EscapedForTerminal(path) << std::endl;
}

TerminalProgress::TerminalProgress() : on_terminal_(::isatty(STDERR_FILENO) == 1) {}

TerminalProgress::~TerminalProgress() {
  if (interrupt_target == this) {
    std::signal(SIGINT, SIG_DFL);
    interrupt_target = nullptr;
  }
  if (drawn_) std::cerr << '\n' << std::flush;
}

void TerminalProgress::CatchInterrupt() {
  interrupt_target = this;
  std::signal(SIGINT, OnInterrupt);
}

void TerminalProgress::SetMaximum(int64_t maximum) { maximum_ = maximum; }

void TerminalProgress::SetPosition(int64_t position) {
  position_ = position;
  Draw();
}

void TerminalProgress::SetStatus(const std::string& text) {
  status_ = EscapedForTerminal(text);
  last_percent_ = -1;
  Draw();
}

void TerminalProgress::Draw() {
  if (!on_terminal_) return;
  const int percent =
      maximum_ > 0 ? static_cast<int>(std::min<int64_t>(100, position_ * 100 / maximum_)) : 0;
  if (percent == last_percent_) return;
  last_percent_ = percent;
  std::cerr << "\r\033[K" << status_ << " " << percent << "%" << std::flush;
  drawn_ = true;
}

}  // namespace tarnvel::cli
