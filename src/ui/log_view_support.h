#pragma once
// What the Archive Maintenance window hands its core objects: a UserDialogs that answers the
// PIN question with the window's own TPassform and passes everything else on, and a Progress
// that drives the window's progress bar, first status panel and byte progress label and lets
// pending window messages run.

#include <functional>
#include <string>

#include "core/progress.h"
#include "core/user_dialogs.h"

class QLabel;
class QProgressBar;

namespace tarnvel {

class TPassform;

class LogViewUser : public UserDialogs {
 public:
  explicit LogViewUser(UserDialogs& user) : user_(user) {}
  void SetPassForm(TPassform* pass_form) { pass_form_ = pass_form; }
  UserDialogs& outer() { return user_; }

  void Show(MessageKind kind, const std::string& text) override { user_.Show(kind, text); }
  bool Ask(const std::string& question) override { return user_.Ask(question); }
  // The PIN question shows TPassform, which takes only numbers; its Pin (0 after Cancel,
  // unchanged after a close by the frame) is the answer.
  std::optional<std::string> AskText(const std::string& caption, const std::string& prompt,
                                     bool masked) override;
  std::optional<std::string> ChooseFile(const FileQuestion& question) override {
    return user_.ChooseFile(question);
  }
  void ShowErrorLog(const std::vector<std::string>& lines) override { user_.ShowErrorLog(lines); }
  void OpenWithShell(const std::string& path) override { user_.OpenWithShell(path); }

 private:
  UserDialogs& user_;
  TPassform* pass_form_ = nullptr;
};

class LogViewProgress : public Progress {
 public:
  void Attach(QProgressBar* bar, QLabel* panel, QLabel* bytes) {
    bar_ = bar;
    panel_ = panel;
    bytes_ = bytes;
  }

  void SetMaximum(int64_t maximum) override;
  void SetPosition(int64_t position) override;
  void SetStatus(const std::string& text) override;
  void ProcessPendingMessages() override;

  // Called before the events are served (the window shows its dialogs' labels) and after
  // (tests look at the window in the middle of work here).
  std::function<void()> before_pending_messages;
  std::function<void()> after_pending_messages;

 protected:
  void ShowBytes(const ByteProgress& report) override;
  void ClearBytes() override;

 private:
  QProgressBar* bar_ = nullptr;
  QLabel* panel_ = nullptr;
  QLabel* bytes_ = nullptr;
  int64_t maximum_ = 0;
  int64_t position_ = 0;
};

}  // namespace tarnvel
