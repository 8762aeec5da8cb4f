#pragma once
// A UserDialogs double for tests: records every message in order and answers questions from
// scripted lists. A question with no scripted answer fails the test, so a test always says
// what it expects to be asked.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/user_dialogs.h"

namespace tarnvel::testing {

struct RecordedMessage {
  MessageKind kind;
  std::string text;
  bool operator==(const RecordedMessage&) const = default;
};

class ScriptedUser : public UserDialogs {
 public:
  void Show(MessageKind kind, const std::string& text) override;
  bool Ask(const std::string& question) override;
  // Recorded in questions and in yes_cancel_questions; answered from answers.
  bool Confirm(const std::string& question) override;
  std::optional<std::string> AskText(const std::string& caption, const std::string& prompt,
                                     bool masked) override;
  std::optional<std::string> ChooseFile(const FileQuestion& question) override;
  void ShowErrorLog(const std::vector<std::string>& lines) override;
  void OpenWithShell(const std::string& path) override;

  // Scripted answers, taken in order.
  std::deque<bool> answers;
  std::deque<std::optional<std::string>> texts;
  std::deque<std::optional<std::string>> files;

  // What happened.
  std::vector<RecordedMessage> messages;
  std::vector<std::string> questions;
  std::vector<std::string> yes_cancel_questions;  // those asked with Yes and Cancel
  std::vector<FileQuestion> file_questions;
  std::vector<std::vector<std::string>> error_logs;
  std::vector<std::string> opened;

  std::vector<std::string> Texts() const;  // the texts of messages, in order
};

}  // namespace tarnvel::testing
