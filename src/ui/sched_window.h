#pragma once
// TSched, "Schedule": the weekly schedule editor and the place where the FTP host, user name
// and password are entered. Seven rows, Monday first: a day tick box, an hh:mm time field
// (enabled only while its day is ticked), an upload box and a profile field. The window shows
// and collects the rows; the schedule model in the core keeps the working copy of the days
// and applies it to the settings.

#include <array>

#include <QDialog>
#include <QLineEdit>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace tarnvel {

class ScheduleEditor;
class UserDialogs;

// A profile field: a click or a double click asks for the profile file. Its hint reads
// "Double click select profile" until its text first changes, then the path (or "Double click
// to select profile" when empty).
class ProfileField : public QLineEdit {
  Q_OBJECT
 public:
  explicit ProfileField(QWidget* parent = nullptr);
 signals:
  void clicked();
 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

class TSched : public QDialog {
  Q_OBJECT
 public:
  TSched(ScheduleEditor& editor, UserDialogs& user, QWidget* parent = nullptr);

  void FormShow();
  // The controls to the model and back.
  void StoreRows();
  void ShowRows();
  void CBClick(int row);
  void EditClick(int row);
  void ApplyBtnClick();
  void ClearBtnClick();
  void CloseSchedBtnClick() { reject(); }

  static constexpr int kRows = 7;
  std::array<QCheckBox*, kRows> CB{};
  std::array<QLineEdit*, kRows> ME{};
  std::array<QCheckBox*, kRows> FTPBox{};
  std::array<ProfileField*, kRows> Edit{};
  QGroupBox* GroupBox1;
  QLineEdit* Host;
  QLineEdit* FTPUsername;
  QLineEdit* FTPPassword;
  QPushButton* ApplyBtn;
  QPushButton* ClearBtn;
  QPushButton* CloseSchedBtn;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  ScheduleEditor& editor_;
  UserDialogs& user_;
};

}  // namespace tarnvel
