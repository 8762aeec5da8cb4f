#pragma once
// The command line's way of talking to the user: messages go to stderr exactly as the program
// words them, questions are answered Yes by --yes, asked on the terminal when there is one,
// and answered No (or Cancel) when there is none. Any warning or error shown marks the command
// as done with failures (exit status 1). Everything printed is escaped for the terminal, as
// messages quote names read from archives.

#include "cli/progress_line.h"
#include "core/progress.h"
#include "core/user_dialogs.h"

namespace tarnvel::cli {

class TerminalUser : public UserDialogs {
 public:
  void Show(MessageKind kind, const std::string& text) override;
  bool Ask(const std::string& question) override;
  std::optional<std::string> AskText(const std::string& caption, const std::string& prompt,
                                     bool masked) override;
  // The command line names its files itself: a file dialog is answered Cancel.
  std::optional<std::string> ChooseFile(const FileQuestion& question) override;
  void ShowErrorLog(const std::vector<std::string>& lines) override;
  void OpenWithShell(const std::string& path) override;

  bool assume_yes = false;
  // Set by any warning, error, low-space message or error-log line.
  bool failures_shown = false;
};

// Progress on the progress line: the status text with the percentage of the position, or,
// while an operation counts bytes, the current file, the bytes done of the total and the time
// left.
class TerminalProgress : public Progress {
 public:
  explicit TerminalProgress(ProgressLine& line) : line_(line) {}
  ~TerminalProgress() override;
  void SetMaximum(int64_t maximum) override;
  void SetPosition(int64_t position) override;
  void SetStatus(const std::string& text) override;

  // Routes Ctrl+C to RequestCancel() while this object lives.
  void CatchInterrupt();

 protected:
  void ShowBytes(const ByteProgress& report) override;
  void ClearBytes() override;

 private:
  void DrawPercent();
  ProgressLine& line_;
  int64_t maximum_ = 0;
  int64_t position_ = 0;
  int last_percent_ = -1;
  std::string status_;
};

}  // namespace tarnvel::cli
