#pragma once
// TFindForm, "Find": finds catalogue rows by name. Modeless and on top of the Archive
// Maintenance window, so it stays open while the user works in the view. "Find Next" (or
// Enter) moves to the next match, "Find All" selects every match; when nothing (more) is
// found it says "End of Search". A failure inside the find is swallowed.

#include <functional>
#include <string>

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tarnvel {

class UserDialogs;

class TFindForm : public QDialog {
  Q_OBJECT
 public:
  // FindInRows over the window's catalogue view: true when a row matched.
  using FindInRows = std::function<bool(const std::string& text, bool find_all)>;

  TFindForm(UserDialogs& user, QWidget* parent = nullptr);

  // Sets the target (and with it the search position back to 0) and shows the dialog.
  void OpenFor(FindInRows find_in_rows);

  // Handlers.
  void FindBtnClick();
  void FindAllBtnClick();

  QLineEdit* find_text() const { return Findtxt; }
  QPushButton* find_next_button() const { return find_next_; }
  QPushButton* find_all_button() const { return find_all_; }
  QPushButton* close_button() const { return close_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Find(bool find_all);

  UserDialogs& user_;
  FindInRows find_in_rows_;
  QLineEdit* Findtxt;
  QPushButton* close_;
  QPushButton* find_all_;
  QPushButton* find_next_;
};

}  // namespace tarnvel
