#pragma once
// TFinFiles, "Find in Files": finds the archived files whose content holds a word or phrase,
// optionally among those whose name matches a filter. Modal; the search pass runs inside
// "Search" and lets window messages run between files, so "Cancel" (or Esc) stops it after
// the file in hand. Label3 counts the rows, Label4 says what is happening and what was found,
// Label5 how many files are searched.

#include <functional>
#include <string>

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tarnvel {

class TFinFiles : public QDialog {
  Q_OBJECT
 public:
  // Runs one search pass for the phrase among the rows the filter names; the window's search
  // writes the labels through SetCounter/SetStatus/SetCount.
  using SearchPass = std::function<void(const std::string& phrase, const std::string& filter)>;

  explicit TFinFiles(QWidget* parent = nullptr);

  // Clears the fields and labels and runs the dialog modally. cancel is called when the user
  // cancels (it clears the searching flag of a running pass).
  int Run(SearchPass search, std::function<void()> cancel);

  void SetCounter(const std::string& text);  // Label3
  void SetStatus(const std::string& text);   // Label4
  void SetCount(const std::string& text);    // Label5
  bool searching() const { return searching_; }

  // Handlers.
  void SearchBtnClick();
  void CloseBtnClick();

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
  SearchPass search_pass_;
  std::function<void()> cancel_pass_;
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
