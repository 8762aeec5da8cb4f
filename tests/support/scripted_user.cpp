/*
 * Records every dialog call, then answers it from the front of that dialog's deque. An empty deque
 * adds a non-fatal test failure and returns a refusal (false or nullopt), so the run under test
 * goes on and the test still fails.
 */
#include "support/scripted_user.h"

#include <gtest/gtest.h>

namespace tarnvel::testing {

void ScriptedUser::Show(MessageKind kind, const std::string& text) {
  messages.push_back({kind, text});
}

// Answers false when nothing is scripted.
bool ScriptedUser::Ask(const std::string& question) {
  questions.push_back(question);
  if (answers.empty()) {
    ADD_FAILURE() << "unexpected question: " << question;
    return false;
  }
  const bool answer = answers.front();
  answers.pop_front();
  return answer;
}

// Goes through Ask, so it takes its answer from the same answers deque, and the question appears
// in both questions and yes_cancel_questions.
bool ScriptedUser::Confirm(const std::string& question) {
  yes_cancel_questions.push_back(question);
  return Ask(question);
}

// masked is ignored. The entry "caption: prompt" goes into the same questions list as Ask, so that
// list keeps the order of both kinds.
std::optional<std::string> ScriptedUser::AskText(const std::string& caption,
                                                 const std::string& prompt, bool) {
  questions.push_back(caption + ": " + prompt);
  if (texts.empty()) {
    ADD_FAILURE() << "unexpected text question: " << prompt;
    return std::nullopt;
  }
  auto answer = texts.front();
  texts.pop_front();
  return answer;
}

// The whole question is kept, so a test can check its title and its other fields.
std::optional<std::string> ScriptedUser::ChooseFile(const FileQuestion& question) {
  file_questions.push_back(question);
  if (files.empty()) {
    ADD_FAILURE() << "unexpected file dialog: " << question.title;
    return std::nullopt;
  }
  auto answer = files.front();
  files.pop_front();
  return answer;
}

void ScriptedUser::ShowErrorLog(const std::vector<std::string>& lines) {
  error_logs.push_back(lines);
}

void ScriptedUser::OpenWithShell(const std::string& path) { opened.push_back(path); }

// Drops the kinds, so a test can compare message texts alone.
std::vector<std::string> ScriptedUser::Texts() const {
  std::vector<std::string> result;
  for (const auto& message : messages) result.push_back(message.text);
  return result;
}

}  // namespace tarnvel::testing
