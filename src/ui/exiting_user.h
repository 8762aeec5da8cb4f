#pragma once
// The user as a run or an upload sees it from the main window. Once the program is exiting
// (Stop & Exit, or a signal) the run's "Cancel Backup?" is answered Yes without asking and its
// closing messages go nowhere, so the run removes its working files and returns at once
// instead of waiting for someone who has logged out.

#include <functional>
#include <string>

#include "core/forwarding_user_dialogs.h"

namespace tarnvel {

class ExitingUser : public ForwardingUserDialogs {
 public:
  ExitingUser(UserDialogs& inner, std::function<bool()> exiting)
      : ForwardingUserDialogs(inner), exiting_(std::move(exiting)) {}

  void Show(MessageKind kind, const std::string& text) override {
    if (!exiting_()) ForwardingUserDialogs::Show(kind, text);
  }
  bool Ask(const std::string& question) override {
    if (exiting_()) return question == "Cancel Backup?";
    return ForwardingUserDialogs::Ask(question);
  }
  void ShowErrorLog(const std::vector<std::string>& lines) override {
    if (!exiting_()) ForwardingUserDialogs::ShowErrorLog(lines);
  }

 private:
  std::function<bool()> exiting_;
};

}  // namespace tarnvel
