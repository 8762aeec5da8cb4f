#pragma once
// TBrowseBox, "Select Target Folder": picks the folder that receives the archives, shows the
// free space of its drive, and creates new folders. "Select Target" writes the folder into
// the main window's target path; "Close" leaves it unchanged.

#include <functional>
#include <string>

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace tarnvel {

class DriveChooser;
class FolderTree;
class UserDialogs;

class TBrowseBox : public QDialog {
  Q_OBJECT
 public:
  // The main window's target path field, read on show and written by "Select Target".
  struct TargetField {
    std::function<std::string()> get;
    std::function<void(const std::string&)> set;
  };

  TBrowseBox(UserDialogs& user, TargetField target, QWidget* parent = nullptr);

  void DriveBox2Change();
  void SpeedButton1Click();  // Select Target
  void CloseBtnClick() { reject(); }
  void SpeedButton6Click();  // Create New Target Folder

  // The folder chosen in the tree.
  QString CurrentFolder() const;

  FolderTree* DLBox2;
  DriveChooser* DriveBox2;
  QProgressBar* ProgressBar1;
  QLabel* Label7;
  QLabel* DriveSizeLab;
  QLabel* Label1;
  QLabel* Label2;
  QPushButton* SpeedButton1;
  QPushButton* CloseBtn;
  QToolButton* SpeedButton6;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  UserDialogs& user_;
  TargetField target_;
};

}  // namespace tarnvel
