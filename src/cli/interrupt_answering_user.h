#pragma once
// Ctrl+C (or SIGTERM) stands for the Cancel Backup button on the command line: the question
// the run then asks, "Cancel Backup?", is answered Yes without asking. Everything else goes to
// the terminal as usual.

#include <functional>
#include <string>

#include "core/forwarding_user_dialogs.h"

namespace tarnvel::cli {

class InterruptAnsweringUser : public ForwardingUserDialogs {
 public:
  // interrupted tells whether the cancel came from a signal rather than from elsewhere.
  InterruptAnsweringUser(UserDialogs& inner, std::function<bool()> interrupted)
      : ForwardingUserDialogs(inner), interrupted_(std::move(interrupted)) {}

  bool Ask(const std::string& question) override {
    if (question == "Cancel Backup?" && interrupted_()) return true;
    return ForwardingUserDialogs::Ask(question);
  }

 private:
  std::function<bool()> interrupted_;
};

}  // namespace tarnvel::cli
