#pragma once
// TPassform, the PIN dialog of a protected archive: "Please enter your PIN number" over a
// masked field, "Apply" (or Enter) and "Cancel" (or Esc). Its Pin survives between uses.
// Text that is no 32-bit integer shows "Not A Number" and keeps the dialog open. A note under
// the field says plainly that the PIN is no encryption: it only scrambles the stored names.

#include <cstdint>

#include <QDialog>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarnvel {

class UserDialogs;

class TPassform : public QDialog {
  Q_OBJECT
 public:
  explicit TPassform(UserDialogs& user, QWidget* parent = nullptr);

  // Empties the field and runs the dialog modally under caption; returns Pin afterwards:
  // the number applied, 0 after Cancel, unchanged when the frame closed the dialog.
  int32_t AskPin(const QString& caption);
  int32_t Pin() const { return pin_; }

  QLineEdit* field() const { return field_; }
  QPushButton* apply_button() const { return apply_; }
  QPushButton* cancel_button() const { return cancel_; }

  void ApplyBtnClick();
  void CancelBtnClick();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  UserDialogs& user_;
  int32_t pin_ = 0;
  QLabel* prompt_;
  QLabel* notice_;
  QLineEdit* field_;
  QPushButton* apply_;
  QPushButton* cancel_;
};

}  // namespace tarnvel
