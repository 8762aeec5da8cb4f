#pragma once
// TSched, "Schedule": the weekly schedule editor and the place where the FTP host, user name
// and password are entered. Seven rows, Monday first: a day tick box, an hh:mm time field
// (enabled only while its day is ticked), an upload box and a profile field. The window shows
// and collects the rows; the schedule model in the core keeps the working copy of the days
// and applies it to the settings.

#include <array>
#include <functional>

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarnvel {

class ScheduleEditor;
class UserDialogs;

// A profile field: a double click (or a click) asks for the profile file.
class ProfileField;

class TSched : public QDialog {
  Q_OBJECT
 public:
  // main_form_show: the main window's FormShow, run by Apply.
  TSched(ScheduleEditor& editor, UserDialogs& user, std::function<void()> main_form_show,
         QWidget* parent = nullptr);

  void FormShow();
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
  std::function<void()> main_form_show_;
};

}  // namespace tarnvel
