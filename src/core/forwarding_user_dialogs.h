#pragma once
// A UserDialogs that passes everything on to another one. Front ends derive from it to answer
// one particular question themselves (a PIN given on the command line, the cancel question
// raised by Ctrl+C) and leave the rest to the real user.

#include "core/user_dialogs.h"

namespace tarnvel {

class ForwardingUserDialogs : public UserDialogs {
 public:
  explicit ForwardingUserDialogs(UserDialogs& inner) : inner_(inner) {}

  void Show(MessageKind kind, const std::string& text) override { inner_.Show(kind, text); }
  bool Ask(const std::string& question) override { return inner_.Ask(question); }
  bool Confirm(const std::string& question) override { return inner_.Confirm(question); }
  std::optional<std::string> AskText(const std::string& caption, const std::string& prompt,
                                     bool masked) override {
    return inner_.AskText(caption, prompt, masked);
  }
  std::optional<std::string> ChooseFile(const FileQuestion& question) override {
    return inner_.ChooseFile(question);
  }
  void ShowErrorLog(const std::vector<std::string>& lines) override { inner_.ShowErrorLog(lines); }
  void OpenWithShell(const std::string& path) override { inner_.OpenWithShell(path); }

 protected:
  UserDialogs& inner() { return inner_; }

 private:
  UserDialogs& inner_;
};

}  // namespace tarnvel
