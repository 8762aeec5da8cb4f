#pragma once
// How the core speaks to the user. Every front end implements this once: the desktop
// program with message boxes and dialogs, tarnvel-cli with stderr and the terminal, the
// tests with a scripted double. Core routines never open a window themselves.

#include <optional>
#include <string>
#include <vector>

namespace tarnvel {

enum class MessageKind {
  kInformation,  // a plain notice: "Restore Complete"
  kWarning,      // a warning box with OK: "Cannot create directory ..."
  kError,        // an error box: "Error opening Archive", or an uncaught failure's text
  kNoSpace,      // the low-space / copy-failure window of a backup run
};

// What a file dialog asks for. Filters use the "Caption|*.ext" form.
struct FileQuestion {
  enum class Mode { kOpen, kSave };
  Mode mode = Mode::kOpen;
  std::string title;
  std::string filter;
  std::string default_extension;  // with the leading dot, or empty
  std::string initial_folder;
  std::string initial_name;
};

class UserDialogs {
 public:
  virtual ~UserDialogs() = default;

  virtual void Show(MessageKind kind, const std::string& text) = 0;

  // A Yes/No confirmation; true for Yes.
  virtual bool Ask(const std::string& question) = 0;

  // A confirmation with the buttons Yes and Cancel; true for Yes, false for Cancel or a closed
  // box. A front end without such a box asks it as a Yes/No question.
  virtual bool Confirm(const std::string& question) { return Ask(question); }

  // A line of text (an input box); nullopt when the user cancels.
  virtual std::optional<std::string> AskText(const std::string& caption, const std::string& prompt,
                                             bool masked) = 0;

  // A file chosen in an open or save dialog; nullopt when the user cancels.
  virtual std::optional<std::string> ChooseFile(const FileQuestion& question) = 0;

  // The list of files a backup run left out, shown after a successful placement.
  virtual void ShowErrorLog(const std::vector<std::string>& lines) = 0;

  // Opens a file with the desktop's associated program (previews, the help page).
  virtual void OpenWithShell(const std::string& path) = 0;

  void Inform(const std::string& text) { Show(MessageKind::kInformation, text); }
  void Warn(const std::string& text) { Show(MessageKind::kWarning, text); }
  void Error(const std::string& text) { Show(MessageKind::kError, text); }
};

}  // namespace tarnvel
