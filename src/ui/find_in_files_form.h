#pragma once
// TFinFiles, "Find in Files": finds the archived files whose content holds a word or phrase,
// optionally among those whose name holds a filter, through the core's FindInFiles. Modal; the
// pass runs inside "Search" and lets window messages run between files, so "Cancel" (or Esc)
// stops it after the file in hand; the result is then shown and the dialog closes. Label3
// counts the rows, Label4 says what is happening and what was found, Label5 how many files
// are searched.

#include <functional>

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tarnvel {

class FindInFiles;

class TFinFiles : public QDialog {
  Q_OBJECT
 public:
  explicit TFinFiles(FindInFiles& search, QWidget* parent = nullptr);

  // Clears the fields and labels and runs the dialog modally.
  int Run();

  // Shows the core's labels (also called while a pass lets messages run).
  void ShowLabels();

  // Handlers.
  void SearchBtnClick();
  void CloseBtnClick();

  // Wrapped around each pass by the window: shows its progress bar and the selection.
  std::function<void(const std::function<void()>& pass)> run_pass;

  QLineEdit* search_text() const { return SearchStr; }
  QLineEdit* file_filter() const { return FileFilter; }
  QLabel* counter_label() const { return Label3; }
  QLabel* status_label() const { return Label4; }
  QLabel* count_label() const { return Label5; }
  QPushButton* search_button() const { return search_; }
  QPushButton* cancel_button() const { return cancel_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  FindInFiles& core_;
  bool searching_ = false;
  bool cancelled_ = false;
  QLineEdit* FileFilter;
  QLineEdit* SearchStr;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QPushButton* search_;
  QPushButton* cancel_;
};

}  // namespace tarnvel
