#pragma once
// TFindForm, "Find": finds catalogue rows by name through the core's FindForm. Modeless and
// on top of the Archive Maintenance window, so it stays open while the user works in the
// view. "Find Next" (or Enter) moves to the next match, "Find All" selects every match; the
// core says "End of Search" when nothing (more) is found. A failure inside the find is
// swallowed: the view stays as it was.

#include <functional>

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tarnvel {

class CatalogueView;
class FindForm;
class UserDialogs;

class TFindForm : public QDialog {
  Q_OBJECT
 public:
  TFindForm(FindForm& find, UserDialogs& user, QWidget* parent = nullptr);

  // Sets the target list (and with it the search position back to 0) and shows the dialog.
  void OpenFor(CatalogueView& target);

  // Handlers.
  void FindBtnClick();
  void FindAllBtnClick();

  // Called after each find with the row Find Next selected (-1 for Find All or no match).
  std::function<void(int row)> after_find;

  QLineEdit* find_text() const { return Findtxt; }
  QPushButton* find_next_button() const { return find_next_; }
  QPushButton* find_all_button() const { return find_all_; }
  QPushButton* close_button() const { return close_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Find(bool find_all);

  FindForm& find_;
  UserDialogs& user_;
  QLineEdit* Findtxt;
  QPushButton* close_;
  QPushButton* find_all_;
  QPushButton* find_next_;
};

}  // namespace tarnvel
