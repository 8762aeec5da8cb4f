#pragma once
// The desktop program's answers to the core's questions: message boxes, Yes/No boxes, the
// input box, the open and save dialogs (one of each, remembering the last folder as the
// program's shared dialogs do), the error log window, the low-space window and the desktop's
// "open" for files and web addresses. A failed "open" shows "Failed to execute " + the name.

#include <QString>

#include "core/user_dialogs.h"
#include "ui/dialog_start_folder.h"

class QWidget;

namespace tarnvel {

class TErrorForm;
class TNoSpace;

class QtUserDialogs : public UserDialogs {
 public:
  explicit QtUserDialogs(QWidget* parent = nullptr) : parent_(parent) {}

  // The windows that show the error log and the low-space text; created after the main
  // window, so they arrive later. Until then plain message boxes stand in.
  void SetParent(QWidget* parent) { parent_ = parent; }
  // Where a file dialog starts before the user has chosen a folder in one.
  void SetStartFolder(StartFolderSource start_folder) { start_folder_ = std::move(start_folder); }
  void SetWindows(TErrorForm* error_form, TNoSpace* no_space) {
    error_form_ = error_form;
    no_space_ = no_space;
  }

  void Show(MessageKind kind, const std::string& text) override;
  bool Ask(const std::string& question) override;
  bool Confirm(const std::string& question) override;
  std::optional<std::string> AskText(const std::string& caption, const std::string& prompt,
                                     bool masked) override;
  std::optional<std::string> ChooseFile(const FileQuestion& question) override;
  void ShowErrorLog(const std::vector<std::string>& lines) override;
  void OpenWithShell(const std::string& path) override;

 private:
  QWidget* parent_;
  TErrorForm* error_form_ = nullptr;
  TNoSpace* no_space_ = nullptr;
  QString last_folder_;
  StartFolderSource start_folder_;
};

// "Caption|*.ext" (and "Caption (*.ext)|*.ext") as a Qt name filter: "Caption (*.ext)".
QString QtNameFilter(const std::string& filter);

// The name a "Failed to execute " message gives: a file's name without its folder, or for a
// web address its text after the last colon or backslash.
std::string ShellTargetName(const std::string& target);

}  // namespace tarnvel
