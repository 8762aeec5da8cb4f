#pragma once
// The user a fuzz target talks to: it says Yes to every question, answers every text input
// with one fixed text (the PIN a protected archive asks for), cancels every file dialog (the
// operations take their files as arguments), and ignores every message. Messages to the user
// are an allowed outcome of a bad input, so nothing here records them.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/user_dialogs.h"

class QuietUser : public tarnvel::UserDialogs {
 public:
  explicit QuietUser(std::string answer = {}) : answer_(std::move(answer)) {}
  void Show(tarnvel::MessageKind, const std::string&) override {}
  bool Ask(const std::string&) override { return true; }
  std::optional<std::string> AskText(const std::string&, const std::string&, bool) override {
    return answer_;
  }
  std::optional<std::string> ChooseFile(const tarnvel::FileQuestion&) override {
    return std::nullopt;
  }
  void ShowErrorLog(const std::vector<std::string>&) override {}
  void OpenWithShell(const std::string&) override {}

 private:
  std::string answer_;
};
