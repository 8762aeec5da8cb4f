/*
 * Implements the core's UserDialogs with Qt message boxes, the input box, a new file dialog for
 * each question, and the program's error log and low-space windows. Texts cross into Qt through
 * ToQt, and answers come back through FromQt. The error and low-space windows are reached only
 * through pointers set by SetWindows. While those pointers are null, error logs are dropped and
 * low-space texts fall back to a warning box. ChooseFile remembers the folder of the last accepted
 * file dialog in last_folder_.
 */
#include "ui/qt_user_dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QUrl>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "ui/application_title.h"
#include "ui/error_form.h"
#include "ui/no_space.h"
#include "ui/qt_text.h"

namespace tarnvel {

namespace {

bool IsWebAddress(const std::string& target) { return target.find("://") != std::string::npos; }

}  // namespace

QString QtNameFilter(const std::string& filter) {
  const auto bar = filter.find('|');
  // Without a bar, the text is used as the filter as it stands. "Profiles|*.ini" gives "Profiles
  // (*.ini)", while "Profiles (*.ini)|*.ini" keeps its caption "Profiles (*.ini)".
  if (bar == std::string::npos) return ToQt(filter);
  const std::string caption = filter.substr(0, bar);
  const std::string pattern = filter.substr(bar + 1);
  if (caption.find('(') != std::string::npos) return ToQt(caption);
  return ToQt(caption + " (" + pattern + ")");
}

std::string ShellTargetName(const std::string& target) {
  if (!IsWebAddress(target)) return FileNamePart(target);
  const auto cut = target.find_last_of(":\\");
  return target.substr(cut + 1);
}

void QtUserDialogs::Show(MessageKind kind, const std::string& text) {
  const QString title = kApplicationTitle;
  switch (kind) {
    case MessageKind::kInformation:
      QMessageBox::information(parent_, title, ToQt(text));
      break;
    case MessageKind::kWarning:
      QMessageBox::warning(parent_, title, ToQt(text));
      break;
    case MessageKind::kError:
      QMessageBox::critical(parent_, title, ToQt(text));
      break;
    case MessageKind::kNoSpace:
      if (no_space_ != nullptr) {
        no_space_->ShowMessage(ToQt(text));
      } else {
        QMessageBox::warning(parent_, title, ToQt(text));
      }
      break;
  }
}

bool QtUserDialogs::Ask(const std::string& question) {
  // Yes/No with No as the default button, so Enter answers No.
  return QMessageBox::question(parent_, kApplicationTitle, ToQt(question),
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

bool QtUserDialogs::Confirm(const std::string& question) {
  return QMessageBox::question(parent_, kApplicationTitle, ToQt(question),
                               QMessageBox::Yes | QMessageBox::Cancel,
                               QMessageBox::Cancel) == QMessageBox::Yes;
}

std::optional<std::string> QtUserDialogs::AskText(const std::string& caption,
                                                  const std::string& prompt, bool masked) {
  bool accepted = false;
  const QString text = QInputDialog::getText(parent_, ToQt(caption), ToQt(prompt),
                                             masked ? QLineEdit::Password : QLineEdit::Normal,
                                             QString(), &accepted);
  // Cancel gives nullopt, while an accepted empty field gives an empty string.
  if (!accepted) return std::nullopt;
  return FromQt(text);
}

std::optional<std::string> QtUserDialogs::ChooseFile(const FileQuestion& question) {
  QFileDialog dialog(parent_, ToQt(question.title));
  const bool saving = question.mode == FileQuestion::Mode::kSave;
  dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // The save dialog asks before replacing a file (QFileDialog's default, stated here because
  // the error log and profile saves rely on it).
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  if (!question.filter.empty()) {
    dialog.setNameFilters({QtNameFilter(question.filter), QObject::tr("All files (*)")});
  }
  if (!question.default_extension.empty()) {
    std::string suffix = question.default_extension;
    // ".zip" and "zip" both become the suffix "zip", which QFileDialog adds to a typed name that
    // has none.
    if (suffix.front() == '.') suffix.erase(0, 1);
    dialog.setDefaultSuffix(ToQt(suffix));
  }
  QString folder = ToQt(question.initial_folder);
  if (folder.isEmpty()) folder = last_folder_;
  // The dialog starts in the question's own folder, else the last accepted folder, else the folder
  // start_folder_ yields.
  if (folder.isEmpty()) folder = StartFolderOf(start_folder_);
  dialog.setDirectory(folder);
  if (!question.initial_name.empty()) dialog.selectFile(ToQt(question.initial_name));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  // Only an accepted dialog updates the remembered folder.
  last_folder_ = dialog.directory().absolutePath();
  return FromQt(dialog.selectedFiles().front());
}

void QtUserDialogs::ShowErrorLog(const std::vector<std::string>& lines) {
  if (error_form_ == nullptr) return;
  error_form_->SetLines(lines);
  error_form_->show();
  error_form_->raise();
}

void QtUserDialogs::OpenWithShell(const std::string& path) {
  const QUrl url = IsWebAddress(path) ? QUrl(ToQt(path)) : QUrl::fromLocalFile(ToQt(path));
  // A local path must exist before the desktop is asked to open it; a web address goes straight to
  // openUrl.
  const bool opened = (IsWebAddress(path) || FileExists(path)) && QDesktopServices::openUrl(url);
  if (!opened) Error("Failed to execute " + ShellTargetName(path));
}

}  // namespace tarnvel
